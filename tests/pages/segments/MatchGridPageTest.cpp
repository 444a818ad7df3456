/*
 * Exercises the page that lists a profile's DNA segments: its cells, display modes, searches,
 * menus, edits, deletions, painting and keyboard use. The fixture opens a database with two
 * profiles and writes relatives and segments by SQL; the tests then load the grid and compare the
 * row tags, which are segment ids, with the ids the inserts returned. Data goes from the tables
 * through AddMatches into the list, and edits or menu commands go back to the tables, so many
 * tests check both the cell and the stored value. Dialog answers and file names are queued in ui
 * before the command that asks for them. Assigning DisplayOption does not reload the grid, so a
 * reload has to follow.
 */
#include "../../ui/QueuedInput.h"
#include "../../ui/UiTestSupport.h"

#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchGridRules.h"
#include "pages/segments/MatchListBox.h"
#include "shared/SelectBy.h"
#include "support/RefusedColumn.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"
#include "ui/WindowPlacement.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using namespace MatchGrid;
namespace Mode = Globals::eSelectBy;

// The ids of the two Profiles rows that SetUp inserts. Alice is the current profile; Bob's
// segments show up only in displays that cross profiles, such as the searches.
constexpr qint64 Alice = 1, Bob = 2;

// One row of Matches with defaults that are valid together, so a test sets only the fields it is
// about. The default relative is 10, which a test has to insert before the segment.
struct Seg
{
    qint64 profile = Alice;
    qint64 relative = 10;
    qint64 chr = 1;
    double start = 10;
    double end = 30;
    double cms = 20;
    QString side = QStringLiteral("M");
    QString grp;
    qint64 source = 3;
    bool hidden = false;
    QString paternal, maternal;
    // An old fixed date, so a segment does not count as new unless a test gives it a recent one.
    QString date = QStringLiteral("2001-01-01");
};

// A segment of `relative` from `start` to `end`, the rest as above.
Seg span(qint64 relative, double start, double end)
{
    Seg s;
    s.relative = relative;
    s.start = start;
    s.end = end;
    return s;
}

// Gives each test a freshly opened database, two profiles and known options. The helpers work
// straight on the page and list objects of the main window, so what one step selects or displays
// is the start of the next.
class MatchGridPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Grid.sqlite")));
        // Emptied first so that the ids 1 and 2 are free for the two profiles the tests rely on.
        exec(QStringLiteral("DELETE FROM Profiles"));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'AL', 1), "
                            "(2, 'Bob', 'BO', 2)"));
        // The shortest overlap that counts. The overlap and marking tests choose their positions
        // around it: 5.6 shared is enough, 3.6 is not.
        app().Options->OverlappingLength = 5;
        app().Options->DisplayNotes = false;
        app().Options->Privatize = false;
        main->SetCurrentProfile(Alice);
        grid()->DisplayOption = Mode::FullDisplay;
    }

    MatchGridContainer* grid() const { return main->MatchPage(); }
    MatchListBox* list() const { return grid()->MatchListBox(); }

    // Has to run before segment() for the same id, because segment() looks the name up in this
    // table.
    void relative(qint64 id, const QString& name, qint64 status = 0, const QString& surnames = QString())
    {
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status, Surname_List) VALUES (?, ?, ?, ?)"),
             {id, name, status, surnames});
    }

    // Returns the new row's id, which the grid uses as the row tag. The relative's id is bound
    // twice, once for its column and once for the subquery that copies the name at insert time;
    // without a Relatives row the copied name is NULL.
    qint64 segment(const Seg& s)
    {
        return app().dbInsert(
            QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Match_Source, Side, Grp, Chr, "
                           "Start_Point, End_Point, cMs, Paternal_MRCA, Maternal_MRCA, isHidden, Date_Added) VALUES "
                           "(?, ?, (SELECT Relative_Name FROM Relatives WHERE Id = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.profile, s.relative, s.relative, s.source, s.side, s.grp, s.chr, s.start, s.end, s.cms, s.paternal,
             s.maternal, s.hidden, s.date});
    }

    // Shows chromosome chr in the full display.
    void showChr(int chr) { grid()->btnChr()->SetListIndex(chr - 1); }

    // The texts of one column from top to bottom, in the order shown, so a comparison checks the
    // sorting too.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < list()->RowCount(); ++r)
            out << list()->Cell(r, c);
        return out;
    }

    // Rows are identified by these segment ids, since two segments of one relative can show the
    // same texts.
    QStringList tags() const
    {
        QStringList out;
        for (int r = 0; r < list()->RowCount(); ++r)
            out << list()->RowTag(r);
        return out;
    }

    static QString tag(qint64 id) { return QString::number(id); }

    // Searches depth first and compares the action's data, the same value the command handler is
    // given, not the visible text. An action that opens a submenu is searched but not itself
    // returned. Null means that no item has that text.
    static QAction* find(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                if (QAction* in = find(a->menu(), text))
                    return in;
            } else if (a->data().toString() == text) {
                return a;
            }
        }
        return nullptr;
    }

    // The menu as text: items, "-" for separators, submenus as "Title: items".
    static QStringList layout(QMenu* menu)
    {
        // Commands are named by their data, as in find(). A submenu becomes a single entry, its
        // items joined by a bar, so the size of the result counts top-level entries only.
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->menu())
                out << a->menu()->title() + QStringLiteral(": ") + layout(a->menu()).join(QLatin1Char('|'));
            else
                out << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        }
        return out;
    }

    // Ann Lee's segment and then Bo Ray's on chromosome 1, shown in the grid; the second's id.
    qint64 showTwoSegments()
    {
        relative(10, QStringLiteral("Ann Lee"));
        relative(11, QStringLiteral("Bo Ray"));
        segment(Seg{});
        Seg s;
        s.relative = 11;
        // Starts after the default segment's 10, so this one is listed as row 1.
        s.start = 40;
        const qint64 second = segment(s);
        showMain();
        main->myPagePanel()->SetValue(Main::MatchIndex);
        showChr(1);
        return second;
    }

    QPoint overRow(int row) const
    {
        list()->resize(list()->size());
        // The point is in the coordinates of the list's viewport, in the column of the relative's
        // name; mouse events and the menu builder take it as it is.
        return list()->visualRect(list()->listModel()->index(row, 1)).center();
    }

    // Selects the row and chooses the command from the grid's menu; the handler's result.
    bool command(int row, const QString& text)
    {
        // The menu is built for the selected row, and without a selection none is offered, so the
        // row is set first.
        list()->SetListIndex(row);
        // The menu stays alive until the handler returns, because the action found in it is used
        // there.
        QMenu menu;
        const QPoint at = overRow(row);
        EXPECT_TRUE(grid()->MatchListBox_ConstructContextualMenu(&menu, at.x(), at.y()));
        QAction* a = find(&menu, text);
        EXPECT_NE(a, nullptr) << text.toStdString();
        // EXPECT_NE does not end the function, so a missing command must not reach the handler as
        // a null action; the result is then false.
        return a && grid()->MatchListBox_ContextualMenuAction(a);
    }

    QString stored(const QString& column, qint64 id)
    {
        // The column is put into the SQL text, not bound, so an expression such as Side || '/' ||
        // Grp can be read as well as a plain column.
        return scalar(QStringLiteral("SELECT %1 FROM Matches WHERE Id = ?").arg(column), {id});
    }
};

TEST_F(MatchGridPageTest, FullDisplayCellsAndHeadings)
{
    relative(10, QStringLiteral("Ann Lee"), 5);
    relative(11, QStringLiteral("Bo Ray"), 0);
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (10, 1, 'Root')"));
    // This row meets the rounding to one decimal: 1234.56 shows as 1234.6 and 1300.04 as 1300.0,
    // while 7 gets its decimal as 7.0.
    Seg s;
    s.start = 1234.56;
    s.end = 1300.04;
    s.cms = 7;
    s.grp = QStringLiteral("Smith-Doe");
    s.paternal = QStringLiteral("John");
    const qint64 a = segment(s);
    Seg early;
    early.relative = 11;
    early.start = 0.04;
    // An empty date takes the days cell to 99999, the value expected further down.
    early.date = QString();
    const qint64 b = segment(early);
    Seg x;
    x.chr = 23;
    const qint64 c = segment(x);
    Seg other;
    // Bob's segment lies on the same chromosome and must stay out of Alice's full display.
    other.profile = Bob;
    segment(other);

    showChr(1);
    // The order is by start, 0.04 before 1234.56, although the second was inserted first.
    EXPECT_EQ(tags(), (QStringList{tag(b), tag(a)}));
    QStringList second;
    for (int col = 0; col < ColumnCount; ++col)
        second << list()->Cell(1, col);
    // The days cell changes with the current date, so it is compared with itself here and has its
    // own lower bound below. Status 5 shows as MRCA, and the Ahnentafel row makes the last cell
    // True.
    EXPECT_EQ(second,
              (QStringList{QStringLiteral("AL"), QStringLiteral("Ann Lee"), QStringLiteral("M"), QStringLiteral("Smith-Doe"),
                           QStringLiteral("1"), QStringLiteral("1234.6"), QStringLiteral("1300.0"), QStringLiteral("7.0"),
                           QStringLiteral("MRCA"), QStringLiteral("3"), QString(), QStringLiteral("10"),
                           QStringLiteral("John"), QString(), list()->Cell(1, ColDays), QStringLiteral("True")}));
    EXPECT_GT(list()->Cell(1, ColDays).toLongLong(), 8000);
    EXPECT_EQ(list()->Cell(0, ColStart), QStringLiteral("0.0"));
    EXPECT_EQ(list()->Cell(0, ColDays), QStringLiteral("99999"));
    EXPECT_EQ(list()->Cell(0, ColTree), QStringLiteral("False"));
    // With the notes off the heading is 85 characters long; with them on it is 65 spaces and "MRCA
    // Notes", 75 in all.
    EXPECT_EQ(list()->listModel()->headerData(ColNote, Qt::Horizontal, Qt::DisplayRole).toString().size(), 85);

    showChr(23);
    EXPECT_EQ(tags(), QStringList{tag(c)});
    // The chromosome is shown by its number, not by a letter.
    EXPECT_EQ(list()->Cell(0, ColChr), QStringLiteral("23"));
}

// Names with double quotes (a nickname) or text that looks like markup or SQL show whole,
// as the plain text they are.
TEST_F(MatchGridPageTest, QuotedAndMarkupLikeNamesShowWhole)
{
    const QString nickname = QStringLiteral("John \"Jack\" Smith");
    const QString odd = QStringLiteral("x'); DROP TABLE Matches;-- \"quoted\" <b>bold</b>");
    relative(10, nickname);
    relative(11, odd);
    Seg s;
    segment(s);
    // The same Seg is changed and inserted again; segment() reads its values at the call, so the
    // first row keeps its own.
    s.relative = 11;
    s.start = 40;
    s.end = 60;
    segment(s);
    showChr(1);
    EXPECT_EQ(column(ColRelative), (QStringList{nickname, odd}));
    // Read through the model the view itself uses and with the display role, which is the text the
    // list paints.
    const QAbstractItemModel* shown = list()->model();
    EXPECT_EQ(shown->index(0, ColRelative).data(Qt::DisplayRole).toString(), nickname);
    EXPECT_EQ(shown->index(1, ColRelative).data(Qt::DisplayRole).toString(), odd);
}

TEST_F(MatchGridPageTest, TheCellsFollowEveryWriteToTheRelativesAndTheirTrees)
{
    relative(10, QStringLiteral("Ann Lee"));
    segment(Seg{});
    showChr(1);
    ASSERT_EQ(column(ColRelative), QStringList{QStringLiteral("Ann Lee")});
    ASSERT_EQ(column(ColTree), QStringList{QStringLiteral("False")});

    // Only the Relatives row is written here, not the name that segment() copied into Matches. The
    // cell has to take its text from the relative.
    exec(QStringLiteral("UPDATE Relatives SET Relative_Name = 'Ann Ray', Status = 5 WHERE Id = 10"));
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (10, 1, 'Root')"));
    showChr(1);
    EXPECT_EQ(column(ColRelative), QStringList{QStringLiteral("Ann Ray")});
    EXPECT_EQ(column(ColStatus), QStringList{QStringLiteral("MRCA")});
    EXPECT_EQ(column(ColTree), QStringList{QStringLiteral("True")});
    // A table emptied in one statement is seen too.
    exec(QStringLiteral("DELETE FROM Ahnentafel"));
    // SQLite can clear a whole table for a DELETE without WHERE and call no update hook for the
    // rows, so a cache that waits for row notices alone would still say True here.
    showChr(1);
    EXPECT_EQ(column(ColTree), QStringList{QStringLiteral("False")});
}

// The relatives' facts kept between reloads follow a commit of another program to the file,
// and a read of them that failed is read again at the next reload.
TEST_F(MatchGridPageTest, TheCellsFollowAnotherProgramAndAReadThatFailed)
{
    relative(10, QStringLiteral("Ann Lee"));
    segment(Seg{});
    showChr(1);
    ASSERT_EQ(column(ColRelative), QStringList{QStringLiteral("Ann Lee")});
    // The update is committed from outside the application's own statements, so a cache that
    // watches only those would keep the old name.
    ASSERT_TRUE(CommitElsewhere(dataFile(QStringLiteral("Grid.sqlite")),
                                "UPDATE Relatives SET Relative_Name = 'Ann Ray' WHERE Id = 10"));
    showChr(1);
    EXPECT_EQ(column(ColRelative), QStringList{QStringLiteral("Ann Ray")});

    exec(QStringLiteral("UPDATE Relatives SET Relative_Name = 'Ann Fox' WHERE Id = 10"));
    {
        // The refusal lasts for this block only: the reload inside it fails to read the relatives,
        // and the one after it can read them again.
        const RefusedColumn refused("Relatives", "Short_Note");
        showChr(1);
    }
    // Whatever the failed reload reported is dropped, so the last check shows that the good reload
    // reported nothing.
    ui.messages.clear();
    showChr(1);
    EXPECT_EQ(column(ColRelative), QStringList{QStringLiteral("Ann Fox")});
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(MatchGridPageTest, TheDaysCellCountsAsEveryOtherDateDoes)
{
    relative(10, QStringLiteral("Ann Lee"));
    // A normal date, a day that does not exist, two other ways of writing a date, and text that is
    // none. Each must give the count that DaysApart gives.
    const QStringList dates{QStringLiteral("2001-01-01"), QStringLiteral("2001-02-30"), QStringLiteral("3/4/2015"),
                            QStringLiteral("2015-3-4"), QStringLiteral("not a date")};
    for (const QString& d : dates) {
        Seg s;
        s.date = d;
        // The start rises with the index, 10 for the first and 14 for the last, so row r of the
        // grid holds dates.at(r).
        s.start = 10 + dates.indexOf(d);
        segment(s);
    }
    showChr(1);
    const QDateTime now = QDateTime::currentDateTime();
    // The expected numbers are computed from the shared function instead of written out, since
    // they grow daily and the odd dates follow its rules.
    for (int r = 0; r < dates.size(); ++r)
        EXPECT_EQ(list()->Cell(r, ColDays), QString::number(Globals::DaysApart(dates.at(r), now))) << dates.at(r).toStdString();
}

TEST_F(MatchGridPageTest, NotesShowTheStoredNoteAndEditIt)
{
    relative(10, QStringLiteral("Ann Lee"));
    relative(11, QStringLiteral("Bo Ray"));
    exec(QStringLiteral("UPDATE Relatives SET Short_Note = ? WHERE Id = 10"), {QStringLiteral("line one\r\nline two")});
    exec(QStringLiteral("UPDATE Relatives SET Short_Note = 'short' WHERE Id = 11"));
    // Relative 11 now has two notes. With Specific_Note set, the one kept for the profile is shown
    // and edited, and the general Short_Note stays out of it.
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, Specific_Note, MRCA_Note) VALUES "
                        "(1, 11, 1, 'profile~note')"));
    segment(Seg{});
    Seg s2;
    s2.relative = 11;
    s2.start = 20;
    segment(s2);
    app().Options->DisplayNotes = true;
    showChr(1);
    // Each line break character is shown as one slash: "\r\n" gives two, and the lone "\n" saved
    // below gives one.
    EXPECT_EQ(column(ColNote), (QStringList{QStringLiteral("line one//line two"), QStringLiteral("profile~note")}));
    EXPECT_EQ(list()->listModel()->headerData(ColNote, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString(65, QLatin1Char(' ')) + QStringLiteral("MRCA Notes"));

    // The editor starts with the stored note, line breaks kept, and saves where it came from.
    const QModelIndex first = list()->listModel()->index(0, ColNote);
    EXPECT_EQ(first.data(Qt::EditRole).toString(), QStringLiteral("line one\r\nline two"));
    EXPECT_TRUE(grid()->MatchListBox_CellClick(1, ColNote));
    list()->listModel()->setData(list()->listModel()->index(1, ColNote), QStringLiteral("new\nprofile note"), Qt::EditRole);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MRCA_Note FROM RelativeToProfile WHERE RelativeId = 11")),
              QStringLiteral("new\nprofile note"));
    // The edit went to the profile's note, so the relative's general note must be as it was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Short_Note FROM Relatives WHERE Id = 11")), QStringLiteral("short"));
    EXPECT_EQ(list()->Cell(1, ColNote), QStringLiteral("new/profile note"));
    // An unchanged text stores nothing.
    list()->listModel()->setData(first, QStringLiteral("line one\r\nline two"), Qt::EditRole);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Short_Note FROM Relatives WHERE Id = 10")), QStringLiteral("line one\r\nline two"));

    // With the privacy option on the note does not open.
    app().Options->Privatize = true;
    EXPECT_FALSE(grid()->MatchListBox_CellClick(0, ColNote));
    app().Options->Privatize = false;
    app().Options->DisplayNotes = false;
    // With the notes display off the column has no note to edit, so the click is refused although
    // the privacy option is off again.
    EXPECT_FALSE(grid()->MatchListBox_CellClick(0, ColNote));
}

TEST_F(MatchGridPageTest, SideAndGroupCellsSaveAtOnce)
{
    relative(10, QStringLiteral("Ann Lee"));
    const qint64 id = segment(Seg{});
    showChr(1);
    MatchListModel* m = list()->listModel();
    // Side takes one letter: "m" and "p" are made capitals, and "x", the two letters "MP" and an
    // empty text all become "?".
    const struct
    {
        const char* typed;
        const char* shown;
    } sides[] = {{"m", "M"}, {"x", "?"}, {"MP", "?"}, {"p", "P"}, {"", "?"}};
    for (const auto& c : sides) {
        ASSERT_TRUE(grid()->MatchListBox_CellClick(0, ColSide));
        m->setData(m->index(0, ColSide), QLatin1String(c.typed), Qt::EditRole);
        EXPECT_EQ(list()->Cell(0, ColSide), QLatin1String(c.shown)) << c.typed;
        // The stored value is read as well as the cell, because the edit has to be saved without a
        // further step.
        EXPECT_EQ(stored(QStringLiteral("Side"), id), QLatin1String(c.shown)) << c.typed;
    }
    m->setData(m->index(0, ColGroup), QStringLiteral("O'Neil-\"Smith\""), Qt::EditRole);
    // Single and double quotes are taken out of a group name before it is shown and stored, and
    // the hyphen stays.
    EXPECT_EQ(list()->Cell(0, ColGroup), QStringLiteral("ONeil-Smith"));
    EXPECT_EQ(stored(QStringLiteral("Grp"), id), QStringLiteral("ONeil-Smith"));
    // The position columns cannot be edited, so a click there starts nothing.
    EXPECT_FALSE(grid()->MatchListBox_CellClick(0, ColStart));
}

TEST_F(MatchGridPageTest, OverlapTriangulationAndIcwModes)
{
    relative(10, QStringLiteral("Chosen"));
    relative(11, QStringLiteral("Icw Tri"));
    relative(12, QStringLiteral("Stranger"));
    // Row 0 is 12.34 to 45.61 and is compared from its rounded ends, 12.3 to 45.6. Relative 11's
    // 20 to 50 shares 25.6 with it, 40 to 60 shares 5.6 and 42 to 70 shares 3.6.
    Seg own;
    own.start = 12.34;
    own.end = 45.61;
    const qint64 s10 = segment(own);
    const qint64 s11 = segment(span(11, 20, 50));
    const qint64 s12 = segment(span(12, 40, 60)); // only 5.6 shared: still at least the overlap length
    Seg shortOne;
    shortOne.relative = 12;
    shortOne.start = 42;
    shortOne.end = 70; // 3.6 shared
    const qint64 s12b = segment(shortOne);
    // The first row is a real triangulation of 11 with 10 on chromosome 1. The second has
    // chromosome 0, which only says that 10 and 12 are in common.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point) VALUES "
                        "(11, 10, 1, 15, 45), (10, 12, 0, 0, 0)"));
    showChr(1);
    ASSERT_EQ(list()->RowCount(), 4);
    list()->SetListIndex(0);
    // Copies chromosome, ends and relative from the selected row into the page's fields.
    // AddMatches uses them in the modes below, so the selection has to come first.
    grid()->SetRelativeData();
    EXPECT_EQ(grid()->Chr, 1);
    EXPECT_DOUBLE_EQ(grid()->StartPoint, 12.3);
    EXPECT_DOUBLE_EQ(grid()->EndPoint, 45.6);
    EXPECT_EQ(grid()->RelativeId, 10);

    // The chosen segment is listed in the first three modes. The in-common mode takes no account
    // of length, so it also lists the row that shares just 3.6; nobody is left for the last mode,
    // as both other relatives are linked to 10.
    const struct
    {
        qint64 mode;
        QStringList rows;
    } cases[] = {
        {Mode::Overlapping, {tag(s10), tag(s11), tag(s12)}},
        {Mode::Triangulations, {tag(s10), tag(s11)}},
        {Mode::ICW, {tag(s10), tag(s11), tag(s12), tag(s12b)}},
        {Mode::NotICW, {}},
    };
    for (const auto& c : cases) {
        grid()->DisplayOption = c.mode;
        grid()->AddMatches();
        QStringList got = tags();
        // Only the set of rows matters in this loop, so both sides are sorted before they are
        // compared.
        got.sort();
        QStringList want = c.rows;
        want.sort();
        EXPECT_EQ(got, want) << c.mode;
    }
    // Mode 4 with rows to show: a relative in common with nobody.
    grid()->RelativeId = 12;
    // Relative 12 is linked with 10 by the chromosome 0 row, so the rows of 10 and of 12 itself
    // drop out and only 11's remains.
    grid()->DisplayOption = Mode::NotICW;
    grid()->AddMatches();
    EXPECT_EQ(tags(), QStringList{tag(s11)});
    // A mode without a query empties the grid.
    grid()->DisplayOption = 7;
    grid()->AddMatches();
    EXPECT_EQ(list()->RowCount(), 0);
}

TEST_F(MatchGridPageTest, SearchesAcrossProfiles)
{
    relative(10, QStringLiteral("John Smith"), 0, QStringLiteral("Smith;Jones"));
    relative(11, QStringLiteral("Smooth"), 0, QStringLiteral("Doe"));
    relative(12, QStringLiteral("Ann O'Hara"), 0, QStringLiteral("Hara"));
    Seg a;
    const qint64 s1 = segment(a);
    Seg b;
    // Bob's segment is on chromosome 5 while chromosome 1 is shown, so finding it proves that a
    // search leaves both the profile and the chromosome aside.
    b.profile = Bob;
    b.chr = 5;
    const qint64 s2 = segment(b);
    Seg c;
    c.relative = 11;
    const qint64 s3 = segment(c);
    Seg d;
    d.relative = 12;
    const qint64 s4 = segment(d);
    showChr(1);
    // As the rows show, a text with % has to fit the whole name: "sm%th" finds Smooth but not John
    // Smith. Without % it is found anywhere in the name, and _ stands for one character, so
    // "Sm_th" finds Smith and not Smooth. Capitals do not matter, and the quote in "O'H" is plain
    // text.
    const struct
    {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"smith", {tag(s1), tag(s2)}},
        {"sm%th", {tag(s3)}},
        {"Sm_th", {tag(s1), tag(s2)}},
        {"O'H", {tag(s4)}},
    };
    for (const auto& k : cases) {
        grid()->SearchBox()->setText(QLatin1String(k.text));
        grid()->SearchBox_KeyUp(QChar(13));
        EXPECT_EQ(grid()->DisplayOption, Mode::NameSearch);
        EXPECT_EQ(tags(), k.rows) << k.text;
    }
    // An empty text leaves the rows.
    grid()->SearchBox()->setText(QString());
    grid()->SearchBox_KeyUp(QChar(13));
    // These are still the rows of the last search in the table, "O'H".
    EXPECT_EQ(tags(), QStringList{tag(s4)});
    // A typed double quote removes every double quote; Return searches.
    grid()->SearchBox()->setText(QStringLiteral("a\"b"));
    QTest::keyClick(grid()->SearchBox(), '"');
    EXPECT_EQ(grid()->SearchBox()->text(), QStringLiteral("ab"));
    grid()->SearchBox()->setText(QStringLiteral("smith"));
    // Set back without a reload, so the next check can only pass if the Return key really starts a
    // search.
    grid()->DisplayOption = Mode::FullDisplay;
    QTest::keyClick(grid()->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(grid()->DisplayOption, Mode::NameSearch);
    EXPECT_EQ(tags(), (QStringList{tag(s1), tag(s2)}));

    // Looks in Surname_List, not in the name: "SMI" is in "Smith;Jones". The ids found go to
    // RelativeList, and the rows are the segments of those relatives in both profiles.
    grid()->SearchBox()->setText(QStringLiteral("SMI"));
    grid()->btnSurnamesSearch_MouseUp(0, 0);
    EXPECT_EQ(grid()->DisplayOption, Mode::SurnameSearch);
    EXPECT_EQ(grid()->RelativeList, QVector<qint64>{10});
    EXPECT_EQ(tags(), (QStringList{tag(s1), tag(s2)}));
    // No surname fits, so a message is given, and the page stays in the surname display.
    grid()->SearchBox()->setText(QStringLiteral("zzz"));
    grid()->btnSurnamesSearch_MouseUp(0, 0);
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("None to Display")));
    EXPECT_EQ(grid()->DisplayOption, Mode::SurnameSearch);
    // Back to the full display: the list of found relatives goes.
    grid()->DisplayOption = Mode::FullDisplay;
    grid()->AddMatches();
    EXPECT_TRUE(grid()->RelativeList.isEmpty());
}

TEST_F(MatchGridPageTest, UniqueToProfileAndCombinedSource)
{
    relative(10, QStringLiteral("Only Alice"));
    relative(11, QStringLiteral("Shared"));
    relative(12, QStringLiteral("Combined Keys"));
    // Relative 11 belongs to both profiles, while 10 and 12 belong to Alice alone. 12 has no
    // segment yet, so the unique display lists just one row.
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (1, 10), (1, 11), (2, 11), (1, 12)"));
    const qint64 s1 = segment(Seg{});
    Seg b;
    b.relative = 11;
    const qint64 s2 = segment(b);
    showChr(1);
    grid()->DisplayOption = Mode::UniqueToProfile;
    grid()->AddMatches();
    EXPECT_EQ(tags(), QStringList{tag(s1)});

    // A "Combined" source row passes by the relative's keys.
    app().SourceList.append(Sources(77, QStringLiteral("Combined"), QStringLiteral("Comb"), QColor(1, 2, 3), QString(),
                                    QString(), QString(), false, false, false));
    Seg c;
    c.relative = 12;
    // Source 77 is the one named Combined, which is not itself offered in the source box here.
    // Such a row is filtered by the sources of its relative's MatchKeys.
    c.source = 77;
    const qint64 s3 = segment(c);
    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (12, 3, 'k')"));
    grid()->SourceList()->AddRow(QStringLiteral("Three"), qint64(3));
    grid()->SourceList()->AddRow(QStringLiteral("Four"), qint64(4));
    grid()->DisplayOption = Mode::FullDisplay;
    // The two sources just added are the last entries, Three and then Four. Choosing one reloads
    // the grid by itself.
    grid()->SourceList()->SetListIndex(grid()->SourceList()->count() - 2);
    // The first two rows have source 3 directly; the combined one passes because its relative has
    // a key for source 3. Under Four that key shuts it out.
    EXPECT_EQ(tags(), (QStringList{tag(s1), tag(s2), tag(s3)}));
    grid()->SourceList()->SetListIndex(grid()->SourceList()->count() - 1);
    EXPECT_EQ(tags(), QStringList());
    exec(QStringLiteral("DELETE FROM MatchKeys"));
    grid()->AddMatches();
    // With no keys left at all, the combined row is not held back by the chosen source, so it
    // shows under Four.
    EXPECT_EQ(tags(), QStringList{tag(s3)});
}

TEST_F(MatchGridPageTest, ScrollIndexFollowsTheRelativePage)
{
    relative(10, QStringLiteral("Other"));
    relative(57, QStringLiteral("Shown"));
    for (int i = 0; i < 10; ++i) {
        Seg s;
        // Row 4 alone belongs to relative 57, the one open on the Relative page; the starts 0 to 9
        // fix the order of the rows.
        s.relative = i == 4 ? 57 : 10;
        s.start = i;
        segment(s);
    }
    main->RelativePage()->RelativeId = 57;
    showChr(1);
    // The index asked for is 9, which is the last of the ten rows here and not row 4 itself.
    EXPECT_EQ(grid()->ScrollIndex, 9);
    EXPECT_EQ(list()->ListIndex(), 9);
    // With no relative open, the page's own ScrollIndex is what a reload starts from.
    main->RelativePage()->RelativeId = -1;
    grid()->ScrollIndex = 5;
    grid()->btnMaternal()->setChecked(false); // nothing left to show
    EXPECT_EQ(list()->RowCount(), 0);
    // All ten segments are on side M, so unchecking that box empties the list, and the index 5
    // becomes -1 instead of pointing past the end.
    EXPECT_EQ(grid()->ScrollIndex, -1);
}

TEST_F(MatchGridPageTest, MenusBySegmentModeAndSearchMode)
{
    relative(10, QStringLiteral("Ann Lee"));
    segment(Seg{});
    showChr(1);
    QMenu none;
    list()->clearSelection();
    // Without a selected row there is no segment to act on, so no menu is built.
    EXPECT_FALSE(grid()->MatchListBox_ConstructContextualMenu(&none, 5, 5));
    list()->SetListIndex(0);
    QMenu below;
    // The height 400 lies below the single row. The call is accepted, but nothing is put into the
    // menu.
    EXPECT_TRUE(grid()->MatchListBox_ConstructContextualMenu(&below, 5, 400));
    EXPECT_TRUE(below.isEmpty());

    const QPoint at = overRow(0);
    QMenu full;
    ASSERT_TRUE(grid()->MatchListBox_ConstructContextualMenu(&full, at.x(), at.y()));
    const QStringList segmentMenu = layout(&full);
    // Nine top-level entries: the open command, a separator and seven submenus.
    ASSERT_EQ(segmentMenu.size(), 9);
    EXPECT_EQ(segmentMenu.at(0), QStringLiteral("Open the Relative's page"));
    EXPECT_EQ(segmentMenu.at(1), QStringLiteral("-"));
    EXPECT_EQ(segmentMenu.at(2), QStringLiteral("Display: Toggle Notes display|-|Show Possible Triangulations|-|Show ICW "
                                                 "DNA segments|Show Not ICW DNA segments|-|Show Overlapping DNA "
                                                 "segments|-|Show segments with Relatives Unique to this Profile"));
    EXPECT_EQ(segmentMenu.at(3), QStringLiteral("Analysis Tools: Compare Ahnentafel Groups|Compare Ahnentafel "
                                                 "Surnames|-|Compare Profile Groups"));
    EXPECT_TRUE(segmentMenu.at(4).startsWith(QStringLiteral("Mark Side/Group: ")));
    EXPECT_EQ(segmentMenu.at(5), QStringLiteral("Create Segment: Create Permanent Map Segment"));
    EXPECT_TRUE(segmentMenu.at(6).startsWith(QStringLiteral("Merge: ")));
    EXPECT_TRUE(segmentMenu.at(7).startsWith(QStringLiteral("Export: ")));
    EXPECT_EQ(segmentMenu.at(8), QStringLiteral("Hide/Delete: Hide/Unhide DNA segment|-|Delete DNA segment|Delete DNA "
                                                 "Segments Currently Displayed|-|Delete Unknown Segments on this "
                                                 "Chromosome"));

    // The menu depends on the mode at the time it is built, so setting the mode is enough and no
    // search has to run. Marking, merging, analysis and export are not offered in a search.
    grid()->DisplayOption = Mode::NameSearch;
    QMenu search;
    ASSERT_TRUE(grid()->MatchListBox_ConstructContextualMenu(&search, at.x(), at.y()));
    EXPECT_EQ(layout(&search),
              (QStringList{QStringLiteral("Open the Relative's page"), QStringLiteral("-"),
                           QStringLiteral("Display: Toggle Notes display"),
                           QStringLiteral("Hide/Delete: Hide/Unhide DNA segment|-|Delete DNA segment|Delete DNA "
                                          "Segments Currently Displayed")}));

    QMenu cms;
    ASSERT_TRUE(grid()->btncMs_ConstructContextualMenu(&cms, 0, 0));
    QAction* set25 = find(&cms, QStringLiteral("Set Minimum to 25"));
    ASSERT_NE(set25, nullptr);
    EXPECT_TRUE(grid()->btncMs_ContextualMenuAction(set25));
    // The choice goes into the options, and the button's tool tip is renewed from it.
    EXPECT_EQ(app().Options->HideCMS, 25);
    EXPECT_EQ(grid()->btncMs()->toolTip(), QStringLiteral("Hide matches under 25 cMs"));
}

TEST_F(MatchGridPageTest, DisplayCommandsAndTheirStatusLines)
{
    relative(10, QStringLiteral("Ann Lee"));
    segment(Seg{});
    showChr(1);
    EXPECT_TRUE(command(0, QStringLiteral("Show Overlapping DNA segments")));
    EXPECT_EQ(grid()->DisplayOption, Mode::Overlapping);
    EXPECT_EQ(status(), QStringLiteral("Displaying matches that overlap with Ann Lee (Use ESC to return to full display)."));
    // The chosen segment overlaps itself, so it remains as the one row.
    EXPECT_EQ(list()->RowCount(), 1);
    EXPECT_TRUE(command(0, QStringLiteral("Show segments with Relatives Unique to this Profile")));
    EXPECT_EQ(status(), QStringLiteral("Displaying matches where Relative is Unique to this profile.  (Use ESC to return "
                                       "to full display)."));
    EXPECT_TRUE(command(0, QStringLiteral("Toggle Notes display")));
    EXPECT_TRUE(app().Options->DisplayNotes);
    // Switching the notes on reloads the grid but must not throw away the special display.
    EXPECT_EQ(grid()->DisplayOption, Mode::UniqueToProfile);
    EXPECT_TRUE(command(0, QStringLiteral("Open the Relative's page")));
    EXPECT_EQ(main->myPagePanel()->Value(), Main::RelativeIndex);
    // Without a current profile no command runs.
    main->CurrentProfile.reset();
    // Built by hand with its data set, because the handler knows a command by that data.
    QAction a(QStringLiteral("Toggle Notes display"));
    a.setData(a.text());
    EXPECT_FALSE(grid()->MatchListBox_ContextualMenuAction(&a));
    // Still on from the toggle before: had the command run, it would have switched the notes off.
    EXPECT_TRUE(app().Options->DisplayNotes);
}

TEST_F(MatchGridPageTest, MarkingCommandsWithTheirWorkedValues)
{
    relative(10, QStringLiteral("Ann Lee"));
    relative(11, QStringLiteral("Bo Ray"));
    // The selected segment gives side, group and range, 20 to 30 on chromosome 4. The three rows
    // after it share its position and differ in what protects them: side B, a named ancestor, or
    // nothing.
    Seg sel;
    sel.chr = 4;
    sel.start = 20;
    sel.end = 30;
    sel.grp = QStringLiteral("O'Neil-Smith");
    const qint64 selected = segment(sel);
    Seg both = sel;
    both.relative = 11;
    both.side = QStringLiteral("B");
    both.grp = QString();
    const qint64 bRow = segment(both);
    Seg mrca = both;
    mrca.side = QStringLiteral("?");
    mrca.maternal = QStringLiteral("Mary");
    const qint64 mrcaRow = segment(mrca);
    Seg plain = both;
    plain.side = QStringLiteral("?");
    const qint64 plainRow = segment(plain);
    showChr(4);
    // All four rows have the same ends, so the position does not tell which comes first; the row
    // is looked up by its id.
    const int row = tags().indexOf(tag(selected));
    ui.answers = {QStringLiteral("No")};
    EXPECT_FALSE(command(row, QStringLiteral("Mark shown DNA segments")));
    ASSERT_FALSE(ui.messages.isEmpty());
    // The question shows the group as it is in the row, with its quote; what is stored afterwards
    // has the quote taken out.
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Change all matches displayed to Side = M and Group = O'Neil-Smith"));
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(command(row, QStringLiteral("Mark shown DNA segments")));
    EXPECT_EQ(stored(QStringLiteral("Side || '/' || Grp"), plainRow), QStringLiteral("M/ONeil-Smith"));
    // A segment on both sides and one with a named ancestor keep their side and empty group,
    // although they are among the rows shown.
    EXPECT_EQ(stored(QStringLiteral("Side || '/' || Grp"), bRow), QStringLiteral("B/"));
    EXPECT_EQ(stored(QStringLiteral("Side || '/' || Grp"), mrcaRow), QStringLiteral("?/"));

    // "Mark All Profiles that Triangulate With": 22-40 yes, 26-40 no, 24-27 yes, another chromosome no.
    Seg r1 = sel;
    // Copies of the selected segment for Bob without a group. 22 to 40 shares 8 with 20 to 30,
    // above the least length of 5, and 26 to 40 shares only 4. 24 to 27 shares no more than 3 but
    // lies wholly inside the selected range.
    r1.profile = Bob;
    r1.grp = QString();
    r1.start = 22;
    r1.end = 40;
    const qint64 yes1 = segment(r1);
    r1.start = 26;
    const qint64 no1 = segment(r1);
    r1.start = 24;
    r1.end = 27;
    const qint64 yes2 = segment(r1);
    // The range of the first copy again, on chromosome 5: equal positions on another chromosome do
    // not count.
    r1.chr = 5;
    r1.start = 22;
    r1.end = 40;
    const qint64 no2 = segment(r1);
    grid()->AddMatches();
    ui.answers = {QStringLiteral("Yes")};
    // The grid has been reloaded since the row was last looked up, so its index is taken afresh.
    EXPECT_TRUE(command(tags().indexOf(tag(selected)), QStringLiteral("Mark All Profiles that Triangulate With")));
    EXPECT_TRUE(ui.messages.last().informative.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("Grp"), yes1), QStringLiteral("ONeil-Smith"));
    EXPECT_EQ(stored(QStringLiteral("Grp"), yes2), QStringLiteral("ONeil-Smith"));
    EXPECT_EQ(stored(QStringLiteral("Grp"), no1), QString());
    EXPECT_EQ(stored(QStringLiteral("Grp"), no2), QString());
    EXPECT_EQ(stored(QStringLiteral("Side"), yes1), QStringLiteral("M"));
}

TEST_F(MatchGridPageTest, UnknownSegmentsThatTriangulateAndUpdateGroups)
{
    relative(10, QStringLiteral("Ann Lee"));
    relative(11, QStringLiteral("Partner"));
    relative(12, QStringLiteral("Third"));
    Seg sel;
    // The segment with a known side and group. The two unknown ones have the same range, so only a
    // Triangulations row can tell them apart.
    sel.grp = QStringLiteral("Smith-Doe");
    sel.side = QStringLiteral("P");
    segment(sel);
    Seg partner;
    partner.relative = 11;
    partner.side = QStringLiteral("?");
    const qint64 pq = segment(partner);
    Seg third = partner;
    third.relative = 12;
    const qint64 tq = segment(third);
    showChr(1);
    ui.answers = {QStringLiteral("Yes")};
    // No triangulation row at all: nothing changes, no reload.
    EXPECT_FALSE(command(0, QStringLiteral("Mark All Unknown DNA Segments Triangulated With")));
    // The selected relative stands in the second column here, so the partner has to be found from
    // either side of the pair.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point) VALUES "
                        "(11, 10, 1, 10, 30)"));
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(command(0, QStringLiteral("Mark All Unknown DNA Segments Triangulated With")));
    EXPECT_EQ(stored(QStringLiteral("Side || Grp"), pq), QStringLiteral("PSmith-Doe"));
    // Relative 12 overlaps but has no such row, so it stays unknown. An exact "?" also means that
    // the group is an empty text, because joining a NULL would give NULL.
    EXPECT_EQ(stored(QStringLiteral("Side || Grp"), tq), QStringLiteral("?"));

    // UpdateGroups: each profile's pedigree decides the side.
    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, GrpName, isPaternal, isMaternal) VALUES "
                        "(2, 3, 'Smith-Doe', 0, 1)"));
    Seg bob;
    bob.profile = Bob;
    bob.side = QStringLiteral("?");
    bob.start = 12;
    bob.end = 30;
    const qint64 bobRow = segment(bob);
    grid()->AddMatches();
    grid()->UpdateGroups();
    // Bob's unknown segment gets the group, with side M from his own pedigree row, although
    // Alice's segment in that group is on side P.
    EXPECT_EQ(stored(QStringLiteral("Side || Grp"), bobRow), QStringLiteral("MSmith-Doe"));
}

TEST_F(MatchGridPageTest, PermanentMapSegmentFromTheListedGroup)
{
    relative(10, QStringLiteral("Ann Lee"));
    // Three rows share one group name when capitals are left aside; the fourth has another group
    // and must not stretch the result.
    for (auto [start, end, grp] : {std::tuple{10.0, 20.0, "Smith-Jones"}, std::tuple{15.0, 35.5, "Smith-Jones"},
                                   std::tuple{40.0, 42.0, "smith-jones"}, std::tuple{50.0, 60.0, "Other"}}) {
        Seg s;
        s.start = start;
        s.end = end;
        s.grp = QLatin1String(grp);
        s.side = QStringLiteral("P");
        segment(s);
    }
    showChr(1);
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(command(1, QStringLiteral("Create Permanent Map Segment")));
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Create a Permanent Map Segment for Smith-Jones from all displayed "
                                                      "chromosome browser segments with the same group name."));
    // The new segment runs from the smallest start to the largest end, 10 to 42, across the gap
    // between 35.5 and 40. It takes name and side from the row the command was chosen on.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SegmentName || ':' || Chr || ':' || Start_Point || '-' || End_Point || ':' || "
                                    "Side || ':' || Generation || ':' || IsStatic || isConfirmed || Layer FROM Segments")),
              QStringLiteral("Smith-Jones:1:10.0-42.0:P:1:111"));
    // Again, with a wider row: the stored one is widened.
    exec(QStringLiteral("UPDATE Matches SET End_Point = 44 WHERE Start_Point = 40"));
    grid()->AddMatches();
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(command(0, QStringLiteral("Create Permanent Map Segment")));
    // Still one row: the second run finds the stored segment and moves its end from 42 to 44
    // instead of adding another.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE Start_Point = 10 AND End_Point = 44")), 1);
}

TEST_F(MatchGridPageTest, HideAndDeleteCommands)
{
    relative(10, QStringLiteral("Ann Lee"));
    Seg s;
    s.chr = 23;
    s.start = 5;
    s.end = 10;
    const qint64 keep = segment(s);
    // The same Seg goes on being changed, so each later segment keeps what was set before: all are
    // on chromosome 23 and end at 10.
    s.side = QStringLiteral("?");
    s.start = 6;
    const qint64 unknown = segment(s);
    s.hidden = true;
    s.start = 7;
    const qint64 hiddenUnknown = segment(s);
    s.profile = Bob;
    s.hidden = false;
    const qint64 bobUnknown = segment(s);
    showChr(23);
    // Alice's three rows, the hidden one among them; Bob's is left out.
    ASSERT_EQ(list()->RowCount(), 3);

    EXPECT_TRUE(command(0, QStringLiteral("Hide/Unhide DNA segment")));
    EXPECT_EQ(stored(QStringLiteral("isHidden"), keep), QStringLiteral("1"));
    // The same command switches the mark back. The row is looked up by its id, as the reload in
    // between may have moved it.
    EXPECT_TRUE(command(tags().indexOf(tag(keep)), QStringLiteral("Hide/Unhide DNA segment")));
    EXPECT_EQ(stored(QStringLiteral("isHidden"), keep), QStringLiteral("0"));

    ui.answers = {QStringLiteral("No")};
    // With the answer No the segment stays, but the command counts as handled, and the scroll
    // index is one past the chosen row 0.
    EXPECT_TRUE(command(0, QStringLiteral("Delete DNA segment")));
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Delete Ann Lee's DNA segment at Chr 23: 5.0-10.0"));
    EXPECT_EQ(grid()->ScrollIndex, 1);

    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(command(0, QStringLiteral("Delete Unknown Segments on this Chromosome")));
    // Both unknown segments of the current profile go, the hidden one too. Alice's known one and
    // Bob's unknown one on the same chromosome stay.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Id IN (?, ?)"), {unknown, hiddenUnknown}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Id IN (?, ?)"), {keep, bobUnknown}), 2);

    ui.answers = {QStringLiteral("No")};
    // Refusing this larger deletion returns false, unlike refusing to delete a single segment.
    EXPECT_FALSE(command(0, QStringLiteral("Delete DNA Segments Currently Displayed")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 2);
}

// The grid's writing commands yield between segments, as on a long list. Another chromosome
// chosen meanwhile is not shown until they end (the choice is dropped), and only the
// segments listed when the command was asked about are marked or deleted.
TEST_F(MatchGridPageTest, AChromosomeChosenWhileACommandRunsTakesNoneOfItsWrites)
{
    relative(10, QStringLiteral("Ann Lee"));
    relative(11, QStringLiteral("Bo Ray"));
    showMain();
    main->myPagePanel()->SetValue(Main::MatchIndex);
    // Both commands go through the same steps on a newly filled table, so the rows the first one
    // changed do not reach the second.
    for (const char* text : {"Mark shown DNA segments", "Delete DNA Segments Currently Displayed"}) {
        SCOPED_TRACE(text);
        exec(QStringLiteral("DELETE FROM Matches"));
        Seg chosen;
        chosen.side = QStringLiteral("P");
        chosen.grp = QStringLiteral("Lee");
        const qint64 first = segment(chosen);
        Seg other;
        other.relative = 11;
        other.start = 40;
        const qint64 second = segment(other);
        // Two segments on chromosome 2 with side M and no group. They would be hit if the command
        // followed the newly chosen chromosome instead of its own list.
        for (qint64 relative : {10, 11}) {
            Seg elsewhere;
            elsewhere.relative = relative;
            elsewhere.chr = 2;
            segment(elsewhere);
        }
        showChr(1);
        ASSERT_EQ(tags(), (QStringList{tag(first), tag(second)}));
        UiDialogsThen asking(&ui);
        asking.answers = {QStringLiteral("Yes")};
        // A turn after the question has gone, as the loop runs.
        asking.afterAnswer = [this] {
            ReaderCall::post([this] { QueuedInput::type(grid()->btnChr(), Qt::Key_Down, QString()); });
        };
        // Held until the end of this turn of the loop, so it covers the whole command, and the
        // posted key can arrive while segments are still being written.
        const Yield::EveryTime yields;
        EXPECT_TRUE(command(0, QString::fromLatin1(text)));

        // Index 0 is chromosome 1: the Down key came during the command and was dropped, not kept
        // for later.
        EXPECT_EQ(grid()->btnChr()->ListIndex(), 0);
        const auto onChr = [this](int chr, const char* side, const char* group) {
            // coalesce counts a NULL group as an empty one, so rows without a group are found
            // however they were stored.
            return count(QStringLiteral("SELECT count(*) FROM Matches WHERE Chr = ? AND Side = ? AND "
                                        "coalesce(Grp, '') = ?"),
                         {chr, QLatin1String(side), QLatin1String(group)});
        };
        EXPECT_EQ(onChr(2, "M", ""), 2);
        if (QLatin1String(text).startsWith(QLatin1String("Mark"))) {
            // Both rows take the chosen segment's values, also the one that had side M and no
            // group.
            EXPECT_EQ(onChr(1, "P", "Lee"), 2);
        } else {
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Chr = 1")), 0);
        }
    }
}

// A relative deleted on the Relative page leaves the grid, which lists its segments.
TEST_F(MatchGridPageTest, ARelativeDeletedElsewhereLeavesTheGrid)
{
    relative(10, QStringLiteral("Ann Lee"));
    relative(11, QStringLiteral("Bo Ray"));
    const qint64 ann = segment(Seg{});
    Seg bo;
    bo.relative = 11;
    bo.start = 40;
    bo.end = 60;
    segment(bo);
    showChr(1);
    ASSERT_EQ(list()->RowCount(), 2);
    main->RelativePage()->LoadRelativeRecord(11, -1);
    ui.answers = {QStringLiteral("Yes")};
    main->RelativePage()->btnDeleteRelative_MouseUp();
    // The deletion itself is made sure of first, so that a failure below points to the grid and
    // not to the Relative page.
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId = 11")), 0);
    // Read without calling showChr or AddMatches: the deletion has to renew the grid.
    EXPECT_EQ(tags(), QStringList{tag(ann)});
}

TEST_F(MatchGridPageTest, DeleteDisplayedInASearchKeepsOtherProfiles)
{
    relative(10, QStringLiteral("Ann Lee"));
    relative(11, QStringLiteral("Bo Ray"));
    const qint64 mine = segment(Seg{});
    Seg b;
    b.profile = Bob;
    const qint64 bobs = segment(b);
    Seg other;
    other.relative = 11;
    // A segment of the current profile that the search for "Ann" does not list, so the command
    // must not touch it.
    const qint64 unlisted = segment(other);
    showChr(1);
    grid()->SearchBox()->setText(QStringLiteral("Ann"));
    grid()->SearchBox_KeyUp(QChar(13));
    ASSERT_EQ(tags(), (QStringList{tag(mine), tag(bobs)}));
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(command(0, QStringLiteral("Delete DNA Segments Currently Displayed")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Id = ?"), {mine}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Id IN (?, ?)"), {bobs, unlisted}), 2);
    // The search display is still on after the deletion, and Bob's segment, which was listed but
    // belongs to another profile, is what is left in it.
    EXPECT_EQ(tags(), QStringList{tag(bobs)});
}

TEST_F(MatchGridPageTest, CopyAndExport)
{
    relative(10, QStringLiteral("Ann Lee"));
    segment(Seg{});
    showChr(1);
    EXPECT_TRUE(command(0, QStringLiteral("Copy Displayed Segments to Clipboard")));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("Displayed DNA segments copied to Computer's Clipboard")));
    // The file the save dialog will answer with, queued before the command asks for it.
    ui.files = {dataFile(QStringLiteral("out.csv"))};
    EXPECT_TRUE(command(0, QStringLiteral("Export Displayed Data to .csv file")));
    ASSERT_FALSE(ui.fileRequests.isEmpty());
    EXPECT_EQ(ui.fileRequests.last().suggestedName, QStringLiteral("DNASegments.csv"));
    const QString csv = readFile(dataFile(QStringLiteral("out.csv")));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("\"Key\",\"Profile\",\"Relative\",\"Side\""))) << csv.toStdString();
    // Columns 11 and 12 hold the relative's id, 10, and the paternal ancestor, empty here.
    // Exported side by side, they would read as this pair.
    EXPECT_FALSE(csv.contains(QStringLiteral("\"10\",\"\""))) << "hidden columns stay out";
}

TEST_F(MatchGridPageTest, ShowSegmentOverlapsFromAnotherPageOntoAnotherChromosome)
{
    relative(10, QStringLiteral("Ann Lee"));
    Seg a;
    a.chr = 9;
    a.start = 10;
    a.end = 40;
    const qint64 s9 = segment(a);
    // On the same chromosome but far from the range 12 to 30 asked for below, so it tells the
    // overlap display from the full one.
    Seg far = a;
    far.start = 100;
    far.end = 120;
    segment(far);
    showChr(5);
    // Another page, another chromosome and an unchecked side box: the single call below has to put
    // all three right before its rows can show.
    main->myPagePanel()->SetValue(Main::RelativeIndex);
    grid()->btnPaternal()->setChecked(false);
    grid()->ShowSegmentOverlaps(9, 12.0, 30.0, qint64(10), true, true, std::nullopt,
                                QStringLiteral("Displaying matches that overlap with X (Use ESC to return to full display)."),
                                false);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
    // The list starts with chromosome 1 at index 0, so chromosome 9 is index 8.
    EXPECT_EQ(grid()->btnChr()->currentIndex(), 8);
    EXPECT_EQ(grid()->DisplayOption, Mode::Overlapping);
    EXPECT_TRUE(grid()->btnPaternal()->isChecked());
    EXPECT_EQ(tags(), QStringList{tag(s9)});
    EXPECT_EQ(status(), QStringLiteral("Displaying matches that overlap with X (Use ESC to return to full display)."));

    // Already on the page and the chromosome, with no box to change: it reloads itself.
    grid()->DisplayOption = Mode::FullDisplay;
    grid()->AddMatches();
    // Both segments are back, so the single row afterwards can only come from the new call.
    ASSERT_EQ(list()->RowCount(), 2);
    grid()->ShowSegmentOverlaps(9, 12.0, 30.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                true);
    EXPECT_EQ(tags(), QStringList{tag(s9)});
}

TEST_F(MatchGridPageTest, SourcesListedAndKept)
{
    exec(QStringLiteral("DELETE FROM Sources"));
    // Code 0 and the name ARCHIVED are both left out of the box. The others come by name, Alpha
    // before Beta, although Beta has the lower code.
    exec(QStringLiteral("INSERT INTO Sources (SourceCode, SourceName) VALUES (0, 'Zero'), (3, 'Beta'), (4, 'ARCHIVED'), "
                        "(5, 'Alpha')"));
    grid()->LoadSources();
    QStringList names;
    for (int i = 0; i < grid()->SourceList()->count(); ++i)
        names << grid()->SourceList()->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("All Sources"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    grid()->SourceList()->SetListIndex(2);
    grid()->LoadSources();
    EXPECT_EQ(grid()->SourceList()->currentText(), QStringLiteral("Beta"));
    exec(QStringLiteral("UPDATE Sources SET SourceName = 'Gamma' WHERE SourceCode = 3"));
    grid()->LoadSources();
    // The choice is kept by its name: after the rename there is no Beta, so the box falls back to
    // All Sources although source 3 still exists.
    EXPECT_EQ(grid()->SourceList()->currentIndex(), 0);
}

} // namespace

namespace {

TEST_F(MatchGridPageTest, RightClickSelectsThePointedRowAndDoubleClickOpensIt)
{
    const qint64 second = showTwoSegments();
    ASSERT_EQ(list()->RowCount(), 2);
    list()->SetListIndex(0);
    // A start value that no selection can give, as -1 already means none. If the menu were not
    // built at all, the check would show it.
    int selectedWhenBuilt = -2;
    // Takes the place of the page's menu builder. It notes the selection at the moment of building
    // and returns false, so no menu opens and waits for a choice.
    list()->constructContextualMenu = [&](QMenu*, const QPoint&) {
        selectedWhenBuilt = list()->ListIndex();
        return false;
    };
    list()->OpenMenuAt(overRow(1));
    EXPECT_EQ(selectedWhenBuilt, 1);

    list()->clearSelection();
    // Nothing is selected, so there is no relative to open, and the page must not change.
    grid()->MatchListBox_DoubleClick();
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
    list()->SetListIndex(1);
    grid()->MatchListBox_DoubleClick();
    EXPECT_EQ(main->myPagePanel()->Value(), Main::RelativeIndex);
    // Opening the relative leaves its row in ScrollIndex, for the return to the grid.
    EXPECT_EQ(grid()->ScrollIndex, 1);
    EXPECT_EQ(list()->RowTag(1), tag(second));
}

// The keyboard opens a segment's relative as the double click does, and the mouse's
// double click still opens it once.
TEST_F(MatchGridPageTest, ReturnOnASegmentRowOpensItAsTheDoubleClickDoes)
{
    const qint64 second = showTwoSegments();
    ASSERT_EQ(list()->RowCount(), 2);
    main->activateWindow();
    // Key presses and focusWidget() need an active window, so the test stops here if the window
    // does not become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    int opened = 0;
    // The page's own handler is copied before it is replaced; the new one counts the call and then
    // passes it on, so the page still changes.
    const std::function<void()> open = list()->doubleClick;
    list()->doubleClick = [&] {
        ++opened;
        open();
    };
    list()->setFocus();
    // The current row is 0 while row 1 is edited below. Had the Return that ends the edit reached
    // the list too, it would have opened this row.
    list()->setCurrentIndex(list()->listModel()->index(0, 1));

    // Return that ends a cell's edit stores it and opens nothing, whatever row is current.
    const int edited = list()->RowTag(1) == QString::number(second) ? 1 : 0;
    ASSERT_TRUE(grid()->MatchListBox_CellClick(edited, ColGroup));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Typed-Group"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the events posted at the end of the edit run, so that the focus is back on the list
    // before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(stored(QStringLiteral("Grp"), second), QStringLiteral("Typed-Group"));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
    EXPECT_EQ(QApplication::focusWidget(), list());

    list()->setCurrentIndex(list()->listModel()->index(1, 1));
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::RelativeIndex);
    EXPECT_EQ(grid()->ScrollIndex, 1);

    main->myPagePanel()->SetValue(Main::MatchIndex);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, overRow(0));
    // From 1 to 2: the mouse's double click calls the handler once, not twice.
    EXPECT_EQ(opened, 2);
}

TEST_F(MatchGridPageTest, PaintingReadsTheCells)
{
    relative(10, QStringLiteral("Ann Lee"));
    Seg s;
    s.start = 10;
    s.end = 20;
    // Today's date, together with the two days set below, makes this a new segment.
    s.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    segment(s);
    // The range 8 to 22 encloses the segment's 10 to 20. The application has to load the table
    // before the grid can take it into account.
    exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (1, 1, 8, 22)"));
    app().LoadFalsePositives();
    app().Options->ShowNewDays = 2;
    showChr(1);
    list()->clearSelection();
    // At this width the segment's 10 to 20 is drawn from x 20 to 40, two pixels for each unit. The
    // pixel at 25 is therefore in the bar and the one at 45 beyond it.
    QImage image(200, 20, QImage::Format_RGB32);
    QPainter g(&image);
    ASSERT_TRUE(grid()->MatchListBox_CellBackgroundPaint(g, 0, ColNote, QRect(0, 0, 200, 20)));
    // An image can have only one active painter, so this one ends before the pixels are read and
    // the next painter begins.
    g.end();
    EXPECT_EQ(QColor(image.pixel(1, 1)), app().ColorYellow);
    EXPECT_NE(QColor(image.pixel(25, 8)), app().ColorYellow) << "the bar from x 20 to 40";
    EXPECT_EQ(QColor(image.pixel(45, 8)), app().ColorYellow);
    QPainter none(&image);
    // There is no row 5, and the paint handler declines it.
    EXPECT_FALSE(grid()->MatchListBox_CellBackgroundPaint(none, 5, 0, QRect(0, 0, 10, 10)));

    QColor color;
    QFont font;
    grid()->MatchListBox_CellTextPaint(0, ColSide, color, font);
    EXPECT_EQ(color, QColor(0xFF, 0x75, 0x1A));
    EXPECT_TRUE(font.bold());
    // The point is outside the cells, so the general hint is given.
    EXPECT_EQ(grid()->MatchListBox_ToolTip(-5, -5), QStringLiteral("Right click for menu"));
}

// Whether every dark pixel of the image lies in the rows of the cell that starts `margin`
// rows down; the image is white elsewhere.
bool inkInside(const QImage& image, int margin, int cellHeight)
{
    // The rows from margin up to margin + cellHeight are skipped: with a margin of 20 and a cell
    // of 19, rows 20 to 38 may hold ink, and the others may not.
    for (int y = 0; y < image.height(); ++y) {
        if (y >= margin && y < margin + cellHeight)
            continue;
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 160)
                return false;
    }
    return true;
}

// The name's font and place keep its letters inside the row however the screen's resolution
// turns points into pixels: rows and type sizes that meet at every ratio, with the name drawn
// where the list draws it in the cell (the row less its grid line).
TEST(MatchGridRules, TheBoldMRCANameHasItsLettersInsideItsRow)
{
    // Counted in whole hundredths, so no rounding error adds up; the ratios go from 0.70 to 1.99
    // in steps of 0.03.
    for (int hundredths = 70; hundredths <= 200; hundredths += 3) {
        const double ratio = hundredths / 100.0;
        // Rows of 19 and 20 pixels at the design size, scaled and rounded. At 1.99 they are 38 and
        // 40.
        for (const int row : {int(std::lround(19 * ratio)), int(std::lround(20 * ratio))}) {
            const QFont font = MRCANameFont(Look::georgia(), ratio, row);
            const int margin = 20;
            // The cell is the row less one pixel, with 20 spare rows above and below. Letters that
            // leave the cell are drawn there and can be found, not cut off.
            QImage image(400, row - 1 + 2 * margin, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::black);
                // The text has both capitals and letters that go below the line, so both edges of
                // the cell are tested.
                painter.drawText(QPointF(3, margin + CellBaseline(font, row - 1)), QStringLiteral("Magnus Fjeld Lindqvist"));
            }
            EXPECT_TRUE(inkInside(image, margin, row - 1)) << font.pointSizeF() << " pt in a row of " << row << " at " << ratio;
        }
    }
}

// A segment with an MRCA shows its relative's name in bold, larger than the row's other text
// (14 pt at the design size), scaled with the page: its letters whole in the row on a small
// window and on a large one, and never the list's smallest text.
TEST_F(MatchGridPageTest, TheBoldMRCANameScalesWithThePageInsideItsRow)
{
    relative(10, QStringLiteral("Magnus Fjeld"));
    Seg s;
    // The named ancestor is what makes this an MRCA segment; the relative's own status stays 0.
    s.paternal = QStringLiteral("Hugo Costa");
    segment(s);
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    // Reports a large screen whatever the test runs on, so that the window can grow to 1.95 times
    // its design size.
    WindowPlacement::SetAvailableAreaHook([](const QWidget*) { return QRect(0, 0, 2560, 1440); });
    showMain();
    main->myPagePanel()->SetValue(Main::MatchIndex);
    showChr(1);
    ASSERT_EQ(list()->RowCount(), 1);
    for (const double scale : {0.77, 1.0, 1.95}) {
        SCOPED_TRACE(scale);
        // The design size does not include the menu bar, so its height is added unscaled.
        main->resize(int(Main::DesignWidth * scale), int(Main::DesignHeight * scale) + main->menuBar()->height());
        QApplication::processEvents();
        // Makes sure that the page really took the scale before any font is judged by it.
        ASSERT_NEAR(grid()->ResizeMyControls1()->ratio, scale, 0.02);
        QColor color;
        // Starts as the list's own font, which the paint handler changes in place.
        QFont font = list()->font();
        grid()->MatchListBox_CellTextPaint(0, ColRelative, color, font);
        EXPECT_TRUE(font.bold());
        // Drawn where the list draws it in the cell (the row less its grid line), but not
        // clipped to it: every letter, capitals and descenders alike, inside the cell.
        const QRect cell = list()->visualRect(list()->listModel()->index(0, ColRelative));
        const int margin = 20;
        QImage image(cell.width(), cell.height() + 2 * margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(3, margin + CellBaseline(font, cell.height())),
                             list()->listModel()->index(0, ColRelative).data().toString());
        }
        EXPECT_TRUE(inkInside(image, margin, cell.height())) << font.pointSizeF() << " pt in a cell of " << cell.height();
        EXPECT_GT(font.pointSizeF(), list()->font().pointSizeF() * 1.3) << "larger than the row's other text";
        if (scale == 1.0)
            EXPECT_EQ(font.pointSizeF(), 14.0);
    }
}

// The Group column's tool tip names the common ancestors as they were typed.
TEST_F(MatchGridPageTest, TheGroupToolTipShowsTheAncestorsNamesAsText)
{
    relative(10, QStringLiteral("Ann Lee"));
    Seg s;
    s.grp = QStringLiteral("G1");
    s.paternal = QStringLiteral("Erik <br><b>the Red");
    s.maternal = QStringLiteral("<i>Aud</i>");
    segment(s);
    showChr(1);
    const QPoint at = list()->visualRect(list()->listModel()->index(0, ColGroup)).center();
    // The names hold what looks like markup, and the tool tip has to show it letter by letter, the
    // two joined by "and".
    EXPECT_EQ(toolTipAt(list()->viewport(), at), QStringLiteral("Erik <br><b>the Red and <i>Aud</i>"));
    // The tool tip is a window of its own, so it is taken away before the next test.
    QToolTip::hideText();
}

} // namespace

namespace {

TEST_F(MatchGridPageTest, ADatabaseErrorInACommandIsReportedUnderTheMenuTag)
{
    relative(10, QStringLiteral("Ann Lee"));
    const qint64 id = segment(Seg{});
    showChr(1);
    // Makes SQLite refuse any UPDATE of Matches, so the command fails at its write after the menu
    // has chosen it.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Matches BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The command still counts as handled: the error ends as a message and not as a false result.
    EXPECT_TRUE(command(0, QStringLiteral("Hide/Unhide DNA segment")));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.last().text.startsWith(QStringLiteral("MatchListBox/MenuAction Database Error: ")))
        << ui.messages.last().text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("isHidden"), id), QStringLiteral("0"));
    // A wait cursor set by the command must be taken off on the way out through the error too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

TEST_F(MatchGridPageTest, SortingBreaksTiesByPosition)
{
    relative(10, QStringLiteral("Zed"));
    relative(11, QStringLiteral("amy"));
    // Rows 1 and 3 agree in relative, start and end and differ only in cM, so they reach the last
    // tie-break.
    const struct
    {
        qint64 rel;
        double start, end, cms;
    } segs[] = {{10, 20, 40, 9}, {11, 20, 30, 12}, {10, 5, 50, 7}, {11, 20, 30, 8}};
    QVector<qint64> ids;
    for (const auto& g : segs) {
        Seg s;
        s.relative = g.rel;
        s.start = g.start;
        s.end = g.end;
        s.cms = g.cms;
        ids << segment(s);
    }
    showChr(1);
    list()->sortByColumn(ColChr, Qt::AscendingOrder);
    // The chromosome is the same in all rows, so the ties decide: start 5 comes first, then among
    // the starts of 20 the ends of 30 before 40, and between the two equal ranges 8 cM before 12.
    EXPECT_EQ(tags(), (QStringList{tag(ids[2]), tag(ids[3]), tag(ids[1]), tag(ids[0])}));
    list()->sortByColumn(ColCMs, Qt::DescendingOrder);
    // The cells are compared as numbers, 12, 9, 8, 7; as text, 12.0 would come last.
    EXPECT_EQ(tags(), (QStringList{tag(ids[1]), tag(ids[0]), tag(ids[3]), tag(ids[2])}));
    list()->sortByColumn(ColRelative, Qt::AscendingOrder);
    // Capitals are left aside: in plain character order Zed would come before amy.
    EXPECT_EQ(column(ColRelative), (QStringList{QStringLiteral("amy"), QStringLiteral("amy"), QStringLiteral("Zed"),
                                                QStringLiteral("Zed")}));
    // A reload keeps the query's order and shows no sort mark.
    grid()->AddMatches();
    // The section -1 means that no column carries the mark, though a column was sorted just
    // before.
    EXPECT_EQ(list()->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(tags().first(), tag(ids[2]));
}

} // namespace

// A click on another row's editable cell makes that cell the current one, so after the edit,
// ended with Escape or Return, the user goes on from the row they edited; F2 and a typed
// letter start the same edit on the current cell.
TEST_F(MatchGridPageTest, AnEditedCellIsTheCurrentOneAndKeysStartItsEdit)
{
    relative(10, QStringLiteral("Ann Lee"));
    for (int i = 0; i < 8; ++i) {
        Seg s;
        // Starts of 10, 15 and so on to 45 give each row a fixed place, so the row numbers used
        // below are known.
        s.start = 10 + 5 * i;
        s.end = s.start + 3;
        segment(s);
    }
    showMain();
    activate(main.get());
    main->myPagePanel()->SetValue(Main::MatchIndex);
    showChr(1);
    ASSERT_EQ(list()->RowCount(), 8);
    MatchListModel* m = list()->listModel();
    // Gives the open cell editor, or null when the focus is elsewhere or in a line edit outside
    // the list, such as the search box.
    auto editor = [&] {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && list()->isAncestorOf(e) ? e : nullptr;
    };
    // Escape comes first: its turn expects row 4's group to be still empty, and the Return turn
    // then stores one.
    for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
        list()->setFocus(Qt::TabFocusReason);
        // The current row starts as 6, so finding row 4 afterwards proves that the click moved it.
        list()->setCurrentIndex(m->index(6, ColRelative));
        const QRect cell = list()->visualRect(m->index(4, ColGroup));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(list()->ListIndex(), 4) << "the row edited is the one the menu works on";
        QTest::keyClicks(editor(), QStringLiteral("Grp"));
        // Starts just before the key that ends the edit, so the focus changes made by opening the
        // editor are not among those heard.
        const ReaderEar listening;
        QTest::keyClick(editor(), end);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), list());
        // The reader hears the cell the keys go on from, not only the list.
        ASSERT_FALSE(focusHeard().isEmpty());
        EXPECT_EQ(focusHeard().last().control, list());
        EXPECT_TRUE(focusHeard().last().name.contains(QStringLiteral(" ["))) << heardNames().join(QLatin1String(", ")).toStdString();
        EXPECT_EQ(list()->currentIndex(), m->index(4, ColGroup)) << QKeySequence(end).toString().toStdString();
        EXPECT_EQ(list()->Cell(4, ColGroup), end == Qt::Key_Return ? QStringLiteral("Grp") : QString());
        QTest::keyClick(list(), Qt::Key_Down);
        // Down goes on from the edited row 4 to 5, not from the earlier row 6 to 7.
        EXPECT_EQ(list()->currentIndex().row(), 5);
    }
    list()->setCurrentIndex(m->index(2, ColGroup));
    QTest::keyClick(list(), Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTest::keyClick(list(), Qt::Key_Q);
    ASSERT_NE(editor(), nullptr);
    // The letter that opened the editor is also its first text, so it is not lost; Escape then
    // drops it, and the cell stays empty.
    EXPECT_EQ(editor()->text(), QStringLiteral("q"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(list()->Cell(2, ColGroup), QString());
}

namespace {

// Chooses `item` of the submenu `submenu` in the menu the next event opens, by the keys.
void chooseInNextSubmenu(const QString& submenu, const QString& item)
{
    // Has to be called before the event that opens the menu. A menu waits in its own event loop,
    // and this queued call runs inside that loop, while the code that opened the menu is held up.
    QTimer::singleShot(0, [submenu, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* sub = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->title() == submenu)
                sub = a;
        if (!sub) {
            // A menu left open would keep the test waiting in its loop, so each way out without a
            // choice closes it.
            menu->close();
            return;
        }
        menu->setActiveAction(sub);
        QTest::keyClick(menu, Qt::Key_Right);
        auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If the Right key opened nothing, the active popup is still the first menu, or there is
        // none.
        if (!opened || opened == menu) {
            menu->close();
            return;
        }
        for (QAction* a : opened->actions())
            if (a->data().toString() == item) {
                opened->setActiveAction(a);
                QTest::keyClick(opened, Qt::Key_Return);
                return;
            }
        menu->close();
    });
}

// The Menu key opens the grid's menu on the row the keyboard is on, the row the reader
// named: the question, the side taken, the row deleted and the keyboard's row after the
// command are that row's, and it stays the highlighted one.
TEST_F(MatchGridPageTest, TheMenuKeyActsOnTheRowTheKeyboardIsOn)
{
    // The side P occurs only in row 3, so a question that names side P can only have been built
    // from that row.
    const QStringList sides{QStringLiteral("M"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("P"),
                            QStringLiteral("M"), QStringLiteral("?")};
    QVector<qint64> ids;
    for (int i = 0; i < sides.size(); ++i) {
        relative(10 + i, QStringLiteral("Relative %1").arg(i));
        Seg s;
        s.relative = 10 + i;
        // Starts of 10 to 60 in tens, so row i is relative 10 + i.
        s.start = 10 + 10 * i;
        s.end = s.start + 5;
        s.side = sides.at(i);
        ids << segment(s);
    }
    showMain();
    activate(main.get());
    main->myPagePanel()->SetValue(Main::MatchIndex);
    showChr(1);
    ASSERT_EQ(list()->RowCount(), 6);
    list()->setFocus(Qt::TabFocusReason);
    list()->setCurrentIndex(list()->listModel()->index(0, ColRelative));
    // Space selects row 0, and each Down then moves both the selection and the current cell, which
    // ends in row 3.
    QTest::keyClick(list(), Qt::Key_Space);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(list()->currentIndex().row(), 3);
    const auto menuKey = [&] {
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        // Sent to the window and not to the list, so that Qt itself finds the focused widget, as
        // it does for the real key.
        QApplication::sendEvent(main->windowHandle(), &key);
        QApplication::processEvents();
    };
    // Focus, current cell and selection must all be on the same row; a difference would let the
    // next command act on another segment than the one the keyboard is on.
    const auto oneRow = [&](int row) {
        EXPECT_EQ(QApplication::focusWidget(), list());
        EXPECT_EQ(list()->currentIndex().row(), row);
        EXPECT_EQ(list()->ListIndex(), row);
        EXPECT_TRUE(list()->Selected(row));
    };

    ui.answers = {QStringLiteral("No")};
    chooseInNextSubmenu(QStringLiteral("Mark Side/Group"), QStringLiteral("Mark shown DNA segments"));
    menuKey();
    ASSERT_FALSE(ui.messages.isEmpty());
    // The group of that segment is empty, so the question names the side alone.
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Change all matches displayed to Side = P"));
    oneRow(3);

    // Ctrl+Down moves the keyboard without the highlight: the menu takes the row it is on.
    QTest::keyClick(list(), Qt::Key_Down, Qt::ControlModifier);
    // The current row is now one below the selected row 3. Its id and name are read before the
    // command, because the row is gone afterwards.
    const int row = list()->currentIndex().row();
    const qint64 onRow = list()->RowTag(row).toLongLong();
    const QString name = list()->Cell(row, ColRelative);
    ui.messages.clear();
    ui.answers = {QStringLiteral("Yes")};
    chooseInNextSubmenu(QStringLiteral("Hide/Delete"), QStringLiteral("Delete DNA segment"));
    menuKey();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.first().text.startsWith(QStringLiteral("Delete ") + name + QStringLiteral("'s DNA segment")))
        << ui.messages.first().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Matches WHERE Id = ?"), {onRow}), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Matches")), QStringLiteral("5"));
    // The place is kept, not the segment: the same index now holds the one that followed. Row 4 of
    // six becomes the last of five.
    oneRow(row);
}

// A copy of the database (a backup, a restore of it) refills the grid in the full display
// of the chromosome; the display the user had comes back over it, the overlap display of a
// segment or a search by name or surname, on the row they had chosen.
TEST_F(MatchGridPageTest, ACopyKeepsTheDisplayAndTheChosenRow)
{
    relative(10, QStringLiteral("Ann Lee"), 0, QStringLiteral("Lee"));
    relative(11, QStringLiteral("Bo Ray"), 0, QStringLiteral("Ray"));
    relative(12, QStringLiteral("Cy Lee"), 0, QStringLiteral("Lee;Ray"));
    const qint64 ann = segment(Seg{});
    // Shares 10 with the first segment's 10 to 30, so it belongs in the overlap display, while 60
    // to 80 does not.
    const qint64 bos = segment(span(11, 20, 50));
    Seg cy = span(12, 60, 80);
    const qint64 cy1 = segment(cy);
    // The same relative on chromosome 2: both kinds of search must list it, though chromosome 1 is
    // the one shown.
    cy.chr = 2;
    const qint64 cy2 = segment(cy);
    showMain();
    main->myPagePanel()->SetValue(Main::MatchIndex);
    showChr(1);
    ASSERT_EQ(list()->RowCount(), 3);

    const auto search = [&](const char* text, bool surnames) {
        grid()->SearchBox()->setText(QLatin1String(text));
        if (surnames)
            grid()->btnSurnamesSearch_MouseUp(0, 0);
        else
            grid()->SearchBox_KeyUp(QChar(13));
    };
    // Each case has a way into a display, the mode it leaves and the rows to expect. The surname
    // "ray" also finds the relative whose list is "Lee;Ray".
    const struct
    {
        const char* name;
        std::function<void()> show;
        qint64 mode;
        QStringList rows;
    } cases[] = {
        {"overlaps", [&] { EXPECT_TRUE(command(0, QStringLiteral("Show Overlapping DNA segments"))); },
         Mode::Overlapping, {tag(ann), tag(bos)}},
        {"name search", [&] { search("lee", false); }, Mode::NameSearch, {tag(ann), tag(cy1), tag(cy2)}},
        {"surname search", [&] { search("ray", true); }, Mode::SurnameSearch, {tag(bos), tag(cy1), tag(cy2)}},
    };
    const QString backup = dataFile(QStringLiteral("Grid_Backup.sqlite"));
    for (const auto& c : cases) {
        // The restore comes second because it reads the file that the backup has just written.
        for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
            SCOPED_TRACE(c.name);
            // Each turn starts from the plain chromosome, so that a display left over from the
            // turn before cannot pass for one brought back.
            grid()->DisplayOption = Mode::FullDisplay;
            showChr(1);
            c.show();
            QStringList shown = tags();
            shown.sort();
            ASSERT_EQ(shown, c.rows);
            // The last row is chosen, since the first could be selected again by a plain refill.
            // It is remembered by its id, not by its index.
            list()->SetListIndex(list()->RowCount() - 1);
            const QString chosen = list()->RowTag(list()->ListIndex());
            const QString hint = status();
            ui.files = {backup};
            (main.get()->*command)();
            QApplication::processEvents();
            EXPECT_EQ(grid()->DisplayOption, c.mode);
            EXPECT_EQ(status(), hint);
            shown = tags();
            shown.sort();
            EXPECT_EQ(shown, c.rows);
            EXPECT_EQ(list()->RowTag(list()->ListIndex()), chosen);
        }
    }

    // Out of sight the display keeps its hint to itself: a copy made on another page leaves
    // that page's line, and the grid's hint is back once the grid is shown at a copy's end.
    grid()->DisplayOption = Mode::FullDisplay;
    showChr(1);
    ASSERT_TRUE(command(0, QStringLiteral("Show Overlapping DNA segments")));
    const QString hint = status();
    // If the hint were the same as the general notice, the status checks below could not tell the
    // two apart.
    ASSERT_NE(hint, App::NoticeText());
    main->myPagePanel()->SetValue(Main::RelativeIndex);
    for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
        ui.files = {backup};
        (main.get()->*command)();
        QApplication::processEvents();
        EXPECT_EQ(status(), App::NoticeText());
    }
    main->myPagePanel()->SetValue(Main::MatchIndex);
    // The display itself came through the copies made out of sight; only its hint is still to be
    // shown.
    ASSERT_EQ(grid()->DisplayOption, Mode::Overlapping);
    ui.files = {backup};
    main->_BackupDatabase_Action();
    QApplication::processEvents();
    EXPECT_EQ(status(), hint);
}

} // namespace
