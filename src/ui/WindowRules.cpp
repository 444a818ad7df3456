#include "ui/WindowRules.h"

#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/ListGridView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace WindowRules {

namespace {

bool isDoubleQuote(const QString& key)
{
    return !key.isEmpty() && key.at(0).unicode() == 34;
}

class QuoteWatcher : public QObject
{
public:
    explicit QuoteWatcher(QObject* field) : QObject(field) { field->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const QString key = static_cast<QKeyEvent*>(event)->text();
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                DoubleQuoteKeyUp(line, key);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
                DoubleQuoteKeyUp(text, key);
        }
        return false;
    }
};

} // namespace

void DoubleQuoteKeyUp(QLineEdit* field, const QString& key)
{
    if (field && isDoubleQuote(key))
        field->setText(Globals::NoDoubleQuote(field->text()));
}

void DoubleQuoteKeyUp(QPlainTextEdit* field, const QString& key)
{
    if (field && isDoubleQuote(key))
        field->setPlainText(Globals::NoDoubleQuote(field->toPlainText()));
}

void DoubleQuoteKeyUp(QComboBox* box, const QString& key)
{
    if (box && box->isEditable() && isDoubleQuote(key))
        box->setEditText(Globals::NoDoubleQuote(box->currentText()));
}

void WatchDoubleQuote(QLineEdit* field)
{
    if (field)
        new QuoteWatcher(field);
}

void WatchDoubleQuote(QPlainTextEdit* field)
{
    if (field)
        new QuoteWatcher(field);
}

void CloseOnRelease(CustomButton* button)
{
    QObject::connect(button, &CustomButton::MouseUp, button, [button](int, int) { button->window()->close(); });
}

void CloseOnRelease(QPushButton* button)
{
    QObject::connect(button, &QPushButton::clicked, button, [button] { button->window()->close(); });
}

namespace {

QWidget* nextTabStop(QWidget* field, bool forward)
{
    for (QWidget* w = field; ;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == field)
            return nullptr;
        if (w->window() == field->window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy())
            return w;
    }
}

class ControlTab final : public QObject
{
public:
    explicit ControlTab(QWidget* field) : QObject(field) { field->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (QWidget* next = nextTabStop(static_cast<QWidget*>(watched), forward))
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

// Return on a row does the row's double click; Shift+F10 sends the list the keyboard's
// context-menu event the Menu key brings, at the current row.
class ListKeyFilter final : public QObject
{
public:
    explicit ListKeyFilter(QAbstractItemView* list) : QObject(list) { list->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* list = static_cast<QAbstractItemView*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
            const QPoint at = list->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, list->viewport()->mapToGlobal(at), key->modifiers());
            QCoreApplication::sendEvent(list, &menu);
            return true;
        }
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        // A cell editor that ends its edit on Return leaves the key unhandled and it comes
        // up to the list: the edit is all the user asked for.
        if (const QWidget* focus = list->window()->focusWidget(); focus && focus != list && list->isAncestorOf(focus))
            return true;
        const QModelIndex row = list->currentIndex();
        if (!row.isValid())
            return false;
        if (key->isAutoRepeat())
            return true;
        // On a cell a click edits, Return edits it, as the double click there does.
        if (auto* grid = qobject_cast<ListGridView*>(list); grid && grid->returnOnRow())
            return true;
        // A double click selects the row it lands on, alone, before the list answers it.
        if (QItemSelectionModel* selection = list->selectionModel();
            selection && list->selectionMode() != QAbstractItemView::NoSelection)
            selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Q_EMIT list->doubleClicked(row);
        return true;
    }
};

} // namespace

void ListKeys(QAbstractItemView* list)
{
    // Given twice, the rule would answer one Return with two double clicks.
    static const char* const given = "listKeysGiven";
    if (!list || list->property(given).toBool())
        return;
    list->setProperty(given, true);
    list->setTabKeyNavigation(false);
    LeaveByControlTab(list);
    new ListKeyFilter(list);
}

bool EditsACell(const QWidget* focus)
{
    // An editor lives on the list's viewport; the list's header and scroll bars do not.
    for (const QWidget* w = focus && !focus->isWindow() ? focus->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (const auto* list = qobject_cast<const QAbstractItemView*>(w))
            return list->viewport()->isAncestorOf(focus);
        if (w->isWindow())
            break;
    }
    return false;
}

void LeaveByControlTab(QWidget* field)
{
    if (field)
        new ControlTab(field);
}

namespace {

// Watches the window itself, so Escape reaches it only when the control with the focus
// left the key alone, as a dialog's does (a list's cell editor keeps its own Escape).
class EscapeCloses final : public QObject
{
public:
    EscapeCloses(QWidget* window, std::function<void()> close) : QObject(window), m_close(std::move(close))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != parent())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)))
            return false;
        m_close();
        return true;
    }

private:
    std::function<void()> m_close;
};

} // namespace

void CloseByEscape(QWidget* window, std::function<void()> close)
{
    if (window && close)
        new EscapeCloses(window, std::move(close));
}

} // namespace WindowRules
