/*
 * Notes which control of a window has the keyboard and, for a list, its current cell, and later
 * puts both back. The constructor does all the recording; giveBack changes none of it and looks
 * the row up again by the tag of column 0, as rows may have moved meanwhile. If the control can't
 * take the keyboard any more, the starter is tried, and failing that nothing happens.
 */
#include "shared/UserPlace.h"

#include "shared/ListGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QWidget>

namespace {

// Whether the control of `window` can take the keyboard now. A window taken off the screen
// for a message counts as shown: the control takes the keyboard as it comes back.
bool canTake(const QWidget* control, const QWidget* window)
{
    return control && window && control->window() == window && control->isVisibleTo(window) &&
           control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

} // namespace

UserPlace::UserPlace(QWidget* window, QWidget* starter) : m_window(window ? window->window() : nullptr)
{
    if (starter && starter->window() == m_window)
        m_starter = starter;
    if (!m_window)
        return;
    // The window's own focus child, which it keeps even while another window is the active one.
    QWidget* focus = m_window->focusWidget();
    // A cell's editor goes with its edit: the place is the list's cell.
    for (QWidget* w = focus; w && w != m_window; w = w->parentWidget())
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
            focus = list;
            break;
        }
    if (!focus || focus == m_window)
        return;
    m_control = focus;
    auto* list = qobject_cast<QAbstractItemView*>(focus);
    if (!list || !list->model())
        return;
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    m_row = current.row();
    m_column = current.column();
    m_tag = list->model()->index(m_row, 0, current.parent()).data(Globals::RowTagRole);
    m_selected = list->selectionModel() && list->selectionModel()->isRowSelected(m_row, current.parent());
}

void UserPlace::giveBack() const
{
    QWidget* to = canTake(m_control, m_window) ? m_control.data() : nullptr;
    if (!to && canTake(m_starter, m_window))
        to = m_starter;
    if (!to)
        return;
    if (auto* list = qobject_cast<QAbstractItemView*>(to); list && list->model() && m_row >= 0) {
        QAbstractItemModel* model = list->model();
        int row = -1;
        if (m_tag.isValid()) {
            // The old position is tried first: an unmoved row needs no search, and among rows with
            // equal tags the remembered one wins.
            if (m_row < model->rowCount() && model->index(m_row, 0).data(Globals::RowTagRole) == m_tag) {
                row = m_row;
            } else {
                const QModelIndexList found =
                    model->match(model->index(0, 0), Globals::RowTagRole, m_tag, 1, Qt::MatchExactly | Qt::MatchWrap);
                if (!found.isEmpty())
                    row = found.first().row();
            }
        } else if (m_row < model->rowCount()) {
            row = m_row;
        }
        // With column 5 remembered and 3 columns left, column 2 is taken. A tag no longer found
        // leaves row at -1, so the list keeps its current cell.
        const QModelIndex cell = row >= 0 ? model->index(row, qMin(m_column, model->columnCount() - 1)) : QModelIndex();
        if (cell.isValid() && cell != list->currentIndex() && list->selectionModel()) {
            // A row that was current but not selected becomes current again without touching the
            // selection.
            const auto how = m_selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::NoUpdate;
            list->selectionModel()->setCurrentIndex(cell, how);
            list->scrollTo(cell);
        }
    }
    if (!to->hasFocus())
        to->setFocus(Qt::OtherFocusReason);
}
