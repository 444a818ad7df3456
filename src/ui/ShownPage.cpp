/*
 * Remembers the chosen rows of a list and chooses them again once the list is refilled. ChosenRows
 * copies tags and row numbers out of the model, and chooseIn matches them to the rows the model
 * then holds. rowsShownNow wraps this for several lists in one later call. replayListingSteps
 * instead repeats commands, each on its record's row.
 */
#include "ui/ShownPage.h"

#include "shared/ListGrid.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>

#include <set>

ChosenRows::ChosenRows(const QAbstractItemView* list)
{
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!model || !selection)
        return;
    // Read from the selection's ranges, so a long list costs only its chosen rows.
    std::set<int> chosen;
    // A row chosen in only some of its selectable columns is left out. The set keeps each row
    // once, in ascending order.
    for (const QItemSelectionRange& range : selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (selection->isRowSelected(row, QModelIndex()))
                chosen.insert(row);
    const QModelIndex current = list->currentIndex();
    for (const int row : chosen) {
        m_rows.append({model->index(row, 0).data(Globals::RowTagRole), row});
        if (current.isValid() && current.row() == row) {
            m_current = m_rows.last();
            m_column = current.column();
        }
    }
    // The current cell can stand on a row that is not chosen; the topmost chosen row then takes
    // its part.
    if (m_current.row < 0 && !m_rows.isEmpty())
        m_current = m_rows.first();
}

void ChosenRows::chooseIn(QAbstractItemView* list) const
{
    QAbstractItemModel* model = list ? list->model() : nullptr;
    QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (m_rows.isEmpty() || !model || !selection || model->rowCount() == 0)
        return;
    // The rows of the tags, read in one pass over the list.
    QHash<QString, int> rowOfTag;
    // Read from the bottom up because insert overwrites: for a tag at rows 2 and 7, row 2 is
    // stored last and wins.
    if (m_current.tag.isValid())
        for (int row = model->rowCount() - 1; row >= 0; --row)
            if (const QVariant tag = model->index(row, 0).data(Globals::RowTagRole); tag.isValid())
                rowOfTag.insert(tag.toString(), row);
    const auto rowOf = [&](const Row& kept) {
        if (!kept.tag.isValid())
            return kept.row < model->rowCount() ? kept.row : -1;
        // A tag that several rows share (rows of no record) is no key: the row at the same
        // place with that tag is the one.
        if (kept.row < model->rowCount() &&
            model->index(kept.row, 0).data(Globals::RowTagRole).toString() == kept.tag.toString())
            return kept.row;
        return rowOfTag.value(kept.tag.toString(), -1);
    };
    std::set<int> rows;
    for (const Row& kept : m_rows)
        if (const int row = rowOf(kept); row >= 0)
            rows.insert(row);
    int current = rowOf(m_current);
    if (rows.empty())
        rows.insert(0);
    if (current < 0)
        current = *rows.begin();
    // Neighbouring rows go into one range.
    QItemSelection ranges;
    const int last = model->columnCount() - 1;
    // Rows 2, 3, 4 and 7 become the ranges 2 to 4 and 7 to 7.
    for (auto it = rows.begin(); it != rows.end();) {
        const int top = *it;
        int bottom = top;
        while (++it != rows.end() && *it == bottom + 1)
            ++bottom;
        ranges.select(model->index(top, 0), model->index(bottom, last));
    }
    const QModelIndex cell = model->index(current, qMin(m_column, last));
    // NoUpdate moves the current cell without touching the selection. The next call replaces the
    // selection whole, so handlers of that change already see the new current cell.
    selection->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    selection->select(ranges, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(cell);
}

std::function<void()> ShownPage::rowsShownNow(std::initializer_list<QAbstractItemView*> lists)
{
    QVector<QPair<QPointer<QAbstractItemView>, ChosenRows>> kept;
    for (QAbstractItemView* list : lists)
        if (ChosenRows chosen(list); !chosen.isEmpty())
            kept.append({list, chosen});
    // The call holds its own copies of the choices; a list deleted meanwhile reads as null, which
    // chooseIn skips.
    return [kept] {
        for (const auto& [list, chosen] : kept)
            chosen.chooseIn(list);
    };
}

void replayListingSteps(const QVector<ListingStep>& steps, QAbstractItemView* list,
                        const std::function<int(qint64)>& rowOf, const std::function<bool(const QString&)>& run)
{
    for (const ListingStep& step : steps) {
        // Looked up afresh for each step, since the command before may have refilled the list and
        // moved the rows.
        QAbstractItemModel* model = list ? list->model() : nullptr;
        const int row = model ? rowOf(step.relativeId) : -1;
        if (row < 0 || row >= model->rowCount() || !list->selectionModel())
            return;
        // The command is passed on as text alone, so its row has to be chosen first.
        list->selectionModel()->setCurrentIndex(model->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!run(step.command))
            return;
    }
}
