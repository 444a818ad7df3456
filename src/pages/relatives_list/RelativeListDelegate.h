#pragma once

#include <QHash>
#include <QStyledItemDelegate>

class RelativeListContainer;

// The one delegate of the Relatives list grid: each cell's background and text colour
// come from the page's paint handlers (which only read the row), column 0 is underlined
// for a relative with a tree, column 9 draws the note box, rows are parted by a dotted
// line, and the in-place editors of columns 1, 2, 4 and 10 hand their text to the page's
// end-of-edit handler, which stores it and sets the cell.
class RelativeListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RelativeListDelegate(RelativeListContainer* page, QObject* parent = nullptr);

    void setColumnAlignment(int column, Qt::Alignment alignment) { m_alignments.insert(column, alignment); }
    Qt::Alignment columnAlignment(int column) const { return m_alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    RelativeListContainer* m_page;
    QHash<int, Qt::Alignment> m_alignments;
};
