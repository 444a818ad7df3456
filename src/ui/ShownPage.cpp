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
        const QVariant tag = model->index(row, 0).data(Globals::RowTagRole);
        m_tags << tag;
        if (current.isValid() && current.row() == row) {
            m_current = tag;
            m_column = current.column();
        }
    }
    if (!m_current.isValid() && !m_tags.isEmpty())
        m_current = m_tags.first();
}

void ChosenRows::chooseIn(QAbstractItemView* list) const
{
    QAbstractItemModel* model = list ? list->model() : nullptr;
    QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (m_tags.isEmpty() || !model || !selection || model->rowCount() == 0)
        return;
    const auto rowOf = [model](const QVariant& tag) {
        const QModelIndexList found = model->match(model->index(0, 0), Globals::RowTagRole, tag, 1, Qt::MatchExactly);
        return found.isEmpty() ? -1 : found.first().row();
    };
    int current = rowOf(m_current);
    QItemSelection rows;
    for (const QVariant& tag : m_tags)
        if (const int row = tag == m_current ? current : rowOf(tag); row >= 0) {
            rows.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
            if (current < 0)
                current = row;
        }
    if (current < 0) {
        current = 0;
        rows.select(model->index(0, 0), model->index(0, model->columnCount() - 1));
    }
    const QModelIndex cell = model->index(current, qMin(m_column, model->columnCount() - 1));
    selection->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(cell);
}
