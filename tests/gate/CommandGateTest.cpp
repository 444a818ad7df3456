// One command at a time: while a command runs no other starts, by whatever route it is
// started, and what a command's loop paints never waits for the connection.
#include "ui/UiTestSupport.h"
#include "ui/WindowPaint.h"

#include "app/Database.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "shared/ListGrid.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/MainMenuBar.h"
#include "ui/PagePanel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

QAction* fileCommand(const char* name)
{
    for (QAction* a : MainMenuBar::Shared()->FileMenu()->actions())
        if (a->data().toString() == QLatin1String(name))
            return a;
    ADD_FAILURE() << "no File command " << name;
    return nullptr;
}

// What a screen reader's "activate" does: the press action of the control's accessible
// interface, or of the menu item's under its menu.
void pressAccessible(QAccessibleInterface* iface)
{
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

QAccessibleInterface* menuItem(QMenu* menu, const QString& name)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; iface && i < iface->childCount(); ++i)
        if (QAccessibleInterface* item = iface->child(i); item && item->text(QAccessible::Name) == name)
            return item;
    ADD_FAILURE() << "no menu item " << name.toStdString();
    return nullptr;
}

class CommandGateTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        showMain();
        main->SetProfile(1);
    }

    // Relatives with grouped segments on chromosome 1 and map segments of their groups, so
    // both segment pages draw group colours; enough rows that reading them reports.
    void fill(int relatives)
    {
        exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Maternal_MRCA, Paternal_MRCA) "
                            "VALUES ('Smith-Jones', '#102030', '', '', ''), ('Brown-Green', '#405060', '', '', '')"));
        for (int r = 0; r < relatives; ++r) {
            const qint64 id = 100 + r;
            exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (?, ?, 5)"),
                 {id, QStringLiteral("Kin %1").arg(r)});
            exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (1, ?)"), {id});
            exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Match_Source, Grp, Side, "
                                "Chr, Start_Point, End_Point, cMs, SNPs) VALUES (1, ?, ?, 1, ?, ?, 1, ?, ?, 12, 900)"),
                 {id, QStringLiteral("Kin %1").arg(r), r % 2 ? QStringLiteral("Smith-Jones") : QStringLiteral("Brown-Green"),
                  r % 2 ? QStringLiteral("P") : QStringLiteral("M"), 1.0 + r % 50, 20.0 + r % 50});
        }
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, "
                            "End_Point, Side, isConfirmed, IsStatic, Description) VALUES (1, 'Smith-Jones', 3, 0, 1, 50, "
                            "60, 'P', 0, 1, 'stored')"));
    }

    void showPage(int page)
    {
        main->myPagePanel()->SetValue(page);
        QApplication::processEvents();
        if (page == Main::MatchIndex)
            main->MatchPage()->btnChr()->SetListIndex(0);
        QApplication::processEvents();
    }

    DatabaseCleanup* cleanup() const { return main->OptionsPage()->DatabaseCleanupPage(); }

    // A modal question of two fields, the keyboard moved from the first to the second by Tab:
    // the second's selected text once the loop has turned, none where the question or the key
    // went wrong. `whileUp` runs with the question up, given the second field.
    std::optional<QString> tabInAQuestion(const std::function<void(QLineEdit*)>& whileUp = {})
    {
        QDialog asked(main.get());
        asked.setModal(true);
        auto* first = new QLineEdit(QStringLiteral("Smith"), &asked);
        auto* second = new QLineEdit(QStringLiteral("Jones"), &asked);
        second->move(0, 40);
        asked.show();
        asked.activateWindow();
        QApplication::processEvents();
        if (QApplication::activeModalWidget() != &asked) {
            ADD_FAILURE() << "the question is not the modal window";
            return std::nullopt;
        }
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        if (QApplication::focusWidget() != second) {
            ADD_FAILURE() << "Tab did not reach the second field";
            return std::nullopt;
        }
        if (whileUp)
            whileUp(second);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QString selected = second->selectedText();
        asked.close();
        return selected;
    }
};

// The routine deletes every relative while another command is started from a call posted
// to its loop, as the accessibility bridge delivers a reader's action: the other command is
// refused (it asks nothing and changes nothing) or waits for the routine's end, and the
// routine ends whole on the database it began on.
TEST_F(CommandGateTest, NoCommandStartsWhileOneRunsWhateverStartsIt)
{
    const struct
    {
        const char* route;
        std::function<void()> start;
    } routes[] = {
        {"a menu item", [] { fileCommand("BackupDatabase")->trigger(); }},
        {"a menu item's accessible action",
         [] { pressAccessible(menuItem(MainMenuBar::Shared()->FileMenu(), QStringLiteral("Open Database"))); }},
        {"a page button", [this] { main->SegmentPage()->btnDeleteAll()->click(); }},
        // Qt's push button takes the press a moment later, from a timer of its own.
        {"a push button's accessible action",
         [this] {
             pressAccessible(QAccessible::queryAccessibleInterface(main->SegmentPage()->btnDeleteAll()));
             QTest::qWait(300);
         }},
        {"a button of the program's own, by its accessible action",
         [this] { pressAccessible(QAccessible::queryAccessibleInterface(main->ProfilePage()->btnDelete())); }},
    };
    showPage(Main::ProfilesIndex);
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        fill(3);
        main->ProfilePage()->Profile_Listbox()->selectRow(0);
        Database* before = app().db.get();
        // Posted once the routine has begun (its status line painted), as a reader's action
        // arrives while the user waits.
        bool inside = false;
        WindowPaint::PostedInsideCommand posted(main->Status(), [&] {
            inside = Yield::Busy::running();
            r.start();
        });
        ui.messages.clear();
        ui.answers = {QStringLiteral("Yes")};
        {
            const Yield::EveryTime reports;
            cleanup()->RunRoutine(8);
        }
        QApplication::processEvents();

        EXPECT_TRUE(inside) << "the call came inside the routine's loop";
        EXPECT_TRUE(ui.fileRequests.isEmpty());
        EXPECT_EQ(ui.texts().size(), 2) << ui.texts().join(u'|').toStdString();
        EXPECT_TRUE(ui.texts().contains(QStringLiteral("All Relative and DNA Segments data deleted.")));
        EXPECT_EQ(app().db.get(), before);
        EXPECT_TRUE(app().db->isOpen());
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id >= 100")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 1) << "the page's delete did not run";
        exec(QStringLiteral("DELETE FROM Segments"));
        exec(QStringLiteral("DELETE FROM GroupNames"));
    }
}

// The accessibility bridge's adaptor on the bus: a screen reader's action arrives as a call
// posted to it.
class Bridge : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return false; }
};

// A window asked modally, before any command runs (the file dialog a command opens first):
// a reader's action on a menu item behind it starts nothing in that window's loop, while
// the window's own controls take the reader's actions.
TEST_F(CommandGateTest, AReaderActionBehindAModalWindowStartsNothing)
{
    QDialog asked(main.get());
    asked.setModal(true);
    auto* okay = new QPushButton(QStringLiteral("Okay"), &asked);
    bool pressed = false;
    QObject::connect(okay, &QPushButton::clicked, [&] { pressed = true; });
    asked.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &asked);
    Bridge bridge;
    QMetaObject::invokeMethod(
        &bridge,
        [&] {
            pressAccessible(menuItem(MainMenuBar::Shared()->FileMenu(), QStringLiteral("Backup Database")));
            pressAccessible(QAccessible::queryAccessibleInterface(okay));
        },
        Qt::QueuedConnection);
    // The push button takes the press a moment later, from a timer of its own.
    QTest::qWait(300);
    EXPECT_TRUE(ui.fileRequests.isEmpty()) << "the backup asked for its file";
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(pressed);

    // An action given to a window behind it meanwhile is silenced as well.
    auto* later = new QAction(QStringLiteral("Later"), main.get());
    main->addAction(later);
    bool triggered = false;
    QObject::connect(later, &QAction::triggered, [&] { triggered = true; });
    QMetaObject::invokeMethod(&bridge, [&] { later->trigger(); }, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_FALSE(triggered);
    main->removeAction(later);
    delete later;
    asked.close();
}

// A timer of the program that falls due while a command runs fires once it has ended.
TEST_F(CommandGateTest, ATimerDueDuringACommandFiresAfterIt)
{
    fill(3);
    QTimer due;
    due.setSingleShot(true);
    due.setInterval(0);
    std::optional<bool> firedInside;
    QObject::connect(&due, &QTimer::timeout, [&] { firedInside = Yield::Busy::running(); });
    bool started = false;
    WindowPaint::StatusTexts painted(main->Status(), [&](const QString&) {
        if (started || !Yield::Busy::running())
            return;
        started = true;
        due.start();
    });
    ui.answers = {QStringLiteral("Yes")};
    {
        const Yield::EveryTime reports;
        cleanup()->RunRoutine(8);
    }
    ASSERT_TRUE(started);
    for (int i = 0; i < 10 && !firedInside; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(firedInside.has_value());
    EXPECT_FALSE(*firedInside);
}

// Work posted while a command runs is not done with every control silent: it runs once the
// command has ended, in the order posted, and what it changes is heard (a popup set, a text
// view filled and shown from its first line), whether the program posted it by `later` or
// as a call to one of its objects (a queued signal with its argument, a posted call of a
// function or of a method by name), also where the signal's sender has gone meanwhile.
TEST_F(CommandGateTest, WorkPostedDuringACommandRunsAfterItAndIsHeard)
{
    CustomPopupMenu popup(main.get());
    for (const char* side : {"Unknown", "Paternal", "Maternal"})
        popup.AddRow(QString::fromLatin1(side));
    popup.SetListIndex(0);
    QStringList heard;
    QObject::connect(&popup, &CustomPopupMenu::Change, [&] { heard << popup.currentText(); });
    QPlainTextEdit view;
    view.resize(300, 120);
    view.show();
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    QStringList ran;
    bool delivered = false;
    {
        const Yield::Busy command(QStringLiteral("Working"));
        QMetaObject::invokeMethod(
            &popup,
            [&] {
                ran << (Yield::Busy::running() ? "posted inside" : "posted");
                popup.SetListIndex(1);
            },
            Qt::QueuedConnection);
        auto* sender = new QObject;
        QObject::connect(
            sender, &QObject::objectNameChanged, &popup,
            [&](const QString& name) { ran << (Yield::Busy::running() ? name + " inside" : name); },
            Qt::QueuedConnection);
        sender->setObjectName(QStringLiteral("signalled"));
        delete sender;
        QMetaObject::invokeMethod(&popup, "Change", Qt::QueuedConnection);
        Yield::later(&popup, [&] {
            ran << (Yield::Busy::running() ? "later inside" : "later");
            popup.SetListIndex(2);
            view.setPlainText(lines.join(u'\n'));
        });
        // Posted after all of them, so all have been delivered once it runs.
        ReaderCall::post([&] { delivered = true; });
        Yield::aside([&] {
            for (int i = 0; i < 1000 && !delivered; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        EXPECT_TRUE(delivered);
        EXPECT_EQ(popup.currentText(), QStringLiteral("Unknown"));
        EXPECT_TRUE(view.toPlainText().isEmpty());
        EXPECT_TRUE(ran.isEmpty()) << ran.join(u',').toStdString();
    }
    QApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"posted", "signalled", "later"}));
    EXPECT_EQ(popup.currentText(), QStringLiteral("Maternal"));
    EXPECT_EQ(heard, (QStringList{"Paternal", "Paternal", "Maternal"}));
    QScrollBar* scroll = view.verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(view.cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("Line 1"));
}

// A window the command opened itself (its question) takes its keys as usual, and the work
// posted for it with them: Tab to a field selects the field's text, as outside a command.
TEST_F(CommandGateTest, TabInAWindowACommandOpenedSelectsTheNextFieldsText)
{
    AccessibleControls::Install();
    std::optional<QString> selected;
    {
        const Yield::Busy command(QStringLiteral("Asking"));
        selected = tabInAQuestion();
    }
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(*selected, QStringLiteral("Jones"));
}

// A window that work deferred past a command opens (an import's summary, a question a cell
// action asks) takes its work at once too, though more deferred work waits behind it: Tab
// there selects the next field's text, and work posted for the window runs while it is up.
TEST_F(CommandGateTest, WorkForAWindowThatDeferredWorkOpenedRunsWhileItIsUp)
{
    AccessibleControls::Install();
    std::optional<QString> selected;
    bool ranWhileUp = false;
    QStringList ran;
    {
        const Yield::Busy command(QStringLiteral("Importing"));
        Yield::later(main.get(), [&] {
            selected = tabInAQuestion([&](QLineEdit* field) { Yield::later(field, [&] { ranWhileUp = true; }); });
            EXPECT_TRUE(ran.isEmpty()) << "work behind the window ran while it was up";
        });
        Yield::later(main.get(), [&] { ran << QStringLiteral("behind"); });
    }
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(*selected, QStringLiteral("Jones"));
    EXPECT_TRUE(ranWhileUp);
    EXPECT_EQ(ran, QStringList{QStringLiteral("behind")});
}

// A copy reopens the database inside its command and the page shown loads again while the
// reads report (each report paints the window, the page's group colours with it): it ends,
// with the page back and filled, on every page.
TEST_F(CommandGateTest, ABackupAndARestoreEndOnEveryPage)
{
    fill(120);
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    ASSERT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});

    for (int page = 0; page < Main::PageCount; ++page) {
        for (const char* command : {"Backup", "Restore"}) {
            SCOPED_TRACE(std::string(command) + " on page " + std::to_string(page));
            showPage(page);
            const bool restore = command == std::string("Restore");
            ui.messages.clear();
            ui.files = {restore ? backup : dataFile(QStringLiteral("Second_Backup.sqlite"))};
            {
                const Yield::EveryTime reports;
                if (restore)
                    main->_RestoreDatabase_Action();
                else
                    main->_BackupDatabase_Action();
            }
            QApplication::processEvents();
            EXPECT_EQ(ui.texts(), QStringList{restore ? "Database restored" : "Family.sqlite backed up"});
            EXPECT_EQ(main->myPagePanel()->Value(), page);
            EXPECT_EQ(status(), App::NoticeText());
            if (page == Main::MatchIndex)
                EXPECT_GT(main->MatchPage()->MatchListBox()->RowCount(), 0);
            else if (page == Main::SegmentsIndex)
                EXPECT_GT(main->SegmentPage()->GroupListBox()->RowCount(), 1);
        }
    }
}

// A paint of either segment page while a step is inside a statement of the connection (it
// holds the connection's own lock) draws from what is already read and returns at once.
TEST_F(CommandGateTest, APaintOfEitherSegmentPageDuringAStepWaitsForNothing)
{
    fill(20);
    for (int page : {int(Main::MatchIndex), int(Main::SegmentsIndex)}) {
        SCOPED_TRACE(page == Main::MatchIndex ? "Chromosomes" : "Segment Map");
        showPage(page);
        QWidget* shown = page == Main::MatchIndex ? static_cast<QWidget*>(main->MatchPage()) : main->SegmentPage();
        // Written since the colours were read: the cache is stale.
        exec(QStringLiteral("UPDATE GroupNames SET ColorMe = '#708090'"));

        std::mutex lock;
        std::condition_variable changed;
        bool held = false, painted = false, released = false, paintedWhileHeld = false;
        sqlite3* handle = app().db->handle();
        // A reader's call, which the loop answers while the step runs.
        ReaderCall::post([&] {
            {
                std::unique_lock wait(lock);
                changed.wait(wait, [&] { return held; });
            }
            shown->grab();
            const std::lock_guard done(lock);
            paintedWhileHeld = !released;
            painted = true;
            changed.notify_all();
        });
        {
            const Yield::Busy command(QStringLiteral("Holding the connection"));
            Yield::aside([&] {
                sqlite3_mutex_enter(sqlite3_db_mutex(handle));
                std::unique_lock wait(lock);
                held = true;
                changed.notify_all();
                // Bounded, so a paint that waits for the connection fails the test rather
                // than hanging it.
                changed.wait_for(wait, std::chrono::seconds(10), [&] { return painted; });
                released = true;
                wait.unlock();
                sqlite3_mutex_leave(sqlite3_db_mutex(handle));
            });
        }
        QApplication::processEvents();
        EXPECT_TRUE(painted);
        EXPECT_TRUE(paintedWhileHeld);
    }
}

} // namespace
