/*
 * Runs the Relatives list's menu commands by their texts and compares the rows left in the list,
 * the contents of the tables and the messages shown. A test stores relatives with their summaries,
 * segments and pairs, fills the list with show, picks rows with select and then calls run. Answers
 * have to be queued before run, because the questions come up inside it, and messages pile up
 * until a test clears them. Tests that hold a Yield::EveryTime look at what gets through while a
 * command is still working.
 */
#include "../../ui/QueuedInput.h"
#include "../../ui/WindowPaint.h"
#include "RelativeListCommandTestFixture.h"

#include "app/UserOptions.h"
#include "pages/relative/RelativeContainer.h"
#include "shared/ListGrid.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

#include <QAccessible>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <optional>

namespace {

// Puts the expected ids inside the parentheses of a call. A bare {1, 3} as an argument of
// EXPECT_EQ would be split at its comma by the preprocessor.
QVector<qint64> ids(std::initializer_list<qint64> list)
{
    return QVector<qint64>(list);
}

// --- "Display" ---

class RelativeListDisplayCommandTest : public RelativeListCommandFixture
{
};

TEST_F(RelativeListDisplayCommandTest, FiltersKeepWhatPassesAndCanBeChained)
{
    for (qint64 id = 1; id <= 6; ++id)
        relative(id, QStringLiteral("R%1").arg(id));
    // 1: a tree, a tree link stored under Bob, only on Alice, one ICW link (chromosome 0).
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (1, 1, 'Root')"));
    // The tree filter needs both the type Tree and an address with a scheme, in either letter
    // case. Relative 1 passes with HTTPS; relative 2 fails because its Tree entry has no scheme
    // and its https entry is a Profile link.
    exec(QStringLiteral("INSERT INTO RelativeLinks (ProfileId, RelativeId, The_URL, Type_URL) VALUES "
                        "(2, 1, 'HTTPS://trees.example/1', 'Tree'), "
                        // 2: a tree link without an address, and a profile link.
                        "(1, 2, 'trees.example/2', 'Tree'), (1, 2, 'https://p.example/2', 'Profile')"));
    rtp(Alice, 1, 30);
    tri(1, 5, 0);
    // 2: on Alice and Bob, triangulated (as the second of the pair).
    rtp(Alice, 2, 30);
    rtp(Bob, 2, 30);
    tri(4, 2, 7);
    // 3: a tree, only on Bob; 4: no summary row at all; 5: on Alice; 6: on Alice, nothing else.
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (3, 1, 'Root')"));
    rtp(Bob, 3, 30);
    rtp(Alice, 5, 30);
    rtp(Alice, 6, 30);

    struct Case
    {
        const char* command;
        QVector<qint64> kept;
    };
    // The Ahnentafel pair and the Tree URL pair each split the six relatives without overlap.
    // Unique and Multiple are not opposites: relative 4, with no summary row, passes both, and
    // relative 3, which only Bob has, passes Multiple. For ICW either place in a pair counts, and
    // so does chromosome 0: 1 with 5 and 4 with 2 drop out, which leaves 3 and 6.
    const Case cases[] = {
        {"Show Relatives with Ahnentafel", ids({1, 3})},
        {"Show Relatives without an Ahnentafel", ids({2, 4, 5, 6})},
        {"Show Relatives with Tree URLs", ids({1})},
        {"Show Relatives without Tree URLs", ids({2, 3, 4, 5, 6})},
        {"Show Relatives Unique to this Profile", ids({1, 4, 5, 6})},
        {"Show Relatives on Multiple Profiles", ids({2, 3, 4})},
        {"Show Relatives Without ICW", ids({3, 6})},
    };
    for (const Case& c : cases) {
        show({1, 2, 3, 4, 5, 6});
        // Being selected spares no row: relative 1 is selected in each round and still goes under
        // the filters it fails, such as the one without an Ahnentafel.
        select({0});
        EXPECT_TRUE(run(QString::fromLatin1(c.command))) << c.command;
        EXPECT_EQ(tags(), c.kept) << c.command;
        EXPECT_FALSE(waitPointer()) << c.command;
    }

    // Each filter narrows what the one before left.
    show({1, 2, 3, 4, 5, 6});
    select({2});
    run(QStringLiteral("Show Relatives without an Ahnentafel"));
    select({0});
    // The first filter has left 2, 4, 5 and 6, and this one drops 2, which Bob has as well. Run on
    // all six it would have kept relative 1 too, so the missing 1 shows that a filter starts from
    // the listed rows.
    run(QStringLiteral("Show Relatives Unique to this Profile"));
    EXPECT_EQ(tags(), ids({4, 5, 6}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 6) << "filters write nothing";
}

// The day limit is inclusive: with 7, the relative added seven days ago stays and the one of eight
// days ago goes; with 0, only today's stays. Relative 3 was added today but is marked as emailed,
// and stays out at each of the three limits.
TEST_F(RelativeListDisplayCommandTest, RecentAddsByDayCountAndStatus)
{
    app().Options->ShowNewDays = 7;
    // Gives a date in its stored form, text as month/day/year, counted back from today, so that
    // the expected rows are the same on whatever day the test runs.
    const auto daysAgo = [](int n) { return QDate::currentDate().addDays(-n).toString(QStringLiteral("MM/dd/yyyy")); };
    relative(1, QStringLiteral("seven days"), {}, 1, 0, daysAgo(7));
    relative(2, QStringLiteral("eight days"), {}, 1, 0, daysAgo(8));
    relative(3, QStringLiteral("today, emailed"), {}, 1, 1, daysAgo(0));
    relative(4, QStringLiteral("no date"), {}, 1, 0, QString());
    relative(5, QStringLiteral("today"), {}, 1, 0, daysAgo(0));
    show({1, 2, 3, 4, 5});
    select({1});
    EXPECT_TRUE(run(QStringLiteral("Show Recent Relative Adds")));
    EXPECT_EQ(tags(), ids({1, 5}));

    app().Options->ShowNewDays = 0;
    show({1, 2, 3, 4, 5});
    select({0});
    run(QStringLiteral("Show Recent Relative Adds"));
    EXPECT_EQ(tags(), ids({5}));

    // This limit equals the day count of an unreadable date, so relative 4 just passes; at 99998
    // it would be dropped like the others beyond the limit.
    app().Options->ShowNewDays = 99999;
    show({1, 2, 3, 4, 5});
    select({0});
    run(QStringLiteral("Show Recent Relative Adds"));
    EXPECT_EQ(tags(), ids({1, 2, 4, 5})) << "an unreadable date counts 99999 days";
}

// The chosen relative's field is split at the semicolons, and its parts are trimmed and compared
// without regard to case. Each part is matched against whole fields: relative 4 holds both
// addresses in one field and is not found, nor is the chosen relative itself. Ann's address stands
// twice in the chosen field, yet relative 2 is listed once.
TEST_F(RelativeListDisplayCommandTest, SameEmailListsEachMatchingRelativeOnce)
{
    relative(1, QStringLiteral("Chosen"), QStringLiteral(" Ann@x.org ;bob@x.org;;ann@x.org;"));
    relative(2, QStringLiteral("Ann"), QStringLiteral("ann@X.ORG"));
    relative(3, QStringLiteral("Bob"), QStringLiteral("bob@x.org"));
    relative(4, QStringLiteral("Both"), QStringLiteral("ann@x.org;bob@x.org"));
    relative(5, QStringLiteral("No email"), QString());
    relative(6, QStringLiteral("Like"), QStringLiteral("annXx.org"));
    relative(7, QStringLiteral("Percent"), QStringLiteral("a%"));
    for (qint64 id = 1; id <= 7; ++id)
        rtp(Alice, id, 30);
    show({5, 1});
    select({1});
    EXPECT_TRUE(run(QStringLiteral("Show Relatives with same Email")));
    EXPECT_EQ(tags(), ids({2, 3}));

    // No wildcard meaning: "a%" finds only the fields that are "a%" (the chosen one's too).
    exec(QStringLiteral("UPDATE Relatives SET Contact_Email = 'A%' WHERE Id = 1"));
    show({1});
    select({0});
    run(QStringLiteral("Show Relatives with same Email"));
    // Relative 1 finds itself this time, because its whole field is now the single address
    // searched for. Used as a LIKE pattern, "A%" would also have brought in 2, 4 and 6, whose
    // fields begin with "ann".
    EXPECT_EQ(tags(), ids({1, 7}));
}

// A field of blanks and a separator holds no address once it is split and trimmed, so row 0 has to
// end like row 1, which has no email at all: one message, a false result and the same rows.
TEST_F(RelativeListDisplayCommandTest, BlankEmailSaysSoAndKeepsTheList)
{
    relative(1, QStringLiteral("Blank"), QStringLiteral(" ; "));
    relative(2, QStringLiteral("Empty"), QString());
    relative(3, QStringLiteral("Other"), QString());
    show({1, 2, 3});
    for (int row : {0, 1}) {
        ui.messages.clear();
        select({row});
        app().SetPointer(App::Pointer::Wait);
        EXPECT_FALSE(run(QStringLiteral("Show Relatives with same Email")));
        EXPECT_EQ(shown(), QStringList(QStringLiteral("Email blank or missing")));
        EXPECT_EQ(tags(), ids({1, 2, 3}));
    }
    // The Wait pointer was raised by this test itself, so it is taken down here whatever the
    // command did with it.
    app().SetPointer(App::Pointer::Finger);
}

// Without the RelativeLinks table the filter's query fails. The command still counts as handled,
// and the rows must stay: a failure read as an empty result would clear the list.
TEST_F(RelativeListDisplayCommandTest, AFailedFilterQueryLeavesTheList)
{
    relative(1, QStringLiteral("One"));
    relative(2, QStringLiteral("Two"));
    show({1, 2});
    select({0});
    exec(QStringLiteral("DROP TABLE RelativeLinks"));
    EXPECT_TRUE(run(QStringLiteral("Show Relatives with Tree URLs")));
    EXPECT_EQ(tags(), ids({1, 2}));
    EXPECT_EQ(shown().size(), 1) << "the failure is reported once";
}

// --- "Delete Relatives" ---

class RelativeListDeleteCommandTest : public RelativeListCommandFixture
{
protected:
    qint64 relatives() { return count(QStringLiteral("SELECT count(*) FROM Relatives")); }
    // Segments and summaries are counted for one profile at a time, because some commands take a
    // relative away from the current profile and must leave the other profile's rows alone.
    qint64 segmentsOf(qint64 profile, qint64 rel)
    {
        return count(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = ? AND RelativeId = ?"), {profile, rel});
    }
    qint64 summariesOf(qint64 profile, qint64 rel)
    {
        return count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE ProfileId = ? AND RelativeId = ?"),
                     {profile, rel});
    }
    bool exists(qint64 rel) { return count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = ?"), {rel}) == 1; }
};

// Relative 3 is listed for Alice but also has a summary and a segment under Bob and forms a pair
// with relative 2. Deleting it has to clear Bob's segment and the pair too, although relative 2
// stays. The round answered with No comes first and must return false with all three relatives
// still there.
TEST_F(RelativeListDeleteCommandTest, DeleteSelectedRemovesThemEverywhere)
{
    for (qint64 id = 1; id <= 3; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 30);
        segment(Alice, id, 1, 30);
    }
    rtp(Bob, 3, 20);
    segment(Bob, 3, 2, 20);
    tri(3, 2, 0);
    show({1, 2, 3});
    select({0, 2});
    ui.answers = {QStringLiteral("No")};
    EXPECT_FALSE(run(QStringLiteral("Delete Selected Relatives")));
    EXPECT_EQ(relatives(), 3);

    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Delete Selected Relatives")));
    EXPECT_FALSE(exists(1));
    EXPECT_FALSE(exists(3));
    EXPECT_TRUE(exists(2));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId IN (1, 3)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 0);
    EXPECT_EQ(tags(), ids({2}));
    EXPECT_EQ(ui.messages.size(), 2) << "the two questions and nothing else";
}

TEST_F(RelativeListDeleteCommandTest, WhileSelectedRelativesGoNoOtherCommandTakesInput)
{
    for (qint64 id = 1; id <= 4; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 30);
    }
    showMain();
    show({1, 2, 3, 4});
    select({0, 1, 2});
    RelativeContainer* relativePage = main->RelativePage();
    relativePage->btnSearchSelection()->SetListIndex(0); // "Search Names"
    // Relative 4 is not among the selected rows, so it outlives the command and a search for its
    // name has something to find at any moment.
    relativePage->Search()->setText(QStringLiteral("R4"));
    // Found rows go to the Relatives list while the Relative page is not shown.
    auto found = [&] { return relativePage->RelativeList()->model()->rowCount() + page->RowCount(); };

    // Every deletion lets the window repaint, as on a large selection.
    const Yield::EveryTime yields;
    int turns = 0;
    QString status;
    bool waiting = false;
    // Once the deletions have begun (the status line painted under their caption), a call
    // posted to the loop acts between two of them; a timer would wait for their end.
    WindowPaint::PostedInsideCommand posted(main->Status(), [&] {
        ++turns;
        // The status text and the pointer are noted here and compared after run, since both
        // describe the command in progress; by its end the override cursor is gone.
        status = main->Status()->text();
        waiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // A search started here would run between two deletions.
        QTest::keyClick(relativePage->Search(), Qt::Key_Return);
    });
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Delete Selected Relatives")));

    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(status.startsWith(QLatin1String("Delete Selected Relatives"))) << status.toStdString();
    EXPECT_TRUE(waiting);
    EXPECT_EQ(tags(), ids({4})) << "the relative left, and no row found by a search";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The same key press is made again once the command is over. That it now works shows that the
    // earlier one was held off by the running command and was not simply a search without results.
    QTest::keyClick(relativePage->Search(), Qt::Key_Return);
    EXPECT_EQ(found(), 2);
}

// What reaches a reader of the list once its rows begin to go, while the command runs and
// once it has ended: its table news and its focus, in order. (The focus given back to the
// list as the command's question closes comes before.)
struct ListHeard
{
    // These members are static because hear is static and has no object to keep them in. They
    // outlive a round of the test, so each round has to reset them itself.
    static inline QPointer<QObject> list;
    static inline bool begun = false;
    struct Told
    {
        QAccessible::Event type;
        bool reset = false;
        bool duringCommand = false;
        int child = -1;
    };
    static inline QList<Told> told;

    static void hear(QAccessibleEvent* event)
    {
        if (event->object() != list || !begun)
            return;
        const bool table = event->type() == QAccessible::TableModelChanged;
        if (!table && event->type() != QAccessible::Focus)
            return;
        // Only a table change has a modelChangeType, so the cast stands behind the test of table
        // and is not reached for a focus event, whose reset stays false. Whether a command is
        // running is asked now, while the event is delivered; afterwards it could no longer be
        // told.
        told << Told{event->type(),
                     table && static_cast<QAccessibleTableModelChangeEvent*>(event)->modelChangeType() ==
                                  QAccessibleTableModelChangeEvent::ModelReset,
                     Yield::Busy::running(), event->child()};
    }
};

// With a reader listening, a list whose rows a command takes away one by one is told nothing
// while the rows go, neither row by row nor as it is painted: each telling would give the
// reader a new table and a new cell to ask about, and its questions wait for the command's
// steps. Once the command has ended it is told anew once, and the cell the user is on after
// it; whether the command yields at every row or as it comes. The table the reader then finds
// is the list's.
TEST_F(RelativeListDeleteCommandTest, AReaderHearsTheListAnewOnceTheCommandEnds)
{
    showMain();
    main->btnRelativeList_MouseUp(0, 0);
    QTableView* view = page->RelativeListBox();
    ListHeard::list = view;
    const QMetaObject::Connection going =
        QObject::connect(view->model(), &QAbstractItemModel::rowsAboutToBeRemoved, [] { ListHeard::begun = true; });
    for (const bool everyRow : {false, true}) {
        SCOPED_TRACE(everyRow ? "yielding at every row" : "yielding as it comes");
        // The second round uses the ids 101 to 112, because relatives 4 and 8 of the first round
        // are still stored and the same ids would collide with them.
        const qint64 first = everyRow ? 100 : 0;
        QVector<qint64> listed;
        for (qint64 id = first + 1; id <= first + 12; ++id) {
            relative(id, QStringLiteral("R%1").arg(id));
            rtp(Alice, id, 200 - id);
            listed << id;
        }
        show(listed);
        // Rows 3 and 7 are left out, so relatives first + 4 and first + 8 survive. The rows go in
        // three separate blocks, above, between and below the survivors, which shifts the row
        // numbers of those that stay.
        select({0, 1, 2, 4, 5, 6, 8, 9, 10, 11});
        view->setFocus();
        QApplication::processEvents();
        const ReaderEar ear;
        AccessibleControls::SetReaderSink(&ListHeard::hear);
        // Filling the list, selecting and focusing may already have been told, so the record
        // starts empty here. If begun stayed true from the first round, the second would also keep
        // the focus news that comes before its first deletion.
        ListHeard::told.clear();
        ListHeard::begun = false;
        {
            // The optional lets the yielding object exist in the second round only. The block ends
            // its life as soon as the command is over, before the events below are processed.
            std::optional<Yield::EveryTime> yields;
            if (everyRow)
                yields.emplace();
            ui.answers = {QStringLiteral("Yes")};
            ASSERT_TRUE(run(QStringLiteral("Delete Selected Relatives")));
        }
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(tags(), ids({first + 4, first + 8}));
        for (const ListHeard::Told& t : ListHeard::told)
            EXPECT_FALSE(t.duringCommand) << "told while the rows went: " << t.type;
        // Exactly two pieces of news are expected, the reset first and the focus after it. This is
        // an ASSERT because the lines below read both entries by index.
        ASSERT_EQ(ListHeard::told.size(), 2);
        EXPECT_TRUE(ListHeard::told.at(0).reset);
        EXPECT_EQ(ListHeard::told.at(1).type, QAccessible::Focus);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
        ASSERT_TRUE(face && face->tableInterface());
        ASSERT_EQ(face->tableInterface()->rowCount(), page->RowCount());
        ASSERT_TRUE(view->currentIndex().isValid());
        // A focus event names its cell by a child index, so the view's current cell is fetched
        // through the accessible table and turned into an index by the same interface before the
        // two are compared.
        QAccessibleInterface* current =
            face->tableInterface()->cellAt(view->currentIndex().row(), view->currentIndex().column());
        EXPECT_EQ(ListHeard::told.at(1).child, face->indexOfChild(current)) << "the cell the user is on";
        for (int row = 0; row < page->RowCount(); ++row) {
            QAccessibleInterface* cell = face->tableInterface()->cellAt(row, 0);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->text(QAccessible::Name), page->CellText(row, 0));
        }
    }
    // The lambda was connected without a context object, so the connection would last as long as
    // the model and go on writing to the static flag.
    QObject::disconnect(going);
}

// Delete Selected Relatives chosen by the keys from the list's menu, on every row it lists: the
// emptied list hands the keyboard on to a control of its own page with something to act on,
// never to the page tabs or the window's other controls.
TEST_F(RelativeListDeleteCommandTest, EmptyingTheListLeavesTheKeyboardOnItsPage)
{
    for (qint64 id = 1; id <= 2; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 30);
    }
    showMain();
    activate(main.get());
    main->btnRelativeList_MouseUp(0, 0);
    show({1, 2});
    QTableView* view = page->RelativeListBox();
    view->setFocus(Qt::TabFocusReason);
    // NoUpdate makes the first cell current without touching the selection, and selectAll then
    // takes every row, so the command empties the list.
    view->selectionModel()->setCurrentIndex(page->Model()->index(0, 0), QItemSelectionModel::NoUpdate);
    view->selectAll();
    QApplication::processEvents();
    // The timer has to be set before the menu key is sent: an open menu can hold that call until
    // it closes, and this callback is what works the menu.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (const QString step : {QStringLiteral("Delete Relatives"), QStringLiteral("Delete Selected Relatives")}) {
            QAction* found = nullptr;
            for (QAction* a : menu ? menu->actions() : QList<QAction*>())
                if (a->data().toString() == step)
                    found = a;
            if (!found) {
                ADD_FAILURE() << step.toStdString();
                // When a step is not found, the open popups are closed one after another;
                // otherwise the menu would go on waiting for keys that nobody presses.
                while (QWidget* w = QApplication::activePopupWidget())
                    w->close();
                return;
            }
            // The first step has a submenu, so Right opens it and it becomes the menu searched in
            // the next turn. The second step has none, so Return triggers it, and the menu is null
            // when the loop ends.
            menu->setActiveAction(found);
            QTest::keyClick(menu, found->menu() ? Qt::Key_Right : Qt::Key_Return);
            menu = found->menu();
        }
    });
    ui.answers = {QStringLiteral("Yes")};
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    // The key event goes to the window and not to the view, so it has to find its way to the
    // focused list as a real menu key does.
    QApplication::sendEvent(main->windowHandle(), &menuKey);
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    ASSERT_EQ(page->RowCount(), 0);
    EXPECT_EQ(relatives(), 0);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(page->isAncestorOf(now)) << pathOf(now).toStdString();
    // The list is a control of the page as well, so the check above would also pass if the focus
    // had stayed on the emptied list.
    EXPECT_NE(now, view);
}

// What a reader hears of a list's scroll bar, while a command runs and after it.
struct ScrollNews
{
    static inline QPointer<QObject> bar;
    static inline int during = 0;
    static inline QVector<int> after;

    static void hear(QAccessibleEvent* event)
    {
        if (event->object() != bar || event->type() != QAccessible::ValueChanged)
            return;
        // While a command runs a count is enough, since none is expected. After it the values
        // themselves are kept, so that the one reported can be compared with the place where the
        // bar stands.
        if (Yield::Busy::running())
            ++during;
        else
            after << static_cast<QAccessibleValueChangeEvent*>(event)->value().toInt();
    }
};

// Rows taken away one by one from a list scrolled to its end move its scroll bar at every
// row: a reader hears where it ended, once the command has, not each move.
TEST_F(RelativeListDeleteCommandTest, AReaderHearsWhereTheScrollBarEndedNotEachMove)
{
    showMain();
    main->btnRelativeList_MouseUp(0, 0);
    QTableView* view = page->RelativeListBox();
    QVector<qint64> listed;
    for (qint64 id = 1; id <= 80; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 200 - id);
        listed << id;
    }
    show(listed);
    QApplication::processEvents();
    QItemSelectionModel* s = view->selectionModel();
    // Rows 20 to 79 are selected, so 60 of the 80 go and 20 stay. With the view standing at its
    // end, each row removed shortens the range and pushes the bar back, which is what would make a
    // reader hear a long run of values.
    s->select(QItemSelection(page->Model()->index(20, 0), page->Model()->index(79, 0)),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setFocus();
    view->scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(view->verticalScrollBar()->value(), 0) << "the list must scroll for the test to mean anything";
    const ReaderEar ear;
    ScrollNews::bar = view->verticalScrollBar();
    ScrollNews::during = 0;
    ScrollNews::after.clear();
    AccessibleControls::SetReaderSink(&ScrollNews::hear);
    ui.answers = {QStringLiteral("Yes")};
    {
        const Yield::EveryTime yields;
        ASSERT_TRUE(run(QStringLiteral("Delete Selected Relatives")));
    }
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(page->RowCount(), 20);
    EXPECT_EQ(ScrollNews::during, 0);
    ASSERT_EQ(ScrollNews::after.size(), 1);
    EXPECT_EQ(ScrollNews::after.constFirst(), view->verticalScrollBar()->value());
}

// The comparison is strict: with a minimum of 7, a total of 6.99 goes and 7 stays, and a total of
// 0 goes too. Only the current profile's summary is looked at, so Bob's total of 1 for relative 5
// does not matter. A relative that another profile shares is not deleted; the second question
// decides whether it loses its tie to Alice.
TEST_F(RelativeListDeleteCommandTest, BelowTheImportMinimum)
{
    app().Options->ImportCMS = 7;
    relative(1, QStringLiteral("just below"));
    rtp(Alice, 1, 6.99);
    segment(Alice, 1, 1, 6.99);
    relative(2, QStringLiteral("at the minimum"));
    rtp(Alice, 2, 7);
    relative(3, QStringLiteral("zero"));
    rtp(Alice, 3, 0);
    relative(4, QStringLiteral("below, also Bob's"));
    rtp(Alice, 4, 3);
    segment(Alice, 4, 1, 3);
    rtp(Bob, 4, 50);
    segment(Bob, 4, 2, 50);
    relative(5, QStringLiteral("only Bob's"));
    rtp(Bob, 5, 1);
    show({1, 2, 3, 4, 5});
    select({1});

    // The answers are used in the order of the questions: whether to remove at all, whether to
    // take shared relatives off this profile, and whether to defragment.
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("No")};
    EXPECT_TRUE(run(QStringLiteral("Remove Relatives < Minimum cMs")));
    EXPECT_EQ(shown().at(0), QStringLiteral("Remove Relatives for this Profile with Total cMs < 7?"));
    EXPECT_EQ(shown().at(1), QStringLiteral("If the Relative record is associated with another profile, do you "
                                            "want to disassociate it with this profile?"));
    EXPECT_EQ(shown().at(2), QStringLiteral("Do you want to defrag the database?"));
    EXPECT_FALSE(exists(1));
    EXPECT_TRUE(exists(2));
    EXPECT_FALSE(exists(3));
    EXPECT_EQ(segmentsOf(Alice, 4), 1) << "left alone after No";
    EXPECT_EQ(summariesOf(Alice, 4), 1);
    EXPECT_TRUE(exists(5)) << "no summary under the current profile";

    ui.messages.clear();
    // Now the second question gets Yes. Relative 4 has a total of 3 under Alice and 50 under Bob:
    // Alice's segment and summary go, while the record and Bob's rows stay.
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("No")};
    show({2, 4, 5});
    select({0});
    EXPECT_TRUE(run(QStringLiteral("Remove Relatives < Minimum cMs")));
    EXPECT_TRUE(exists(4));
    EXPECT_EQ(segmentsOf(Alice, 4), 0);
    EXPECT_EQ(summariesOf(Alice, 4), 0);
    EXPECT_EQ(segmentsOf(Bob, 4), 1);
    EXPECT_EQ(summariesOf(Bob, 4), 1);
    EXPECT_TRUE(exists(2));
    EXPECT_TRUE(exists(5));
}

// Each relative stands for one outcome. Without segments under any profile it is deleted; with
// segments only under another profile it just loses its summary for Alice; an archived one is
// spared although it has no segments; one with a segment under Alice is left alone.
TEST_F(RelativeListDeleteCommandTest, WithoutChromosomeData)
{
    relative(1, QStringLiteral("no segments"));
    rtp(Alice, 1, 0);
    relative(2, QStringLiteral("archived, no segments"), {}, 5);
    rtp(Alice, 2, 0);
    relative(3, QStringLiteral("segments under Bob only"));
    rtp(Alice, 3, 0);
    rtp(Bob, 3, 20);
    segment(Bob, 3, 1, 20);
    relative(4, QStringLiteral("segments under Alice"));
    rtp(Alice, 4, 20);
    segment(Alice, 4, 1, 20);
    show({1, 2, 3, 4});
    select({3});
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    EXPECT_TRUE(run(QStringLiteral("Delete Relatives without Chromosome Data")));
    EXPECT_FALSE(exists(1));
    EXPECT_TRUE(exists(2));
    EXPECT_TRUE(exists(3));
    EXPECT_EQ(summariesOf(Alice, 3), 0);
    EXPECT_EQ(summariesOf(Bob, 3), 1);
    EXPECT_TRUE(exists(4));
    EXPECT_EQ(summariesOf(Alice, 4), 1);
    ASSERT_EQ(shown().size(), 3);
    // The deletion counted is relative 1 and the association removed is relative 3. The archived
    // relative 2 appears in neither number.
    EXPECT_EQ(shown().at(1), QStringLiteral("Deleted 1 Relatives and removed profile association for 1 Relatives"));
    EXPECT_EQ(shown().at(2), QStringLiteral("Do you want to defrag the database?"));

    // Nothing qualifies: the message with two zeros, and the defragmentation offered.
    ui.messages.clear();
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    show({2, 4});
    select({0});
    EXPECT_TRUE(run(QStringLiteral("Delete Relatives without Chromosome Data")));
    ASSERT_EQ(shown().size(), 3);
    EXPECT_EQ(shown().at(1), QStringLiteral("Deleted 0 Relatives and removed profile association for 0 Relatives"));

    // The reload left the page's own (empty) list; No changes nothing.
    EXPECT_EQ(page->RowCount(), 0);
    show({2, 4});
    select({0});
    ui.messages.clear();
    ui.answers = {QStringLiteral("No")};
    EXPECT_FALSE(run(QStringLiteral("Delete Relatives without Chromosome Data")));
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(tags(), ids({2, 4}));
}

// With the Matches table gone, the command cannot learn who has segments. If the failure were
// taken to mean that nobody has any, both relatives would be deleted, so the count has to be zero
// and both must stay.
TEST_F(RelativeListDeleteCommandTest, AnUnreadableSegmentTableDeletesNobody)
{
    relative(1, QStringLiteral("no segments"));
    rtp(Alice, 1, 0);
    relative(2, QStringLiteral("no segments either"));
    rtp(Alice, 2, 0);
    show({1, 2});
    select({0});
    exec(QStringLiteral("DROP TABLE Matches"));
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    EXPECT_TRUE(run(QStringLiteral("Delete Relatives without Chromosome Data")));
    EXPECT_TRUE(exists(1));
    EXPECT_TRUE(exists(2));
    EXPECT_EQ(summariesOf(Alice, 1), 1);
    EXPECT_TRUE(shown().contains(QStringLiteral("Deleted 0 Relatives and removed profile association for 0 Relatives")));
}

// --- "Mark Side/Group" ---

class RelativeListMarkCommandTest : public RelativeListCommandFixture
{
protected:
    // A side belongs to a profile and a relative together, so it is read for profile 1, which is
    // Alice. A family group is stored with the relative itself and has one value whatever the
    // profile.
    QString side(qint64 rel)
    {
        return scalar(QStringLiteral("SELECT Side FROM RelativeToProfile WHERE ProfileId = 1 AND RelativeId = ?"), {rel});
    }
    QString group(qint64 rel) { return scalar(QStringLiteral("SELECT FamilyGroup FROM Relatives WHERE Id = ?"), {rel}); }
};

TEST_F(RelativeListMarkCommandTest, SideValuesFromTheCurrentProfilesSegments)
{
    relative(1, QStringLiteral("M then P"));
    rtp(Alice, 1, 20, QStringLiteral("M"));
    segment(Alice, 1, 2, 10, QStringLiteral("p"));
    segment(Alice, 1, 1, 10, QStringLiteral("M"));
    segment(Bob, 1, 3, 10, QStringLiteral("I"));
    relative(2, QStringLiteral("only Bob's segments"));
    rtp(Alice, 2, 20, QStringLiteral("M"));
    segment(Bob, 2, 1, 10, QStringLiteral("M"));
    relative(3, QStringLiteral("no segments"));
    rtp(Alice, 3, 20, QStringLiteral("P"));
    show({1, 2, 3});
    select({2});
    ui.answers = {QStringLiteral("No")};
    EXPECT_FALSE(run(QStringLiteral("Set the Side Values")));
    EXPECT_EQ(side(1), QStringLiteral("M"));

    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Set the Side Values")));
    EXPECT_EQ(side(1), QStringLiteral("B"));
    // Column 1 of the list shows the side and column 2 the family group. The command has to change
    // the shown cell together with the stored row, or the two would differ until the list is
    // filled again.
    EXPECT_EQ(page->CellText(0, 1), QStringLiteral("B"));
    EXPECT_EQ(side(2), QStringLiteral("?"));
    EXPECT_EQ(page->CellText(1, 1), QStringLiteral("?"));
    EXPECT_EQ(side(3), QStringLiteral("P")) << "no segment at all: untouched";
    EXPECT_EQ(page->CellText(2, 1), QStringLiteral("P"));
    EXPECT_FALSE(waitPointer());
}

// The topmost selected row, relative 2, supplies both values, and the other selected rows take
// them over. Relative 1 is not selected and keeps its old group. Relative 4 has no summary row
// that could hold a side, so only its group is stored.
TEST_F(RelativeListMarkCommandTest, GroupOfTheChosenRowForEverySelectedRow)
{
    for (qint64 id = 1; id <= 3; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 20, id == 2 ? QStringLiteral("MGF") : QString());
    }
    exec(QStringLiteral("UPDATE Relatives SET FamilyGroup = 'Smith-Jones' WHERE Id = 2"));
    exec(QStringLiteral("UPDATE Relatives SET FamilyGroup = 'Old' WHERE Id IN (1, 3)"));
    relative(4, QStringLiteral("no summary"));
    show({1, 2, 3, 4});
    select({1, 2, 3});
    ui.answers = {QStringLiteral("Yes")};
    app().SetPointer(App::Pointer::Wait);
    EXPECT_FALSE(run(QStringLiteral("Mark Family Group for Selected Relatives"))) << "reported as not handled";
    EXPECT_FALSE(waitPointer());
    EXPECT_EQ(shown().first(), QStringLiteral("Set Family Group to Smith-Jones and Side to MGF?"));
    for (qint64 id : {2, 3}) {
        EXPECT_EQ(side(id), QStringLiteral("MGF"));
        EXPECT_EQ(group(id), QStringLiteral("Smith-Jones"));
    }
    EXPECT_EQ(group(1), QStringLiteral("Old"));
    EXPECT_EQ(group(4), QStringLiteral("Smith-Jones"));
    EXPECT_EQ(page->CellText(3, 1), QStringLiteral("MGF")) << "shown though not stored";
    EXPECT_EQ(page->CellText(2, 2), QStringLiteral("Smith-Jones"));

    // An empty group cell empties the group.
    page->Model()->SetCellText(0, 2, QString());
    // The source is the shown cell and not the table: relative 1 still has "Old" stored when its
    // cell is emptied, and both selected relatives end without a group. It was given no side
    // either, so relative 3 goes from MGF to ?.
    select({0, 2});
    ui.answers = {QStringLiteral("Yes")};
    run(QStringLiteral("Mark Family Group for Selected Relatives"));
    EXPECT_EQ(group(1), QString());
    EXPECT_EQ(group(3), QString());
    EXPECT_EQ(side(3), QStringLiteral("?"));
}

// The first segment that has a group decides both values. For relative 1 the segment on chromosome
// 1 has a side but no group and is passed over; the one on chromosome 2 supplies First-Group and,
// having no side, ?; the M on chromosome 3 is not used. Relative 2 is grouped only under Bob, so
// nothing of it changes.
TEST_F(RelativeListMarkCommandTest, GroupFromTheFirstGroupedSegment)
{
    relative(1, QStringLiteral("grouped"));
    rtp(Alice, 1, 20, QStringLiteral("M"));
    segment(Alice, 1, 1, 10, QStringLiteral("P"), QString());
    segment(Alice, 1, 2, 10, QString(), QStringLiteral("First-Group"));
    segment(Alice, 1, 3, 10, QStringLiteral("M"), QStringLiteral("Second-Group"));
    relative(2, QStringLiteral("no grouped segment"));
    rtp(Alice, 2, 20, QStringLiteral("M"));
    segment(Alice, 2, 1, 10, QStringLiteral("P"), QString());
    segment(Bob, 2, 1, 10, QStringLiteral("P"), QStringLiteral("Bob-Group"));
    show({1, 2});
    select({0, 1});
    ui.answers = {QStringLiteral("Yes")};
    EXPECT_FALSE(run(QStringLiteral("Mark Family Group from DNA Segments")));
    EXPECT_EQ(side(1), QStringLiteral("?"));
    EXPECT_EQ(group(1), QStringLiteral("First-Group"));
    EXPECT_EQ(page->CellText(0, 2), QStringLiteral("First-Group"));
    EXPECT_EQ(side(2), QStringLiteral("M"));
    EXPECT_EQ(group(2), QString());
}

// The marking commands yield between relatives, as on a large list. The user who chooses
// Bob in the profile popup meanwhile changes nothing: the choice is dropped, every listed
// relative is marked for Alice, and nothing is written for Bob, whose rows the same
// relatives have.
TEST_F(RelativeListMarkCommandTest, AProfileChosenWhileMarkingWritesNothingForIt)
{
    const auto bobsSide = [this](qint64 rel) {
        return scalar(QStringLiteral("SELECT Side FROM RelativeToProfile WHERE ProfileId = 2 AND RelativeId = ?"),
                      {rel});
    };
    for (qint64 id = 1; id <= 3; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 20, QStringLiteral("P"));
        rtp(Bob, id, 20, QStringLiteral("M"));
        segment(Alice, id, 1, 10, QStringLiteral("P"), QStringLiteral("Smith"));
        segment(Bob, id, 2, 10, QStringLiteral("M"), QStringLiteral("Jones"));
    }
    exec(QStringLiteral("UPDATE Relatives SET FamilyGroup = 'Smith' WHERE Id = 1"));
    showMain();
    main->btnRelativeList_MouseUp(0, 0);
    for (const char* command : {"Set the Side Values", "Mark Family Group for Selected Relatives",
                                "Mark Family Group from DNA Segments"}) {
        SCOPED_TRACE(command);
        exec(QStringLiteral("UPDATE RelativeToProfile SET Side = CASE ProfileId WHEN 1 THEN 'I' ELSE 'M' END"));
        show({1, 2, 3});
        // The chosen row's side and group are those to set for the others.
        page->Model()->SetCellText(0, 1, QStringLiteral("P"));
        select({0, 1, 2});
        UiDialogsThen asking(&ui);
        asking.answers = {QStringLiteral("Yes")};
        // A turn after the question has gone, as the loop runs.
        asking.afterAnswer = [this] {
            ReaderCall::post([this] { QueuedInput::type(main->myProfile(), Qt::Key_Down, QString()); });
        };
        // Yielding every time gives the posted key its turn inside the command. With three
        // relatives the work might otherwise be over before the loop runs, and the key would
        // arrive too late to test anything.
        const Yield::EveryTime yields;
        run(QString::fromLatin1(command));

        ASSERT_TRUE(main->CurrentProfile);
        EXPECT_EQ(main->CurrentProfile->Id, Alice);
        // The popup is checked beside the profile, because a dropped choice must not leave Bob's
        // name showing above Alice's list.
        EXPECT_EQ(main->myProfile()->ListIndex(), 0);
        for (qint64 id = 1; id <= 3; ++id) {
            EXPECT_EQ(side(id), QStringLiteral("P")) << id;
            EXPECT_EQ(bobsSide(id), QStringLiteral("M")) << id;
        }
    }
}

// --- "Modify Relative Data" and "Capitalize Relative Name" ---

class RelativeListDataCommandTest : public RelativeListCommandFixture
{
};

// Both commands work on the displayed rows, not on the selection: only row 1 is selected, yet
// relative 1 changes, and relative 3, which is not listed, keeps its title and brackets. A name is
// stored with the relative and again in each of its segments, so the segments of both profiles
// have to follow: "Mrs. (Abc) Def*" becomes "Mrs. Abc Def" and then "Abc Def" in both tables.
TEST_F(RelativeListDataCommandTest, NameCleanUpsOnEveryDisplayedRow)
{
    relative(1, QStringLiteral("Mrs. (Abc) Def*"));
    segment(Alice, 1, 1, 10);
    segment(Bob, 1, 2, 10);
    relative(2, QStringLiteral("Dr. Mrs. Ghi"));
    relative(3, QStringLiteral("Mr. <not listed>"));
    show({1, 2});
    select({1});
    EXPECT_TRUE(run(QStringLiteral("Remove * and () from Relative Names")));
    EXPECT_EQ(name(1), QStringLiteral("Mrs. Abc Def"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Relative_Name = 'Mrs. Abc Def'")), 2);
    EXPECT_EQ(name(2), QStringLiteral("Dr. Mrs. Ghi"));
    EXPECT_EQ(name(3), QStringLiteral("Mr. <not listed>"));
    EXPECT_TRUE(run(QStringLiteral("Remove Titles from Relative Names")));
    EXPECT_EQ(name(1), QStringLiteral("Abc Def"));
    EXPECT_EQ(name(2), QStringLiteral("Ghi"));
    EXPECT_EQ(page->CellText(1, 0), QStringLiteral("Ghi"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Relative_Name = 'Abc Def'")), 2);
    EXPECT_EQ(name(3), QStringLiteral("Mr. <not listed>"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(RelativeListDataCommandTest, ACleanUpFailureKeepsTheRelativeWhole)
{
    relative(1, QStringLiteral("Abc*"));
    relative(2, QStringLiteral("Def*"));
    segment(Alice, 2, 1, 10);
    relative(3, QStringLiteral("Ghi*"));
    // The trigger refuses only the segment update of relative 2, so its name in Relatives must be
    // put back as well. Relative 1 was finished before and keeps its new name, which shows that
    // each relative is stored as a unit of its own and not the whole command as one.
    exec(QStringLiteral("CREATE TRIGGER failTwo BEFORE UPDATE ON Matches WHEN old.RelativeId = 2 BEGIN SELECT "
                        "RAISE(ABORT, 'forced failure'); END"));
    show({1, 2, 3});
    select({0});
    EXPECT_TRUE(run(QStringLiteral("Remove * and () from Relative Names")));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("RelativeListBox/MenuAction Database Error: ")));
    EXPECT_EQ(name(1), QStringLiteral("Abc"));
    EXPECT_EQ(name(2), QStringLiteral("Def*")) << "its row and segments together or not at all";
    EXPECT_EQ(name(3), QStringLiteral("Ghi*")) << "the command ended";
}

// With both privacy settings on, the cell shows "A DEF" for the stored "ABC DEF". Capitalizing the
// shown text would store "A Def" and lose the first name for good, so the command has to start
// from the table and shorten only what it shows.
TEST_F(RelativeListDataCommandTest, CapitalizeStoresTheStoredNameNotTheShownOne)
{
    relative(1, QStringLiteral("ABC DEF"));
    segment(Alice, 1, 1, 10);
    app().Options->Privatize = true;
    app().UseInitialsLastName = true;
    show({1});
    EXPECT_EQ(page->CellText(0, 0), QStringLiteral("A DEF"));
    select({0});
    EXPECT_TRUE(run(QStringLiteral("Capitalize Relative Name")));
    EXPECT_EQ(name(1), QStringLiteral("Abc Def"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Matches WHERE RelativeId = 1")), QStringLiteral("Abc Def"));
    EXPECT_EQ(page->CellText(0, 0), QStringLiteral("A Def"));
    app().Options->Privatize = false;

    // The Relative page, when it shows the relative, shows the new name too.
    exec(QStringLiteral("UPDATE Relatives SET Relative_Name = 'ghi JKL' WHERE Id = 1"));
    main->RelativePage()->RelativeId = 1;
    EXPECT_TRUE(run(QStringLiteral("Capitalize Relative Name")));
    EXPECT_EQ(main->RelativePage()->Relative_Name()->text(), QStringLiteral("Ghi Jkl"));
    app().UseInitialsLastName = false;
}

// The answer decides whether chromosome 23, the X, is counted. With No, relative 1 has 10 under
// Alice; with Yes, 10 + 5 = 15. Totals are set for the other profile too: Bob gets 8, although
// Alice is the current one and the test stores no summary for him.
TEST_F(RelativeListDataCommandTest, ComputeSharedCMsWithAndWithoutX)
{
    relative(1, QStringLiteral("One"));
    rtp(Alice, 1, 1);
    segment(Alice, 1, 1, 10);
    segment(Alice, 1, 23, 5);
    segment(Bob, 1, 2, 8);
    relative(2, QStringLiteral("Two"));
    rtp(Alice, 2, 1);
    segment(Alice, 2, 23, 4, QString(), QString(), 30);
    show({1, 2});
    select({1});
    ui.answers = {QStringLiteral("No")};
    EXPECT_TRUE(run(QStringLiteral("Compute Shared cMs")));
    const auto total = [this](qint64 profile, qint64 rel) {
        return scalar(QStringLiteral("SELECT DNA_Shared FROM RelativeToProfile WHERE ProfileId = ? AND RelativeId = ?"),
                      {profile, rel})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(total(Alice, 1), 10);
    EXPECT_DOUBLE_EQ(total(Bob, 1), 8);
    EXPECT_DOUBLE_EQ(total(Alice, 2), 1) << "only an X segment: nothing counted, nothing written";
    EXPECT_FALSE(waitPointer());

    show({1, 2});
    select({0});
    ui.answers = {QStringLiteral("Yes")};
    run(QStringLiteral("Compute Shared cMs"));
    EXPECT_DOUBLE_EQ(total(Alice, 1), 15);
    EXPECT_DOUBLE_EQ(total(Alice, 2), 4);
}

// Three rows are selected, in the order 1, 2, 0, but only the topmost, relative 1, is taken off
// the profile. Its segments and summary under Alice go while its record stays, and Alice keeps two
// summaries, those of relatives 2 and 3.
TEST_F(RelativeListDataCommandTest, RemoveProfileAssociationOfTheFirstSelectedOnly)
{
    for (qint64 id = 1; id <= 3; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        rtp(Alice, id, 20);
        segment(Alice, id, 1, 20);
    }
    rtp(Bob, 2, 30);
    segment(Bob, 2, 2, 30);
    show({1, 2, 3});
    select({1, 2, 0});
    EXPECT_TRUE(run(QStringLiteral("Remove Relative to Profile Association")));
    EXPECT_EQ(tags(), ids({2, 3}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = 1 AND RelativeId = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE ProfileId = 1 AND RelativeId = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE ProfileId = 1")), 2);
}

// The command covers each displayed relative, selected or not, and the lock flag on relative 2
// does not hold its tree back. Relative 3 is not listed and keeps its two entries out of the six
// stored.
TEST_F(RelativeListDataCommandTest, RemoveAhnentafelsOfTheDisplayedRelatives)
{
    for (qint64 id = 1; id <= 3; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Root'), (?, 2, 'Dad')"),
             {id, id});
    }
    exec(QStringLiteral("UPDATE Relatives SET Ahnentafel_is_Locked = 1 WHERE Id = 2"));
    show({1, 2});
    select({0});
    ui.answers = {QStringLiteral("No")};
    EXPECT_FALSE(run(QStringLiteral("Remove Ahnentafel for Displayed Relatives")));
    EXPECT_EQ(shown().size(), 1) << "no defragmentation question after No";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel")), 6);

    ui.messages.clear();
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    EXPECT_TRUE(run(QStringLiteral("Remove Ahnentafel for Displayed Relatives")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId IN (1, 2)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = 3")), 2);
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown().at(1), QStringLiteral("Do you want to defrag the database?"));
    EXPECT_EQ(tags(), ids({1, 2}));

    // A relative whose tree cannot be deleted is reported; the others still go.
    for (qint64 id : {1, 2})
        exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Root')"), {id});
    exec(QStringLiteral("CREATE TRIGGER keepTwo BEFORE DELETE ON Ahnentafel WHEN old.RelativeId = 2 BEGIN SELECT "
                        "RAISE(ABORT, 'forced failure'); END"));
    ui.messages.clear();
    ui.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    EXPECT_TRUE(run(QStringLiteral("Remove Ahnentafel for Displayed Relatives")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = 2")), 1);
    // The three messages are the question, the failure for relative 2 and the defragmentation
    // question. Unlike the name clean-ups, which end at the first failure, this command carries on
    // to its end.
    ASSERT_EQ(shown().size(), 3);
    EXPECT_TRUE(shown().at(1).contains(QStringLiteral("forced failure")));
}

} // namespace

// --- "Merge Relatives" and "Analysis Tools" ---

class RelativeListMergeCommandTest : public RelativeListCommandFixture
{
protected:
    // Reads the ids that the Relative page's list keeps as row tags, in the order shown, so that a
    // test can compare both the rows handed over and their order.
    QVector<qint64> relativePageList()
    {
        QVector<qint64> out;
        const QAbstractItemModel* m = main->RelativePage()->RelativeList()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data(Globals::RowTagRole).toLongLong();
        return out;
    }
};

TEST_F(RelativeListMergeCommandTest, MergeSelectedHandsTheSelectedRowsToTheRelativePage)
{
    for (qint64 id = 1; id <= 5; ++id)
        relative(id, QStringLiteral("R%1").arg(id));
    show({5, 1, 2, 3, 4});
    // Rows 1, 3 and 4 selected (in another order); relative 3 has gone meanwhile.
    select({4, 1, 3});
    exec(QStringLiteral("DELETE FROM Relatives WHERE Id = 3"));
    EXPECT_TRUE(run(QStringLiteral("Merge Selected Relatives")));
    // Row 1, relative 1, is the topmost of the selected rows and is the one opened, although row 4
    // was picked first. The rows handed over follow the list's order as well, and relative 3, no
    // longer stored, is left out without a message.
    EXPECT_EQ(main->RelativePage()->RelativeId, 1);
    EXPECT_EQ(page->SelectedRelative, 1);
    EXPECT_EQ(main->myPagePanel()->Value(), 3);
    EXPECT_EQ(relativePageList(), ids({1, 4}));
    EXPECT_EQ(tags(), ids({5, 1, 2, 3, 4})) << "the Relatives list stays";
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The command chooses an entry in the Relative page's own popup, and this page's list stays as it
// is. The rows are selected as 1, 0 and still relative 1 is opened, so position counts and not the
// order of picking; with row 1 alone selected, relative 2 is opened.
TEST_F(RelativeListMergeCommandTest, IdenticalNamesOpenTheTopmostSelectedRelative)
{
    relative(1, QStringLiteral("Same"));
    relative(2, QStringLiteral("Same"));
    show({1, 2});
    select({1, 0});
    EXPECT_TRUE(run(QStringLiteral("Merge Relatives of Identical Names")));
    EXPECT_EQ(main->RelativePage()->ShowRelativeList()->currentText(), QStringLiteral("Relatives with Identical Names"));
    EXPECT_EQ(main->RelativePage()->RelativeId, 1);
    EXPECT_EQ(main->myPagePanel()->Value(), 3);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(tags(), ids({1, 2}));

    select({1});
    EXPECT_TRUE(run(QStringLiteral("Merge Relatives of Identical Emails")));
    EXPECT_EQ(main->RelativePage()->ShowRelativeList()->currentText(), QStringLiteral("Relatives with Identical Emails"));
    EXPECT_EQ(main->RelativePage()->RelativeId, 2);
}

class RelativeListAnalysisCommandTest : public RelativeListCommandFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because the helpers called below work on what the
        // fixture prepares there.
        RelativeListCommandFixture::SetUp();
        for (qint64 id = 1; id <= 6; ++id) {
            relative(id, QStringLiteral("R%1").arg(id));
            rtp(Alice, id, 100 - id);
        }
        // 1 is ICW with 2, 3 and 4; 2 with 3; 5 with 6 only.
        tri(1, 2, 0);
        // Relative 1 stands second in this pair and first in the others, so its partners are found
        // in full only when both places of a pair are searched.
        tri(3, 1, 4);
        tri(1, 4, 0);
        tri(2, 3, 0);
        tri(5, 6, 0);
    }
};

// The first step joins relative 1 with its partners 2, 3 and 4 and keeps those that are listed: 1,
// 2 and 3. Relatives 5 and 6 drop out, since they pair only with each other. MutualrIds holds the
// relatives stepped on so far, in order, and the next step builds on it.
TEST_F(RelativeListAnalysisCommandTest, MutualStepsNarrowTheListedRelatives)
{
    show({1, 2, 3, 5, 6});
    select({0});
    EXPECT_TRUE(run(QStringLiteral("Show Mutually ICW for Selected")));
    EXPECT_TRUE(page->MutuallyICW);
    // Listed and in common with 1 (4 was not listed); 1 itself included.
    QVector<qint64> listed = tags();
    // The command may list its rows in an order of its own, so the ids are sorted before they are
    // compared, and later rows are looked up by FindRow instead of by a fixed number.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, ids({1, 2, 3}));
    EXPECT_EQ(page->MutualrIds, ids({1}));
    EXPECT_EQ(page->CellText(page->FindRow(1), 15), QStringLiteral("0"));

    // A second step on 2: in common with both.
    select({page->FindRow(2)});
    // Relative 2 pairs with 1 and 3, so together with itself all three listed relatives pass again
    // and only the chain grows, from 1 to 1, 2.
    run(QStringLiteral("Show Mutually ICW for Selected"));
    listed = tags();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, ids({1, 2, 3}));
    EXPECT_EQ(page->MutualrIds, ids({1, 2}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The only partner of relative 5 is 6, which is not listed, so the step would leave relative 5
// alone with itself. The command then names it in a message and keeps the list, but still counts
// as handled and still sets the status line.
TEST_F(RelativeListAnalysisCommandTest, AStepThatLeavesOneRelativeChangesNothing)
{
    show({1, 2, 5});
    select({2});
    EXPECT_TRUE(run(QStringLiteral("Show Mutually ICW for Selected")));
    EXPECT_EQ(shown(), QStringList(QStringLiteral("R5 is not ICW with others listed")));
    EXPECT_EQ(tags(), ids({1, 2, 5}));
    EXPECT_TRUE(page->MutualrIds.isEmpty()) << "only a step that succeeds counts its relative";
    EXPECT_EQ(main->Status()->text(), QStringLiteral("Relatives in common with R5"));
}

// Rows 0 and 1 are both selected, but the report is about the topmost, R1, and comes as one
// message. R2 has to be named in it on account of the pair stored with 150. The list itself is not
// filtered.
TEST_F(RelativeListAnalysisCommandTest, TopRelationshipsNameTheCloseTriangulatedPartners)
{
    tri(1, 2, 5, 150);
    tri(3, 1, 6, 80);
    show({1, 2, 3});
    select({0, 1});
    EXPECT_TRUE(run(QStringLiteral("Show Relative's Top Relationships")));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("R1's Top DNA Relationships")));
    EXPECT_TRUE(shown().first().contains(QStringLiteral("R2")));
    EXPECT_EQ(tags(), ids({1, 2, 3}));
}

namespace {

// The command works on the displayed relatives: row 1 is selected, yet relative 1 is rewritten.
// Relative 2 has no tree, and its old values must stay instead of being emptied; relative 3 has a
// tree but is not listed.
TEST_F(RelativeListDataCommandTest, RelativeListsFromTheDisplayedRelativesTrees)
{
    for (qint64 id = 1; id <= 3; ++id) {
        relative(id, QStringLiteral("R%1").arg(id));
        exec(QStringLiteral("UPDATE Relatives SET Surname_List = 'Old', Ancestor_List = 'Old', Family_Locations = "
                            "'Old' WHERE Id = ?"),
             {id});
    }
    // 1 and 3 have a tree; 2 has none; 3 is not listed.
    for (qint64 id : {1, 3})
        exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, BirthPlace, "
                            "DeathPlace) VALUES (?, 2, 'John Smith', ' Smith ', 1850, 'Kent', 'Ohio')"),
             {id});
    show({1, 2});
    select({1});
    ui.answers = {QStringLiteral("No")};
    EXPECT_FALSE(run(QStringLiteral("Set Relative Lists to Ahnentafel Values")));
    // Reads the three columns as one text. In SQL a joined text is null as soon as one part is
    // null, so a column set to null would not pass for the expected values.
    const auto lists = [this](qint64 id) {
        return scalar(QStringLiteral("SELECT Surname_List || '|' || Ancestor_List || '|' || Family_Locations FROM "
                                     "Relatives WHERE Id = ?"),
                      {id});
    };
    EXPECT_EQ(lists(1), QStringLiteral("Old|Old|Old"));

    ui.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(run(QStringLiteral("Set Relative Lists to Ahnentafel Values")));
    // The surname " Smith " is trimmed. "John Smith" with 1850 turns into surname, first name and
    // birth year, with two blanks before the "b.", and the places of birth and death are joined by
    // a colon.
    EXPECT_EQ(lists(1), QStringLiteral("Smith|Smith, John  b. 1850|Kent:Ohio"));
    EXPECT_EQ(lists(2), QStringLiteral("Old|Old|Old"));
    EXPECT_EQ(lists(3), QStringLiteral("Old|Old|Old"));
    EXPECT_FALSE(waitPointer());
}

} // namespace

namespace {

// Asks SQLite for the plan of each filter's query and gathers the steps that read through a whole
// table. One such step would cost little with a single relative but grow with the stored data, so
// the plan is tested and not the running time.
TEST_F(RelativeListDisplayCommandTest, EachFilterIsOneIndexedQuery)
{
    relative(1, QStringLiteral("R1"));
    show({1});
    // The filter queries read the listed ids from where this call puts them, so it has to succeed
    // before the plans are asked for.
    ASSERT_TRUE(page->WriteListedIds());
    for (const QString& command : RelativeListContainer::MenuCommandTexts()) {
        // An empty text means that the command does not filter by such a query, and it is passed
        // over. Show Recent Relative Adds is one of these, as the last check confirms.
        const QString query = RelativeListContainer::DisplayFilterQuery(command);
        if (query.isEmpty())
            continue;
        // Only some of the queries have a placeholder for the current profile, so a value is bound
        // just where a question mark stands in the text.
        const QueryResult plan = app().Query(QStringLiteral("EXPLAIN QUERY PLAN ") + query,
                                             query.contains(QLatin1Char('?')) ? QVariantList{Alice} : QVariantList{});
        ASSERT_FALSE(plan.failed()) << command.toStdString();
        QStringList scans;
        for (; plan.rows && !plan.rows->eof(); plan.rows->next()) {
            const QString detail = plan.rows->text(QStringLiteral("detail"));
            // Only the listed ids themselves are read through; every lookup is indexed.
            if (detail.startsWith(QLatin1String("SCAN")) && !detail.startsWith(QLatin1String("SCAN l")))
                scans << detail;
        }
        EXPECT_TRUE(scans.isEmpty()) << command.toStdString() << ": " << scans.join(QLatin1Char(';')).toStdString();
    }
    EXPECT_TRUE(RelativeListContainer::DisplayFilterQuery(QStringLiteral("Show Recent Relative Adds")).isEmpty());
}

} // namespace
