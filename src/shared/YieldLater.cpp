#include "shared/Yield.h"
#include "shared/YieldPrivate.h"

#include <QApplication>

namespace Yield {

namespace detail {
QList<Deferred> g_deferred;
bool g_runningDeferred = false;

void runDeferred()
{
    // Each runs outside every command; one that starts a command (or a modal window whose
    // loop lets another arrive) leaves the rest waiting behind it.
    if (g_runningDeferred)
        return;
    g_runningDeferred = true;
    struct Done
    {
        ~Done() { g_runningDeferred = false; }
    } done;
    while (!g_deferred.isEmpty() && !commandRuns()) {
        Deferred next = g_deferred.takeFirst();
        if (next.context)
            next.work();
    }
}

void postDeferredRun()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { runDeferred(); }, Qt::QueuedConnection);
}
} // namespace detail

using namespace detail;

void later(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        context,
        [context = QPointer<QObject>(context), work = std::move(work)]() mutable {
            if (!commandRuns() && g_deferred.isEmpty()) {
                work();
                return;
            }
            g_deferred.append({context, std::move(work)});
            if (!commandRuns() && !g_runningDeferred)
                postDeferredRun();
        },
        Qt::QueuedConnection);
}

} // namespace Yield
