/*
 * Paints two widgets: a bordered frame, and a picture surface that also reports the mouse. The
 * frame's setters store a value and ask for a repaint; paintEvent then picks a rounded outline or
 * a square two-coloured border from the stored values. The surface turns pointer events into
 * signals, presses and releases only while it is clickable.
 */
#include "ui/Shapes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

RectangleShape::RectangleShape(QWidget* parent) : QWidget(parent) {}

// The parent owns the frame returned. Its corners stay at zero, so both border colours show.
RectangleShape* PlaceFrame(QWidget* parent, const char* name, const QRect& place, const QColor& fill,
                           const QColor& topLeft, const QColor& bottomRight, int border)
{
    auto* r = new RectangleShape(parent);
    r->setObjectName(QLatin1String(name));
    r->setGeometry(place);
    r->setBorderWidth(border);
    r->setFillColor(fill);
    r->setBorderTopLeftColor(topLeft);
    r->setBorderBottomRightColor(bottomRight);
    return r;
}

void RectangleShape::setBorderWidth(int width)
{
    m_border = width;
    update();
}

void RectangleShape::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void RectangleShape::setBorderTopLeftColor(const QColor& color)
{
    m_topLeft = color;
    update();
}

void RectangleShape::setBorderBottomRightColor(const QColor& color)
{
    m_bottomRight = color;
    update();
}

void RectangleShape::setCorners(int width, int height)
{
    m_cornerW = width;
    m_cornerH = height;
    update();
}

void RectangleShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (m_cornerW > 0 || m_cornerH > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal half = m_border / 2.0;
        // A pen paints half its width on each side of the outline, so the outline moves in by that
        // half: a border of 5 moves it 2.5, and the stroke covers 0 to 5 without being clipped.
        const QRectF inner = QRectF(r).adjusted(half, half, -half, -half);
        p.setBrush(m_fill);
        if (m_border > 0)
            p.setPen(QPen(m_topLeft, m_border));
        else
            p.setPen(Qt::NoPen);
        p.drawRoundedRect(inner, m_cornerW / 2.0, m_cornerH / 2.0);
        return;
    }
    p.fillRect(r, m_fill);
    // Each pass draws a ring one pixel further in and stops at the middle of a small frame: at 100
    // by 6 with a border of 5, only i = 0, 1 and 2 are drawn.
    for (int i = 0; i < m_border && i * 2 < std::min(r.width(), r.height()); ++i) {
        const QRect edge = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(m_topLeft);
        p.drawLine(edge.topLeft(), edge.topRight());
        p.drawLine(edge.topLeft(), edge.bottomLeft());
        // Drawn second, so the corners shared with the top and left lines take this colour.
        p.setPen(m_bottomRight);
        p.drawLine(edge.bottomLeft(), edge.bottomRight());
        p.drawLine(edge.topRight(), edge.bottomRight());
    }
}

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(const QPixmap& picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_backdrop);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    if (!m_clickable)
        return QWidget::mousePressEvent(event);
    event->accept();
    Q_EMIT MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_clickable)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    // The accepted press keeps the mouse on this widget until the release, so the point may lie
    // outside it, even below zero.
    Q_EMIT MouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

void Canvas::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Q_EMIT MouseEnter();
}

void Canvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Q_EMIT MouseExit();
}
