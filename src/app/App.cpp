#include "app/App.h"

#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "app/TemporaryCopy.h"
#include "platform/ElidingStyle.h"
#include "platform/ProgramPalette.h"
#include "rules/Groups.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "gate/Yield.h"
#include "gate/YieldHost.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStyle>
#include <QThread>

#include <exception>

namespace {

App* g_app = nullptr;

// The key every database file of the program has been encrypted under so far.
constexpr char kBuiltInDatabaseKey[] = "KLN#2020r";

} // namespace

App& app()
{
    Q_ASSERT(g_app);
    return *g_app;
}

App::App(int& argc, char** argv) : QApplication(argc, argv)
{
    g_app = this;
    setApplicationName(QStringLiteral("Kinloom"));
    setOrganizationName(QStringLiteral("Kinloom"));
    setApplicationVersion(VersionString());
    setStyle(new ElidingStyle(style()->name()));
    ProgramPalette::apply();
    connect(this, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { IsAppActive = s == Qt::ApplicationActive; });
    // The application's own close event saves the settings once more.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { SaveSettings(); });
    // The command gate lies below the application: it reaches the window and the connection
    // through what is given here.
    Yield::Host host;
    host.showStatus = [](const QString& text) {
        if (MainWindowSeam* seam = app().mainSeam()) {
            seam->setStatus(text);
            seam->repaintNow();
        }
    };
    host.showWait = [](bool wait) { app().SetPointer(wait ? Pointer::Wait : Pointer::Finger); };
    host.idleStatus = [] { return NoticeText(); };
    host.mainWindow = [] { return app().mainWidget(); };
    host.database = [] { return app().db.get(); };
    host.handle = [](const Database& db) { return db.handle(); };
    host.connectionLock = []() -> std::recursive_mutex& { return Database::lock(); };
    Yield::setHost(std::move(host));
}

App::~App()
{
    if (db)
        db->close();
    g_app = nullptr;
}

QString App::NoticeText()
{
    return QStringLiteral("Kinloom %1: %2").arg(VersionString(), Description());
}

QString App::ReleaseLabel()
{
    return QStringLiteral("KLN 2020r##").replace(QLatin1String("##"), QStringLiteral("%1").arg(ReleaseNumber, 2, 10, QLatin1Char('0')));
}

QByteArray App::DatabaseKey()
{
    QSettings settings;
    const QString key = settings.value(QStringLiteral("DatabaseKey"), QString::fromLatin1(kBuiltInDatabaseKey)).toString();
    return key.toUtf8();
}

QWidget* App::mainWidget() const
{
    return m_main ? m_main->widget() : nullptr;
}

void App::SetPointer(Pointer p)
{
    if (p == Pointer::Wait) {
        if (m_overrideCursors == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++m_overrideCursors;
        }
        return;
    }
    while (m_overrideCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_overrideCursors;
    }
}

void App::Quit(int code)
{
    m_quitRequested = true;
    m_exitCode = code;
    // Before the event loop runs, exit() would only poison every later local event loop
    // (they return at once); main() returns the code instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}

void App::clearQuitRequest()
{
    m_quitRequested = false;
    m_exitCode = 0;
}

void App::InitializeApp()
{
    // Only the main window's close ends the program: a secondary window, box or file dialog
    // that closes while the main window is off the screen must not end it.
    setQuitOnLastWindowClosed(false);
    Options = std::make_unique<UserOptions>();
    dbDecrypted = {QStringLiteral("decrypted database/db"), QStringLiteral("db")};
    dbType = {QStringLiteral("sqlite database/sqlite"), QStringLiteral("sqlite")};
    csvType = {QStringLiteral("comma separated values/csv"), QStringLiteral("csv")};
    textType = {QStringLiteral("text file/txt"), QStringLiteral("txt")};
    gedcomType = {QStringLiteral("gedcom/ged"), QStringLiteral("ged")};
    rtfType = {QStringLiteral("rtf text/rtf"), QStringLiteral("rtf")};
    Summary = nullptr;
    Randomizer = NewRandomizer();
    ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
               116, 108, 102, 91, 82, 78, 64, 63, 49, 52, 155};
    InitializeStaticArrays();
    MySurnames.clear();
}

std::unique_ptr<QRandomGenerator> App::NewRandomizer() const
{
    return m_randomSeed ? std::make_unique<QRandomGenerator>(*m_randomSeed)
                        : std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded());
}

QRandomGenerator& App::Random()
{
    if (!Randomizer)
        Randomizer = NewRandomizer();
    return *Randomizer;
}

void App::SeedRandomizer(quint32 seed)
{
    m_randomSeed = seed;
    Randomizer = NewRandomizer();
}

bool App::Startup()
{
    // What the user asks while the start reads (the window manager's close, a click) is
    // answered once the start is over.
    const Yield::StartingUp starting;
    InitializeApp();
    if (m_quitRequested)
        return false;
    GetDefaultFolder();
    if (m_quitRequested)
        return false;
    GetBackupFolder();
    if (m_quitRequested)
        return false;
    // What a killed copy left, before anything else is written: a database kept aside by
    // a restore that never opened its copy goes back first.
    const QStringList putBack = TemporaryCopy::PutBackKeptAside();
    for (const QString& told : putBack)
        Globals::ShowMsg(mainWidget(), told, QString());
    TemporaryCopy::RemoveLeftovers();
    CreateOptionsFile();
    LoadOptions();
    if (m_quitRequested)
        return false;

    while (!isConnected) {
        isConnected = OpenDatabase();
        if (m_quitRequested)
            return false;
        if (isConnected) {
            if (m_main)
                m_main->displayVersionMsg();
            if (m_main)
                m_main->upgradeAncestors();
            SaveSources();
            StartTimers();
            if (m_main)
                m_main->installMenuBar();
            break;
        }
        const QString closing = QStringLiteral("If No then KLN will close.");
        const bool again = YesNoQuit(QStringLiteral("Database Open Issue"),
                                     QStringLiteral("Unable to open or create database.  Do you want to try again?"),
                                     OpenRefusal.isEmpty() ? closing : OpenRefusal + QStringLiteral("\n\n") + closing,
                                     QStringLiteral("Yes"), QStringLiteral("Quit"), QString());
        if (m_quitRequested)
            return false;
        if (again) {
            Options->CurrentDatabase.clear();
        } else {
            DeleteOptionsFile();
            Quit(0);
            return false;
        }
        Yield::now();
    }
    return !m_quitRequested;
}

bool App::YesNoQuit(const QString& title, const QString& message, const QString& explanation, const QString& first,
                    const QString& second, const QString& third)
{
    SetPointer(Pointer::Finger);
    MessageRequest r;
    r.icon = MessageRequest::Icon::Question;
    r.title = title;
    r.text = message;
    r.informative = explanation;
    r.buttons << (first.isEmpty() ? QStringLiteral("Okay") : first);
    if (!second.isEmpty())
        r.buttons << second;
    if (!third.isEmpty())
        r.buttons << third;
    r.parent = nullptr;
    int answer = -1;
    {
        const Globals::HiddenMainWindow hidden;
        answer = dialogs().message(r);
    }
    // Closing the box without a button counts as its last button.
    if (answer < 0 || answer >= r.buttons.size())
        answer = static_cast<int>(r.buttons.size()) - 1;
    if (answer == 0)
        return true;
    if (answer == 1 && !second.isEmpty())
        return false;
    Quit(0);
    return false;
}

QString App::AskUser(bool afterRefusal)
{
    const bool open = YesNoQuit(QStringLiteral("KLN Database"),
                                afterRefusal ? QStringLiteral("Select another KLN database.")
                                             : QStringLiteral("A KLN database could not be found."),
                                QStringLiteral("Select Open to find an existing database or New to create a new database."),
                                QStringLiteral("Open"), QStringLiteral("New"), QStringLiteral("Quit"));
    if (m_quitRequested)
        return {};
    return SelectDatabaseDialog(open ? QStringLiteral("Open") : QStringLiteral("New"), true);
}

void App::FatalError(const QString& message)
{
    Globals::ShowMsg(mainWidget(),
                     QStringLiteral("KLN has encountered an unexpected error and needs to shut down.  Please restart and "
                                    "remember to backup your database frequently.  ") +
                         QStringLiteral("\n\n") + message,
                     QString());
    DeleteOptionsFile();
    Quit(1);
}

namespace {

// While a menu opened by the keyboard's menu key is on its way: its first item takes the
// focus, so a screen reader announces the menu and the arrows start from the top.
bool g_keyboardMenu = false;

void activateFirstItem(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            menu->setActiveAction(item);
            return;
        }
    }
}

} // namespace

bool App::event(QEvent* event)
{
    const bool handled = QApplication::event(event);
    // A desktop that sets its palette on the running program (a dark one) takes the program's
    // colours away from under its light panels: they come back at once.
    if (event->type() == QEvent::ApplicationPaletteChange && !ProgramPalette::inPlace())
        ProgramPalette::apply();
    return handled;
}

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        // A desktop theme changed while the program runs gives the tool tips its palette.
        if (event->type() == QEvent::ThemeChange && !ProgramPalette::inPlace())
            ProgramPalette::apply();
        // A paint draws the group colours read before it, while nothing held the connection.
        if (event->type() == QEvent::Paint && !Yield::painting() && !Yield::Busy::running() && Yield::connectionFree())
            Globals::RefreshGroupColours();
        // The one door of every event: while a command runs, nothing it lets through starts
        // another.
        const Yield::Delivery delivery(receiver, event);
        if (delivery.dropped())
            return true;
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            const QScopedValueRollback opening(g_keyboardMenu, true);
            return QApplication::notify(receiver, event);
        }
        if (g_keyboardMenu && event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(receiver)) {
                g_keyboardMenu = false; // its submenus open as Qt opens them
                const bool done = QApplication::notify(receiver, event);
                activateFirstItem(menu);
                return done;
            }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        FatalError(QString::fromUtf8(e.what()));
    } catch (...) {
        FatalError(QStringLiteral("unknown error"));
    }
    return false;
}

void App::StartTimers()
{
    // Escape is watched by an event filter rather than a repeating 0 ms timer.
    if (!m_escapeWatcher) {
        installEventFilter(this);
        m_escapeWatcher = true;
    }
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && IsAppActive && m_main) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key event reaches the focus widget first and then its parents; act on the first delivery only.
        QWidget* first = focusWidget();
        const bool firstDelivery = first ? watched == first
                                         : watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && firstDelivery)
            m_main->escapePressed();
    }
    return QApplication::eventFilter(watched, event);
}
