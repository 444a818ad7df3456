/*
 * Cuts text to a width and offers the whole of it as a tooltip. Painting and the tooltip both
 * measure with Fit in the room from textRoom, so the tooltip appears just when the drawn text is
 * cut.
 */
#include "platform/ElidedLabel.h"

#include "platform/PlainToolTip.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ElidedText {

QString Fit(const QString& text, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    return fm.elidedText(text, Qt::ElideRight, std::max(0, width));
}

bool ShowWhole(QHelpEvent* event, QWidget* over, const QString& text, const QFontMetrics& fm, int room)
{
    // The type is tested here too, so callers may pass an event that isn't a tooltip request.
    if (!event || event->type() != QEvent::ToolTip || Fit(text, fm, room) == text)
        return false;
    PlainToolTip::show(event->globalPos(), text, over);
    return true;
}

} // namespace ElidedText

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setToolTipHolder(this);
}

void ElidedLabel::setToolTipHolder(QWidget* holder)
{
    // Leaving the filter on the old holder would keep its events coming here. A holder already
    // destroyed reads as null and is skipped.
    if (m_holder)
        m_holder->removeEventFilter(this);
    m_holder = holder ? holder : this;
    m_holder->installEventFilter(this);
}

// The room QLabel gives a one-line plain text: its contents less margin and indent (a
// framed label indents by half an "x").
QRect ElidedLabel::textRoom() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indent = this->indent();
    // A negative indent means Qt's automatic one: with an "x" 7 pixels wide, a framed label loses
    // 3 pixels, an unframed one none.
    if (indent < 0)
        indent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (indent > 0) {
        if (alignment() & Qt::AlignRight)
            r.setRight(r.right() - indent);
        else
            r.setLeft(r.left() + indent);
    }
    return r;
}

QString ElidedLabel::shownText() const
{
    return ElidedText::Fit(text(), fontMetrics(), textRoom().width());
}

bool ElidedLabel::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event, so the holder's own tooltip doesn't follow; a text that fits
    // lets it through.
    if (watched == m_holder && event->type() == QEvent::ToolTip &&
        ElidedText::ShowWhole(static_cast<QHelpEvent*>(event), m_holder, text(), fontMetrics(), textRoom().width()))
        return true;
    return QLabel::eventFilter(watched, event);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == text())
        return QLabel::paintEvent(event);
    // QLabel's painting is bypassed from here on, so the frame has to be drawn by hand before the
    // text.
    QPainter painter(this);
    drawFrame(&painter);
    // A cut text starts at the label's leading edge, whatever the alignment, so that its
    // beginning shows.
    const Qt::Alignment align = (alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft;
    style()->drawItemText(&painter, textRoom(), int(align), palette(), isEnabled(), shown, foregroundRole());
}
