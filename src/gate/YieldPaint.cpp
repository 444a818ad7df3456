#include "gate/Yield.h"
#include "gate/YieldPrivate.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace Yield {

namespace detail {
void readWindowSystem(bool wait, bool input)
{
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    if (!input)
        flags |= QEventLoop::ExcludeUserInputEvents;
    if (wait)
        flags |= QEventLoop::WaitForMoreEvents;
    QCoreApplication::processEvents(flags);
}
} // namespace detail

using namespace detail;

namespace {
bool g_painting = false;

// A widget's paint under way (a page's paint that reads the database, and so steps a
// statement or reports on one): a repaint or a read of the window system inside it would
// paint into the paint.
bool insidePaint()
{
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(),
                       [](const QWidget* w) { return w->testAttribute(Qt::WA_WState_InPaintEvent); });
}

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
} // namespace

namespace detail {
void answerWindowSystemWhenDue(int nth)
{
    if (!g_command || g_painting || g_stills > 0 ||
        (g_everyTime > 0 ? g_command->reportsUnpainted++ % nth != 0
                         : g_command->painted.isValid() && g_command->painted.elapsed() < 500) ||
        insidePaint())
        return;
    g_command->painted.start();
    // The window manager's ping is answered only when its events are read: a loop that
    // painted without reading them would look alive and still be taken for hung.
    readWindowSystem(false, pageReads());
    paintWindows();
}
} // namespace detail

void paintWindows()
{
    if (!onGuiThread() || g_painting || g_stills > 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        insidePaint())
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

void answer()
{
    if (!onGuiThread() || g_holds > 0 || g_stills > 0 || g_aside ||
        !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (g_command) {
        maybe();
        return;
    }
    static Stamp read, painted;
    if (g_everyTime == 0 && read.isValid() && read.elapsed() < 50)
        return;
    read.start();
    if (pageReads()) {
        // A page's read outside a command takes the user's input through a gate of its own.
        InputGate gate;
        QCoreApplication::instance()->installEventFilter(&gate);
        readWindowSystem(false, true);
        QCoreApplication::instance()->removeEventFilter(&gate);
    } else {
        readWindowSystem();
    }
    if (g_everyTime > 0 || !painted.isValid() || painted.elapsed() >= 500) {
        painted.start();
        paintWindows();
    }
}

void afterModal()
{
    if (!onGuiThread() || g_aside || !qobject_cast<QApplication*>(QCoreApplication::instance()))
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
