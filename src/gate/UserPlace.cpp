#include "gate/UserPlace.h"
#include "gate/Yield.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// Whether the control of `window` can take the keyboard now. A window taken off the screen
// for a message counts as shown: the control takes the keyboard as it comes back.
bool canTake(const QWidget* control, const QWidget* window)
{
    return control && window && control->window() == window && control->isVisibleTo(window) &&
           control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// A list without rows: the arrows, the Menu key and a reader have nothing on it to act on.
bool emptyList(const QWidget* control)
{
    const auto* list = qobject_cast<const QAbstractItemView*>(control);
    return list && list->model() && list->model()->rowCount(list->rootIndex()) == 0;
}

// The page of the window's panel of pages that `control` is on (the outermost, where pages
// hold panels of their own), none where it is on no page. Qt's Tab order runs on from a page's
// last control to the window's page tabs and then to the other controls of the window.
const QWidget* pageOf(const QWidget* control, const QWidget* window)
{
    const QWidget* page = nullptr;
    for (const QWidget* w = control; w && w != window; w = w->parentWidget())
        if (const QWidget* panel = w->parentWidget(); panel && panel->inherits("PagePanel"))
            page = w;
    return page;
}

// The nearest control after `from` in the window's Tab order that can take the keyboard and
// still has something to act on, on the page `from` is on: the user stays on the page they
// worked on (the keyboard going round to its first controls), never taken to a page tab.
QWidget* nextToActOn(QWidget* from, const QWidget* window)
{
    const QWidget* page = pageOf(from, window);
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if (canTake(w, window) && (w->focusPolicy() & Qt::TabFocus) && !emptyList(w) &&
            (!page || page->isAncestorOf(w)))
            return w;
    return nullptr;
}

// The control the keyboard goes on to where `gone` was disabled or hidden on a panel that is
// shown and takes input again (a panel still held, or a page not shown, keeps the keyboard
// where it is).
QWidget* nextAfter(QWidget* gone, const QWidget* window)
{
    QWidget* panel = gone ? gone->parentWidget() : nullptr;
    if (!panel || !window || gone->window() != window || !panel->isEnabled() ||
        (panel != window && !panel->isVisibleTo(window)))
        return nullptr;
    return nextToActOn(gone, window);
}

} // namespace

UserPlace::UserPlace(QWidget* window, QWidget* starter)
    : UserPlace(window, starter, window ? window->window()->focusWidget() : nullptr)
{
}

UserPlace::UserPlace(QWidget* window, QWidget* starter, QWidget* control)
    : m_window(window ? window->window() : nullptr)
{
    if (starter && starter->window() == m_window)
        m_starter = starter;
    if (!m_window || !control || control->window() != m_window)
        return;
    QWidget* focus = control;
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
    m_tag = list->model()->index(m_row, 0, current.parent()).data(Yield::RowTagRole);
    m_selected = list->selectionModel() && list->selectionModel()->isRowSelected(m_row, current.parent());
}

void UserPlace::giveBack() const
{
    QWidget* to = canTake(m_control, m_window) ? m_control.data() : nullptr;
    if (!to && canTake(m_starter, m_window))
        to = m_starter;
    if (!to)
        to = nextAfter(m_control, m_window);
    if (!to)
        to = nextAfter(m_starter, m_window);
    if (!to)
        return;
    if (auto* list = qobject_cast<QAbstractItemView*>(to); list && list->model() && m_row >= 0) {
        QAbstractItemModel* model = list->model();
        int row = -1;
        if (m_tag.isValid()) {
            if (m_row < model->rowCount() && model->index(m_row, 0).data(Yield::RowTagRole) == m_tag) {
                row = m_row;
            } else {
                const QModelIndexList found =
                    model->match(model->index(0, 0), Yield::RowTagRole, m_tag, 1, Qt::MatchExactly | Qt::MatchWrap);
                // A record the command took away leaves the row that now stands in its place.
                row = !found.isEmpty() ? found.first().row() : qMin(m_row, model->rowCount() - 1);
            }
        } else if (m_row < model->rowCount()) {
            row = m_row;
        }
        const QModelIndex cell = row >= 0 ? model->index(row, qMin(m_column, model->columnCount() - 1)) : QModelIndex();
        if (cell.isValid() && cell != list->currentIndex() && list->selectionModel()) {
            const auto how = m_selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                        : QItemSelectionModel::NoUpdate;
            list->selectionModel()->setCurrentIndex(cell, how);
            list->scrollTo(cell);
        }
    }
    if (!to->hasFocus())
        to->setFocus(Qt::OtherFocusReason);
    // A list the user was on a row of, emptied by the command, passes the keyboard on. Not
    // at once: a list the command refills (a copy reopening the database) gets its rows from
    // work it posted, which runs once it has ended, and the list keeps the keyboard then.
    if (m_row >= 0 && emptyList(to))
        passOnIfStillEmpty(to, m_window);
}

void UserPlace::passOnIfStillEmpty(QWidget* list, QWidget* window)
{
    Yield::later(list, [list = QPointer<QWidget>(list), window = QPointer<QWidget>(window)] {
        Yield::later(list, [list, window] {
            if (!list || !window || !list->hasFocus() || !emptyList(list))
                return;
            if (QWidget* next = nextToActOn(list, window))
                next->setFocus(Qt::OtherFocusReason);
        });
    });
}

namespace Yield {

Place::Place() = default;

Place::Place(QWidget* window)
    : m_place(std::make_unique<UserPlace>(window))
{
}

Place::Place(Place&&) noexcept = default;
Place& Place::operator=(Place&&) noexcept = default;
Place::~Place() = default;

QWidget* Place::control() const
{
    return m_place ? m_place->control() : nullptr;
}

void Place::giveBack() const
{
    if (m_place)
        m_place->giveBack();
}

} // namespace Yield
