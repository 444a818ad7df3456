/*
 * Compares a relative's tree and surname list with the profile's pedigree, through the list views
 * of the Relative page. SetUp stores the surnames on both sides; each test then adds tree rows
 * with ancestor() and pedigree rows with pedigree(), and loads the relative after that, because
 * LoadRelativeRecord reads what is stored at that moment. From there control follows the
 * selection: a surname picked in the common list fills the connections and scrolls the ancestor
 * list, and a picked connection fills the summary. The tests read the result from the models, the
 * clipboard and the recorded dialogs.
 */
#include "RelativePageSupport.h"

#include "shared/ListRowDelegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>

namespace {

// A relative whose tree and surname list meet Alice's pedigree.
class FamilyComparisonTest : public RelativePageFixture
{
protected:
    void SetUp() override
    {
        RelativePageFixture::SetUp();
        for (const char* s : {"Smith", "Jones", "Brown"})
            exec(QStringLiteral("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (1, ?)"), {QLatin1String(s)});
        // The list mixes case, blanks, an empty entry and a repeat, and Zed is not among the
        // profile's surnames. The expected rows are Brown, Jones, Smith and Smith.
        relative(1, QStringLiteral("Ann Lee"), {{"Surname_List", " smith ;JONES;;brown;Smith;Zed"}});
    }

    // Rows belong to relative 1, and Sequence counts up from 1 in the order of the calls. A year
    // left at 0 is shown as an empty cell.
    void ancestor(const char* name, const char* surname, int born = 0, int died = 0, const char* place = "")
    {
        exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, BirthPlace, "
                            "DeathYear, DeathPlace) VALUES (1, ?, ?, ?, ?, ?, ?, '')"),
             {++m_seq, QLatin1String(name), QLatin1String(surname), born, QLatin1String(place), died});
    }

    // The Id is given by the caller, so a test can store rows in another order than their Seq and
    // can later delete one of them by Id.
    void pedigree(qint64 id, qint64 profile, int seq, int generation, const char* name, const char* surname,
                  bool paternal, bool maternal, const QString& events = QString())
    {
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (Id, ProfileId, Seq, Generation, Name, Surname, isPaternal, "
                            "isMaternal, Event_Summary) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, profile, seq, generation, QLatin1String(name), QLatin1String(surname), paternal ? 1 : 0,
              maternal ? 1 : 0, events});
    }

    QStringList common() const { return column(page()->CommonSurnameList(), 0); }
    QTableView* connections() const { return page()->ConnectionList(); }
    // Goes through the view's selection, so the page reacts as it does to a user's choice; a
    // negative row clears the selection instead.
    static void select(QTableView* list, int row)
    {
        if (row < 0)
            list->selectionModel()->clearSelection();
        else
            list->selectRow(row);
    }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    int m_seq = 0;
};

TEST_F(FamilyComparisonTest, AncestorsAndSurnamesInCommonPerSide)
{
    // A name that is just "Private", in either case, is left out, while "Private Smith" stays. The
    // rows without a name or without a surname are left out too, so two of the six remain, and
    // Mary's birth year of -1 shows as blank.
    ancestor("Private", "Lee");
    ancestor("PRIVATE", "Lee");
    ancestor("Private Smith", "Smith", 1850, 0, "Leeds");
    ancestor("", "Jones", 1800);
    ancestor("John", "");
    ancestor("Mary Brown", "Brown", -1, 1900);
    // Brown's first row by number is paternal, though the maternal one was stored first.
    pedigree(20, Alice, 9, 4, "Brown, Kate", "Brown", false, true);
    pedigree(21, Alice, 4, 3, "Brown, Tom", "brown", true, false);
    pedigree(22, Alice, 2, 2, "Smith, Joe", "Smith", true, false);
    pedigree(23, Alice, 3, 2, "Jones, Eve", "Jones", false, true);
    page()->LoadRelativeRecord(1, -1);

    const QTableView* ancestors = page()->RelativeAncestorList();
    EXPECT_EQ(column(ancestors, 0), (QStringList{"Mary Brown", "Private Smith"}));
    EXPECT_EQ(column(ancestors, 2), (QStringList{"", "1850"}));
    EXPECT_EQ(column(ancestors, 3), (QStringList{"", "Leeds"}));
    EXPECT_EQ(column(ancestors, 4), (QStringList{"1900", ""}));
    EXPECT_TRUE(ancestors->isColumnHidden(1));

    // Entries are trimmed and title-cased; repeats stay, an empty entry and a surname the
    // profile lacks are left out.
    EXPECT_EQ(common(), (QStringList{"Brown", "Jones", "Smith", "Smith"}));
    EXPECT_EQ(page()->lblCommon()->text(), QStringLiteral("Surnames in Common"));

    QStringList menu;
    EXPECT_TRUE(page()->CommonSurnameList_ConstructContextualMenu(&menu));
    EXPECT_EQ(menu, (QStringList{"Show All Surnames in Common", "Show Maternal Surnames in Common",
                                 "Show Paternal Surnames in Common", "Copy Common Surnames to Clipboard"}));
    EXPECT_TRUE(page()->CommonSurnameList_ContextualMenuAction(QStringLiteral("Show Maternal Surnames in Common")));
    EXPECT_EQ(page()->lblCommon()->text(), QStringLiteral("Maternal Surnames ICW"));
    // Brown is missing here although Kate Brown is maternal: the row with the lower Seq decides
    // the side, and Tom's 4 comes before Kate's 9. The paternal list below therefore has Brown.
    EXPECT_EQ(common(), (QStringList{"Jones"}));
    page()->CommonSurnameList_ContextualMenuAction(QStringLiteral("Show Paternal Surnames in Common"));
    EXPECT_EQ(page()->lblCommon()->text(), QStringLiteral("Paternal Surnames ICW"));
    EXPECT_EQ(common(), (QStringList{"Brown", "Smith", "Smith"}));

    // Return lists every side again and keeps the one-side caption.
    EXPECT_TRUE(page()->SurnameList_KeyDown(App::CR()));
    EXPECT_FALSE(page()->SurnameList_KeyDown(QStringLiteral("a")));
    page()->SurnameList_KeyUp(App::CR());
    EXPECT_EQ(common(), (QStringList{"Brown", "Jones", "Smith", "Smith"}));
    EXPECT_EQ(page()->lblCommon()->text(), QStringLiteral("Paternal Surnames ICW"));

    page()->CommonSurnameList_ContextualMenuAction(QStringLiteral("Show All Surnames in Common"));
    EXPECT_EQ(page()->lblCommon()->text(), QStringLiteral("Surnames in Common"));
    EXPECT_TRUE(page()->CommonSurnameList_ContextualMenuAction(QStringLiteral("Copy Common Surnames to Clipboard")));
    // The copy is a heading and then one line per shown row, repeats included, each ended by CR
    // LF. With no rows the heading stands alone, as the next copy shows.
    EXPECT_EQ(clipboard(), QStringLiteral("Ann Lee's Common Surnames\r\nBrown\r\nJones\r\nSmith\r\nSmith\r\n"));
    EXPECT_EQ(status(), QStringLiteral("Data copied to Clipboard"));
    page()->LoadCommonSurnames(QString(), true, true);
    page()->CommonSurnameList_ContextualMenuAction(QStringLiteral("Copy Common Surnames to Clipboard"));
    EXPECT_EQ(clipboard(), QStringLiteral("Ann Lee's Common Surnames\r\n"));
    // An empty action is reported as not handled, but a text that matches no menu entry still
    // counts as handled.
    EXPECT_FALSE(page()->CommonSurnameList_ContextualMenuAction(QString()));
    EXPECT_TRUE(page()->CommonSurnameList_ContextualMenuAction(QStringLiteral("Unknown")));

    // Without a current profile the list keeps its rows.
    page()->LoadCommonSurnames(QStringLiteral("Smith"), true, true);
    main->CurrentProfile.reset();
    page()->LoadCommonSurnames(QStringLiteral("Jones"), true, true);
    EXPECT_EQ(common(), (QStringList{"Smith"}));
}

TEST_F(FamilyComparisonTest, PossibleConnectionsShowSortAndCopy)
{
    // The alternate list widens the search: choosing Smith also finds the pedigree row stored as
    // SMYTH. Case is ignored, and Bob's Smith stays out because he is another profile.
    exec(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES ('Smith', 'Smyth, Smith')"));
    // Enough ancestors before the Smiths that the list has to scroll to them.
    for (int i = 0; i < 30; ++i)
        ancestor("A Person", QStringLiteral("Adams%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData());
    ancestor("Jo Smith", "Smith");
    for (int i = 0; i < 15; ++i)
        ancestor("Z Person", "Young");
    // These events are separated by CR LF and Ann's by a bare LF, so the summary is tested with
    // both line endings.
    const QString johnEvents = QStringLiteral("- Birth:  1800 in A\r\n- Residence 1810 in B\r\n- Death:  1850 in C");
    pedigree(10, Alice, 20, 10, "Smith, John", "Smith", true, false, johnEvents);
    pedigree(11, Alice, 5, 2, "Smyth, Ann", "SMYTH", false, true, QStringLiteral("- residence x\n- Birth:  1790"));
    pedigree(12, Alice, 7, 3, "Smith, Bo", "smith", false, false);
    pedigree(13, Bob, 2, 1, "Smith, Other", "Smith", true, false);
    page()->LoadRelativeRecord(1, -1);
    page()->btnCompare_MouseUp();
    // rowAt() depends on the laid-out viewport, so the window is shown before any scroll position
    // is checked.
    showMain();
    // The common list is Brown, Jones, Smith, Smith, so row 2 is the first Smith. The rest of the
    // test selects that row, hence the ASSERT.
    ASSERT_EQ(common().value(2), QStringLiteral("Smith"));

    select(page()->CommonSurnameList(), 2);
    // Generations order as numbers; the side code is "0" only for a paternal ancestor.
    EXPECT_EQ(column(connections(), 0), (QStringList{"2", "3", "10"}));
    EXPECT_EQ(column(connections(), 1), (QStringList{"Smyth, Ann", "Smith, Bo", "Smith, John"}));
    // Bo is flagged for neither side and still gets "1", the same code as the maternal Ann.
    EXPECT_EQ(column(connections(), 2), (QStringList{"1", "1", "0"}));
    const auto* delegate = static_cast<const ListRowDelegate*>(connections()->itemDelegate());
    EXPECT_EQ(delegate->TextColor(connections()->model()->index(2, 0)), app().ColorPaternal);
    EXPECT_EQ(delegate->TextColor(connections()->model()->index(0, 1)), app().ColorMaternal);
    EXPECT_FALSE(connections()->selectionModel()->hasSelection());
    EXPECT_EQ(page()->RelativeAncestorList()->rowAt(0), 30);

    select(connections(), 2);
    // The summary keeps the birth and death lines and drops the residence, while a double click
    // shows the full stored text.
    EXPECT_EQ(page()->Summary()->toPlainText(), QStringLiteral("- Birth:  1800 in A\n- Death:  1850 in C\n"));
    page()->ConnectionList_DoubleClick();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("- Birth:  1800 in A\r\n- Residence 1810 in B\r\n- Death:  1850 in C"));
    select(connections(), 0);
    EXPECT_EQ(page()->Summary()->toPlainText(), QStringLiteral("- Birth:  1790\n"));

    QStringList menu;
    // Outside the rows the call still returns true but adds no entry.
    EXPECT_TRUE(page()->ConnectionList_ConstructContextualMenu(-1, &menu));
    EXPECT_TRUE(menu.isEmpty());
    EXPECT_TRUE(page()->ConnectionList_ConstructContextualMenu(1, &menu));
    EXPECT_EQ(menu, QStringList{"Copy Possible Connections to Clipboard"});

    // An ancestor deleted since: no details, no message, its name alone in the copy.
    exec(QStringLiteral("DELETE FROM ProfileAhnentafel WHERE Id = 12"));
    const qsizetype shown = dialogs.messages.size();
    select(connections(), 1);
    EXPECT_EQ(page()->Summary()->toPlainText(), QString());
    page()->ConnectionList_DoubleClick();
    EXPECT_EQ(dialogs.messages.size(), shown);
    EXPECT_TRUE(page()->ConnectionList_ContextualMenuAction(QStringLiteral("Copy Possible Connections to Clipboard")));
    // Each block is the name, the events and a closing line break. Bo's events are gone, so his
    // name is followed by an empty line; the list itself was not reloaded and still shows him.
    EXPECT_EQ(clipboard(), QStringLiteral("Ann Lee's Possible Connections\r\n\r\n"
                                          "Smyth, Ann\r\n- residence x\n- Birth:  1790\r\n"
                                          "Smith, Bo\r\n\r\n"
                                          "Smith, John\r\n") +
                               johnEvents + QStringLiteral("\r\n"));

    // Dropping the surname's selection empties the connections and keeps the details.
    select(connections(), 2);
    select(page()->CommonSurnameList(), -1);
    EXPECT_EQ(connections()->model()->rowCount(), 0);
    EXPECT_EQ(page()->Summary()->toPlainText(), QStringLiteral("- Birth:  1800 in A\n- Death:  1850 in C\n"));
    // With no connections left, both the menu and the copy action return false.
    EXPECT_FALSE(page()->ConnectionList_ConstructContextualMenu(0, &menu));
    EXPECT_FALSE(page()->ConnectionList_ContextualMenuAction(QStringLiteral("Copy Possible Connections to Clipboard")));

    // A surname without recorded spellings lists nobody yet still scrolls to its bearers.
    page()->RelativeAncestorList()->scrollToTop();
    exec(QStringLiteral("DELETE FROM Surnames"));
    select(page()->CommonSurnameList(), 2);
    EXPECT_EQ(connections()->model()->rowCount(), 0);
    EXPECT_EQ(page()->RelativeAncestorList()->rowAt(0), 30);
}

} // namespace
