#include "NarrativeFixture.h"

#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"
#include "platform/Rtf.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QMenu>

namespace {

class ConfirmReport : public NarrativeFixture
{
protected:
    QString text(ConfirmAncestors* w) const { return w->editor().document()->toPlainText(); }
    int narratives() { return static_cast<int>(count(QStringLiteral("SELECT count(*) FROM Narratives"))); }
};

// The collection as the recursion over every number up to the largest one makes it.
void naiveParents(qint64 seq, qint64 maxSeq, const QHash<qint64, QString>& g, QStringList& out)
{
    if (seq > maxSeq)
        return;
    out << g.value(seq);
    naiveParents(2 * seq, maxSeq, g, out);
    naiveParents(2 * seq + 1, maxSeq, g, out);
}

} // namespace

TEST_F(ConfirmReport, GroupNamesFollowTheLineOfDescentThenTheCouplesAncestorsInPreOrder)
{
    const QHash<qint64, QString> g = {{1, "lopez-garcia"}, {2, "lopez-roe"}, {3, "garcia-diaz"}, {4, ""},
                                      {5, "roe-kay"},      {6, "diaz-moe"},  {7, "ruiz-sanz"},   {12, "moe-lee"},
                                      {14, "diaz-moe"},    {26, "lee-ash"},  {29, "ash-ray"},    {53, "far-end"}};
    qint64 maxSeq = 53;
    for (qint64 n : {1, 2, 3, 6, 13, 4000}) {
        SCOPED_TRACE(n);
        QStringList expected;
        for (qint64 k = n; k > 1; k = k / 2)
            expected << g.value(k);
        naiveParents(2 * n, maxSeq, g, expected);
        naiveParents(2 * n + 1, maxSeq, g, expected);
        expected.removeAll(QString());
        EXPECT_EQ(ConfirmGroupNames(n, g), expected);
    }
    // The profile person's own row is never visited; the couple's group comes first for n > 1.
    EXPECT_EQ(ConfirmGroupNames(1, g).join(' '),
              "lopez-roe roe-kay garcia-diaz diaz-moe moe-lee lee-ash far-end ruiz-sanz diaz-moe ash-ray");
    EXPECT_EQ(ConfirmGroupNames(3, g).join(' '), "garcia-diaz diaz-moe moe-lee lee-ash far-end ruiz-sanz diaz-moe ash-ray");
    // A number far above the pedigree has only its line of descent; a huge one neither loops nor overflows.
    EXPECT_EQ(ConfirmGroupNames(4000, g), (QStringList{"ruiz-sanz", "garcia-diaz"}));
    EXPECT_EQ(ConfirmGroupNames(qint64(1) << 62, {{qint64(1) << 62, "top"}}), QStringList{"top"});
}

TEST_F(ConfirmReport, RelativesAndTheirOverlappingSegmentsOfTheAssociatedGroups)
{
    entry(1, "Lopez, Ana", "lopez-garcia");
    entry(3, "Garcia, Maria", "Garcia-Diaz");
    entry(6, "Diaz, Pedro", "diaz-roe");
    entry(7, "Sanz, Eva");
    entry(12, "Roe, Tom", "roe-x");
    entry(2, "Lopez, Juan", "lopez-kay"); // another branch: not associated with couple 6 and 7
    relative(10, "John Michael Smith", 5, QString(), "first\r\nsecond");
    relative(11, "Mary Jones");
    relative(12, "Not Mrca", 3);
    relative(13, "Other Group");
    segment(11, "garcia-diaz", 2, 50, 60);    // Jones's first segment comes first
    segment(10, "Garcia-Diaz", 1, 10, 20.04); // the selected relative's own segments
    segment(10, "Diaz-Roe", 1, 30, 40);
    segment(12, "garcia-diaz", 1, 12, 18); // not "MRCA": never listed
    segment(11, "garcia-diaz", 1, 11, 19);
    segment(11, "diaz-roe", 1, 15, 35);   // overlaps both of Smith's segments
    segment(11, "other", 1, 35, 38);      // a group outside the associated ones
    segment(13, "ROE-X", 1, 15, 25);
    segment(13, "roe-x", 1, 20.0, 30);    // begins where Smith's segment ends at one decimal
    segment(13, "lopez-kay", 1, 12, 14);  // the other branch's group

    ConfirmAncestors* w = openReport(3);
    EXPECT_EQ(w->GrpName, "garcia-diaz");
    EXPECT_EQ(w->GrpTitle()->text(), "Garcia-Diaz");
    EXPECT_EQ(w->PaternalAncestorName()->text(), "Diaz, Pedro");
    EXPECT_EQ(w->MaternalAncestorName()->text(), "Sanz, Eva");
    EXPECT_EQ(w->GrpNames, (QStringList{"garcia-diaz", "diaz-roe", "roe-x"}));
    EXPECT_EQ(column(w->RelativeRows(), 0), (QStringList{"M Jones", "J M Smith"}));
    EXPECT_EQ(column(w->RelativeRows(), 1), (QStringList{"", "first//second"}));
    EXPECT_FALSE(w->hasChanged());
    EXPECT_TRUE(w->SegmentListBox()->isColumnHidden(7));
    EXPECT_FALSE(w->MRCAOnly()->isVisibleTo(w));

    selectRows(w->RelativeListBox(), {1});
    const AnalysisListModel* s = w->SegmentRows();
    QStringList rows;
    for (int r = 0; r < s->RowCount(); ++r)
        rows << s->At(r).cells.join('|');
    EXPECT_EQ(rows, (QStringList{"J M Smith|Garcia-Diaz|M|1|10.0|20.0|10.0|", "M Jones|garcia-diaz|M|1|11.0|19.0|10.0|",
                                 "O Group|ROE-X|M|1|15.0|25.0|10.0|", "M Jones|diaz-roe|M|1|15.0|35.0|10.0|",
                                 "M Jones|diaz-roe|M|1|15.0|35.0|10.0|", "J M Smith|Diaz-Roe|M|1|30.0|40.0|10.0|"}));
    EXPECT_EQ(s->Tag(1), 11);

    // The selection taken away keeps the rows; back in DNA-segment mode the list is empty.
    w->RelativeListBox()->selectionModel()->clearSelection();
    EXPECT_EQ(s->RowCount(), 6);
    w->btnDNASegment_Action();
    EXPECT_EQ(s->RowCount(), 0);
    EXPECT_EQ(w->RelativeRows()->RowCount(), 2);

    // Without a selected row a double-click does nothing; with one the Relative page shows it.
    w->show();
    w->ListBox_DoubleClick(w->SegmentListBox());
    EXPECT_TRUE(w->isVisible());
    selectRows(w->RelativeListBox(), {0});
    w->ListBox_DoubleClick(w->RelativeListBox());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->myPagePanel()->Value(), int(Main::RelativeIndex));
    EXPECT_EQ(app().ConfirmAncestorsWindow.data(), w);
    main->btnAncestors_MouseUp(0, 0);
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST_F(ConfirmReport, FamilyGroupModeListsTheMutuallyIcwRelativesOfTheGroups)
{
    entry(3, "Garcia, Maria", "garcia-diaz");
    entry(6, "Diaz, Pedro", "diaz-roe");
    relative(20, "Ann Diaz", 5, "garcia-diaz", "her\rnote");
    relative(21, "Bob Diaz", 5, "Garcia-Diaz");
    relative(22, "Cy Diaz", 3, "garcia-diaz");
    relative(23, "Di Diaz", 5, "garcia-diaz", QString(), false); // not the profile's relative
    relative(24, "Ed Diaz", 5, "garcia-diaz");                   // no key at all
    relative(30, "Fay Roe", 5, "DIAZ-ROE");
    relative(31, "Gus Roe", 2, "diaz-roe");
    relative(33, "Hal Roe", 13, "diaz-roe");
    relative(34, "Ivy Other", 5, "other");
    relative(35, "Jo Roe", 5, "diaz-roe"); // keys of other sources only
    for (qint64 id : {20, 22, 23, 30, 31, 33, 34})
        key(id, 5);
    key(21, 1);
    key(35, 1);
    icw(20, 30);
    icw(31, 20, 7); // a triangulated segment counts as ICW
    icw(20, 33);
    icw(34, 20);
    icw(20, 35);
    icw(21, 31, 0);

    ConfirmAncestors* w = openReport(3);
    w->btnFamilyGroup()->setChecked(true);
    w->btnFamilyGroup_Action();
    EXPECT_TRUE(w->isfromArchived);
    EXPECT_TRUE(w->MRCAOnly()->isVisibleTo(w));
    EXPECT_TRUE(w->MRCAOnly()->isChecked());
    EXPECT_EQ(column(w->RelativeRows(), 0), (QStringList{"A Diaz", "B Diaz"}));
    EXPECT_EQ(column(w->RelativeRows(), 1), (QStringList{"her/note", ""}));
    EXPECT_TRUE(w->SegmentListBox()->isColumnHidden(3));
    EXPECT_FALSE(w->SegmentListBox()->isColumnHidden(7));

    const AnalysisListModel* s = w->SegmentRows();
    selectRows(w->RelativeListBox(), {0});
    EXPECT_EQ(w->SegTitle()->text(), "Family Group ICW Relatives");
    EXPECT_EQ(column(s, 0), (QStringList{"A Diaz", "F Roe"}));
    EXPECT_EQ(column(s, 1), (QStringList{"garcia-diaz", "DIAZ-ROE"}));
    EXPECT_EQ(column(s, 7), (QStringList{"her/note", ""}));

    w->MRCAOnly()->setChecked(false);
    w->MRCAOnly_Action();
    EXPECT_EQ(column(s, 0), (QStringList{"A Diaz", "F Roe", "G Roe"}));

    // Two selected that are not ICW with each other: only the relative both are ICW with.
    selectRows(w->RelativeListBox(), {0, 1});
    EXPECT_EQ(w->SegTitle()->text(), "Family Group Relatives Mutually ICW Each Other");
    EXPECT_EQ(column(s, 0), (QStringList{"G Roe"}));
    icw(21, 20);
    selectRows(w->RelativeListBox(), {1, 0}); // the order of selection does not matter
    selectRows(w->RelativeListBox(), {0, 1});
    EXPECT_EQ(column(s, 0), (QStringList{"A Diaz", "G Roe"}));

    // The menu offers no segment table here, and the relatives heading names the mode.
    QMenu menu;
    selectRows(w->SegmentListBox(), {0});
    EXPECT_TRUE(w->SegmentListBox_ConstructContextualMenu(&menu, 1, 1));
    QStringList items;
    for (QAction* a : menu.actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
    EXPECT_EQ(items, (QStringList{"Add Selected Relatives to Report", "-", "Add Comments Section to Report"}));

    // Without a selection the check box empties the list and leaves the title.
    w->RelativeListBox()->selectionModel()->clearSelection();
    w->MRCAOnly_Action();
    EXPECT_EQ(s->RowCount(), 0);
    EXPECT_EQ(w->SegTitle()->text(), "Family Group Relatives Mutually ICW Each Other");
    w->btnDNASegment_Action();
    EXPECT_EQ(w->SegTitle()->text(), "DNA Segments Shared with Associated Groups");
    EXPECT_FALSE(w->MRCAOnly()->isVisibleTo(w));
    w->close();
}

TEST_F(ConfirmReport, ReportSectionsListTheSelectionAndTheLinesOfDescent)
{
    entry(13, "Roe, Jane", "Garcia-Diaz", "1850", "abt 1900");
    entry(6, "Diaz, Pedro");
    entry(3, "Garcia, Maria", QString(), "12/3/1920");
    entry(1, "Lopez, Ana");
    relative(10, "John Michael Smith", 5, QString(), "  cousin  ");
    segment(10, "garcia-diaz", 1, 10, 20);
    treePerson(10, 13, "Jane Roe", "garcia-diaz");
    treePerson(10, 6, "Pedro Diaz", QString(), 1820, 1880);
    treePerson(10, 1, "John Smith"); // the root person is never printed

    ConfirmAncestors* w = openReport(13);
    selectRows(w->RelativeListBox(), {0});
    ASSERT_EQ(w->SegmentRows()->RowCount(), 1);

    // No selected row: no menu, nothing appended.
    QMenu none;
    EXPECT_FALSE(w->SegmentListBox_ConstructContextualMenu(&none, 1, 1));
    EXPECT_FALSE(w->SegmentListBox_ContextualMenuAction("Add Comments Section to Report"));
    selectRows(w->SegmentListBox(), {0});
    QMenu below;
    EXPECT_TRUE(w->SegmentListBox_ConstructContextualMenu(&below, 1, 300));
    EXPECT_TRUE(below.isEmpty());

    const QString before = text(w);
    EXPECT_TRUE(w->SegmentListBox_ContextualMenuAction("Add Selected Relatives to Report"));
    EXPECT_EQ(text(w).mid(before.size()), "Triangulated Relatives\n\n"
                                          "A Lopez\tKLN Profile Person\n"
                                          "\t\tJane Roe (1850-1900) \n\t\tPedro Diaz (-) \n\t\tMaria Garcia (1920-) \n\n"
                                          "J M Smith\tcousin\n"
                                          "\t\tJane Roe (0-0) \n\t\tPedro Diaz (1820-1880) \n\n\n");
    EXPECT_TRUE(w->hasChanged());

    const int at = text(w).size();
    w->SegmentListBox_ContextualMenuAction("Add Selected DNA Segments to Report");
    w->SegmentListBox_ContextualMenuAction("Add Comments Section to Report");
    EXPECT_EQ(text(w).mid(at), "Triangulated DNA Segments\n\n"
                               "Name\t\tGroup\t\tSide\tChr\tStart\tEnd\tcMs\tComments\n"
                               "J M Smith\tgarcia-diaz\tM\t1\t10.0\t20.0\t10.0\t\t\n"
                               "\nComments\n");
    const QStringList p = paragraphs(w->editor().document());
    EXPECT_TRUE(p.contains("C bu|Triangulated Relatives"));
    EXPECT_TRUE(p.contains("C bu|Triangulated DNA Segments"));
    EXPECT_TRUE(p.contains("L b|Name\t\tGroup\t\tSide\tChr\tStart\tEnd\tcMs\tComments"));
    EXPECT_TRUE(p.contains("L |J M Smith\tgarcia-diaz\tM\t1\t10.0\t20.0\t10.0\t\t"));
    EXPECT_EQ(p.at(p.size() - 2), "C bu|Comments");

    // Without a starting row the profile's line stands alone and the relative gives its own line.
    exec("UPDATE ProfileAhnentafel SET GrpName = 'x'");
    exec("DELETE FROM Ahnentafel");
    const int again = text(w).size();
    w->SegmentListBox_ContextualMenuAction("Add Selected Relatives to Report");
    EXPECT_EQ(text(w).mid(again), "Triangulated Relatives\n\nA Lopez\tKLN Profile Person\nJ M Smith\tcousin\n\n");
    w->close();
}

TEST_F(ConfirmReport, StoredReportsKeepTheirLettersAndOlderFormsAreRebuilt)
{
    entry(3, "Garcia, Maria", "garcia-diaz");
    const auto storeRow = [&](const QString& narrative, const QString& letters) {
        exec("DELETE FROM Narratives");
        exec("INSERT INTO Narratives (GrpName, Narrative, ColumnAlignments) VALUES ('Garcia-Diaz', ?, ?)",
             {narrative, letters});
    };
    const QString threeRight = "{\\rtf1\\ansi\\uc0{\\fonttbl{\\f0\\fnil Georgia;}}\\pard\\qr\\f0 one\\par\\pard\\qr two"
                               "\\par\\pard\\qj\\b three}";
    struct Case
    {
        QString narrative, letters;
        QStringList expected;
    };
    const QVector<Case> cases = {
        {"{\\rtf1\\pard\\qr a\\par\\pard\\qr b}", "C~L~R", {"C |a", "L |b"}},
        {threeRight, "C", {"C |one", "R |two", "J b|three"}},
        {threeRight, "C~~x", {"C |one", "R |two", "J b|three"}},
        // A report in RTF whose letters are empty is read as RTF, never as plain lines.
        {threeRight, "", {"R |one", "R |two", "J b|three"}},
        // The older plain form: lines ending in carriage returns.
        {"Garcia-Diaz\rMaria and Pedro\rTriangulated DNA Segments of the couple\rplain line\r",
         "",
         {"C b|Garcia-Diaz", "C b|Maria and Pedro", "C bu|Triangulated DNA Segments of the couple", "L |plain line", "L |",
          "L |"}},
        {"NAME on line zero\rname on line one\rnAmEs here\rComments", "",
         {"C b|NAME on line zero", "C b|name on line one", "L b|nAmEs here", "C bu|Comments", "L |"}},
        {"Only line", "", {"L |Only line", "L |"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narrative.toStdString() + " / " + c.letters.toStdString());
        storeRow(c.narrative, c.letters);
        ConfirmAncestors* w = openReport(3);
        EXPECT_EQ(paragraphs(w->editor().document()), c.expected);
        EXPECT_FALSE(w->hasChanged());
        delete w;
    }

    // Saving writes a letter for every paragraph into the row found ignoring case, whose
    // group name keeps its first letter case; a second save keeps one row.
    ConfirmAncestors* w = openReport(3);
    w->btnSave_MouseUp();
    w->btnSave_MouseUp();
    EXPECT_EQ(narratives(), 1);
    EXPECT_EQ(scalar("SELECT GrpName || '|' || ColumnAlignments FROM Narratives"), "Garcia-Diaz|L");
    EXPECT_EQ(w->Msg()->text(), "Narrative Saved");
    EXPECT_TRUE(scalar("SELECT Narrative FROM Narratives").startsWith("{\\rtf1"));
    delete w;

    // Reopened, the report is read back with its styles and letters.
    w = openReport(3);
    EXPECT_EQ(paragraphs(w->editor().document()), (QStringList{"L |Only line", "L |"}));

    // An empty report is refused; nothing is stored and the changed flag stays.
    w->btnDelete_MouseUp();
    EXPECT_EQ(narratives(), 0);
    w->editor().document()->clear();
    EXPECT_TRUE(w->hasChanged());
    w->btnSave_MouseUp();
    EXPECT_EQ(w->Msg()->text(), "Add narrative before saving");
    EXPECT_EQ(narratives(), 0);
    EXPECT_TRUE(w->hasChanged());

    // A write that fails is reported, and the report stays unsaved.
    w->Msg()->clear();
    type(w->Narrative(), "text");
    exec("CREATE TRIGGER refuse BEFORE INSERT ON Narratives BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const int shown = static_cast<int>(dialogs.messages.size());
    w->btnSave_MouseUp();
    EXPECT_TRUE(w->hasChanged());
    EXPECT_EQ(w->Msg()->text(), "");
    ASSERT_GT(dialogs.messages.size(), shown);
    EXPECT_TRUE(dialogs.messages.last().text.contains("disk full") || dialogs.messages.last().informative.contains("disk full"));
    exec("DROP TRIGGER refuse");

    // A lookup that fails writes nothing at all.
    exec("ALTER TABLE Narratives RENAME TO Narratives_Kept");
    w->btnSave_MouseUp();
    EXPECT_TRUE(w->hasChanged());
    EXPECT_EQ(count("SELECT count(*) FROM Narratives_Kept"), 0);
    exec("ALTER TABLE Narratives_Kept RENAME TO Narratives");
    delete w;
}

TEST_F(ConfirmReport, TheTitleLinesOfANewReport)
{
    entry(3, "Garcia, Maria", "smith-van dyke");
    ConfirmAncestors* w = openReport(3);
    EXPECT_EQ(paragraphs(w->editor().document()),
              (QStringList{"C b|Smith-Van Dyke", "C b| and ", "C b|DNA Confirmation", "L |", "L |"}));
    EXPECT_FALSE(w->hasChanged());
    // A double quote typed on a name label takes every double quote away.
    w->PaternalAncestorName()->setText("Pedro \"Pete\" Diaz");
    w->PaternalAncestorName_KeyUp("a");
    EXPECT_EQ(w->PaternalAncestorName()->text(), "Pedro \"Pete\" Diaz");
    w->PaternalAncestorName_KeyUp("\"");
    EXPECT_EQ(w->PaternalAncestorName()->text(), "Pedro Pete Diaz");
    delete w;
}

TEST_F(ConfirmReport, CloseAsksAboutUnsavedChangesAndParentalConfirmationAsksFirst)
{
    entry(1, "Lopez, Ana", "lopez-garcia");
    entry(3, "Garcia, Maria", "garcia-diaz");
    AncestorContainer* page = main->AncestorPage();
    page->LoadAncestors();
    AncestorListModel* list = page->AncestorRows();
    int row = -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->cell(r, AncestorContainer::ColSeq) == "3")
            row = r;
    ASSERT_GE(row, 0);
    page->AncestorList()->selectRow(row);

    page->AncestorList_ContextualMenuAction("Parental Confirmation");
    QPointer<ConfirmAncestors> first = qobject_cast<ConfirmAncestors*>(app().ConfirmAncestorsWindow.data());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(first->GrpName, "garcia-diaz");
    type(first->Narrative(), "x");

    dialogs.answers = {"No"};
    page->AncestorList_ContextualMenuAction("Parental Confirmation");
    EXPECT_EQ(dialogs.messages.last().text, "Narrative has changed.  Do you want to close without saving?");
    EXPECT_EQ(app().ConfirmAncestorsWindow.data(), first.data());
    EXPECT_TRUE(first->isVisible());

    dialogs.answers = {"Yes"};
    page->AncestorList_ContextualMenuAction("Parental Confirmation");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    QPointer<ConfirmAncestors> second = qobject_cast<ConfirmAncestors*>(app().ConfirmAncestorsWindow.data());
    ASSERT_TRUE(second);

    // Close after an edit: "No" keeps the window and the edit, "Yes" closes without saving.
    type(second->Narrative(), "y");
    dialogs.answers = {"No"};
    second->btnCancel_MouseUp();
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->hasChanged());
    dialogs.answers = {"Yes"};
    second->btnCancel_MouseUp();
    EXPECT_TRUE(app().ConfirmAncestorsWindow.isNull());
    EXPECT_EQ(narratives(), 0);

    // Saved, then closed: no question; the title-bar close asks nothing either.
    page->AncestorList()->selectRow(row);
    page->AncestorList_ContextualMenuAction("Parental Confirmation");
    auto* third = qobject_cast<ConfirmAncestors*>(app().ConfirmAncestorsWindow.data());
    ASSERT_TRUE(third);
    type(third->Narrative(), "z");
    third->btnSave_MouseUp();
    const auto asked = dialogs.messages.size();
    third->btnCancel_MouseUp();
    EXPECT_EQ(dialogs.messages.size(), asked);
    EXPECT_TRUE(app().ConfirmAncestorsWindow.isNull());
    page->AncestorList()->selectRow(row); // the Close button reloaded the list
    page->AncestorList_ContextualMenuAction("Parental Confirmation");
    auto* fourth = qobject_cast<ConfirmAncestors*>(app().ConfirmAncestorsWindow.data());
    ASSERT_TRUE(fourth);
    type(fourth->Narrative(), "w");
    fourth->close();
    EXPECT_EQ(dialogs.messages.size(), asked);
    EXPECT_TRUE(app().ConfirmAncestorsWindow.isNull());
}
