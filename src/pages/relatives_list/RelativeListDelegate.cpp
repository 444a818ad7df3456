#include "pages/relatives_list/RelativeListDelegate.h"

#include "pages/relatives_list/RelativeListContainer.h"

#include <QLineEdit>
#include <QPainter>

RelativeListDelegate::RelativeListDelegate(RelativeListContainer* page, QObject* parent)
    : QStyledItemDelegate(parent), m_page(page)
{
}

void RelativeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* RelativeListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new QLineEdit(parent);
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

void RelativeListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}
