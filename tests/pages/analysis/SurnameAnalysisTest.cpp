/*
 * Exercises the surname analysis of a group of relatives, from the bare rule for common surnames
 * to the commands on its lists. The window tests store relatives and their ancestors as database
 * rows and then call LoadSurnames, which collects the surnames and shows the panel. The display
 * choice, the choice of a surname and the menu commands work on what that call left behind, so it
 * has to come first. Closing the panel empties those lists again and goes back to the page that
 * was open before the load.
 */
#include "AnalysisFixture.h"

#include "app/App.h"
#include "pages/analysis/AnalysisData.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"

namespace {

class SurnameAnalysisTest : public AnalysisFixture
{
protected:
    QStringList surnameRows() const { return columnOf(surnames()->SurnameListModel(), 0); }
    void display(const QString& type) { choose(surnames()->DisplayType(), type); }
};

TEST(SurnameRulesTest, CommonSurnamesNeedTwoDifferentRelatives)
{
    // Names and ids run in parallel: names[i] was found with the relative ids[i]. In the second
    // case both Smiths belong to relative 1, so nothing is common. In the fourth, "smith" of
    // relative 3 and "SMITH" of relative 1 count as one surname, and the spelling met first is the
    // one returned. The third shows that equal names need not be neighbours.
    const struct
    {
        QStringList names;
        QVector<qint64> ids;
        QStringList common;
    } cases[] = {
        {{"Smith", "Smith"}, {1, 2}, {"Smith"}},
        {{"Smith", "Smith", "Jones"}, {1, 1, 2}, {}},
        {{"Smith", "Jones", "Smith"}, {1, 2, 2}, {"Smith"}},
        {{"smith", "Jones", "SMITH"}, {3, 2, 1}, {"smith"}},
        {{"Smith"}, {1}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analysis::CommonSurnames(c.names, c.ids), c.common) << c.names.join(',').toStdString();
}

TEST_F(SurnameAnalysisTest, LoadSurnamesCollectsStoresAndShowsThePanel)
{
    const qint64 a = relative("Ann", 10);
    const qint64 b = relative("Bob", 10);
    // John Smith gets a surname but no standard surname, the gap that the load is expected to fill
    // in the table.
    person(a, 2, QStringLiteral("John Smith"), {}, QStringLiteral("Smith"));
    person(a, 3, QString(), {}, QStringLiteral("Jones"), QStringLiteral("Jones"), 1850, QStringLiteral("Ohio"));
    person(b, 2, QStringLiteral("Tom Smith"), {}, QStringLiteral("Smith"), QStringLiteral("Smith"));
    person(b, 3, QStringLiteral("Sue Brown"), {}, QStringLiteral("Brown"), QStringLiteral("Brown"));

    // One id does nothing.
    surnames()->LoadSurnames({a});
    // -1 stands for no remembered page, so a refused load must leave it alone.
    EXPECT_EQ(surnames()->LastPage, -1);
    EXPECT_TRUE(surnames()->Surnames.isEmpty());

    // The page open at the time of the load is what LastPage remembers, so it is set to a known
    // value first.
    main->myPagePanel()->SetValue(2);
    surnames()->LoadSurnames({a, b, a});
    // The nameless row adds nothing and stays; the missing standard surname is stored.
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel"), 4);
    EXPECT_EQ(scalar("SELECT StdSurname FROM Ahnentafel WHERE Name = 'John Smith'"), QStringLiteral("Smith"));
    // Three named ancestors give four entries when a is passed twice. Duplicates stay in this
    // list, and SurnameIds keeps one id per entry; reducing them is left to what the panel
    // displays.
    EXPECT_EQ(surnames()->Surnames,
              (QStringList{QStringLiteral("Brown"), QStringLiteral("Smith"), QStringLiteral("Smith"), QStringLiteral("Smith")}));
    EXPECT_EQ(surnames()->SurnameIds.size(), 4);
    EXPECT_EQ(surnames()->LastPage, 2);
    EXPECT_EQ(listPage(), 2);
    EXPECT_EQ(mainPage(), 7);
    // The panel starts with the common surnames: Smith occurs under both a and b, Brown under b
    // alone.
    EXPECT_EQ(surnameRows(), (QStringList{QStringLiteral("Smith")}));

    display(QStringLiteral("All Surnames"));
    EXPECT_EQ(surnameRows(), (QStringList{QStringLiteral("Brown"), QStringLiteral("Smith")}));
    display(QStringLiteral("Profile Surnames"));
    EXPECT_TRUE(surnameRows().isEmpty());
    exec("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (1, 'Brown')");
    // Choosing the same display type again has to read the profile's surnames afresh, or the row
    // just inserted would not show.
    display(QStringLiteral("Profile Surnames"));
    EXPECT_EQ(surnameRows(), (QStringList{QStringLiteral("Brown")}));
}

TEST_F(SurnameAnalysisTest, SurnameRelativesListEveryAncestorIgnoringCase)
{
    const qint64 a = relative("Zed Adams", 10, 0, {}, {{QStringLiteral("FamilyGroup"), QStringLiteral("Adams clan")}});
    const qint64 b = relative("Amy Baker", 10, 0, {}, {{QStringLiteral("Short_Note"), QStringLiteral("one\r\ntwo")}});
    person(a, 2, QStringLiteral("Will Smith"), QStringLiteral("Smith-Doe"), QStringLiteral("Smith"), QStringLiteral("Smith"),
           1850, QStringLiteral("Ohio"));
    // The standard surname is in lower case here, and the row must still be found when "Smith" is
    // asked for.
    person(a, 4, QStringLiteral("Abe Smith"), {}, QStringLiteral("Smith"), QStringLiteral("smith"));
    person(b, 2, QStringLiteral("Carl Smith"), {}, QStringLiteral("Smith"), QStringLiteral("Smith"));
    person(b, 3, QStringLiteral("Dora Jones"), {}, QStringLiteral("Jones"), QStringLiteral("Jones"));
    surnames()->LoadSurnames({a, b});

    surnames()->GetSurnameRelatives(QStringLiteral("Smith"));
    AnalysisListModel* m = surnames()->RelativeListModel();
    ASSERT_EQ(m->RowCount(), 3);
    // By relative, then by ancestor.
    EXPECT_EQ(columnOf(m, 0), (QStringList{QStringLiteral("Amy Baker"), QStringLiteral("Zed Adams"), QStringLiteral("Zed Adams")}));
    EXPECT_EQ(columnOf(m, 1), (QStringList{QStringLiteral("Carl Smith"), QStringLiteral("Abe Smith"), QStringLiteral("Will Smith")}));
    // A line break in a note would split the row, so it is shown as two slashes.
    EXPECT_EQ(m->Cell(0, 7), QStringLiteral("one//two"));
    EXPECT_EQ(m->Cell(1, 2), QString());
    EXPECT_EQ(m->Cell(2, 2), QStringLiteral("1850"));
    EXPECT_EQ(m->Cell(2, 6), QStringLiteral("Smith-Doe"));
    // The tag carries the relative's id, which is how a row leads back to its relative after
    // sorting; row 2 is Will Smith, an ancestor of a.
    EXPECT_EQ(m->Tag(2), a);

    // The status line: the note, or the family group.
    AnalysisList::Select(surnames()->RelativeListBox(), 1);
    EXPECT_EQ(status(), QStringLiteral("Family Group:  Adams clan"));
    AnalysisList::Select(surnames()->RelativeListBox(), 0);
    EXPECT_EQ(status(), QStringLiteral("one//two"));

    // Sorting by "Ancestor" orders equal names by "Born"; other columns use text order.
    EXPECT_EQ(SurnameAnalysisContainer::CompareRows({"x", "Smith", "1900"}, {"x", "Smith", "850"}, 1), 1);
    EXPECT_FALSE(SurnameAnalysisContainer::CompareRows({"x"}, {"y"}, 3).has_value());

    // A surname nobody carries empties the list.
    surnames()->GetSurnameRelatives(QStringLiteral("Nobody"));
    EXPECT_EQ(m->RowCount(), 0);
}

TEST_F(SurnameAnalysisTest, OpensTheRelativeAndHandsTheGroupOverAndReturns)
{
    const qint64 a = relative("Ann Smith", 10);
    const qint64 b = relative("Bob Smith", 10);
    person(a, 2, QStringLiteral("Will Smith"), QStringLiteral("Smith/Doe: 1"), QStringLiteral("Smith"), QStringLiteral("Smith"));
    person(b, 2, QStringLiteral("Carl Smith"), {}, QStringLiteral("Smith"), QStringLiteral("Smith"));
    main->myPagePanel()->SetValue(7);
    surnames()->LoadSurnames({a, b});
    // Selecting the surname is enough to fill the list of relatives; the first of its two rows is
    // then Ann's, and the commands below act on that row.
    AnalysisList::Select(surnames()->SurnameList(), 0);
    ASSERT_EQ(surnames()->RelativeListModel()->RowCount(), 2);
    AnalysisList::Select(surnames()->RelativeListBox(), 0);

    ASSERT_TRUE(surnames()->RelativeListBox_ContextualMenuAction(QStringLiteral("Open the Relative's page")));
    EXPECT_EQ(main->RelativePage()->RelativeId, a);
    EXPECT_EQ(main->RelativePage()->Search()->text(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(main->RelativePage()->MergeRelatives()->MergeTo, a);
    EXPECT_EQ(mainPage(), 3);
    // Only the main page changes. The analysis stays on its surname panel, so the user finds it
    // there on coming back.
    EXPECT_EQ(listPage(), 2);

    // With privacy on, no made-up name is searched.
    app().Options->Privatize = true;
    surnames()->RelativeListBox_DoubleClick();
    EXPECT_TRUE(main->RelativePage()->Search()->text().isEmpty());
    app().Options->Privatize = false;

    // The export proposes the surname as a file name.
    ui.files.push_back(QString());
    surnames()->RelativeListBox_ContextualMenuAction(QStringLiteral("Export Displayed Data to .csv file"));
    ASSERT_FALSE(ui.fileRequests.isEmpty());
    EXPECT_EQ(ui.fileRequests.last().suggestedName, QStringLiteral("Smith.csv"));

    surnames()->RelativeListBox_ContextualMenuAction(QStringLiteral("Compare Group Relatives"));
    EXPECT_EQ(listPage(), 3);
    // The group comes from the selected row, Ann's ancestor, and is passed on unchanged, slash and
    // colon included.
    EXPECT_EQ(compare()->GrpName()->text(), QStringLiteral("Smith/Doe: 1"));
    // The comparison remembers panel 2 as the one to return to, and its close button relies on
    // that.
    EXPECT_EQ(page()->LastListPage, 2);
    compare()->btnClose_MouseUp();
    EXPECT_EQ(listPage(), 2);
    EXPECT_EQ(surnames()->RelativeListModel()->RowCount(), 2);

    surnames()->btnClose_MouseUp();
    // Closing undoes the load: the analysis shows its first panel, the main page is the remembered
    // 7, and the collected surnames are dropped.
    EXPECT_EQ(listPage(), 0);
    EXPECT_EQ(page()->LastListPage, 0);
    EXPECT_EQ(mainPage(), 7);
    EXPECT_TRUE(surnames()->Surnames.isEmpty());
    EXPECT_EQ(surnames()->SurnameListModel()->RowCount(), 0);

    // Without a current profile no command runs.
    main->clearCurrentProfile();
    EXPECT_FALSE(surnames()->RelativeListBox_ContextualMenuAction(QStringLiteral("Open the Relative's page")));
}

TEST(AnalysisListTest, SafeFileNamesReplaceWhatAFileNameCannotHold)
{
    // The slash, the colon and the question mark each become an underscore, while the space stays.
    // The hyphen in the next case is kept, as it is common in double surnames.
    EXPECT_EQ(AnalysisList::SafeFileName(QStringLiteral("Smith/Doe: 1?")), QStringLiteral("Smith_Doe_ 1_"));
    EXPECT_EQ(AnalysisList::SafeFileName(QStringLiteral("Smith-Jones")), QStringLiteral("Smith-Jones"));
}

} // namespace
