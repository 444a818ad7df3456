/*
 * Supplies the building blocks of the page's lists: read-only cells, row tags, selection helpers,
 * multi-column sorting and the painting of colour swatches. Row tags are kept on the cell in
 * column 0, so reading and writing them must go through that column. The delegate uses one font
 * and one text width both for drawing a cell and for deciding whether its tooltip is needed. A
 * small scope object switches the pointer around a command.
 */
#include "pages/options/OptionsLists.h"

#include "app/App.h"
#include "platform/ElidedLabel.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHelpEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace OptionsLists {

QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// A row without a tag, or one outside the model, reads as 0, so 0 cannot be told apart from a
// missing tag.
qint64 tagOf(const QStandardItemModel* model, int row)
{
    return model->index(row, 0).data(Globals::RowTagRole).toLongLong();
}

void setTag(QStandardItemModel* model, int row, qint64 tag)
{
    model->setData(model->index(row, 0), tag, Globals::RowTagRole);
}

QVector<int> selectedRows(const QTableView* view)
{
    QVector<int> rows;
    if (!view->selectionModel())
        return rows;
    // By cell: a hidden column is not always selected with its row.
    for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
        rows << i.row();
    // Rows arrive once per selected cell, in no promised order: 2, 2, 0 becomes 0, 2. Sorting must
    // come first, since unique removes only neighbouring duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int selectedRow(const QTableView* view)
{
    const QVector<int> rows = selectedRows(view);
    return rows.isEmpty() ? -1 : rows.first();
}

void selectRow(QTableView* view, int row)
{
    // A row out of range leaves the present selection as it is.
    if (!view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the current cell along with the selection; NoUpdate keeps this call from altering the
    // selection just made.
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

QAction* addCommand(QMenu* menu, const QString& text)
{
    QAction* a = menu->addAction(text);
    // Menu handlers dispatch on this data, so changing a caption also changes the command they
    // receive.
    a->setData(text);
    return a;
}

void setWidths(QTableView* view, const QVector<int>& percents)
{
    QStringList widths;
    for (int p : percents)
        widths << QString::number(p) + QLatin1Char('%');
    // Percentages 10, 30, 60 are passed on as "10%,30%,60%".
    Globals::SetColumnWidths(*view, widths.join(QLatin1Char(',')));
}

KeyedItem::KeyedItem(const QString& text, QVector<Key> keys) : QStandardItem(text), m_keys(std::move(keys))
{
    setEditable(false);
}

bool KeyedItem::operator<(const QStandardItem& other) const
{
    const QStandardItemModel* m = model();
    // Key columns can be looked up only when both items sit in the same model; otherwise the
    // standard comparison applies.
    if (!m || other.model() != m)
        return QStandardItem::operator<(other);
    // With keys on columns 1 (text) and 2, rows "Ann" and "ann" tie on the first key, so column 2
    // decides.
    for (const Key& k : m_keys) {
        const QString a = m->index(row(), k.column).data().toString();
        const QString b = m->index(other.row(), k.column).data().toString();
        const int c = k.text ? a.compare(b, Qt::CaseInsensitive) : Globals::CompareCells(a, b);
        if (c != 0)
            return c < 0;
    }
    // Rows equal in every key are not less than each other, as sorting requires.
    return false;
}

SwatchDelegate::SwatchDelegate(int colourColumn, QObject* parent)
    : QStyledItemDelegate(parent), m_colourColumn(colourColumn)
{
}

void SwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QAbstractItemModel* m = index.model();
    if (!m || index.row() < 0 || index.row() >= m->rowCount())
        return QStyledItemDelegate::paint(painter, option, index);
    App& a = app();
    if (index.column() == 0) {
        // The swatch ignores the selection, so the chosen row stays recognisable by its bold texts
        // alone.
        painter->fillRect(option.rect, Globals::TextToColor(m->index(index.row(), m_colourColumn).data().toString()));
        return;
    }
    painter->fillRect(option.rect, index.row() % 2 == 0 ? a.ColorLightGrey : a.ColorWhite);
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QFont font = cellFont(option, index);
    const QRect room = textRoom(o.rect);
    // Font and pen are restored because the view goes on to paint other cells with the same
    // painter.
    painter->save();
    painter->setFont(font);
    painter->setPen(a.ColorBlack);
    painter->drawText(room, static_cast<int>(o.displayAlignment) | Qt::TextSingleLine,
                      ElidedText::Fit(o.text, QFontMetrics(font), room.width()));
    painter->restore();
}

QFont SwatchDelegate::cellFont(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // Bold text is wider, so the font must be settled before a text is measured or cut.
    o.font.setBold(o.state & QStyle::State_Selected);
    return o.font;
}

bool SwatchDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (index.isValid() && index.column() != 0) {
        QStyleOptionViewItem o(option);
        // The selection is looked up here so that the text is measured in the bold font it was
        // painted with; otherwise a text cut only because of bold could go without its tooltip.
        if (view && view->selectionModel() && view->selectionModel()->isSelected(index))
            o.state |= QStyle::State_Selected;
        const QFont font = cellFont(o, index);
        if (ElidedText::ShowWhole(event, view, index.data().toString(), QFontMetrics(font),
                                  textRoom(option.rect).width()))
            return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace OptionsLists

// Create it as a local variable: the destructor then changes the pointer on every way out of the
// scope, early returns included. The earlier pointer is not remembered; the finger is set
// regardless.
OptionsWaitCursor::OptionsWaitCursor()
{
    app().SetPointer(App::Pointer::Wait);
}

OptionsWaitCursor::~OptionsWaitCursor()
{
    app().SetPointer(App::Pointer::Finger);
}
