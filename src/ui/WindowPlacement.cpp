#include "ui/WindowPlacement.h"

#include "app/App.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowPlacement {

void CentreOnMain(QWidget* window)
{
    if (!window)
        return;
    QWidget* over = window->parentWidget() ? window->parentWidget()->window() : app().mainWidget();
    if (!over || over == window)
        return;
    QSize size = window->frameGeometry().size();
    // Before its first show a window's frame is not known yet; it will most likely have the
    // main window's.
    if (size == window->size() && !(window->windowFlags() & Qt::FramelessWindowHint))
        size += over->frameGeometry().size() - over->size();
    QPoint corner = over->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* screen = over->screen()) {
        const QRect room = screen->availableGeometry();
        corner.setX(std::max(room.left(), std::min(corner.x(), room.right() + 1 - size.width())));
        corner.setY(std::max(room.top(), std::min(corner.y(), room.bottom() + 1 - size.height())));
    }
    window->move(corner);
}

namespace {

// Watches one window until its first show. The show event comes before the window is on
// the screen, so it appears in its place, and after a dialog's own placement, so it wins.
class FirstShow final : public QObject
{
public:
    explicit FirstShow(QWidget* window) : QObject(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            window->removeEventFilter(this);
            // A dialog's own placement leaves the flag clear; only a move by the program
            // (a saved position) sets it before the first show.
            if (!window->testAttribute(Qt::WA_Moved))
                CentreOnMain(window);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void CentreOnFirstShow(QWidget* window)
{
    if (window)
        window->installEventFilter(new FirstShow(window));
}

namespace {
// What a test stands in for the screen and the window manager.
AreaHook g_areaHook;
FrameHook g_frameHook;
} // namespace

void SetAvailableAreaHook(AreaHook hook)
{
    g_areaHook = std::move(hook);
}

void SetFrameMarginsHook(FrameHook hook)
{
    g_frameHook = std::move(hook);
}

QRect AvailableArea(const QWidget* window)
{
    if (g_areaHook)
        return g_areaHook(window);
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget* window)
{
    if (g_frameHook)
        return g_frameHook(window);
    return window && window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

namespace {

bool fitWithFrame(QWidget* window, const QRect& room, const QMargins& frame, const QSize& wanted)
{
    const QSize most(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom());
    const QSize size = wanted.boundedTo(most).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    const QSize outer = size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A top-level window is moved by its frame's corner.
    window->move(room.topLeft() + QPoint(std::max(0, (room.width() - outer.width()) / 2),
                                         std::max(0, (room.height() - outer.height()) / 2)));
    return size != wanted;
}

// Watches a window placed before its frame was known until the window manager has framed
// it (it moves the window into its frame), then fits it again with the frame. A window the
// user maximises or makes full screen first is left as it is.
class LateFrame final : public QObject
{
public:
    LateFrame(QWidget* window, QSize wanted, std::function<void(bool)> refitted)
        : QObject(window), m_wanted(wanted), m_refitted(std::move(refitted))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        auto* window = static_cast<QWidget*>(watched);
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
            finish(window);
            return QObject::eventFilter(watched, event);
        }
        const QMargins frame = FrameMargins(window);
        if (frame.isNull())
            return QObject::eventFilter(watched, event);
        const QRect room = AvailableArea(window);
        finish(window);
        if (room.isEmpty())
            return QObject::eventFilter(watched, event);
        const bool smaller = fitWithFrame(window, room, frame, m_wanted);
        if (m_refitted)
            m_refitted(smaller);
        return QObject::eventFilter(watched, event);
    }

private:
    void finish(QWidget* window)
    {
        window->removeEventFilter(this);
        deleteLater();
    }

    QSize m_wanted;
    std::function<void(bool)> m_refitted;
};

} // namespace

bool FitIntoScreen(QWidget* window, std::function<void(bool smaller)> refitted)
{
    if (!window)
        return false;
    const QRect room = AvailableArea(window);
    if (room.isEmpty())
        return false;
    const QMargins frame = FrameMargins(window);
    const QSize wanted = window->size();
    const bool smaller = fitWithFrame(window, room, frame, wanted);
    if (frame.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint))
        window->installEventFilter(new LateFrame(window, wanted, std::move(refitted)));
    return smaller;
}

} // namespace WindowPlacement
