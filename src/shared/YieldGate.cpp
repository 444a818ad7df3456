#include "shared/Yield.h"
#include "shared/YieldPrivate.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace Yield::detail {

InputGate::InputGate() : m_modalAtStart(QApplication::activeModalWidget()) {}

bool InputGate::eventFilter(QObject*, QEvent* event)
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

// A timer of the program's own: its timeout runs the program's work.
bool programTimer(QObject* receiver)
{
    return qobject_cast<QTimer*>(receiver) || receiver->inherits("QSingleShotTimer");
}

} // namespace

struct Delivery::Silenced
{
    std::vector<QPointer<QObject>> objects;
};

int detail::g_reporting = 0;

Delivery::Delivery(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint) {
        if (onGuiThread()) {
            ++g_paints;
            m_paint = true;
        }
        return;
    }
    if ((type != QEvent::MetaCall && type != QEvent::Timer) || !onGuiThread() || !commandRuns() || g_silencing)
        return;
    QWidget* modal = workModal();
    if (modal && within(receiver, modal))
        return;
    if (type == QEvent::Timer && !modal && programTimer(receiver)) {
        m_dropped = true;
        return;
    }
    // Whatever the call does, no control emits its press and no menu item its trigger, so
    // no handler starts a command; a control that was silent already stays so afterwards.
    g_silencing = true;
    m_silenced = new Silenced;
    const auto silence = [this](QObject* object) {
        if (object->signalsBlocked())
            return;
        object->blockSignals(true);
        m_silenced->objects.emplace_back(object);
    };
    const QWidgetList widgets = QApplication::allWidgets();
    m_silenced->objects.reserve(widgets.size());
    for (QWidget* w : widgets) {
        if (modal && within(w, modal))
            continue;
        silence(w);
        for (QAction* action : w->actions())
            silence(action);
    }
}

Delivery::~Delivery()
{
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

bool connectionFree()
{
    return !onGuiThread() || (!g_aside && g_reporting == 0);
}

} // namespace Yield
