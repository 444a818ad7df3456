#pragma once

#include <QStandardItem>
#include <QStyledItemDelegate>
#include <QVector>

class QMenu;
class QAction;
class QStandardItemModel;
class QTableView;

// What the Options page's lists share: plain cells, row tags, selections, the sort orders
// of the sortable lists and the look of the two colour lists.
namespace OptionsLists {

QStandardItem* cell(const QString& text);
qint64 tagOf(const QStandardItemModel* model, int row);
void setTag(QStandardItemModel* model, int row, qint64 tag);
// The selected rows in ascending order.
QVector<int> selectedRows(const QTableView* view);
// The first selected row, -1 without one.
int selectedRow(const QTableView* view);
// Makes the row the one selected row.
void selectRow(QTableView* view, int row);
QAction* addCommand(QMenu* menu, const QString& text);
// Column widths as fractions of the list's inner width; the last column takes the rest.
void setWidths(QTableView* view, const QVector<int>& percents);

// A cell that sorts by several columns of its row: the first column whose comparison
// (Globals::CompareCells, or case-insensitive text for a text key) is not equal decides.
class KeyedItem : public QStandardItem
{
public:
    struct Key
    {
        int column;
        bool text; // compared as text ignoring case, else by Globals::CompareCells
    };
    KeyedItem(const QString& text, QVector<Key> keys);
    bool operator<(const QStandardItem& other) const override;

private:
    QVector<Key> m_keys;
};

// The look of the group-name and source-colour lists: column 0 filled with the colour
// whose "#RRGGBB" text stands in the hidden colour column, the other columns striped
// light grey (even rows) and white, the selected row's texts bold; a text wider than its
// column cut with "…".
class SwatchDelegate : public QStyledItemDelegate
{
public:
    SwatchDelegate(int colourColumn, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A text cut with "…" is shown whole.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The font and room a text cell is drawn with.
    QFont cellFont(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static QRect textRoom(const QRect& cell) { return cell.adjusted(3, 0, -3, 0); }
    int m_colourColumn;
};

} // namespace OptionsLists

// The wait cursor while a command works, the pointing finger after it.
struct OptionsWaitCursor
{
    OptionsWaitCursor();
    ~OptionsWaitCursor();
};
