#include "gate/Yield.h"
#include "gate/QtInternals.h"
#include "gate/YieldPrivate.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QHash>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Yield::detail {

InputGate::InputGate() : m_modalAtStart(QApplication::activeModalWidget()) {}

bool InputGate::eventFilter(QObject* receiver, QEvent* event)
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
    // A close is never lost: the window manager's (Alt+F4, the close box) is answered once the
    // command and the page's read have ended, a read giving way to it at once.
    if (event->type() == QEvent::Close) {
        closeAsked(receiver);
        askGiveWay();
        event->ignore();
        return true;
    }
    // A page's read keeps what the user gives meanwhile, to be given again once it has ended;
    // a key or a click that starts something else (another page, a menu) ends the read now.
    if (pageReads()) {
        if (givesWayTo(receiver, event))
            askGiveWay();
        if (event->type() != QEvent::Shortcut && event->type() != QEvent::ContextMenu)
            keepInput(receiver, event);
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        unlight(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    event->ignore();
    return true;
}

// The control pressed loses its hover look (a tab, a button of the program's own): lit,
// it would look as if the dropped click were being taken, and on some window systems no
// leave follows a press the program did not take.
void InputGate::unlight(const QPoint& global)
{
    if (QWidget* pressed = QApplication::widgetAt(global); pressed && pressed->underMouse()) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(pressed, &leave);
    }
}

} // namespace Yield::detail

namespace Yield {

using namespace detail;

namespace {

int g_paints = 0;
bool g_silencing = false;
// The deliveries under way on the user-interface thread, and the commands begun there.
int g_deliveries = 0;
std::atomic<qint64> g_commands = 0;
// Counts the objects that came or went, and the actions given or taken, anywhere.
quint64 g_objectsChanged = 0;

// Whom a call silences when it may start anything: every widget outside the modal window
// and their actions, kept while nothing came or went and the modal window is the same. A
// screen reader asks hundreds of questions while a window is up, each a call to the
// bridge, and the segment pages hold tens of thousands of widgets.
struct Silenceable
{
    std::vector<QPointer<QObject>> objects;
    QPointer<const QWidget> modal;
    bool withModal = false;
    quint64 changes = ~quint64(0);
    qsizetype widgets = -1;
};

Silenceable& silenceable()
{
    static Silenceable kept;
    return kept;
}

// The modal window the running work opened itself (its message or question), if one is up.
QWidget* workModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && g_command && modal != g_command->gate.modalAtStart() ? modal : nullptr;
}

bool within(const QObject* object, const QWidget* window)
{
    for (; object; object = object->parent())
        if (object == window)
            return true;
    return false;
}

// Whose code an address lies in: the program's (the module the gate is built into, with
// every class of the program) or another's (Qt's libraries, its platform, style and theme
// plugins). Qt names some classes of its own without its Q (the bridge's bus connection is
// one), and the program derives many of its own from Qt's, so names tell neither apart.
bool inProgram(const void* address)
{
    static const void* const program = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<const void*>(&inProgram), &info) ? info.dli_fbase : nullptr;
    }();
    Dl_info info{};
    return address && dladdr(address, &info) && info.dli_fbase == program;
}

// A class is told by its code, never by where its meta-object lies: a program that names a
// class of Qt's may hold a copy of that class's meta-object among its own data (a copy
// relocation), while its code stays in Qt's library.
bool programClass(const QMetaObject* meta)
{
    static QHash<const QMetaObject*, bool> known;
    auto kept = known.constFind(meta);
    if (kept == known.cend()) {
        const void* code = reinterpret_cast<const void*>(meta->d.static_metacall);
        kept = known.insert(meta, inProgram(code ? code : static_cast<const void*>(meta)));
    }
    return *kept;
}

// Whether a call posted to the receiver is the program's work: what it runs is the program's
// code (a queued signal to one of its slots or lambdas, a call it posted). Qt's own upkeep
// runs Qt's code: a call Qt queues on its objects (the bridge's bus connection as it joins the
// readers' registry, the platform's), or a private slot that a list or a text view of the
// program's inherits from Qt. A call Qt delivers in a way of its own (a reply from the bus)
// is the program's only where it goes to one of the program's objects.
bool programsCall(const QObject* receiver, const QEvent* event)
{
    if (const void* code = QtInternals::postedCallCode(event))
        return inProgram(code);
    const QMetaObject* meta = receiver->metaObject();
    if (const int method = QtInternals::postedCallMethod(event); method >= 0)
        while (meta->superClass() && method < meta->methodOffset())
            meta = meta->superClass();
    return programClass(meta);
}

// The accessibility bridge's calls arrive as calls posted to its adaptor, one of the bus's
// objects.
bool fromBridge(const QObject* receiver)
{
    return receiver->inherits("QDBusVirtualObject") || receiver->inherits("QDBusAbstractAdaptor");
}

// A timer whose timeout may run the program's work: one of the program's own, or a single
// shot of Qt's, which keeps whose work it runs to itself. Its event goes nowhere during a
// command; the timer stays due and fires once the command has ended. A timer that one of Qt's
// objects keeps (a child of it) runs Qt's own upkeep, and runs.
bool programTimer(QObject* receiver)
{
    if (receiver->inherits("QSingleShotTimer"))
        return true;
    if (!qobject_cast<QTimer*>(receiver))
        return false;
    const QObject* owner = receiver->parent();
    return !owner || programClass(owner->metaObject());
}

} // namespace

int detail::deliveriesUnderWay()
{
    return g_deliveries;
}

bool detail::forWorkModal(const QObject* context)
{
    const QWidget* modal = onGuiThread() ? workModal() : nullptr;
    return modal && within(context, modal);
}

bool detail::forShownModal(const QObject* context)
{
    const QWidget* modal = onGuiThread() ? QApplication::activeModalWidget() : nullptr;
    return modal && within(context, modal);
}

struct Delivery::Silenced
{
    std::vector<QPointer<QObject>> objects;
};

int detail::g_reporting = 0;

Delivery::Delivery(QObject* receiver, QEvent* event)
{
    if (onGuiThread()) {
        m_counted = true;
        if (g_deliveries++ == 0)
            ++g_commands;
        // Where the user is as a command may start, and where the keyboard goes meanwhile.
        m_place = openPlace(receiver, event, g_deliveries == 1);
        m_focusIn = placeSees(receiver, event);
    }
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
        ++g_objectsChanged;
        return;
    default:
        break;
    }
    if (type == QEvent::Paint) {
        if (onGuiThread()) {
            ++g_paints;
            m_paint = true;
        }
        return;
    }
    if ((type != QEvent::MetaCall && type != QEvent::Timer) || !onGuiThread() || g_silencing)
        return;
    if (!commandRuns()) {
        // Qt's modality keeps the user's input from every window behind a modal one, but
        // not a screen reader's action: pressed there, a menu item would start its command
        // inside the loop of the window asked first (a file dialog a command opened, a
        // question), under the command that is waiting for it.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && type == QEvent::MetaCall && fromBridge(receiver))
            silenceAllBut(modal);
        return;
    }
    QWidget* modal = workModal();
    if (modal && within(receiver, modal))
        return;
    if (type == QEvent::Timer && !modal && programTimer(receiver)) {
        m_dropped = true;
        return;
    }
    // The program's own work posted meanwhile is another command's. Run now with every
    // control silent, what it changed would go unheard (a popup set with no one told, a text
    // view filled with its scroll bar left at the end); Qt cannot hold it back, so it is
    // refused. The program posts its work by `later`, which waits for the command's end.
    const bool upkeep = type == QEvent::MetaCall && !programsCall(receiver, event);
    if (type == QEvent::MetaCall && !upkeep && !fromBridge(receiver)) {
        if (std::function<void()> call = QtInternals::heldPostedCall(receiver, event))
            g_deferred.append({receiver, std::move(call)});
        else
            qWarning("A call posted to %s while a command ran was refused", receiver->metaObject()->className());
        m_dropped = true;
        return;
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Qt's own timers drive its animations, carets and delayed layouts: only a control's
    // timer can press it (a push button takes an accessible press from a timer a moment
    // later, and repeats its click while held).
    if (type == QEvent::Timer && !widget)
        return;
    // Whatever the call does, no control emits its press and no menu item its trigger, so
    // no handler starts a command; a control that was silent already stays so afterwards.
    // A widget's timer, or a call Qt queued on one of its own widgets for itself (a text
    // view's scroll bars after text was added, a list's layout), acts on that widget alone.
    // Silencing every control for each would cost a pass over all of them per call, and a
    // command that writes to a log or fills a list delivers thousands.
    if (widget && (type == QEvent::Timer || upkeep)) {
        g_silencing = true;
        m_silenced = new Silenced;
        silence(widget);
        return;
    }
    silenceAllBut(modal);
}

void Delivery::silenceAllBut(const QWidget* modal)
{
    g_silencing = true;
    if (!m_silenced)
        m_silenced = new Silenced;
    Silenceable& kept = silenceable();
    const QWidgetList widgets = QApplication::allWidgets();
    if (kept.changes != g_objectsChanged || kept.widgets != widgets.size() || kept.withModal != bool(modal) ||
        kept.modal != modal) {
        kept.objects.clear();
        kept.objects.reserve(widgets.size());
        for (QWidget* w : widgets)
            if (!modal || !within(w, modal)) {
                kept.objects.emplace_back(w);
                for (QAction* action : w->actions())
                    kept.objects.emplace_back(action);
            }
        kept.modal = modal;
        kept.withModal = modal != nullptr;
        kept.changes = g_objectsChanged;
        kept.widgets = widgets.size();
    }
    for (const QPointer<QObject>& object : kept.objects)
        if (object && !object->signalsBlocked()) {
            object->blockSignals(true);
            m_silenced->objects.push_back(object);
        }
}

void Delivery::silence(QWidget* widget)
{
    const auto one = [this](QObject* object) {
        if (object->signalsBlocked())
            return;
        object->blockSignals(true);
        m_silenced->objects.emplace_back(object);
    };
    one(widget);
    for (QAction* action : widget->actions())
        one(action);
}

Delivery::~Delivery()
{
    if (m_focusIn)
        placeSeen();
    // After everything the command did, its messages with it.
    if (m_place)
        closePlace();
    if (m_counted)
        --g_deliveries;
    if (m_paint)
        --g_paints;
    if (!m_silenced)
        return;
    for (const QPointer<QObject>& object : m_silenced->objects)
        if (object)
            object->blockSignals(false);
    delete m_silenced;
    g_silencing = false;
}

bool painting()
{
    return g_paints > 0 && onGuiThread();
}

qint64 commandNumber()
{
    return onGuiThread() || onAside() ? g_commands.load() : -1;
}

bool connectionFree()
{
    return !onGuiThread() || (!g_aside && g_reporting == 0);
}

} // namespace Yield
