/*
 * Tests the ancestors page: its list, context menu, cell edits, keys and the windows it opens.
 * Most tests write numbered entries to the database, load the list, select a row by its number and
 * run a menu command, then compare both the stored rows and what the list shows. The numbering
 * carries the structure: the father of n is 2n and the mother 2n+1. Questions are answered from a
 * queue that has to be filled before the command that asks, and later tests use real key presses
 * and the focus, for which the main window must be active.
 */
#include "ui/UiTestSupport.h"

#include "app/RowSet.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"
#include "pages/ancestors/AncestorWindows.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <optional>

namespace {

// Answers like the test dialogs and keeps what goes to the clipboard.
class ClipDialogs : public UiDialogs
{
public:
    QString clipboard;
    void setClipboardText(const QString& text) override { clipboard = text; }
};

// Opens a fresh database with two profiles and makes the first current. Messages and questions
// arrive in this class's own dialogs object, so tests read and answer them there and not in the
// base fixture's.
class AncestorPage : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set after the base has made its own setup and before the database opens, so anything
        // asked from then on reaches this object.
        setDialogSeam(&dialogs);
        ASSERT_TRUE(openDatabase(QStringLiteral("Ancestors.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Ana Maria Lopez'), (2, 'Rui')"));
        main->SetCurrentProfile(1);
    }

    AncestorContainer* page() const { return main->AncestorPage(); }
    // The ancestors list as a keyboard user has it: the main window active, the list on the
    // page with the focus.
    QTableView* shownList()
    {
        showMain();
        main->activateWindow();
        // Widgets can hold the keyboard focus only in an active window, and activation may arrive
        // late, so it is waited for before the focus is given.
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        main->myPagePanel()->SetValue(Main::AncestorsIndex);
        page()->LoadAncestors();
        // Lets the work queued by the load finish before the list takes the focus.
        QApplication::processEvents();
        QTableView* list = page()->AncestorList();
        list->setFocus(Qt::TabFocusReason);
        return list;
    }
    AncestorListModel* rows() const { return page()->AncestorRows(); }

    // One entry of profile p; flags "PMxy": paternal, maternal, isXM, isXP as 0/1 digits.
    void entry(qint64 seq, const QString& name, const QString& flags = QStringLiteral("0000"), qint64 profile = 1,
               const QString& surname = QString(), const QString& std = QString(), const QString& group = QString())
    {
        // Counts the halvings down to 1, so 1024 ends in generation 10.
        qint64 g = 0;
        for (qint64 n = seq; n > 1; n /= 2)
            ++g;
        // Sex follows the number, which makes number 1 a woman here. Summary and dates are stored
        // as empty text instead of null, since joining a null into a string in SQL makes the whole
        // result null.
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Surname, Name, Sex, isPaternal, "
                            "isMaternal, isXM, isXP, StandardSurname, GrpName, Event_Summary, Birth_Date, Death_Date) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '')"),
             {profile, seq, g, surname, name, seq % 2 ? QStringLiteral("F") : QStringLiteral("M"), flags.at(0) == '1',
              flags.at(1) == '1', flags.at(2) == '1', flags.at(3) == '1', std, group});
    }
    void entries(std::initializer_list<qint64> seqs)
    {
        // Number 1 is on both sides and the rest are marked paternal, even 3. That is enough for
        // tests that care about numbers and not about sides.
        for (qint64 s : seqs)
            entry(s, QStringLiteral("P%1").arg(s), s == 1 ? QStringLiteral("1100") : QStringLiteral("1000"));
    }

    // Reads one column in the order shown, so a comparison also checks sorting and filtering.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < rows()->rowCount(); ++r)
            out << rows()->cell(r, c);
        return out;
    }
    QString stored(qint64 profile = 1)
    {
        return scalar(QStringLiteral("SELECT group_concat(Seq, ' ') FROM (SELECT Seq FROM ProfileAhnentafel "
                                     "WHERE ProfileId = ? ORDER BY Seq)"),
                      {profile});
    }
    // Gives -1 for a number that is not listed, for example one hidden by a filter. The result
    // holds only until the list is sorted or loaded again.
    int rowOf(qint64 seq) const { return static_cast<int>(column(0).indexOf(QString::number(seq))); }
    void select(qint64 seq) { page()->AncestorList()->selectRow(rowOf(seq)); }

    // Turns a menu into text: "-" for a separator, "Export: A | B" for a submenu with two entries,
    // and otherwise the command itself. It reads the commands behind the entries, not their
    // visible labels.
    static QStringList shape(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                out << QStringLiteral("-");
            } else if (a->menu()) {
                QStringList items;
                for (QAction* i : a->menu()->actions())
                    items << i->data().toString();
                out << a->data().toString() + QStringLiteral(": ") + items.join(QStringLiteral(" | "));
            } else {
                out << a->data().toString();
            }
        }
        return out;
    }
    QStringList menuShape()
    {
        QMenu menu;
        page()->AncestorList_ConstructContextualMenu(&menu);
        return shape(&menu);
    }

    ClipDialogs dialogs;
};

} // namespace

TEST_F(AncestorPage, AddSequenceNamesTheEntriesAndRefusesATakenNumber)
{
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Profile Person"));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Is profile person Male?"));
    // The last word of the profile's name becomes the surname and moves to the front. The digits
    // are generation 0, then paternal, maternal, isXM and isXP; the answer Male leaves isXP at 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name || '|' || Surname || '|' || StandardSurname || '|' || Sex || '|' || "
                                    "Generation || isPaternal || isMaternal || isXM || isXP FROM ProfileAhnentafel")),
              QStringLiteral("Lopez, Ana Maria|Lopez|Lopez|M|01110"));
    ASSERT_EQ(rows()->rowCount(), 1);

    page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Profile Person"));
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Ahnentafel is already present for sequence # 1.  Make changes to existing item."));

    // The commands add a parent to the selected row, so the row is chosen again before each one.
    select(1);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Father"));
    select(1);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Mother"));
    select(3);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Father"));
    auto row = [&](qint64 seq) {
        return scalar(QStringLiteral("SELECT Name || '|' || Surname || '|' || StandardSurname || '|' || Sex || '|' || "
                                     "Generation || isPaternal || isMaternal || isXM || isXP FROM ProfileAhnentafel "
                                     "WHERE Seq = ?"),
                      {seq});
    };
    // The new names are placeholders built from the child's. The father also takes over the
    // surname; the mother's surname stays blank because it is unknown, though her standard surname
    // is filled.
    EXPECT_EQ(row(2), QStringLiteral("Lopez, Ana Maria, father|Lopez|Lopez|M|11000"));
    EXPECT_EQ(row(3), QStringLiteral("Lopez, Ana Maria, mother||Lopez|F|10110"));
    // Number 6 is the father of 3, so he is in generation 2 on the mother's side and inherits her
    // isXM flag.
    EXPECT_EQ(row(6), QStringLiteral("Lopez, Ana Maria, mother, father||Lopez|M|20110"));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "6"}));
    // Father of 1 would be number 2, which is taken, so the command reports it and the table stays
    // at four rows.
    select(1);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Father"));
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Ahnentafel is already present for sequence # 2.  Make changes to existing item."));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel")), 4);

    // A woman root: her father carries both X flags, his mother the paternal one only.
    main->SetCurrentProfile(2);
    dialogs.answers = {QStringLiteral("No")};
    // -1 stands for no child row, as the profile person is nobody's parent in this list.
    page()->AddSequence(1, -1);
    const qint64 root = scalar(QStringLiteral("SELECT Id FROM ProfileAhnentafel WHERE ProfileId = 2")).toLongLong();
    // A name of one word is taken as the surname, which leaves the part after the comma empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM ProfileAhnentafel WHERE Id = ?"), {root}), QStringLiteral("Rui, "));
    page()->AddSequence(2, root);
    // The second argument is the row id of the child, not its number, so it is looked up first: 5
    // is the mother of 2.
    page()->AddSequence(5, scalar(QStringLiteral("SELECT Id FROM ProfileAhnentafel WHERE ProfileId = 2 AND Seq = 2")).toLongLong());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq || ':' || isXM || isXP, ' ') FROM ProfileAhnentafel "
                                    "WHERE ProfileId = 2")),
              QStringLiteral("1:11 2:11 5:01"));
}

TEST_F(AncestorPage, ReloadListsBySideWithItsColumnsAndScrolls)
{
    // The spelling differs in case from the group name of entry 2, and the match must still be
    // found.
    exec(QStringLiteral("INSERT INTO Narratives (GrpName) VALUES ('smith-jones')"));
    // One document belongs to entry 3 of this profile, the other to number 2 of another profile,
    // which must not mark this profile's number 2.
    exec(QStringLiteral("INSERT INTO WorkingDocuments (ProfileId, Seq) VALUES (1, 3), (2, 2)"));
    entry(1, QStringLiteral("Lopez, Ana"), QStringLiteral("1110"));
    entry(2, QStringLiteral("Lopez, Rui"), QStringLiteral("1000"), 1, QStringLiteral("Smith_?"), QString(),
          QStringLiteral("Smith-Jones"));
    entry(3, QStringLiteral("Reis, Eva"), QStringLiteral("0110"), 1, QStringLiteral("van  dyke"));
    entry(4, QStringLiteral("Nobody"), QStringLiteral("0000"));
    entry(2, QStringLiteral("Other profile"), QStringLiteral("1000"), 2);
    exec(QStringLiteral("UPDATE ProfileAhnentafel SET Birth_Date = 'ABT 1850', Death_Date = '12-03-1901' WHERE Seq = 2"));
    exec(QStringLiteral("UPDATE ProfileAhnentafel SET Birth_Date = 'March' WHERE Seq = 3"));
    page()->LoadAncestors();
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "4"}));
    // Number 1 is on both sides and gets 0, the paternal entry 2 and the maternal one 1. Entry 4
    // has no flag set and still gets 2.
    EXPECT_EQ(column(6), (QStringList{"0", "2", "1", "2"}));
    // Just the year is shown: "ABT 1850" gives 1850 and "12-03-1901" gives 1901, while "March"
    // holds no year and leaves the cell empty.
    EXPECT_EQ(column(2), (QStringList{"", "1850", "", ""}));
    EXPECT_EQ(column(4), (QStringList{"", "1901", "", ""}));
    // Characters other than letters are taken out for this hidden column: "Smith_?" becomes
    // "Smith" and "van  dyke" becomes "vandyke".
    EXPECT_EQ(column(9), (QStringList{"", "Smith", "vandyke", ""}));
    EXPECT_EQ(column(10), (QStringList{"0", "1", "1", "2"}));
    // True marks an entry whose group has a narrative; the next column does the same for a working
    // document. Both are hidden and show up as underlined cells instead.
    EXPECT_EQ(column(11), (QStringList{"False", "True", "False", "False"}));
    EXPECT_EQ(column(12), (QStringList{"False", "False", "True", "False"}));
    EXPECT_EQ(rows()->row(1).tag,
              scalar(QStringLiteral("SELECT Id FROM ProfileAhnentafel WHERE ProfileId = 1 AND Seq = 2")));
    for (int c : {6, 9, 10, 11, 12})
        EXPECT_TRUE(page()->AncestorList()->isColumnHidden(c)) << c;

    page()->btnPaternal()->click();
    // Entry 4 has neither side flag, so it disappears from both side lists although the full list
    // shows it.
    EXPECT_EQ(column(0), (QStringList{"1", "2"}));
    page()->btnMaternal()->click();
    EXPECT_EQ(column(0), (QStringList{"1", "3"}));
    page()->btnXList()->click();
    // The X list takes entries with either X flag; here 1 and 3 have isXM.
    EXPECT_EQ(column(0), (QStringList{"1", "3"}));

    // Without a profile a reload leaves the list as it was and the buttons refuse.
    main->CurrentProfile.reset();
    page()->LoadAncestors();
    // The two rows are those of the X list loaded last.
    EXPECT_EQ(rows()->rowCount(), 2);
    page()->btnLoadGedcom_MouseUp();
    page()->btnUpdateSurnames_MouseUp();
    EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
              (QStringList{"Add Profile before loading gedcom", "Add Profile first"}));
}

TEST_F(AncestorPage, ReloadScrollsFiveAboveTheSelectedRow)
{
    showMain();
    main->myPagePanel()->SetValue(Main::AncestorsIndex);
    // Sixty entries are more than the list can show at once, without which there would be nothing
    // to scroll.
    for (qint64 s = 1; s <= 60; ++s)
        entry(s, QStringLiteral("P%1").arg(s), QStringLiteral("1100"));
    page()->LoadAncestors();
    // The rows must be laid out before their position in the view can be asked for.
    QApplication::processEvents();
    QTableView* list = page()->AncestorList();
    auto top = [&] { return rows()->cell(list->rowAt(0), 0); };
    select(40);
    page()->LoadAncestors();
    EXPECT_EQ(page()->CurrentSeq, 40);
    // Five rows are kept in view above the selection, so with 40 selected the first visible row is
    // 35.
    EXPECT_EQ(top(), QStringLiteral("35"));
    // The user's row stays selected and current.
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().first().row(), rowOf(40));
    EXPECT_EQ(list->currentIndex().row(), rowOf(40));
    EXPECT_EQ(page()->RowBackgroundColor(rowOf(40)), app().ColorSelected);
    list->scrollToTop();
    // Five rows above 3 would be before the start, so the list stops at its first row.
    select(3);
    page()->LoadAncestors();
    EXPECT_EQ(top(), QStringLiteral("1"));
    list->clearSelection();
    page()->LoadAncestors(); // nothing selected: no row marked
    EXPECT_EQ(page()->CurrentSeq, 0);
}

// Escape in a cell's editor ends the edit: the page's Escape reload does not take the list
// away from under it, so the focus stays on the cell and Down goes on from it.
TEST_F(AncestorPage, EscapeInACellEditorKeepsTheUsersPlace)
{
    const EscapeWatch watching;
    entries({1, 2, 3});
    QTableView* list = shownList();
    int tried = 0;
    for (int c = 0; c < rows()->columnCount(); ++c) {
        // Cells that cannot be edited, and hidden columns, have no editor to escape from.
        if (!(rows()->flags(rows()->index(0, c)) & Qt::ItemIsEditable) || list->isColumnHidden(c))
            continue;
        bool edited = false;
        const QStringList faults = escapeInCell(list, rows()->index(0, c), &edited);
        EXPECT_TRUE(faults.isEmpty()) << c << ": " << faults.join(QLatin1String(", ")).toStdString();
        tried += edited ? 1 : 0;
    }
    // Without this the test would pass even if no column had opened an editor.
    EXPECT_GT(tried, 0);
    EXPECT_EQ(stored(), QStringLiteral("1 2 3"));
}

TEST_F(AncestorPage, MenuShapes)
{
    // An empty list offers the two ways to start a pedigree and nothing that needs entries.
    EXPECT_EQ(menuShape(), (QStringList{"Add Relatives: Add Profile Person", "Import: Import Pedigree Thief Ahnentafel"}));
    entries({1, 2});
    page()->LoadAncestors();
    // With entries but no selected row, only the exports remain, as they work on the whole list.
    EXPECT_EQ(menuShape(), (QStringList{"Export: Copy Ancestor List to Clipboard | Export Displayed Data to .csv file"}));
    select(2);
    EXPECT_EQ(menuShape(),
              (QStringList{"Pedigree Chart", "Parental Confirmation", "-", "Display: Show Direct Line | Show Ancestors",
                           "Add Relatives: Add Father | Add Mother",
                           "Import: Import Pedigree Thief Ahnentafel | Import Ahnentafel for Selected Ancestor",
                           "Modify: Update MRCAs | Setup Group Names",
                           "Export: Copy Ancestor List to Clipboard | Export Displayed Data to .csv file",
                           "Delete: Remove Entry | Remove All Ancestors over 10 Generations Back"}));
    // Without a profile no command does anything.
    main->CurrentProfile.reset();
    EXPECT_FALSE(page()->AncestorList_ContextualMenuAction(QStringLiteral("Add Profile Person")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A blank group name: no confirmation window.
    main->SetCurrentProfile(1);
    select(2);
    EXPECT_FALSE(page()->AncestorList_ContextualMenuAction(QStringLiteral("Parental Confirmation")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Choose an ancestor with a group name."));
}

TEST_F(AncestorPage, RemoveEntryDeletesTheShownBranchInOneGo)
{
    entries({1, 2, 3, 4, 5, 8});
    page()->LoadAncestors();
    select(2);
    dialogs.answers = {QStringLiteral("No")};
    EXPECT_FALSE(page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry")));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Remove P2 and all their ancestors?"));
    // The branch is asked for again with a fresh selection after the refusal.
    select(2);
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry"));
    // Number 8 belongs to the branch through 4, although its parent row is two steps from 2; 3 is
    // not above 2 and stays.
    EXPECT_EQ(stored(), QStringLiteral("1 3"));
    EXPECT_EQ(column(0), (QStringList{"1", "3"}));

    // Hidden by the X filter, the rest of the branch stays.
    exec(QStringLiteral("DELETE FROM ProfileAhnentafel"));
    entry(1, QStringLiteral("R"), QStringLiteral("1111"));
    entry(2, QStringLiteral("F"), QStringLiteral("1011"));
    // FF has no X flag, so the X list leaves it out: removing 2 takes 5 along but not 4, which the
    // user cannot see at that moment.
    entry(4, QStringLiteral("FF"), QStringLiteral("1000"));
    entry(5, QStringLiteral("FM"), QStringLiteral("1001"));
    page()->btnXList()->click();
    EXPECT_EQ(column(0), (QStringList{"1", "2", "5"}));
    select(2);
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry"));
    EXPECT_EQ(stored(), QStringLiteral("1 4"));

    // Number 1 takes the whole pedigree, hidden entries too, and the profile's surname list.
    exec(QStringLiteral("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (1, 'Old')"));
    select(1);
    dialogs.answers = {QStringLiteral("Yes")};
    // Number 4 is still in the table and still hidden by the filter, yet it goes as well.
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry"));
    EXPECT_EQ(stored(), QString());
    EXPECT_EQ(rows()->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames WHERE ProfileId = 1")), 0);
}

TEST_F(AncestorPage, RemoveEntryAndTheSurnameListGoTogetherOrNotAtAll)
{
    entry(1, QStringLiteral("Lima, Ana"), QStringLiteral("1100"), 1, QStringLiteral("Lima"));
    entry(2, QStringLiteral("Lima, Bruno"), QStringLiteral("1000"), 1, QStringLiteral("Lima"));
    entry(3, QStringLiteral("Sousa, Clara"), QStringLiteral("0100"), 1, QStringLiteral("Sousa"));
    page()->LoadAncestors();
    // Removing an entry deletes its rows and then writes the profile's surnames anew. The trigger
    // makes the second part fail, so entry 3 can be back only if both parts share one transaction.
    exec(QStringLiteral("CREATE TRIGGER failSurnames BEFORE INSERT ON ProfileSurnames "
                        "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    select(3);
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry"));
    EXPECT_EQ(stored(), QStringLiteral("1 2 3"));
    // The list must match the table after the failure too, so the row is still shown.
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("forced failure")))
        << dialogs.messages.last().text.toStdString();

    // With the obstacle gone the same command succeeds, which shows that the failed attempt left
    // nothing blocking behind.
    exec(QStringLiteral("DROP TRIGGER failSurnames"));
    select(3);
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry"));
    EXPECT_EQ(stored(), QStringLiteral("1 2"));
    // The two remaining entries share the surname Lima, and Sousa went with number 3, so one
    // surname is left.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames WHERE ProfileId = 1")), 1);
}

TEST_F(AncestorPage, OldGenerationsGoWhateverTheListShows)
{
    entry(1, QStringLiteral("R"), QStringLiteral("1100"));
    // The limit lies between these entries: 1024 is generation 10 and stays, 2048 is generation 11
    // and goes.
    entry(1024, QStringLiteral("G10"), QStringLiteral("1000"));
    entry(2048, QStringLiteral("G11"), QStringLiteral("1000"));
    // This entry is marked maternal, so the paternal list used below does not show it; it must be
    // deleted all the same.
    entry(4096, QStringLiteral("G12"), QStringLiteral("0100"));
    page()->btnPaternal()->click();
    select(1);
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Remove All Ancestors over 10 Generations Back"));
    EXPECT_EQ(stored(), QStringLiteral("1 1024"));
}

TEST_F(AncestorPage, DirectLineAndLineView)
{
    entries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    page()->LoadAncestors();
    // The direct line is shown by the bold font of the name cell, so that is what is read back, as
    // the numbers of the bold rows.
    auto bold = [&] {
        QStringList out;
        for (int r = 0; r < rows()->rowCount(); ++r)
            if (rows()->index(r, 1).data(Qt::FontRole).value<QFont>().bold())
                out << rows()->cell(r, 0);
        return out;
    };
    select(5);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Show Direct Line"));
    // The line of 5 runs down to the profile person through 2, and up to its parents 10 and 11.
    EXPECT_EQ(bold(), (QStringList{"1", "2", "5", "10", "11"}));
    select(3);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Show Direct Line"));
    EXPECT_EQ(bold(), (QStringList{"1", "3", "6", "7"}));
    select(1);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Show Direct Line"));
    // For number 1 all entries are ancestors, so the whole list is bold.
    EXPECT_EQ(bold().size(), 11);

    select(2);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Show Ancestors"));
    // Here the list shrinks to 2 and everyone above, and the bold marks of the earlier command are
    // gone. This is a matter of display: the table still has all eleven entries.
    EXPECT_EQ(column(0), (QStringList{"2", "4", "5", "8", "9", "10", "11"}));
    EXPECT_TRUE(bold().isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11"));
}

TEST_F(AncestorPage, ClipboardSearchAndPainting)
{
    entry(1, QStringLiteral("Lopez, Ana"), QStringLiteral("1100"));
    entry(2, QStringLiteral("Smith, Rui"), QStringLiteral("1000"), 1, QString(), QString(), QStringLiteral("A-B"));
    entry(3, QStringLiteral("SMITH, Eva"), QStringLiteral("0100"));
    exec(QStringLiteral("INSERT INTO Narratives (GrpName) VALUES ('A-B')"));
    exec(QStringLiteral("INSERT INTO WorkingDocuments (ProfileId, Seq) VALUES (1, 3)"));
    page()->LoadAncestors();
    // The list is sorted away from its number order first, to show that the copied text follows
    // what the user sees.
    rows()->sort(1, Qt::DescendingOrder);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Copy Ancestor List to Clipboard"));
    EXPECT_EQ(dialogs.clipboard, QStringLiteral("Ancestor List\r\n2 Smith, Rui\r\n3 SMITH, Eva\r\n1 Lopez, Ana\r\n"));
    // Puts the rows back in number order, so that rows 0, 1 and 2 below are the numbers 1, 2 and
    // 3.
    rows()->sortBySeq();

    // The colour tells the side: black for the profile person, blue for the father's line and red
    // for the mother's.
    EXPECT_EQ(page()->RowTextColor(0), QColor(0, 0, 0));
    EXPECT_EQ(page()->RowTextColor(1), QColor(26, 26, 131));
    EXPECT_EQ(page()->RowTextColor(2), QColor(126, 3, 3));
    auto underlined = [&](int r, int c) { return rows()->index(r, c).data(Qt::FontRole).value<QFont>().underline(); };
    // The underline sits on the cell it belongs to: the group name of number 2 has a narrative,
    // and number 3 has a working document, shown on its number.
    EXPECT_TRUE(underlined(1, 7));
    EXPECT_FALSE(underlined(1, 0));
    EXPECT_TRUE(underlined(2, 0));
    EXPECT_FALSE(underlined(2, 7));

    page()->NameSearch()->setText(QStringLiteral("smi"));
    // Typing a letter does not search yet; Return does. The search ignores case and stops at the
    // first match, row 1, though row 2 would also fit.
    page()->NameSearch_KeyUp(Qt::Key_A);
    EXPECT_TRUE(page()->AncestorList()->selectionModel()->selectedRows().isEmpty());
    page()->NameSearch_KeyUp(Qt::Key_Return);
    EXPECT_EQ(page()->AncestorList()->selectionModel()->selectedRows().first().row(), 1);
    // "Rui" is inside "Smith, Rui" but not at its start, so the search does not find it.
    page()->NameSearch()->setText(QStringLiteral("Rui"));
    page()->NameSearch_KeyUp(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Rui not found"));
}

TEST_F(AncestorPage, TheRowANameSearchFindsIsToldOnTheSearch)
{
    entry(1, QStringLiteral("Lopez, Ana"));
    entry(2, QStringLiteral("Smith, Rui"), QStringLiteral("1000"));
    shownList();
    QLineEdit* field = page()->NameSearch();
    field->setFocus(Qt::TabFocusReason);
    // Listening starts once the field has the focus, so what is heard comes from the search and
    // not from the way there.
    const ReaderEar ear;
    field->setText(QStringLiteral("smi"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(page()->AncestorList()->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(descriptionOf(field), QStringLiteral("2 Smith, Rui"));
    EXPECT_EQ(resultsHeard(field), QStringList{QStringLiteral("2 Smith, Rui")});
    // The search selects a row without taking the user out of the field, which is why the result
    // has to be told there.
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(AncestorPage, CellEditsWriteTheEntry)
{
    entry(1, QStringLiteral("Lopez, Ana"), QStringLiteral("1100"), 1, QStringLiteral("Lopez"), QStringLiteral("Lopez"));
    entry(2, QStringLiteral("x"), QStringLiteral("1000"));
    entry(4, QStringLiteral("Smith, John"), QStringLiteral("1000"));
    entry(5, QStringLiteral("Jones, Mary"), QStringLiteral("1000"));
    page()->LoadAncestors();
    // Writes through the model in the edit role, the same way a closing cell editor does. The row
    // is looked up each time because an edit may reload the list.
    auto edit = [&](qint64 seq, int column, const QString& text) {
        rows()->setData(rows()->index(rowOf(seq), column), text, Qt::EditRole);
    };
    edit(2, 1, QStringLiteral("Reis, Rui"));
    // The surname is the part before the comma. Entry 2 had no standard surname, so it is filled
    // from the new surname.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name || '|' || Surname || '|' || StandardSurname FROM ProfileAhnentafel "
                                    "WHERE Seq = 2")),
              QStringLiteral("Reis, Rui|Reis|Reis"));
    EXPECT_EQ(rows()->cell(rowOf(2), 8), QStringLiteral("Reis"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames WHERE ProfileId = 1 AND Surname = 'Reis'")), 1);
    edit(1, 1, QStringLiteral("Silva, Ana"));
    // Entry 1 already had a standard surname, and changing the name must not overwrite it: Surname
    // becomes Silva, the standard stays Lopez.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Surname || '|' || StandardSurname FROM ProfileAhnentafel WHERE Seq = 1")),
              QStringLiteral("Silva|Lopez"));
    edit(2, 2, QStringLiteral("1850"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Birth_Date FROM ProfileAhnentafel WHERE Seq = 2")), QStringLiteral("1850"));
    // The name cell opens with the stored name.
    EXPECT_EQ(rows()->index(rowOf(2), 1).data(Qt::EditRole).toString(), QStringLiteral("Reis, Rui"));

    // A group name loses its quotes; a name that belongs to another couple asks first.
    edit(2, 7, QStringLiteral("O'Brien-\"Jones\""));
    EXPECT_EQ(rows()->cell(rowOf(2), 7), QStringLiteral("OBrien-Jones"));
    // Naming the group also records its couple, the parents of the edited entry: for number 2
    // these are 4, John, and 5, Mary.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Paternal_MRCA || '|' || Maternal_MRCA FROM GroupNames "
                                    "WHERE GroupName = 'OBrien-Jones'")),
              QStringLiteral("Smith, John|Jones, Mary"));
    dialogs.answers = {QStringLiteral("No")};
    // The parents of number 1 are 2 and 3, another couple than the one recorded under this name.
    // The answer No leaves both the cell and the table empty.
    edit(1, 7, QStringLiteral("OBrien-Jones"));
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Replace Group Name?"));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("OBrien-Jones is associated with Smith, John & Jones, Mary"));
    EXPECT_EQ(rows()->cell(rowOf(1), 7), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT GrpName FROM ProfileAhnentafel WHERE Seq = 1")), QString());
}

TEST_F(AncestorPage, AHandChangedStandardSurnameClimbsTheFatherLine)
{
    entry(3, QStringLiteral("a"), QStringLiteral("0100"), 1, QString(), QStringLiteral("Smith"), QStringLiteral("Smith-Jones"));
    entry(6, QStringLiteral("b"), QStringLiteral("0100"), 1, QString(), QStringLiteral("Smith"), QStringLiteral("Jones-Smith"));
    // Number 12 is missing between 6 and 24, so the father line has a gap here.
    entry(24, QStringLiteral("c"), QStringLiteral("0100"), 1, QString(), QStringLiteral("Smith"), QStringLiteral("Smith-Smith"));
    page()->LoadAncestors();
    // This differs from the stored standard surname in letter case alone: the notice appears, but
    // nothing is rewritten.
    rows()->setData(rows()->index(rowOf(3), 8), QStringLiteral("SMITH"), Qt::EditRole);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("This will set the Standard Name for this Ancestor and earlier Ancestors"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel WHERE StandardSurname = 'Smith'")), 3);
    rows()->setData(rows()->index(rowOf(3), 8), QStringLiteral("\"Smyth\""), Qt::EditRole);
    // The change climbs from 3 to its father 6 and stops there, since 12 is not stored; 24 keeps
    // Smith. A group name changes only where the old surname stands first, so "Smith-Jones"
    // becomes "Smyth-Jones" but "Jones-Smith" stays. The quotes typed around the name are gone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq || ':' || StandardSurname || ':' || GrpName, ' ') FROM "
                                    "(SELECT * FROM ProfileAhnentafel ORDER BY Seq)")),
              QStringLiteral("3:Smyth:Smyth-Jones 6:Smyth:Jones-Smith 24:Smith:Smith-Smith"));
    EXPECT_EQ(app().MySurnames.value(QStringLiteral("Smyth")), QStringLiteral("Smyth"));
}

TEST_F(AncestorPage, MrcaNamesReachTheGroupsSegments)
{
    exec(QStringLiteral("INSERT INTO Relatives (Id) VALUES (7)"));
    // The group has a paternal name but an empty maternal one, so the update can be checked for
    // both: a known name is passed on, an empty one must not erase anything.
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, Paternal_MRCA, Maternal_MRCA) VALUES "
                        "('Smith-Jones', 'Smith, John', '')"));
    exec(QStringLiteral("INSERT INTO Matches (Id, ProfileId, RelativeId, Grp, Paternal_MRCA, Maternal_MRCA) VALUES "
                        "(1, 1, 7, 'Smith-Jones', 'Smyth, Jon (4)', 'Jones, M (5)'), (2, 1, 7, 'Smith-Jones', '', ''), "
                        "(3, 2, 7, 'Smith-Jones', 'Smyth, Jon (4)', '')"));
    exec(QStringLiteral("INSERT INTO Segments (Id, ProfileId, SegmentName, Paternal_Ancestor, Maternal_Ancestor) VALUES "
                        "(1, 1, 'Smith-Jones', 'old p', 'old m'), (2, 2, 'Smith-Jones', 'old p', 'old m')"));
    entry(1, QStringLiteral("R"), QStringLiteral("1100"), 1, QString(), QString(), QStringLiteral("Smith-Jones"));
    entry(2, QStringLiteral("F"), QStringLiteral("1000"), 1, QString(), QString(), QString());
    page()->LoadAncestors();
    // The selection includes entry 2, which has no group name and therefore nothing to pass on.
    page()->AncestorList()->selectAll();
    dialogs.answers = {QStringLiteral("Yes")};
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Update MRCAs"));
    // In match 1 the name is replaced while the "(4)" behind it is kept. Match 2 had no name and
    // stays blank, and match 3 belongs to another profile.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id || ':' || Paternal_MRCA || '|' || Maternal_MRCA, ' ') FROM Matches")),
              QStringLiteral("1:Smith, John (4)|Jones, M (5) 2:| 3:Smyth, Jon (4)|"));
    // The segment takes the new paternal name from its group. Its maternal text stays, as the
    // group has none to offer, and the segment of profile 2 is untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id || ':' || Paternal_Ancestor || '|' || Maternal_Ancestor, ' ') "
                                    "FROM Segments")),
              QStringLiteral("1:Smith, John (4)|old m 2:old p|old m"));
}

TEST_F(AncestorPage, SetupGroupNamesFromStandardSurnames)
{
    entry(1, QStringLiteral("Lopez, Ana"), QStringLiteral("1100"), 1, QStringLiteral("Lopez"));
    entry(2, QStringLiteral("Lopez, Rui"), QStringLiteral("1000"), 1, QStringLiteral("lopes"));
    entry(3, QStringLiteral("Reis, Eva"), QStringLiteral("0100"), 1, QStringLiteral(""));
    page()->LoadAncestors();
    select(1);
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Setup Group Names"));
    // The father gives "Lopez". For the mother, whose surname is blank, the whole name without its
    // comma is used with LNU after it. Entries 2 and 3 have no listed parents, so they get no
    // group name.
    EXPECT_EQ(column(7), (QStringList{"Lopez-Reis Eva LNU", "", ""}));
    EXPECT_EQ(page()->GetGroupNames(1, 1), QStringLiteral("Lopez-Reis Eva LNU"));
    EXPECT_EQ(page()->GetGroupNames(1, 2), QString());
    EXPECT_EQ(page()->GetSurname(0, 2), QStringLiteral("Lopez"));
    EXPECT_EQ(page()->GetSurname(0, 1), QStringLiteral("Lopez"));
    // A number that is not in the list yields this text and not an empty string.
    EXPECT_EQ(page()->GetSurname(0, 99), QStringLiteral("Not Found"));
}

TEST_F(AncestorPage, SummariesAreRewrittenOnlyInTheirOwnForm)
{
    entry(1, QStringLiteral("Root"), QStringLiteral("1100"));
    entry(2, QStringLiteral("Dad"), QStringLiteral("1000"));
    entry(3, QStringLiteral("Mum"), QStringLiteral("0100"));
    // This text was written by hand and does not begin with "Birth:", so it has to survive. The
    // next one has the page's own form and is outdated, so it is rewritten.
    exec(QStringLiteral("UPDATE ProfileAhnentafel SET Event_Summary = 'b. 1850 Ohio' WHERE Seq = 3"));
    exec(QStringLiteral("UPDATE ProfileAhnentafel SET Event_Summary = 'Birth: stale' WHERE Seq = 2"));
    page()->UpdateEventSummary();
    // An empty summary is filled too. The profile person has parents and no spouse listed, so both
    // parents are named.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 1")),
              QStringLiteral("Birth:  in \r\nDeath:  in \r\n\r\nFather:  Dad\r\nMother:  Mum\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 2")),
              QStringLiteral("Birth:  in \r\nDeath:  in \r\n\r\nSpouse:  Mum"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 3")), QStringLiteral("b. 1850 Ohio"));
}

namespace {

// Records what the page asks of the later windows and gives it plain widgets.
class RecordingWindows : public AncestorWindows
{
public:
    QStringList asked;
    QWidget* PedigreeChart(qint64 seq) override
    {
        asked << QStringLiteral("chart %1").arg(seq);
        // A plain widget is handed to the page, so the test can see how the page treats a window
        // without building the real one.
        return new QWidget;
    }
    QWidget* DocumentAncestor(qint64 seq, const QString& name) override
    {
        asked << QStringLiteral("document %1 %2").arg(seq).arg(name);
        return new QWidget;
    }
};

} // namespace

TEST_F(AncestorPage, TheLaterWindowsOpenThroughOneFactory)
{
    entry(1, QStringLiteral("Lopez, Ana"), QStringLiteral("1100"));
    entry(9, QStringLiteral("Reis, Eva Maria"), QStringLiteral("1000"));
    page()->LoadAncestors();
    page()->AncestorList_DoubleClick(); // no row selected: nothing opens
    select(9);
    page()->AncestorList_DoubleClick();
    // The program's own factory opens the working document of the row.
    ASSERT_NE(app().DocumentAncestorWindow, nullptr);
    EXPECT_EQ(app().DocumentAncestorWindow->windowTitle(), QStringLiteral("Working Document"));
    // Deleting the window clears the guarded pointer, so the check further down proves that a new
    // window was opened.
    delete app().DocumentAncestorWindow.data();

    RecordingWindows windows;
    AncestorWindows::install(&windows);
    page()->AncestorList_DoubleClick();
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Pedigree Chart"));
    // The stored "Reis, Eva Maria" is turned round for the document, given names first. The chart
    // needs the number alone.
    EXPECT_EQ(windows.asked, (QStringList{"document 9 Eva Maria Reis", "chart 9"}));
    EXPECT_NE(app().DocumentAncestorWindow, nullptr);
    // Just the chart runs as a modal window and is released after it; the working document stays
    // open beside the main window.
    EXPECT_EQ(dialogs.modalWindows.size(), 1);
    EXPECT_EQ(app().PedigreeWindow, nullptr);
    // The recorder is a local object, so it must be taken out before the test ends, or the page
    // would call a destroyed factory.
    AncestorWindows::install(nullptr);
    delete app().DocumentAncestorWindow.data();
}

// Return that ends a cell's edit stores the cell and opens nothing; Return on a row opens
// the row's working document once, as the double click does.
TEST_F(AncestorPage, ReturnEndsACellEditWithoutOpeningTheRowAndOpensARowWithoutAnEditor)
{
    entry(1, QStringLiteral("Lopez, Ana"), QStringLiteral("1100"));
    entry(9, QStringLiteral("Reis, Eva Maria"), QStringLiteral("1000"));
    RecordingWindows windows;
    AncestorWindows::install(&windows);
    QTableView* list = shownList();
    // Places the user on another row first, so that the click has to move to the cell as well as
    // open its editor.
    list->setCurrentIndex(rows()->index(rowOf(1), 0));
    const QModelIndex name = rows()->index(rowOf(9), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(name).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Reis, Eva"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands the cell over once it has closed, and the page stores it after that.
    QApplication::processEvents();
    QApplication::processEvents();
    // The name reached the table, so the Return was used up by the editor. Had the list seen it
    // too, the row would have been opened.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM ProfileAhnentafel WHERE Seq = 9")), QStringLiteral("Reis, Eva"));
    EXPECT_TRUE(windows.asked.isEmpty());
    EXPECT_EQ(app().DocumentAncestorWindow, nullptr);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::AncestorsIndex);
    EXPECT_EQ(QApplication::focusWidget(), list);

    // The number cell opens no editor: Return there opens the row.
    list->setCurrentIndex(rows()->index(rowOf(9), 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The document is asked for with the edited name, which shows that the list was brought up to
    // date after the store.
    EXPECT_EQ(windows.asked, QStringList{"document 9 Eva Reis"});
    AncestorWindows::install(nullptr);
    delete app().DocumentAncestorWindow.data();
}

namespace {

// The keys on the ancestors list.
class AncestorKeys : public AncestorPage
{
protected:
    // Walks to the entry's row with the arrows, from the top.
    void walkTo(QTableView* list, qint64 seq)
    {
        // Control with Home goes to the first cell, so the walk starts in column 0 whatever was
        // current before.
        QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
        // The limit keeps a list that ignores the Down key from holding the test forever. If the
        // entry is not listed, its row is -1, the loop does not run and the assertion fails.
        for (int i = 0; i < 100 && list->currentIndex().row() < rowOf(seq); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().row(), rowOf(seq));
    }
    static QLineEdit* cellEditor(QTableView* list)
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The focus may be in a field outside the list, such as the name search, so an editor
        // counts only when it lies inside the list.
        return editor && list->isAncestorOf(editor) ? editor : nullptr;
    }
    // Where the list leaves the user: "row/column, selected rows, focus".
    QString place(QTableView* list) const
    {
        // Rows are given by their entry numbers and not their positions: "12/0 [12] list" is the
        // number cell of entry 12, which is selected, with the focus on the list.
        QStringList selected;
        for (const QModelIndex& i : list->selectionModel()->selectedRows())
            selected << rows()->cell(i.row(), 0);
        const QModelIndex at = list->currentIndex();
        return QStringLiteral("%1/%2 [%3] %4")
            .arg(at.isValid() ? rows()->cell(at.row(), 0) : QStringLiteral("none"))
            .arg(at.column())
            .arg(selected.join(QLatin1Char(' ')))
            .arg(QApplication::focusWidget() == list ? QStringLiteral("list") : QStringLiteral("elsewhere"));
    }
};

} // namespace

// F2, a typed letter and Return start the edit of a name cell as a click does; the typed
// letter is the edit's first.
TEST_F(AncestorKeys, KeysStartTheEditOfANameCell)
{
    entries({1, 2, 3});
    RecordingWindows windows;
    AncestorWindows::install(&windows);
    QTableView* list = shownList();
    struct Key { Qt::Key key; QString text; };
    // F2 and Return open the editor with the stored name, while a letter replaces it: R leaves
    // just "r".
    const Key keys[] = {{Qt::Key_F2, QStringLiteral("P2")}, {Qt::Key_R, QStringLiteral("r")},
                        {Qt::Key_Return, QStringLiteral("P2")}};
    for (const Key& k : keys) {
        walkTo(list, 2);
        // The walk ends on the number cell, which has no editor, so one step to the right reaches
        // the name.
        QTest::keyClick(list, Qt::Key_Right);
        ASSERT_EQ(list->currentIndex().column(), 1);
        QTest::keyClick(list, k.key);
        QLineEdit* editor = cellEditor(list);
        ASSERT_NE(editor, nullptr) << QKeySequence(k.key).toString().toStdString();
        EXPECT_EQ(editor->text(), k.text);
        // Escape throws the edit away, so the next key starts from the same name and the table is
        // unchanged at the end.
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(cellEditor(list), nullptr);
    }
    EXPECT_TRUE(windows.asked.isEmpty()) << "no key opened the row";
    EXPECT_EQ(stored(), QStringLiteral("1 2 3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM ProfileAhnentafel WHERE Seq = 2")), QStringLiteral("P2"));
    AncestorWindows::install(nullptr);
}

// The row the user is on stays theirs when the working document it opened closes, and when
// the pedigree chart from its menu closes with Escape: current, selected, with the focus,
// Down going on from it and its whole menu at the Menu key.
TEST_F(AncestorKeys, TheUsersRowStaysWhenTheRowsWindowsClose)
{
    const EscapeWatch watching;
    entries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    QTableView* list = shownList();
    walkTo(list, 12);
    // Remembered before any window opens and compared after each one closes, together with the
    // menu.
    const QString before = place(list);
    EXPECT_EQ(before, QStringLiteral("12/0 [12] list"));
    const QStringList menu = menuKeyItems(list);
    // Without a selected row the menu would have little more than the export entries, so this
    // makes sure that the full menu is the one compared.
    EXPECT_GT(menu.size(), 3);

    QTest::keyClick(list, Qt::Key_Return);
    // The document may be destroyed when it closes. The guarded pointer then turns null, where a
    // plain one would dangle in the check after the click.
    QPointer<QWidget> document = app().DocumentAncestorWindow.data();
    ASSERT_NE(document, nullptr);
    activate(document);
    auto* close = document->findChild<CustomButton*>(QStringLiteral("btnCancel"));
    ASSERT_NE(close, nullptr);
    // A reader hears the row the user is back on, not only the list.
    const auto heardRow = [list] {
        // News of the focus may still be queued, so pending events are handled before the last
        // control heard is examined. Its name has to end in the number of the row.
        QApplication::processEvents();
        return !focusHeard().isEmpty() && focusHeard().last().control == list &&
               focusHeard().last().name.endsWith(QStringLiteral(" [12]"));
    };
    // Held as an optional so that listening can be switched on right before a window closes and
    // off again afterwards. The menu read in between is then not heard.
    std::optional<ReaderEar> listening(std::in_place);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(!document || !document->isVisible());
    activate(main.get());
    EXPECT_EQ(place(list), before) << "after the working document";
    EXPECT_TRUE(heardRow()) << heardNames().join(QLatin1String(", ")).toStdString();
    listening.reset();
    EXPECT_EQ(menuKeyItems(list), menu);

    // The chart runs modally and would block the test, so its Escape is sent from a script that
    // runs while it is open.
    dialogs.modalScripts = {[](QWidget* chart) {
        chart->show();
        activate(chart);
        QTest::keyClick(chart, Qt::Key_Escape);
    }};
    listening.emplace();
    page()->AncestorList_ContextualMenuAction(QStringLiteral("Pedigree Chart"));
    activate(main.get());
    EXPECT_EQ(dialogs.modalWindows.size(), 1);
    EXPECT_EQ(place(list), before) << "after the pedigree chart";
    EXPECT_TRUE(heardRow()) << heardNames().join(QLatin1String(", ")).toStdString();
    listening.reset();
    QTest::keyClick(list, Qt::Key_Down);
    // The current cell could look right while the keyboard starts elsewhere; one more Down from 12
    // has to arrive at 13.
    EXPECT_EQ(place(list), QStringLiteral("13/0 [13] list"));
}
