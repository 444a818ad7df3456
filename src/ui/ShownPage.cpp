#include "ui/ShownPage.h"

#include "shared/ListGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

ChosenRows::ChosenRows(const QAbstractItemView* list)
{
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!model || !selection)
        return;
    const QModelIndex current = list->currentIndex();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (!selection->isRowSelected(row, QModelIndex()))
            continue;
        m_rows.append({model->index(row, 0).data(Globals::RowTagRole), row});
        if (current.isValid() && current.row() == row) {
            m_current = m_rows.last();
            m_column = current.column();
        }
    }
    if (m_current.row < 0 && !m_rows.isEmpty())
        m_current = m_rows.first();
}

void ChosenRows::chooseIn(QAbstractItemView* list) const
{
    QAbstractItemModel* model = list ? list->model() : nullptr;
    QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (m_rows.isEmpty() || !model || !selection || model->rowCount() == 0)
        return;
    const auto rowOf = [model](const Row& kept) {
        if (!kept.tag.isValid())
            return kept.row < model->rowCount() ? kept.row : -1;
        const QModelIndexList found =
            model->match(model->index(0, 0), Globals::RowTagRole, kept.tag, 1, Qt::MatchExactly);
        return found.isEmpty() ? -1 : found.first().row();
    };
    int current = rowOf(m_current);
    QItemSelection rows;
    const auto choose = [&](int row) {
        rows.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    };
    for (const Row& kept : m_rows)
        if (const int row = rowOf(kept); row >= 0) {
            choose(row);
            if (current < 0)
                current = row;
        }
    if (current < 0) {
        current = 0;
        choose(0);
    }
    const QModelIndex cell = model->index(current, qMin(m_column, model->columnCount() - 1));
    selection->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(cell);
}

std::function<void()> ShownPage::rowsShownNow(std::initializer_list<QAbstractItemView*> lists)
{
    QVector<QPair<QPointer<QAbstractItemView>, ChosenRows>> kept;
    for (QAbstractItemView* list : lists)
        if (ChosenRows chosen(list); !chosen.isEmpty())
            kept.append({list, chosen});
    return [kept] {
        for (const auto& [list, chosen] : kept)
            chosen.chooseIn(list);
    };
}
