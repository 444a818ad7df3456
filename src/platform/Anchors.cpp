/*
 * Keeps controls in place against their parent's edges as it resizes. fasten records the starting
 * geometry and watches the parent; eventFilter then has apply work out each place from that
 * record, so repeated resizes add up no error.
 */
#include "platform/Anchors.h"

#include "platform/ResizeMyControls.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

Anchors::Anchors(QObject* parent) : QObject(parent) {}

void Anchors::fasten(QWidget* control, Qt::Edges edges)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return;
    bool watched = false;
    for (const Entry& e : std::as_const(m_entries))
        watched = watched || e.parent == parent;
    // One filter per parent is enough, as apply goes through all of that parent's entries.
    if (!watched)
        parent->installEventFilter(this);
    m_entries << Entry{control, parent, edges, control->geometry(), parent->size()};
}

void Anchors::apply(QWidget* parent)
{
    for (const Entry& e : std::as_const(m_entries)) {
        if (!e.control || e.parent != parent)
            continue;
        // A parent grown from 400 to 460 gives dx 60: a control fastened left and right widens by
        // 60, one fastened right only moves by 60.
        const int dx = parent->width() - e.parentSize.width();
        const int dy = parent->height() - e.parentSize.height();
        QRect r = e.rect;
        if (e.edges.testFlag(Qt::RightEdge)) {
            if (e.edges.testFlag(Qt::LeftEdge))
                r.setWidth(std::max(0, r.width() + dx));
            else
                r.moveLeft(r.left() + dx);
        }
        if (e.edges.testFlag(Qt::BottomEdge)) {
            if (e.edges.testFlag(Qt::TopEdge))
                r.setHeight(std::max(0, r.height() + dy));
            else
                r.moveTop(r.top() + dy);
        }
        e.control->setGeometry(r);
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType() && !ResizeMyControls::Active())
        apply(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
