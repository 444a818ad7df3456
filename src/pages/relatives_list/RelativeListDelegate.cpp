/*
 * Draws the cells of the relatives grid and carries edits back, with the page supplying everything
 * that depends on the row. On painting, the page fills the background first; the style option is
 * then stripped of its own background and selection look, so the content lands on the page's
 * colours. An edit starts from the model's edit text and ends in the page's cell action, not in
 * the model the view passes along.
 */
#include "pages/relatives_list/RelativeListDelegate.h"

#include "pages/relatives_list/RelativeListContainer.h"
#include "ui/Look.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

RelativeListDelegate::RelativeListDelegate(RelativeListContainer* page, QObject* parent)
    : QStyledItemDelegate(parent), m_page(page)
{
}

void RelativeListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call fills text, font, check state and background from the model, so the overrides
    // must follow it or be overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = columnAlignment(index.column());
    // The row's own colours stand for the selection; the style paints neither highlight
    // nor focus frame.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    // A brush left here would be painted over the background the page has already drawn.
    option->backgroundBrush = Qt::NoBrush;
    QColor color;
    bool underline = false;
    m_page->CellTextStyle(index.row(), index.column(), &color, &underline);
    // An invalid colour means the page asks for none, and the palette's own text colour stays.
    if (color.isValid()) {
        option->palette.setColor(QPalette::Text, color);
        option->palette.setColor(QPalette::HighlightedText, color);
    }
    if (underline)
        option->font.setUnderline(true);
    if (index.column() == 9) {
        // The box alone, centred.
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        // Only the text goes; the check state stays, because paint reads it to choose the ticked
        // or the empty box.
        option->text.clear();
    }
}

void RelativeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    m_page->RelativeListBox_CellBackgroundPaint(*painter, option.rect, index.row(), index.column());
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (index.column() == 9) {
        QStyleOptionViewItem box = opt;
        box.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
        // Only the indicator's size is used, not the place the style gives it: a 16 pixel box in a
        // cell 100 wide starts 42 pixels in.
        box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, indicator.size(), option.rect);
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
    // Rows are parted by a thin dotted line; columns by none.
    painter->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
    // Drawn last and on the cell's own bottom pixel row, so neither the background nor the content
    // covers it.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QWidget* RelativeListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFont(Look::georgia());
    editor->setFrame(false);
    return editor;
}

void RelativeListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void RelativeListDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        m_page->RelativeListBox_CellAction(index.row(), index.column(), e->text());
}
