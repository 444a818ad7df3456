#include "platform/ElidingStyle.h"

#include "platform/FitText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>

#include <algorithm>

ElidingStyle::ElidingStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

QString ElidingStyle::ShownText(const QStyleOptionComboBox& option, const QStyle* style, const QWidget* widget)
{
    if (option.editable || option.currentText.isEmpty())
        return option.currentText;
    // The field less the pixel the style keeps on each side of the text, and the room of
    // the row's icon where it has one.
    int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget).width() - 2;
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    // Measured as the captions are fitted: a row they found room for is drawn whole.
    if (FitText::TextWidth(QFontMetricsF(option.fontMetrics), option.currentText) <= room)
        return option.currentText;
    return option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, std::max(0, room));
}

void ElidingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_HeaderLabel) {
        // A list's heading wider than its section is cut with "…" rather than at both edges
        // of the section, measured in the font it is drawn in: bold while its section holds
        // the selection.
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option); header && header->icon.isNull()) {
            QFont font = painter->font();
            if (header->state & State_On)
                font.setBold(true);
            if (FitText::TextWidth(QFontMetricsF(font), header->text) > header->rect.width()) {
                QStyleOptionHeader shown(*header);
                shown.text = QFontMetrics(font).elidedText(header->text, Qt::ElideRight, std::max(0, header->rect.width()));
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
    }
    if (element == CE_ComboBoxLabel) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QStyleOptionComboBox shown(*combo);
            shown.currentText = ShownText(*combo, this, widget);
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
