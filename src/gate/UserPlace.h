#pragma once

// The gate's own: the rest of the program keeps the user's place through `Yield::Place`
// (gate/Yield.h), the gate's own tests reach it here.
#if !defined(KINLOOM_GATE_SOURCE) && !defined(KINLOOM_GATE_OWN_TESTS)
#error "UserPlace.h is private to the command gate; include gate/Yield.h and use Yield::Place"
#endif

#include <QPointer>
#include <QVariant>

class QWidget;

// Where the user is in a window: the control with the keyboard and, on a list, the row and
// cell it is on. A command that disables controls on its way (an import, a save, a reload
// of a page) takes the keyboard from them, and Qt hands it on to the next control or to
// none; the command takes the place as it starts and gives it back as it ends.
class UserPlace
{
public:
    UserPlace() = default;
    // The place in `window` now. `starter`, the control that started the command, stands in
    // where the control with the keyboard can no longer take it when the place is given back.
    explicit UserPlace(QWidget* window, QWidget* starter = nullptr);
    // The place on `control` of `window` (none for nullptr), whether it has the keyboard now
    // or not: a command's place once it has begun, when Qt may have moved the keyboard on.
    UserPlace(QWidget* window, QWidget* starter, QWidget* control);

    bool isEmpty() const { return !m_control && !m_starter; }
    QWidget* control() const { return m_control; }

    // The keyboard back on the control, and a list back on its row, found again by its
    // record key where a fill replaced the rows (the row it was on where it has none, the
    // row now in its place where the command took the record away);
    // nothing while the window shows another page. Where neither the control nor the
    // starter can take the keyboard (a command took the record they served), the next
    // control after the place that can takes it, as Tab would go on from there. Readers
    // hear it: Qt tells the focus as the control takes it, or as its window comes back over
    // the one that covered it, and a list that keeps the focus tells the cell it is on. A
    // list the command emptied of its rows hands the keyboard on to the next control that
    // still has something to act on.
    void giveBack() const;

private:
    static void passOnIfStillEmpty(QWidget* list, QWidget* window);
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_starter;
    QVariant m_tag;
    int m_row = -1;
    int m_column = -1;
    bool m_selected = false;
};
