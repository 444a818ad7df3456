/*
 * Drives the Ahnentafel tab of the Relative page through its menu commands, list model and import
 * window, and checks both what the list shows and what the Ahnentafel and Relatives tables hold. A
 * typical test stores rows with entry, loads them with show, picks a row with select and starts a
 * command with run. Answers and window scripts go into dialogs before the command that needs them,
 * since that command opens the window itself. Much of the checking rests on the numbering rule
 * that the father of n is 2n and the mother 2n + 1. Display commands change the list alone, so
 * several tests compare the row count in the table afterwards.
 */
#include "RelativePageSupport.h"

#include "app/UserOptions.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "pages/ancestors/AncestorWindows.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/ahnentafel/AhnentafelListModel.h"
#include "shared/ListGrid.h"

#include <QFont>
#include <QMenu>
#include <QScrollBar>

namespace {

using Col = AhnentafelListModel::Column;

// The tab of the Relative page on relative 7 ("Mary Ann Smith") of profile Alice.
class AhnentafelTabTest : public RelativePageFixture
{
protected:
    static constexpr qint64 Rel = 7;

    void SetUp() override
    {
        RelativePageFixture::SetUp();
        relative(Rel, QStringLiteral("Mary Ann Smith"));
    }

    AhnentafelContainer* tab() const { return page()->AhnentafelPage(); }
    AhnentafelListModel* rows() const { return tab()->RelativeRows(); }

    // Inserts one row and returns its Id, taken as the highest in the table. Extra columns come
    // from the map; those left out get the table's defaults, which lets a test tell an unset
    // isBold from a stored 0.
    qint64 entry(qint64 seq, const QString& name, const QVariantMap& more = {}, qint64 relativeId = Rel)
    {
        QStringList names{QStringLiteral("RelativeId"), QStringLiteral("Sequence"), QStringLiteral("Name")};
        QVariantList values{relativeId, seq, name};
        // Name and value are appended together, so the column list and the bound values stay in
        // step whatever order the map yields.
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        exec(QStringLiteral("INSERT INTO Ahnentafel (%1) VALUES (%2)")
                 .arg(names.join(','), QStringList(QVector<QString>(names.size(), QStringLiteral("?"))).join(',')),
             values);
        return count(QStringLiteral("SELECT max(Id) FROM Ahnentafel"));
    }
    void entries(qint64 from, qint64 to)
    {
        for (qint64 n = from; n <= to; ++n)
            entry(n, QStringLiteral("P%1").arg(n));
    }
    // Loads the relative from the database, which also brings back rows that a display command had
    // narrowed away. Rows stored afterwards need another call before they are listed.
    void show()
    {
        page()->LoadRelativeRecord(Rel, -1);
        // A fatal assertion leaves just this helper, not the calling test, and requires it to
        // return void.
        ASSERT_EQ(page()->RelativeId, Rel);
    }
    QStringList listed(int column = Col::ColSeq) const
    {
        QStringList out;
        for (int r = 0; r < rows()->rowCount(); ++r)
            out << rows()->cell(r, column);
        return out;
    }
    // The tree as stored, for example "1:P1 3:P3". The inner query sorts first so that the pieces
    // are joined in number order, and Id settles the order of two rows with the same number.
    QString stored(qint64 relativeId = Rel)
    {
        return scalar(QStringLiteral("SELECT group_concat(Sequence || ':' || Name, ' ') FROM (SELECT Sequence, Name FROM "
                                     "Ahnentafel WHERE RelativeId = ? ORDER BY Sequence, Id)"),
                      {relativeId});
    }
    // Numbers of the rows whose name is bold. The name can differ from the other cells of its row,
    // because display commands mark the name alone.
    QStringList nameBold() const
    {
        QStringList out;
        for (int r = 0; r < rows()->rowCount(); ++r)
            if (rows()->isNameBold(r))
                out << rows()->cell(r, Col::ColSeq);
        return out;
    }
    // Selects by Ahnentafel number rather than by row, so a test keeps working when the list is
    // narrowed or sorted.
    void select(qint64 seq)
    {
        const int r = rows()->firstRowOfNumber(seq);
        ASSERT_GE(r, 0) << seq;
        tab()->RelativeListBox()->selectRow(r);
    }
    bool run(const QString& item) { return tab()->RelativeListBox_ContextualMenuAction(item); }

    // The menu as "item" and "submenu>item" lines, separators as "-".
    QStringList menu()
    {
        // The menu is built but not opened. Entries are read from their data, the text that the
        // action handler receives, while submenus are known by their title.
        QMenu m;
        EXPECT_TRUE(tab()->RelativeListBox_ConstructContextualMenu(&m));
        QStringList out;
        for (QAction* a : m.actions()) {
            if (a->isSeparator()) {
                out << QStringLiteral("-");
            } else if (QMenu* sub = a->menu()) {
                QStringList items;
                for (QAction* s : sub->actions())
                    items << (s->isSeparator() ? QStringLiteral("-") : s->data().toString());
                out << sub->title() + QLatin1Char('>') + items.join('|');
            } else {
                out << a->data().toString();
            }
        }
        return out;
    }
    qint64 locked() { return count(QStringLiteral("SELECT Ahnentafel_is_Locked FROM Relatives WHERE Id = ?"), {Rel}); }

    // The user pastes the text and presses "Import" (or "Cancel").
    void paste(const QString& text, bool import, bool setLists = false)
    {
        // The script runs after paste has returned, hence the captures by value. If another kind
        // of window opens, the cast gives null and the assertion ends the script before the
        // pointer is used.
        dialogs.modalScripts.push_back([text, import, setLists](QWidget* w) {
            auto* window = qobject_cast<ImportAhnentafel*>(w);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Pedigree Thief"));
            window->PasteData()->setPlainText(text);
            window->SetRelativeLists()->setChecked(setLists);
            if (import)
                window->btnImport_MouseUp();
            else
                window->btnCancel_MouseUp();
        });
    }
};

// Covers the load from the table, the blanking of unusable years, the bold mark and both ways of
// sorting.
TEST_F(AhnentafelTabTest, LoadsTheStoredTreeInNumberOrder)
{
    entry(3, QStringLiteral("No Root"));
    show();
    EXPECT_EQ(rows()->rowCount(), 0); // a tree without number 1 lists nothing

    // Years of zero or below count as unknown and are shown as empty cells.
    const qint64 root = entry(1, QStringLiteral("Mary Smith"), {{"Surname", "Smith"}, {"BirthYear", 0}, {"DeathYear", -3}});
    entry(100, QStringLiteral("Hundred"), {{"BirthYear", 1850}, {"isBold", 1}, {"GrpName", "Smith-Jones"}});
    entry(10, QStringLiteral("Ten"));
    entry(2, QStringLiteral("Two"));
    show();
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3", "10", "100"}));
    // The first cell carries the database Id of its row, which ties a listed line to the stored
    // one.
    EXPECT_EQ(rows()->index(0, 0).data(Globals::RowTagRole).toLongLong(), root);
    EXPECT_EQ(rows()->cell(0, Col::ColBorn), QString());
    EXPECT_EQ(rows()->cell(0, Col::ColDied), QString());
    EXPECT_EQ(rows()->cell(4, Col::ColBorn), QStringLiteral("1850"));
    EXPECT_EQ(rows()->cell(4, Col::ColGroup), QStringLiteral("Smith-Jones"));
    EXPECT_EQ(rows()->cell(4, Col::ColXPath), QString());
    for (int c = 0; c < Col::ColumnCount; ++c)
        EXPECT_TRUE(rows()->index(4, c).data(Qt::FontRole).value<QFont>().bold()) << c;
    EXPECT_FALSE(rows()->index(3, 1).data(Qt::FontRole).value<QFont>().bold());

    // "#" sorts as numbers, the others as text.
    tab()->RelativeListBox()->sortByColumn(Col::ColSeq, Qt::DescendingOrder);
    // Sorted as text in descending order this would read 3, 2, 100, 10, 1.
    EXPECT_EQ(listed(), (QStringList{"100", "10", "3", "2", "1"}));
    tab()->RelativeListBox()->sortByColumn(Col::ColName, Qt::AscendingOrder);
    EXPECT_EQ(listed(Col::ColName), (QStringList{"Hundred", "Mary Smith", "No Root", "Ten", "Two"}));
}

// The side follows from halving the number until 2 or 3 is left: 9 goes to 4 and then 2, the
// father's side, and 14 goes to 7 and then 3, the mother's. Number 1 belongs to neither and stays
// black.
TEST_F(AhnentafelTabTest, NamesAreColouredBySide)
{
    for (qint64 n : {1, 2, 3, 5, 6, 9, 14})
        entry(n, QStringLiteral("P%1").arg(n));
    show();
    const QColor blue(0x1A, 0x1A, 0x83), red(0x7E, 0x03, 0x03), black(0, 0, 0);
    const QHash<qint64, QColor> expected{{1, black}, {2, blue}, {3, red}, {5, blue}, {6, red}, {9, blue}, {14, red}};
    for (int r = 0; r < rows()->rowCount(); ++r) {
        EXPECT_EQ(tab()->RelativeListBox_CellTextColor(r, Col::ColName), expected.value(rows()->number(r))) << r;
        // The colour is confined to the name column.
        EXPECT_EQ(tab()->RelativeListBox_CellTextColor(r, Col::ColSurname), black);
    }
}

// Edits cells through the model and compares three forms of the same value: the one typed, the one
// stored and the one shown.
TEST_F(AhnentafelTabTest, EditsAreWrittenThroughAndShownAsTheRulesSay)
{
    app().Options->Privatize = true;
    const qint64 id = entry(1, QStringLiteral("Mary Smith"));
    show();
    // The name is edited on its stored form, not the filtered one shown.
    EXPECT_EQ(rows()->index(0, Col::ColName).data(Qt::EditRole).toString(), QStringLiteral("Mary Smith"));
    rows()->setData(rows()->index(0, Col::ColSurname), QStringLiteral("O'Brien"), Qt::EditRole);
    // A birth year is stored as its leading digits, so "1850s" becomes 1850 while the cell keeps
    // the typed text. "abt 1900" does not begin with a digit and is stored as 0.
    rows()->setData(rows()->index(0, Col::ColBorn), QStringLiteral("1850s"), Qt::EditRole);
    rows()->setData(rows()->index(0, Col::ColDied), QStringLiteral("abt 1900"), Qt::EditRole);
    rows()->setData(rows()->index(0, Col::ColName), QStringLiteral("Mary \"Polly\" Smith"), Qt::EditRole);
    // Apostrophe and double quotes reach the table unchanged; the apostrophe is missing only from
    // the surname shown.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Surname || '|' || BirthYear || '|' || DeathYear || '|' || Name FROM "
                                    "Ahnentafel WHERE Id = ?"),
                     {id}),
              QStringLiteral("O'Brien|1850|0|Mary \"Polly\" Smith"));
    EXPECT_EQ(rows()->cell(0, Col::ColSurname), QStringLiteral("OBrien"));
    EXPECT_EQ(rows()->cell(0, Col::ColBorn), QStringLiteral("1850s"));
    EXPECT_EQ(rows()->row(0).storedName, QStringLiteral("Mary \"Polly\" Smith"));
    // The number ties a row to its place in the tree, and its cell cannot be edited.
    EXPECT_EQ(rows()->flags(rows()->index(0, Col::ColSeq)) & Qt::ItemIsEditable, Qt::ItemFlags());
}

// Saves a list built by hand twice, first on top of the stored tree and then in place of it. Five
// digits are the limit: 99999 is stored, 100000 is dropped from both table and list.
TEST_F(AhnentafelTabTest, SavingTheListStoresShortNumbersAndTagsTheirRows)
{
    entry(1, QStringLiteral("Old One"));
    entry(5, QStringLiteral("Old Five"));
    relative(8, QStringLiteral("Other"));
    entry(3, QStringLiteral("Other Tree"), {}, 8);
    show();
    struct Case
    {
        bool deleteFirst;
        const char* stored;
    };
    // The second pass starts from what the first one stored. Without deletion, numbers 1 and 5
    // survive though the list lacks them; with it, just the listed rows remain.
    for (const Case& c : {Case{false, "1:Old One 5:Old Five 7:Seven 99999:Last"}, Case{true, "5:New Five 7:Seven 99999:Last"}}) {
        rows()->clear();
        tab()->AddARow(7, QStringLiteral("seven"), QString(), 1850, QString(), 0, QString(), QString(), -1, false);
        tab()->AddARow(99999, QStringLiteral("Last"), QString(), 0, QString(), 0, QString(), QString(), -1, false);
        tab()->AddARow(100000, QStringLiteral("Too Far"), QString(), 0, QString(), 0, QString(), QString(), -1, false);
        if (c.deleteFirst)
            tab()->AddARow(5, QStringLiteral("New Five"), QString(), 0, QString(), 0, QString(), QString(), -1, false);
        ASSERT_TRUE(tab()->SaveAhnentafel(c.deleteFirst));
        EXPECT_EQ(stored(), QLatin1String(c.stored)) << c.deleteFirst;
        // The list keeps the order in which rows were added, so 5 comes last until the next load.
        EXPECT_EQ(listed(), c.deleteFirst ? (QStringList{"7", "99999", "5"}) : (QStringList{"7", "99999"}));
        // Saving has to write each row's new Id back into its tag, or later commands on that row
        // would address a different or deleted record.
        for (int r = 0; r < rows()->rowCount(); ++r)
            EXPECT_EQ(rows()->row(r).tag, count(QStringLiteral("SELECT Id FROM Ahnentafel WHERE RelativeId = ? AND "
                                                               "Sequence = ?"),
                                                {Rel, rows()->number(r)}));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE Sequence = 7")), 1); // updated, not doubled
    // Deleting first must stop at this relative's own rows.
    EXPECT_EQ(stored(8), QStringLiteral("3:Other Tree"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ? AND GrpName IS NULL AND "
                                   "isBold IS NULL"),
                    {Rel}),
              3);
}

// Compares the whole menu for an empty list, a selected row and a list without selection, then the
// parts that depend on the bold mark and the lock.
TEST_F(AhnentafelTabTest, TheMenuFollowsTheListSelectionMarkAndLock)
{
    const QString paste = QStringLiteral("Copy/Paste>One2Tree|Pedigree Thief");
    const QString export_ = QStringLiteral("Export Displayed Data to .csv file");
    show();
    // With no rows there is nothing to display, mark or delete, but the relative can still be
    // added as number 1.
    EXPECT_EQ(menu(), (QStringList{paste, "Add Relatives>Add Relative", "Modify>Lock Ahnentafel", "-", export_}));

    entry(1, QStringLiteral("One"));
    show();
    select(1);
    const QStringList selected{"Pedigree Chart",
                               "Mark Entry in Bold",
                               "-",
                               "Display>Show Direct Line|Show Ancestors|-|Show Ancestor X List|-|"
                               "Show Ancestor Names ICW Profile",
                               paste,
                               "Add Relatives>Add Relative|Add Father|Add Mother",
                               "Modify>Setup Group Names|Set Relative Lists to Ahnentafel Values|-|Cleanup Ahnentafel|-|"
                               "Lock Ahnentafel",
                               "Delete>Remove Entry|Remove Ancestors for Selected|-|Remove Ahnentafel",
                               "-",
                               export_};
    EXPECT_EQ(menu(), selected);

    entry(2, QStringLiteral("Two"), {{"isBold", 1}});
    show();
    // Rows without a selection offer less than an empty list: even the entry for adding the
    // relative is gone. The reload has cleared the earlier selection.
    EXPECT_EQ(menu(), (QStringList{paste, "Modify>Lock Ahnentafel", "-", export_}));
    select(2);
    EXPECT_EQ(menu().at(1), QStringLiteral("Mark Entry not Bold"));
    ASSERT_TRUE(run(QStringLiteral("Mark Entry not Bold")));
    // Unmarking stores 0 rather than leaving the old value until the next save.
    EXPECT_EQ(count(QStringLiteral("SELECT isBold FROM Ahnentafel WHERE Sequence = 2")), 0);
    EXPECT_EQ(menu().at(1), QStringLiteral("Mark Entry in Bold"));
    // A display mark on the name never changes which bold item is offered.
    ASSERT_TRUE(run(QStringLiteral("Show Direct Line")));
    EXPECT_TRUE(rows()->isNameBold(rows()->firstRowOfNumber(2)));
    EXPECT_EQ(menu().at(1), QStringLiteral("Mark Entry in Bold"));
    // Set on the page alone, which shows that the menu reads the page's flag and not the table.
    page()->isLocked = true;
    EXPECT_TRUE(menu().contains(QStringLiteral("Modify>Setup Group Names|Set Relative Lists to Ahnentafel Values|-|"
                                               "Cleanup Ahnentafel|-|Unlock Ahnentafel")));
}

TEST_F(AhnentafelTabTest, DisplayCommandsMarkTheLineAndNarrowToTheAncestors)
{
    entries(1, 15);
    entry(4, QStringLiteral("Stored Bold"), {{"isBold", 1}});
    // Leaves a single row numbered 4, the one with the stored bold mark.
    exec(QStringLiteral("DELETE FROM Ahnentafel WHERE Sequence = 4 AND isBold IS NULL"));
    show();
    select(5);
    ASSERT_TRUE(run(QStringLiteral("Show Direct Line")));
    // The line runs from 5 down to the root, 5, 2, 1, and takes in the parents 10 and 11. Number 4
    // is missing despite its stored mark, since the command sets the name marks anew.
    EXPECT_EQ(nameBold(), (QStringList{"1", "2", "5", "10", "11"}));

    select(2);
    ASSERT_TRUE(run(QStringLiteral("Show Ancestors")));
    // Starts with the selected entry itself and adds its ancestors by doubling: 4 and 5, then 8 to
    // 11.
    EXPECT_EQ(listed(), (QStringList{"2", "4", "5", "8", "9", "10", "11"}));
    EXPECT_TRUE(nameBold().isEmpty());
    const int four = rows()->firstRowOfNumber(4);
    EXPECT_TRUE(rows()->isCellBold(four, Col::ColSurname)); // its stored mark stays on the other cells
    // Narrowing drops rows from the list, not from the table.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?"), {Rel}), 15);

    show();
    select(3);
    tab()->ShowAncestors();
    EXPECT_EQ(listed(), (QStringList{"3", "6", "7", "12", "13", "14", "15"}));
}

// A name found in the profile's pedigree keeps its row in the list; close years then decide
// whether it becomes bold. Deaths nine years apart count as a match even when the births are not
// close, ten years do not.
TEST_F(AhnentafelTabTest, NamesInCommonKeepTheSharedNamesAndMarkLikelyMatches)
{
    struct Case
    {
        qint64 rowBorn, rowDied, born, died;
        bool same;
    };
    // Two missing death years agree (both read as 0), so the birth cases carry deaths apart.
    const Case cases[] = {{1850, 0, 1860, 0, true},    {1850, 1900, 1861, 1950, false}, {1850, 0, 1840, 0, true},
                          {0, 1900, 1700, 1909, true}, {0, 1900, 1700, 1910, false}, {0, 0, 0, 0, true}};
    // Numbering starts at 2 because the root is the entry whose name the pedigree lacks.
    qint64 seq = 2;
    entry(1, QStringLiteral("Not In Pedigree"));
    for (const Case& c : cases) {
        // A given name of its own lets each entry match just one pedigree row, so a result can be
        // traced to its case.
        const QString given = QStringLiteral("Given%1").arg(seq);
        entry(seq, given + QStringLiteral(" Smith"), {{"BirthYear", c.rowBorn}, {"DeathYear", c.rowDied}});
        // The pedigree side is written differently on purpose: surname first and in capitals, the
        // death as a full date, a missing year as empty text. The comparison has to bring both
        // sides to one form first.
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, Birth_Date, Death_Date) VALUES "
                            "(?, ?, ?, ?, ?)"),
             {Alice, seq, QStringLiteral("SMITH, ") + given, c.born ? QString::number(c.born) : QString(),
              c.died ? QStringLiteral("1 Jan %1").arg(c.died) : QString()});
        ++seq;
    }
    show();
    select(1);
    ASSERT_TRUE(run(QStringLiteral("Show Ancestor Names ICW Profile")));
    // All six shared names stay, including those whose years disagree; only the root is dropped.
    EXPECT_EQ(listed(), (QStringList{"2", "3", "4", "5", "6", "7"}));
    QStringList expected;
    for (int i = 0; i < 6; ++i)
        if (cases[i].same)
            expected << QString::number(i + 2);
    EXPECT_EQ(nameBold(), expected);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?"), {Rel}), 7);

    // Without a current profile there are no names to share, so the command empties the list.
    main->CurrentProfile.reset();
    tab()->LoadListBox();
    select(1);
    run(QStringLiteral("Show Ancestor Names ICW Profile"));
    EXPECT_EQ(rows()->rowCount(), 0);
}

// Each name becomes "given surname~birth~death" in lower case with single spaces. A name without a
// comma is left out, a third part such as "Jr" is cut off, and a repeated name is returned as
// often as it is stored.
TEST_F(AhnentafelTabTest, AncestorNamesComeFromThePedigreeWithRepeats)
{
    for (const char* name : {"Smith, John  Henry", "NoComma", "Smith, John  Henry", "Brown, Ann, Jr"})
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, Birth_Date, Death_Date) VALUES "
                            "(?, 1, ?, '3/4/1820', '')"),
             {Alice, QLatin1String(name)});
    EXPECT_EQ(tab()->toAncestorNames(),
              (QStringList{"john henry smith~1820~", "john henry smith~1820~", "ann brown~1820~"}));
}

// A man receives his X from his mother alone, a woman from both parents. Even numbers are men, so
// 6 leads to 13 but not 12, while 7 leads to 14 and 15. The root has no such parity, so the answer
// decides: "Yes" leaves out the father, "No" keeps him.
TEST_F(AhnentafelTabTest, TheXListKeepsTheInheritancePath)
{
    struct Case
    {
        const char* answer;
        // A gap cuts the path: without 3 nothing above it is reached although those rows are still
        // stored, and without 1 there is no start.
        QVector<qint64> missing;
        QStringList kept;
    };
    const Case cases[] = {
        {"Yes", {}, {"1", "3", "6", "7", "13", "14", "15", "26", "27", "29", "30", "31"}},
        {"No", {}, {"1", "2", "3", "5", "6", "7", "10", "11", "13", "14", "15", "21", "22", "23", "26", "27", "29", "30", "31"}},
        {"Yes", {3}, {"1"}},
        {"Yes", {1}, {}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM Ahnentafel"));
        for (qint64 n = 1; n <= 31; ++n)
            if (!c.missing.contains(n))
                entry(n, QStringLiteral("P%1").arg(n));
        page()->LoadRelativeRecord(Rel, -1);
        // ShowXList asks its question while it runs, so the answer has to be waiting.
        dialogs.answers = {QLatin1String(c.answer)};
        tab()->ShowXList();
        EXPECT_EQ(listed(), c.kept) << c.answer;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel")), 31 - c.missing.size());
    }
}

// The two lookups differ in how they read the number cell, which shows once that cell holds "007".
TEST_F(AhnentafelTabTest, ScrollToReadsNumbersAndMarkSeqReadsText)
{
    entries(1, 60);
    // Scroll positions need a visible window with a finished layout, and enough rows that row 6
    // can reach the top.
    showMain();
    show();
    page()->btnAhnentafel_MouseUp();
    QApplication::processEvents();
    rows()->setCell(6, Col::ColSeq, QStringLiteral("007"));
    // Looks for the text "7", which "007" is not, so no mark is set.
    tab()->MarkSeq(7, true);
    EXPECT_EQ(rows()->cell(6, Col::ColXPath), QString());
    tab()->MarkSeq(8, true);
    EXPECT_EQ(rows()->cell(7, Col::ColXPath), QStringLiteral("True"));
    // Reads "007" as 7 and brings that row to the top without selecting it. An unknown number such
    // as 999 leaves the view where it was.
    tab()->ScrollTo(7);
    EXPECT_EQ(tab()->RelativeListBox()->rowAt(0), 6);
    tab()->ScrollTo(999);
    EXPECT_EQ(tab()->RelativeListBox()->rowAt(0), 6);
    EXPECT_TRUE(tab()->RelativeListBox()->selectionModel()->selectedRows().isEmpty());
}

// New parents take their name from the child's with a suffix and their number from the child's,
// doubled for the father and one more for the mother.
TEST_F(AhnentafelTabTest, AddingTheRelativeAndParents)
{
    app().Options->Privatize = true;
    show();
    ASSERT_TRUE(run(QStringLiteral("Add Relative")));
    EXPECT_EQ(stored(), QStringLiteral("1:Mary Ann Smith")); // the stored name, not the filtered title
    EXPECT_EQ(scalar(QStringLiteral("SELECT Surname FROM Ahnentafel WHERE Sequence = 1")), QStringLiteral("Smith"));
    // Number 1 is taken by now, so the command refuses with a message instead of storing a second
    // root.
    run(QStringLiteral("Add Relative"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Ahnentafel is already present for sequence # 1.  Delete first or "
                                                     "make changes to existing item."));
    app().Options->Privatize = false;
    // Moves the one stored row to number 3 and gives it a name with a comma, to show that the
    // suffix is added to the full name.
    exec(QStringLiteral("UPDATE Ahnentafel SET Name = 'Jones, Mary', Sequence = 3"));
    entry(1, QStringLiteral("Root"));
    entry(2, QStringLiteral("Two"));
    show();
    select(3);
    ASSERT_TRUE(run(QStringLiteral("Add Father")));
    // Works without a reload, so adding a parent also puts the new row into the list.
    select(6);
    ASSERT_TRUE(run(QStringLiteral("Add Father")));
    // The trailing colons show a surname that is empty and not NULL; a NULL would have removed the
    // whole piece from the joined text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(x, '|') FROM (SELECT Sequence || ':' || Name || ':' || Surname "
                                    "AS x FROM Ahnentafel WHERE Sequence IN (6, 12) ORDER BY Sequence)")),
              QStringLiteral("6:Jones, Mary, father:|12:Jones, Mary, father, father:"));
    select(3);
    ASSERT_TRUE(run(QStringLiteral("Add Mother")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Ahnentafel WHERE Sequence = 7")), QStringLiteral("Jones, Mary, mother"));
}

// Three commands of growing reach: an entry with its ancestors, the ancestors without the entry,
// and the whole tree. Each waits for a "Yes".
TEST_F(AhnentafelTabTest, RemovingEntriesAncestorsAndTheWholeTree)
{
    entries(1, 7);
    show();
    select(2);
    dialogs.answers = {QStringLiteral("No")};
    // A refusal returns false and leaves the list as it was.
    EXPECT_FALSE(run(QStringLiteral("Remove Entry")));
    EXPECT_EQ(rows()->rowCount(), 7);
    dialogs.answers = {QStringLiteral("Yes")};
    ASSERT_TRUE(run(QStringLiteral("Remove Entry")));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Remove P2 and all their ancestors?"));
    // Removing 2 takes 4 and 5 along; the mother's side, 3, 6 and 7, is untouched.
    EXPECT_EQ(stored(), QStringLiteral("1:P1 3:P3 6:P6 7:P7"));
    EXPECT_EQ(listed(), (QStringList{"1", "3", "6", "7"}));

    select(3);
    dialogs.answers = {QStringLiteral("Yes")};
    ASSERT_TRUE(run(QStringLiteral("Remove Ancestors for Selected")));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Remove Ancestors of P3"));
    // Here the selected entry stays and just its ancestors 6 and 7 go.
    EXPECT_EQ(stored(), QStringLiteral("1:P1 3:P3"));

    page()->isLocked = true;
    select(1);
    dialogs.answers = {QStringLiteral("Yes")};
    ASSERT_TRUE(run(QStringLiteral("Remove Ahnentafel")));
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Remove Ahanetafel?"));
    EXPECT_EQ(stored(), QString());
    EXPECT_EQ(rows()->rowCount(), 0);
    // With the tree gone the lock goes too, so an empty tree does not keep imports out.
    EXPECT_EQ(locked(), 0);
    show();
    EXPECT_TRUE(menu().contains(QStringLiteral("Modify>Lock Ahnentafel")));
}

TEST_F(AhnentafelTabTest, TheLockIsStoredWithTheRelative)
{
    show();
    ASSERT_TRUE(run(QStringLiteral("Lock Ahnentafel")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Locking the Ahnentafel will prohibit family tree imports from "
                                                     "changing the Relative's Ahnentafel. "));
    EXPECT_EQ(locked(), 1);
    // Loading again shows that the flag on the page comes from the stored value and not from the
    // command just run.
    show();
    EXPECT_TRUE(page()->isLocked);
    ASSERT_TRUE(run(QStringLiteral("Unlock Ahnentafel")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Unlocking the Ahnentafel will allow family tree imports to "
                                                     "change the Relative's Ahnentafel. "));
    EXPECT_EQ(locked(), 0);
}

// Cleanup strips digits and the trailing "ggf" from names and fills in the surname: "John 2 Smith
// ggf" becomes "John Smith" with surname "Smith".
TEST_F(AhnentafelTabTest, CleanupRewritesAllOrNothing)
{
    entry(1, QStringLiteral("John 2 Smith ggf"));
    const qint64 last = entry(3, QStringLiteral("Ann 3 Jones"));
    show();
    select(1);
    // Refuses the update of the later entry, so a change already made to the first one would show
    // if the rows were not rewritten as one unit.
    exec(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE ON Ahnentafel WHEN NEW.Id = %1 BEGIN SELECT RAISE(ABORT, "
                        "'refused'); END").arg(last));
    EXPECT_FALSE(run(QStringLiteral("Cleanup Ahnentafel")));
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("Database Error: ")));
    EXPECT_EQ(stored(), QStringLiteral("1:John 2 Smith ggf 3:Ann 3 Jones"));
    exec(QStringLiteral("DROP TRIGGER boom"));
    // The selection is set again before the second attempt, as the command is offered for a
    // selected row.
    select(1);
    ASSERT_TRUE(run(QStringLiteral("Cleanup Ahnentafel")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(x, '|') FROM (SELECT Name || '/' || Surname AS x FROM "
                                    "Ahnentafel ORDER BY Sequence)")),
              QStringLiteral("John Smith/Smith|Ann Jones/Jones"));
}

// Runs the same paste twice, cancelled and then imported. Cancelling must leave rows and lock
// alone even though the question before it was answered with "Yes".
TEST_F(AhnentafelTabTest, APasteIsStoredLockedAndNamedOnlyWhenImported)
{
    entries(1, 7);
    entry(12, QStringLiteral("Old Twelve"));
    show();
    // Narrowed to 3's X path, the list no longer shows 12; the graft at 6 still removes it.
    dialogs.answers = {QStringLiteral("No")};
    tab()->ShowXList();
    ASSERT_TRUE(listed().contains(QStringLiteral("6")));
    ASSERT_FALSE(listed().contains(QStringLiteral("12")));
    select(6);

    dialogs.answers = {QStringLiteral("Yes")};
    paste(QStringLiteral("1. Carl Berg born: 1900 Oslo\n2. Nils Berg\n3. Eva Dahl died: 1950\n"), false);
    run(QStringLiteral("Pedigree Thief"));
    // The import type is recorded as soon as the command starts, so it is set even after a cancel.
    EXPECT_EQ(tab()->ImportType, QStringLiteral("Pedigree Thief"));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Import Ancestors for P6?"));
    EXPECT_EQ(locked(), 0);
    EXPECT_FALSE(page()->isLocked);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?"), {Rel}), 8);

    select(6);
    dialogs.answers = {QStringLiteral("Yes")};
    paste(QStringLiteral("1. Carl Berg born: 1900 Oslo\n2. Nils Berg\n3. Eva Dahl died: 1950\n"), true);
    run(QStringLiteral("Pedigree Thief"));
    // The pasted numbers are moved under the selected entry: 1 becomes 6, 2 becomes 12 and 3
    // becomes 13. P6 and Old Twelve are replaced, and entries outside that branch remain.
    EXPECT_EQ(stored(), QStringLiteral("1:P1 2:P2 3:P3 4:P4 5:P5 6:Carl Berg 7:P7 12:Nils Berg 13:Eva Dahl"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BirthYear || BirthPlace FROM Ahnentafel WHERE Sequence = 6")),
              QStringLiteral("1900Oslo"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GrpName FROM Ahnentafel WHERE Sequence = 6")), QStringLiteral("Berg-Dahl"));
    // An import locks the tree, which guards it against later family tree imports.
    EXPECT_EQ(locked(), 1);
    // The list is complete again after the import: 1 to 7 plus 12 and 13, not just the narrowed
    // rows.
    EXPECT_EQ(listed().size(), 9);
    EXPECT_FALSE(app().db->inTransaction());
}

// An empty tree has nothing to replace, so the import window opens without a question. The ticked
// option also fills the relative's surname and location lists.
TEST_F(AhnentafelTabTest, APasteOntoAnEmptyTreeAsksNothingAndCanSetTheLists)
{
    show();
    paste(QStringLiteral("1. Mary Smith born: 1950 Kent\n2. John Smith\n"), true, true);
    run(QStringLiteral("Pedigree Thief"));
    EXPECT_EQ(dialogs.modalWindows.size(), 1);
    EXPECT_EQ(stored(), QStringLiteral("1:Mary Smith 2:John Smith"));
    // Both entries are named Smith, yet the surname is listed once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Surname_List || '|' || Family_Locations FROM Relatives WHERE Id = ?"), {Rel}),
              QStringLiteral("Smith|Kent"));
    EXPECT_EQ(locked(), 1);

    // With rows but none selected there is nothing to graft onto.
    tab()->RelativeListBox()->clearSelection();
    run(QStringLiteral("One2Tree"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Right click on Name to add Ancestors"));
    EXPECT_EQ(tab()->ImportType, QStringLiteral("One2Tree"));
    // Still the one window from before: the command stops at the message and opens none.
    EXPECT_EQ(dialogs.modalWindows.size(), 1);
}

// Takes the relatives by id, whether or not they are on the page. The unknown id 999 neither
// raises a message nor keeps the others from being updated.
TEST_F(AhnentafelTabTest, SettingTheRelativeListsForManyRelativesAtOnce)
{
    relative(8, QStringLiteral("Eight"));
    entry(1, QStringLiteral("Ann Brown"), {{"Surname", "Brown"}, {"BirthPlace", "York"}});
    entry(1, QStringLiteral("Bo Berg"), {{"Surname", "Berg"}}, 8);
    tab()->UpdateLists(QVector<qint64>{Rel, 8, 999});
    // Names in the ancestor list are turned round, surname first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(x, '|') FROM (SELECT Surname_List || '/' || Ancestor_List AS x "
                                    "FROM Relatives WHERE Id IN (7, 8) ORDER BY Id)")),
              QStringLiteral("Brown/Brown, Ann|Berg/Berg, Bo"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_FALSE(app().db->inTransaction());
}

// Records the charts asked for and hands out a plain window for each.
class ChartWindows : public AncestorWindows
{
public:
    QVector<qint64> asked;
    // Notes the number only for a chart of the relative, so the expected list proves the kind as
    // well. The widget has no parent; disposing of it is up to the code that asked for it.
    QWidget* PedigreeChart(qint64 seq, PedigreeKind kind) override
    {
        if (kind == PedigreeKind::Relative)
            asked << seq;
        return new QWidget;
    }
};

TEST_F(AhnentafelTabTest, ThePedigreeChartOpensAtTheEntryAndTheListReloads)
{
    entries(1, 7);
    show();
    select(6);
    ChartWindows charts;
    // The installed object lives on this test's stack, so it has to be taken out again before the
    // test returns.
    AncestorWindows::install(&charts);
    // The chart stores an edited box while it is open; the list shows it afterwards.
    dialogs.modalScripts.push_back([this](QWidget*) { exec(QStringLiteral("UPDATE Ahnentafel SET Name = 'Edited' WHERE Sequence = 6")); });
    // The result is kept and asserted after the uninstall, because a fatal assertion here would
    // return with the pointer still in place.
    const bool done = run(QStringLiteral("Pedigree Chart"));
    AncestorWindows::install(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(charts.asked, QVector<qint64>{6});
    EXPECT_EQ(dialogs.modalWindows.size(), 1);
    EXPECT_TRUE(app().PedigreeWindow.isNull());
    // The edit was made straight in the table, so the new name can appear only if the list was
    // loaded again once the chart closed.
    EXPECT_EQ(rows()->cell(rows()->firstRowOfNumber(6), Col::ColName), QStringLiteral("Edited"));
}

} // namespace
