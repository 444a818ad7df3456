#include "ui/WindowPlacement.h"

#include "app/App.h"
#include "shared/ScreenRoom.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowPlacement {

namespace {

QMargins noNegative(const QMargins& m)
{
    return QMargins(std::max(0, m.left()), std::max(0, m.top()), std::max(0, m.right()), std::max(0, m.bottom()));
}

// The one place of a length inside [low, high] nearest to `at`; a length longer than the
// room keeps its start in it.
int clampStart(int at, int low, int high)
{
    return high < low ? low : std::clamp(at, low, high);
}

} // namespace

QRect ClientRect(const QRect& room, const QMargins& frame, const QRect& wanted, const QSize& minimum)
{
    const QMargins f = noNegative(frame);
    const QSize most(std::max(1, room.width() - f.left() - f.right()), std::max(1, room.height() - f.top() - f.bottom()));
    const QSize size = wanted.size().boundedTo(most).expandedTo(minimum.isValid() ? minimum : QSize(1, 1));
    const int x = clampStart(wanted.x(), room.left() + f.left(), room.right() + 1 - f.right() - size.width());
    const int y = clampStart(wanted.y(), room.top() + f.top(), room.bottom() + 1 - f.bottom() - size.height());
    return QRect(QPoint(x, y), size);
}

QRect CentredClientRect(const QRect& over, const QMargins& frame, const QSize& size)
{
    const QMargins f = noNegative(frame);
    const QSize outer = size.grownBy(f);
    // Half the room left over on each side; an odd pixel goes to the far side, also when the
    // window is the larger.
    const auto half = [](int d) { return d >= 0 ? d / 2 : -((1 - d) / 2); };
    const QPoint corner(over.x() + half(over.width() - outer.width()), over.y() + half(over.height() - outer.height()));
    return QRect(corner + QPoint(f.left(), f.top()), size);
}

namespace {

// What a test stands in for the screen and the window manager.
AreaHook g_areaHook;
FrameHook g_frameHook;
// The frame the window manager gave a window of the program last: the best guess for a
// window it has not framed yet.
QMargins g_lastFrame;

struct Frame
{
    QMargins margins;
    bool known = false;
};

// Platforms without a window manager never frame a window: there none is the real frame.
bool neverFramed()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

Frame frameOf(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {QMargins(), true};
    const QMargins real = FrameMargins(window);
    if (!real.isNull()) {
        g_lastFrame = real;
        return {real, true};
    }
    if (!g_frameHook && neverFramed())
        return {QMargins(), true};
    return {g_lastFrame, false};
}

// Where the main window's frame stood last while it was shown: a window opened while a
// message hid the main window is centred there, over the place the user knows it at.
QPointer<QWidget> g_mainShown;
QRect g_mainFrame;

void rememberMain(QWidget* window)
{
    if (window != app().mainWidget() || !window->isVisible())
        return;
    g_mainShown = window;
    g_mainFrame = window->geometry().marginsAdded(frameOf(window).margins);
}

bool keptOnScreen(const QWidget* w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool leftAlone(const QWidget* w)
{
    return w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// How often, and how long after a show, the frame is looked for: the platform may learn it
// without telling the window (a window re-shown in the place the window manager had framed
// it before hears no move).
constexpr int PollMs = 50;
constexpr int PollTimes = 60;

// One window's placement: at each show with the frame known or guessed, then once more
// with the real frame as soon as the platform knows it.
class Keeper final : public QObject
{
    Q_OBJECT

public:
    explicit Keeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("windowPlacementKeeper"));
        m_poll.setInterval(PollMs);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (++m_polls >= PollTimes)
                settle(true);
            else
                check();
        });
        m_settled.setSingleShot(true);
        m_settled.setInterval(0);
        connect(&m_settled, &QTimer::timeout, this, [this] { m_centring = false; });
    }

    static Keeper* of(QWidget* window)
    {
        if (auto* keeper = window->findChild<Keeper*>(QStringLiteral("windowPlacementKeeper"), Qt::FindDirectChildrenOnly))
            return keeper;
        return new Keeper(window);
    }

    bool centre = false;      // centred at the next show (or now, when shown)
    bool inRoom = false;      // centred in the screen's room rather than on the main window
    std::function<void(bool)> refitted;

    bool watching() const { return m_watching; }

    // The window's own show is about to run: a centring it asks for meanwhile waits for the
    // size it takes there.
    void showing() { m_showing = true; }

    // The window's own show has run; unless it was placed in it, it is placed now.
    void showDone()
    {
        if (m_showing)
            shown();
    }

    // The window is being shown: placed now, then watched until its frame is known.
    bool shown()
    {
        m_showing = false;
        // A window the program gave no place opens centred on the window it belongs to. A
        // dialog's own placement does not count: it guesses the frame and leaves the window
        // unplaced.
        if (!m_shownBefore && !m_window->testAttribute(Qt::WA_Moved))
            centre = true;
        m_watching = true;
        m_polls = 0;
        m_settled.stop();
        m_centring = centre;
        const Frame frame = frameOf(m_window);
        const bool smaller = place(frame);
        m_shownBefore = true;
        if (frame.known)
            finish();
        else
            m_poll.start();
        return smaller;
    }

    // A window centred at its show that takes another size before it has settled (its
    // contents laid out once on the screen) is centred again at that size.
    void resized()
    {
        if (m_centring && !m_busy && m_window->isVisible() && m_window->size() != m_placed)
            place(frameOf(m_window));
    }

    // Something happened that may have come with the frame.
    void check()
    {
        if (!m_watching || m_busy)
            return;
        if (leftAlone(m_window)) {
            finish();
            return;
        }
        if (frameOf(m_window).known)
            settle(false);
    }

    // A window hidden before it was placed with its real frame is still to be centred when
    // that is asked for: its first show on the screen is still to come.
    void hidden()
    {
        const bool pending = centre;
        finish();
        m_settled.stop();
        m_showing = false;
        m_centring = false;
        centre = pending;
    }

    // Placed at once; a centring asked for a shown window is done with it, unless the frame
    // is still to come and the window will be centred again with it. Asked for inside the
    // window's own show, it is done once that is over, at the size the window took in it.
    bool placeNow()
    {
        if (m_showing)
            return false;
        const bool smaller = place(frameOf(m_window));
        if (m_window->isVisible() && !m_watching)
            centre = false;
        return smaller;
    }

private:
    void settle(bool guessed)
    {
        const bool smaller = place(frameOf(m_window));
        finish();
        if (!guessed && refitted) {
            const auto told = std::move(refitted);
            refitted = {};
            told(smaller);
        }
    }

    // Placed with the frame it will keep. A window centred at this show stays centred through
    // the size changes that still come with the show (handled once the loop has turned).
    void finish()
    {
        m_poll.stop();
        m_watching = false;
        centre = false;
        if (m_centring)
            m_settled.start();
    }

    // The frame to centre on: the window's own window, else the main window where it is or,
    // hidden by a message, where it stood last; the room when there is none.
    QRect centreOver(const QRect& room) const
    {
        if (inRoom)
            return room;
        QWidget* main = app().mainWidget();
        QWidget* over = m_window->parentWidget() ? m_window->parentWidget()->window() : main;
        QRect frame;
        if (over && over != m_window && over->isVisible())
            frame = over->geometry().marginsAdded(frameOf(over).margins);
        else if (main && main != m_window && main->isVisible())
            frame = main->geometry().marginsAdded(frameOf(main).margins);
        else if (main && main != m_window && g_mainShown == main)
            frame = g_mainFrame;
        frame = frame.intersected(room);
        return frame.isEmpty() ? room : frame;
    }

    // Returns whether the window is smaller than its own size.
    bool place(const Frame& frame)
    {
        if (m_busy || leftAlone(m_window))
            return false;
        const QRect room = AvailableArea(m_window);
        if (room.isEmpty())
            return false;
        // The size the program or the user gave the window, unless it is the one placed last.
        if (m_window->size() != m_placed)
            m_own = m_window->size();
        // Before its first show a position the program gave is the frame's corner; the
        // platform that does not know the frame yet counts it as the client's. One placed
        // here is the client's already.
        QPoint client = m_window->geometry().topLeft();
        if (!frame.known && !m_shownBefore && m_window->geometry() != m_placedAt)
            client = m_window->pos() + QPoint(frame.margins.left(), frame.margins.top());
        const bool centring = centre || m_centring;
        const QRect wanted =
            centring ? CentredClientRect(centreOver(room), frame.margins, m_own) : QRect(client, m_own);
        const QRect rect = ClientRect(room, frame.margins, wanted, m_window->minimumSize());
        m_placed = rect.size();
        m_placedAt = rect;
        m_busy = true;
        // A window no one has placed is left where the window manager puts it, as long as
        // its frame is inside the room.
        if (centring || frame.known || m_window->testAttribute(Qt::WA_Moved)) {
            if (m_window->geometry() != rect)
                m_window->setGeometry(rect);
        } else if (m_window->size() != rect.size()) {
            m_window->resize(rect.size());
        }
        m_busy = false;
        rememberMain(m_window);
        return rect.width() < m_own.width() || rect.height() < m_own.height();
    }

    QWidget* m_window;
    QTimer m_poll;
    QTimer m_settled;
    int m_polls = 0;
    bool m_watching = false;
    bool m_busy = false;
    bool m_showing = false;
    bool m_centring = false; // centred at this show, until it has settled
    bool m_shownBefore = false;
    QSize m_own;
    QSize m_placed;
    QRect m_placedAt;
};

// Sees every window of the program shown, hidden, moved or activated.
class OnScreen final : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!keptOnScreen(window))
            return false;
        if (event->type() == QEvent::Show) {
            if (m_delivering.contains(window))
                return false;
            // The window's own show comes first: its open event lays it out at its own size
            // (a window's kit takes its design from it), and may place the window itself.
            // Placed after it, the window still goes on the screen in its place.
            QPointer<QWidget> guard(window);
            QPointer<Keeper> keeper(Keeper::of(window));
            keeper->showing();
            m_delivering.insert(window);
            QCoreApplication::sendEvent(window, event);
            m_delivering.remove(window);
            if (guard && keeper && guard->isVisible())
                keeper->showDone();
            return true;
        }
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            rememberMain(window);
        auto* keeper = window->findChild<Keeper*>(QStringLiteral("windowPlacementKeeper"), Qt::FindDirectChildrenOnly);
        if (!keeper)
            return false;
        if (event->type() == QEvent::Hide) {
            keeper->hidden();
        } else {
            if (event->type() == QEvent::Resize)
                keeper->resized();
            keeper->check();
        }
        return false;
    }

private:
    QSet<const QObject*> m_delivering;
};

} // namespace

void KeepWindowsOnScreen()
{
    static QPointer<OnScreen> installed;
    if (installed || !qApp)
        return;
    installed = new OnScreen;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

void CentreOnMain(QWidget* window)
{
    if (!window)
        return;
    KeepWindowsOnScreen();
    Keeper* keeper = Keeper::of(window);
    keeper->centre = true;
    if (window->isVisible())
        keeper->placeNow();
}

void CentreOnFirstShow(QWidget* window)
{
    if (!window)
        return;
    KeepWindowsOnScreen();
    // Every window the program gives no place before its first show opens centred.
    Keeper::of(window);
}

void SetAvailableAreaHook(AreaHook hook)
{
    g_areaHook = std::move(hook);
}

void SetFrameMarginsHook(FrameHook hook)
{
    g_frameHook = std::move(hook);
    g_lastFrame = QMargins();
}

QRect AvailableArea(const QWidget* window)
{
    return g_areaHook ? g_areaHook(window) : ScreenRoom::OfScreen(window);
}

QMargins FrameMargins(const QWidget* window)
{
    if (g_frameHook)
        return g_frameHook(window);
    return window && window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

bool FitIntoScreen(QWidget* window, std::function<void(bool smaller)> refitted)
{
    if (!window)
        return false;
    KeepWindowsOnScreen();
    Keeper* keeper = Keeper::of(window);
    keeper->centre = true;
    keeper->inRoom = true;
    keeper->refitted = std::move(refitted);
    return window->isVisible() ? keeper->shown() : keeper->placeNow();
}

} // namespace WindowPlacement

#include "WindowPlacement.moc"
