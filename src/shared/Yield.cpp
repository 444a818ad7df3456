#include "shared/Yield.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>

#include <sqlcipher/sqlite3.h>

namespace Yield {

namespace {
QElapsedTimer& clock()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}
bool onGuiThread()
{
    auto* a = QCoreApplication::instance();
    return a && QThread::currentThread() == a->thread();
}
int g_holds = 0;
int g_everyTime = 0;

// Drops the user's input while a command runs. Events the program sends itself (a close
// from code, a key a test sends without a press) are not the user's and pass.
class InputGate : public QObject
{
public:
    InputGate() : m_modalAtStart(QApplication::activeModalWidget()) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            break;
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            break;
        default:
            return false;
        }
        // A window the work opened (its message or question) is answered as usual; Qt's
        // own modality keeps the input from every other window meanwhile.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_modalAtStart)
            return false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            unlight(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        event->ignore();
        return true;
    }

private:
    // The control pressed loses its hover look (a tab, a button of the program's own): lit,
    // it would look as if the dropped click were being taken, and on some window systems no
    // leave follows a press the program did not take.
    static void unlight(const QPoint& global)
    {
        if (QWidget* pressed = QApplication::widgetAt(global); pressed && pressed->underMouse()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(pressed, &leave);
        }
    }

    QPointer<QWidget> m_modalAtStart;
};

struct Command
{
    QString caption;
    InputGate gate;
    QElapsedTimer posted;
    QElapsedTimer started;
    QElapsedTimer painted;
    int reportsUnpainted = 0;
};
Command* g_command = nullptr;
// The connections whose statements report, with the reporters alive on each: an inner one
// on the same connection leaves the handler to the outer.
QHash<sqlite3*, int> g_reported;

void post(const QString& text)
{
    if (MainWindowSeam* seam = app().mainSeam()) {
        seam->setStatus(text);
        seam->repaintNow();
    }
}

// Work that lets no event run repaints the windows itself, about twice a second; under
// `EveryTime` at the first report and then at every nth.
void paintWindowsWhenDue(int nth)
{
    if (g_everyTime > 0 ? g_command->reportsUnpainted++ % nth != 0
                        : g_command->painted.isValid() && g_command->painted.elapsed() < 500)
        return;
    g_command->painted.start();
    paintWindows();
}

bool g_painting = false;

// A window on the screen that Qt has not drawn since it was shown: it cannot be painted
// before the window system has mapped it, and that takes a turn of the event loop.
bool anyUnmapped()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
        return w->isVisible() && !w->isMinimized() && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
               !w->testAttribute(Qt::WA_Mapped);
    });
}

// Called by SQLite from inside a statement's step. It only paints (the status line, and now
// and then every window): processing events here could run a timer or a queued call that
// uses the connection while it is in the middle of the statement.
int reportStatement(void*)
{
    if (!onGuiThread() || !g_command)
        return 0;
    if (g_everyTime == 0 && g_command->posted.elapsed() < 100)
        return 0;
    g_command->posted.restart();
    QString text = g_command->caption + QStringLiteral(" \u2026");
    if (const qint64 seconds = g_command->started.elapsed() / 1000; seconds > 0)
        text += QStringLiteral(" ") + QLocale().toString(seconds) + QStringLiteral(" s");
    post(text);
    // A statement reports every few steps under `EveryTime`: thousands of times in a test.
    paintWindowsWhenDue(10);
    return 0; // never interrupts the statement
}

void attach(sqlite3* handle, int steps)
{
    // A test's statements are short: under `EveryTime` they report every few steps.
    if (g_reported[handle]++ == 0)
        sqlite3_progress_handler(handle, g_everyTime > 0 ? 50 : std::max(1, steps), reportStatement, nullptr);
}

void detach(sqlite3* handle, bool open)
{
    const auto it = g_reported.find(handle);
    if (it == g_reported.end() || --*it > 0)
        return;
    g_reported.erase(it);
    if (open)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}
} // namespace

Hold::Hold()
{
    if (onGuiThread())
        ++g_holds;
}

Hold::~Hold()
{
    if (onGuiThread())
        --g_holds;
}

EveryTime::EveryTime()
{
    ++g_everyTime;
}

EveryTime::~EveryTime()
{
    --g_everyTime;
}

void maybe()
{
    if (!onGuiThread() || g_holds > 0)
        return;
    if (g_everyTime == 0 && clock().elapsed() < 50)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

void now()
{
    if (!onGuiThread() || g_holds > 0)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

Busy::Busy(const QString& caption)
{
    if (!onGuiThread() || g_command || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_outer = true;
    g_command = new Command{caption, {}, {}, {}, {}, 0};
    g_command->started.start();
    QCoreApplication::instance()->installEventFilter(&g_command->gate);
    app().SetPointer(App::Pointer::Wait);
    post(caption);
    g_command->posted.start();
}

Busy::~Busy()
{
    if (!m_outer)
        return;
    // Input that queued up while a long statement held the event loop off is dropped as
    // well, rather than run as a new command the moment this one ends. Not while an error
    // unwinds the command, which is no place to run events.
    if (std::uncaught_exceptions() == 0)
        now();
    QCoreApplication::instance()->removeEventFilter(&g_command->gate);
    delete g_command;
    g_command = nullptr;
    app().SetPointer(App::Pointer::Finger);
    post(App::NoticeText());
}

bool Busy::running()
{
    return onGuiThread() && g_command;
}

StatementProgress::StatementProgress(Database& db, const QString& caption, int steps)
    : m_inner(Busy::running()), m_busy(caption)
{
    begin(caption);
    attachTo(&db, steps);
}

StatementProgress::StatementProgress(const QString& caption)
    : m_inner(Busy::running()), m_busy(caption)
{
    begin(caption);
    attachTo(app().db.get(), 20000);
}

void StatementProgress::attachTo(Database* db, int steps)
{
    if (!Busy::running() || !db || !db->handle())
        return;
    m_db = db;
    m_handle = db->handle();
    // Under the connection's lock, so the handler never changes under a statement the
    // import thread is stepping.
    const std::lock_guard lock(Database::lock());
    attach(m_handle, steps);
}

StatementProgress::StatementProgress(sqlite3* handle, const QString& caption, int steps)
    : m_inner(Busy::running()), m_busy(caption)
{
    begin(caption);
    if (!Busy::running() || !handle)
        return;
    m_handle = handle;
    attach(m_handle, steps);
}

StatementProgress::~StatementProgress()
{
    end();
    if (!m_handle)
        return;
    if (!m_db) {
        detach(m_handle, true);
        return;
    }
    // A connection closed or opened anew meanwhile has no handler of ours to take off.
    const std::lock_guard lock(Database::lock());
    detach(m_handle, m_db->handle() == m_handle);
}

void StatementProgress::begin(const QString& caption)
{
    if (!m_inner || !g_command || caption.isEmpty())
        return;
    m_outerCaption = g_command->caption;
    stage(caption);
}

void StatementProgress::end()
{
    if (m_inner && g_command && !m_outerCaption.isNull())
        stage(m_outerCaption);
}

bool StatementProgress::active()
{
    return onGuiThread() && !g_reported.isEmpty();
}

void progress(qint64 done, qint64 total)
{
    if (!onGuiThread() || !g_command)
        return;
    // Progress is posted at most about ten times a second, never per row.
    if (g_everyTime == 0 && g_command->posted.elapsed() < 100)
        return;
    g_command->posted.restart();
    const QLocale locale;
    QString text = g_command->caption;
    if (total > 0)
        text += QStringLiteral(": %1%").arg(std::min<qint64>(100, done * 100 / total));
    else if (done >= 0)
        text += QStringLiteral(": ") + locale.toString(done);
    post(text);
    if (g_holds > 0)
        paintWindowsWhenDue(1);
    else
        maybe();
}

void stage(const QString& caption)
{
    if (!onGuiThread() || !g_command)
        return;
    g_command->caption = caption;
    post(caption);
}

void paintWindows()
{
    if (!onGuiThread() || g_painting || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A paint that ran a statement would report from inside itself: that report paints nothing.
    g_painting = true;
    struct Done
    {
        ~Done() { g_painting = false; }
    } done;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || !w->testAttribute(Qt::WA_Mapped))
            continue;
        // Paints what changed and the window's own ground; the parts Qt holds as still good
        // (whole panels that did not change) it leaves out, so the whole window is then put
        // on the screen again from what Qt holds: a window system that keeps no copy of a
        // covered window has lost them when it is uncovered.
        w->repaint();
        if (QBackingStore* store = w->backingStore(); store && w->windowHandle())
            store->flush(QRegion(w->rect()), w->windowHandle());
    }
}

void afterModal()
{
    if (!onGuiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (g_holds == 0 && anyUnmapped()) {
        // The window system maps a window shown again only through the event loop; the wait
        // is bounded, as a window may stay unmapped (another desktop, no window manager).
        QTimer wake; // each tick ends one wait below, so none blocks for long
        wake.start(10);
        QElapsedTimer waited;
        waited.start();
        do
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        while (anyUnmapped() && waited.elapsed() < 500);
    }
    paintWindows();
}

} // namespace Yield
