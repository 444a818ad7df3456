#pragma once

// What a user does while a command runs, queued as the window system hands it over: a
// click on a control, a letter typed into a field, the window manager's close of a window.

#include "ReaderCall.h"

#include "gate/Yield.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QWidget>

#include <memory>

namespace QueuedInput {

// Delivered once this thread next turns its event loop, as the window system's own (an
// event posted by code is not the user's). It comes by the route that the program answers
// also while a command runs, as it reads the window system's events then.
inline void queue(QWidget* receiver, QEvent* event)
{
    const std::shared_ptr<QEvent> queued(event);
    ReaderCall::post([receiver = QPointer<QWidget>(receiver), queued] {
        if (!receiver)
            return;
        QSpontaneKeyEvent::setSpontaneous(queued.get());
        QCoreApplication::instance()->notify(receiver, queued.get());
    });
}

inline void click(QWidget* w)
{
    const QPointF centre = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(centre);
    queue(w, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    queue(w, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

inline void type(QWidget* w, Qt::Key key, const QString& text)
{
    queue(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    queue(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

inline void closeWindow(QWidget* window)
{
    queue(window, new QCloseEvent);
}

// The closes that reach a window from the program once its work let them through (a close
// the user asked during a command is answered as soon as it has ended), kept from the
// window, so a test's main window stays up.
class ClosesAnswered : public QObject
{
public:
    explicit ClosesAnswered(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    ~ClosesAnswered() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    int answered = 0;
    bool duringWork = false;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        ++answered;
        duringWork = duringWork || Yield::Busy::running();
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace QueuedInput
