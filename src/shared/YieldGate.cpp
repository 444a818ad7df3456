#include "shared/YieldPrivate.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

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
