#include "shared/ListRowDelegate.h"

#include "app/App.h"
#include "shared/ListGrid.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTableView>

namespace {

bool insideRows(const QModelIndex& index)
{
    return index.isValid() && index.row() >= 0 && index.row() < index.model()->rowCount(index.parent());
}

} // namespace

ListRowDelegate::ListRowDelegate(Rules rules, QObject* parent) : QStyledItemDelegate(parent), m_rules(rules) {}

ListRowDelegate* ListRowDelegate::Attach(QAbstractItemView* list, Rules rules)
{
    auto* delegate = new ListRowDelegate(rules, list);
    list->setItemDelegate(delegate);
    return delegate;
}

QColor ListRowDelegate::TextColor(const QModelIndex& index) const
{
    return m_textColor ? m_textColor(index) : app().ColorBlack;
}

void ListRowDelegate::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_rules.testFlag(RowBackground) && insideRows(index)) {
        // A table's row counts as selected when the whole row is, so every column of it
        // gets the same colour.
        if (const auto* table = qobject_cast<const QTableView*>(option.widget))
            Globals::PaintBackground(*table, index.row(), *painter, option.rect);
        else
            painter->fillRect(option.rect, Globals::RowBackground(index.row(), option.state & QStyle::State_Selected));
    }
    QStyledItemDelegate::paint(painter, option, index);
}

void ListRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto alignment = m_alignments.constFind(index.column());
    if (alignment != m_alignments.constEnd())
        option->displayAlignment = *alignment;
    if (!insideRows(index))
        return;
    if (m_rules.testFlag(RowBackground)) {
        // The row's colour is already down: the style adds neither a background nor its
        // selection highlight, nor the tinted focus frame some styles fill the current cell
        // with, so every cell of a row keeps the same colour.
        option->backgroundBrush = Qt::NoBrush;
        option->state &= ~QStyle::State_HasFocus;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            option->palette.setBrush(group, QPalette::Highlight, Qt::transparent);
    }
    if (m_rules.testFlag(CellText)) {
        // A disabled list keeps the style's greyed text.
        const QColor text = TextColor(index);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Text, text);
            option->palette.setColor(group, QPalette::HighlightedText, text);
        }
    }
}
