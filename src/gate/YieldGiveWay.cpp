#include "gate/Yield.h"
#include "gate/QtInternals.h"
#include "gate/YieldPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Yield {

namespace detail {

int g_readsAside = 0;

namespace {

// The outermost page read while it lives: its page, what it runs again once it gave way,
// and what the user asked meanwhile.
struct PageRead
{
    QPointer<QWidget> page;
    std::function<void()> again;
    bool gaveWay = false;
};
PageRead* g_pageRead = nullptr;

// Read on the step's thread as well.
std::atomic<int> g_pageReadDepth = 0;
std::atomic<bool> g_giveWay = false;

// The handle a page's read steps on while it may be interrupted: set and cleared by the
// thread that steps it, interrupted by the window's thread, never once the statement has
// stepped, so no statement after it is touched.
std::mutex g_interruptLock;
sqlite3* g_interruptible = nullptr;

struct Asked
{
    std::vector<std::function<void()>> input;
    std::vector<QPointer<QWidget>> closes;
    // The key a shortcut look-up was kept for: its press that follows is the same key.
    int overrideKey = 0;
    Qt::KeyboardModifiers overrideModifiers;
    bool answering = false;
};

Asked& asked()
{
    static Asked kept;
    return kept;
}

bool within(const QObject* object, const QWidget* window)
{
    for (; object; object = object->parent())
        if (object == window)
            return true;
    return false;
}

QWidget* windowOf(QObject* receiver)
{
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->isWindow() ? widget : nullptr;
    if (auto* window = qobject_cast<QWindow*>(receiver))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w;
    return nullptr;
}

} // namespace

bool pageReads()
{
    return onGuiThread() && g_pageRead;
}

bool givesWayTo(const QObject* receiver, const QEvent* event)
{
    if (!g_pageRead)
        return false;
    const QWidget* page = g_pageRead->page;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!qobject_cast<const QWindow*>(receiver))
            return false;
        const QWidget* at = QApplication::widgetAt(static_cast<const QMouseEvent*>(event)->globalPosition().toPoint());
        return !page || !at || !within(at, page);
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return true;
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta || key->key() == Qt::Key_Menu)
            return true;
        const QWidget* focus = QApplication::focusWidget();
        return !page || !focus || !within(focus, page);
    }
    default:
        return false;
    }
}

void askGiveWay()
{
    if (!g_pageRead || g_pageRead->gaveWay)
        return;
    g_pageRead->gaveWay = true;
    g_giveWay = true;
    const std::lock_guard held(g_interruptLock);
    if (g_interruptible)
        sqlite3_interrupt(g_interruptible);
}

void keepInput(QObject* receiver, const QEvent* event)
{
    Asked& a = asked();
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        a.overrideKey = key->key();
        a.overrideModifiers = key->modifiers();
    } else if (event->type() == QEvent::KeyPress) {
        // Kept already as its shortcut was looked up: given again, it is looked up again.
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool same = key->key() == a.overrideKey && key->modifiers() == a.overrideModifiers;
        a.overrideKey = 0;
        if (same)
            return;
    }
    if (std::function<void()> again = QtInternals::keptInput(receiver, event))
        a.input.push_back(std::move(again));
}

void closeAsked(QObject* receiver)
{
    QWidget* window = windowOf(receiver);
    if (!window)
        return;
    Asked& a = asked();
    for (const QPointer<QWidget>& w : a.closes)
        if (w == window)
            return;
    a.closes.emplace_back(window);
}

namespace {
// Nothing else of the program is under way: the event loop turns at its outermost level (no
// start, no modal window, no yield of a long loop outside a command) and delivers this alone.
int g_startingUp = 0;

bool nothingUnderWay()
{
    return !commandRuns() && !g_pageRead && g_startingUp == 0 && deliveriesUnderWay() <= 1 &&
           !QApplication::activeModalWidget();
}
} // namespace

void answerAsked()
{
    Asked& a = asked();
    if (a.answering || (a.input.empty() && a.closes.empty()) || commandRuns() || g_pageRead)
        return;
    a.answering = true;
    postToInterfaceThread([] {
        Asked& now = asked();
        if (!nothingUnderWay()) {
            // Asked while other work ran that is still going (the start's own reads, a window
            // it opened): answered once it is over, never in the middle of it.
            QTimer::singleShot(100, QCoreApplication::instance(), [] {
                asked().answering = false;
                answerAsked();
            });
            return;
        }
        now.answering = false;
        std::vector<std::function<void()>> input = std::move(now.input);
        std::vector<QPointer<QWidget>> closes = std::move(now.closes);
        now.input.clear();
        now.closes.clear();
        now.overrideKey = 0;
        for (const std::function<void()>& given : input) {
            given();
            // What the input started runs first; what it left asked waits for its end.
            if (commandRuns())
                break;
        }
        for (const QPointer<QWidget>& window : closes)
            if (window && !commandRuns())
                window->close();
    });
}

} // namespace detail

using namespace detail;

StartingUp::StartingUp()
{
    if (onGuiThread())
        ++g_startingUp;
}

StartingUp::~StartingUp()
{
    if (!onGuiThread())
        return;
    --g_startingUp;
    answerAsked();
}

ReadsAside::ReadsAside(QWidget* page, std::function<void()> again)
{
    if (!onGuiThread())
        return;
    if (g_readsAside++ == 0) {
        g_pageRead = new PageRead{page, std::move(again)};
        g_giveWay = false;
    }
    ++g_pageReadDepth;
}

ReadsAside::~ReadsAside()
{
    if (!onGuiThread())
        return;
    --g_pageReadDepth;
    if (--g_readsAside > 0)
        return;
    PageRead* read = std::exchange(g_pageRead, nullptr);
    g_giveWay = false;
    // The user's input and close first; the page, still on show after them, reads again.
    answerAsked();
    if (read->gaveWay && read->again && read->page)
        later(read->page, read->again);
    delete read;
}

bool ReadsAside::active()
{
    return onGuiThread() && g_readsAside > 0;
}

bool ReadsAside::givingWay()
{
    return g_pageReadDepth > 0 && g_giveWay;
}

InterruptibleRead::InterruptibleRead(sqlite3* handle, bool onlyReads)
{
    if (!handle || !onlyReads || g_pageReadDepth == 0)
        return;
    if (g_giveWay) {
        m_refused = true;
        return;
    }
    const std::lock_guard held(g_interruptLock);
    m_handle = handle;
    m_outer = std::exchange(g_interruptible, handle);
    m_armed = true;
}

InterruptibleRead::~InterruptibleRead()
{
    end();
}

void InterruptibleRead::end()
{
    if (!m_armed)
        return;
    const std::lock_guard held(g_interruptLock);
    g_interruptible = m_outer;
    m_armed = false;
}

bool InterruptibleRead::gaveWay(int rc) const
{
    return m_refused || ((rc & 0xff) == SQLITE_INTERRUPT && m_handle && g_giveWay);
}

} // namespace Yield
