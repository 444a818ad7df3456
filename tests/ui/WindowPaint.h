#pragma once

// What the screen shows of the main window while long work runs. Under the offscreen
// platform each window is drawn into an image that stands for the screen: what was not
// painted there is not seen.

#include "ReaderCall.h"
#include "gate/Yield.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace WindowPaint {

// The widget's place in its window.
inline QRect partOf(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The part of the window's screen image that the rectangle (in window coordinates) covers.
inline QImage onScreen(QWidget* window, const QRect& part)
{
    return window->screen()
        ->grabWindow(window->winId(), part.x(), part.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Spoils the part of the screen image, as a window dragged over it and away leaves it on a
// system that keeps no copy of covered windows: only a paint of the program draws it again.
inline void spoil(QWidget* window, const QRect& part)
{
    QPainter p(window->backingStore()->paintDevice());
    p.fillRect(part, QColor(255, 0, 255));
}

// True when the window is on the screen and its part shows what a full repaint draws.
inline bool shownAsPainted(QWidget* window, const QRect& part)
{
    if (!window->testAttribute(Qt::WA_Mapped))
        return false;
    const QImage shown = onScreen(window, part);
    window->repaint();
    return shown == onScreen(window, part);
}

// A small patch laid over the window that notes the status line's text at each of its
// paints: while the work runs it is painted only when the whole window is.
class Probe : public QWidget
{
public:
    Probe(QWidget* window, const QLabel* status) : QWidget(window), m_status(status)
    {
        setGeometry(0, 0, 6, 6);
        show();
        raise();
    }

    QStringList paints;

    // The paints that showed a status text starting with the prefix.
    QStringList showing(const QString& prefix) const
    {
        QStringList out;
        for (const QString& text : paints)
            if (text.startsWith(prefix))
                out << text;
        return out;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        paints << m_status->text();
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }

private:
    const QLabel* m_status;
};

// The status line's texts in the order they were painted, a text painted again in a row
// noted once; the call, when given, runs at each paint with the text.
class StatusTexts : public QObject
{
public:
    explicit StatusTexts(QLabel* status, std::function<void(const QString&)> call = {})
        : m_status(status), m_call(std::move(call))
    {
        status->installEventFilter(this);
    }

    QStringList texts;

    // The place of the first text starting with the prefix, -1 when none.
    qsizetype first(const QString& prefix) const
    {
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (texts[i].startsWith(prefix))
                return i;
        return -1;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_status && event->type() == QEvent::Paint) {
            if (texts.isEmpty() || texts.last() != m_status->text())
                texts << m_status->text();
            if (m_call)
                m_call(m_status->text());
        }
        return false;
    }

private:
    QLabel* m_status;
    std::function<void(const QString&)> m_call;
};

// Posts the call to the event loop once a command has begun (its status line painted while it
// runs), as a reader's action arrives while the user waits: the call is delivered inside the
// command's loop.
class PostedInsideCommand : public StatusTexts
{
public:
    PostedInsideCommand(QLabel* status, std::function<void()> call)
        : StatusTexts(status, [this](const QString&) { post(); }), m_posted(std::move(call))
    {
    }

private:
    void post()
    {
        if (m_done || !Yield::Busy::running())
            return;
        m_done = true;
        ReaderCall::post(m_posted);
    }

    std::function<void()> m_posted;
    bool m_done = false;
};

} // namespace WindowPaint
