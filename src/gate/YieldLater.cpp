#include "gate/Yield.h"
#include "gate/YieldPrivate.h"

#include <QApplication>
#include <QEvent>

namespace Yield {

namespace detail {
QList<Deferred> g_deferred;
bool g_runningDeferred = false;

namespace {

// Posted work travels as an event of its own, not as a posted call: a call posted to this
// thread that arrives while a command runs is refused (see Delivery), while this one is
// taken and held until the command has ended, and then runs heard.
class LaterEvent final : public QEvent
{
public:
    explicit LaterEvent(std::function<void()> run) : QEvent(type()), run(std::move(run)) {}

    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    std::function<void()> run;
};

class LaterReceiver final : public QObject
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != LaterEvent::type())
            return QObject::event(event);
        static_cast<LaterEvent*>(event)->run();
        return true;
    }
};

} // namespace

// Lives on the user-interface thread, whichever thread posts first.
void postToInterfaceThread(std::function<void()> run)
{
    static QObject* receiver = [] {
        auto* r = new LaterReceiver;
        r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    QCoreApplication::postEvent(receiver, new LaterEvent(std::move(run)));
}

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
    postToInterfaceThread([] { runDeferred(); });
}
} // namespace detail

using namespace detail;

void later(QObject* context, std::function<void()> work)
{
    postToInterfaceThread([context = QPointer<QObject>(context), work = std::move(work)]() mutable {
        if (!context)
            return;
        // The command's own window takes its input meanwhile, and the work that goes with it
        // (a field's text selected as Tab reaches it in the command's question).
        if (commandRuns() && forWorkModal(context)) {
            work();
            return;
        }
        // Outside a command the same holds for a window that deferred work opened (an
        // import's summary, a question a cell action asks): its own work cannot wait behind
        // the rest of the queue, which waits for that window to close.
        if (!commandRuns() && forShownModal(context)) {
            work();
            return;
        }
        if (!commandRuns() && g_deferred.isEmpty()) {
            work();
            return;
        }
        g_deferred.append({context, std::move(work)});
        if (!commandRuns() && !g_runningDeferred)
            postDeferredRun();
    });
}

} // namespace Yield
