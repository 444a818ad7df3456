#pragma once

// What a user sees of a window while a long command runs on its thread: how long it goes
// unpainted, and how long a window manager waits for the answer to its ping. See
// paint_gaps.cpp for how each is counted.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace WindowWatch {

// Paint events closer than this belong to one pass over the window; a pass with a part
// slower to paint counts for nothing, so the gaps err long.
constexpr double PassSeconds = 0.05;
constexpr double PingSeconds = 0.1;

// Seconds on the one clock of the paints, the pings and the commands.
inline double now()
{
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

// Pings the window as a window manager does, on a connection and a thread of its own, so
// the pings go out and their answers come in while the program's thread is busy.
class WmPings
{
public:
    WmPings() = default;
    ~WmPings() { stop(); }
    WmPings(const WmPings&) = delete;
    WmPings& operator=(const WmPings&) = delete;

    // Empty when the pings run, else why they cannot.
    QString start(xcb_window_t window)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            stop();
            return QStringLiteral("the display cannot be reached");
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        m_window = window;
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        // The answers go to the one client that redirects the root's children, and to every
        // client that watches the root (Qt names the root's own changes beside the redirect):
        // where a window manager runs, it places and maps the windows and this only listens.
        uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (xcb_generic_error_t* refused = xcb_request_check(
                m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask))) {
            std::free(refused);
            m_managing = false;
            mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
            if (xcb_generic_error_t* failed = xcb_request_check(
                    m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask))) {
                std::free(failed);
                stop();
                return QStringLiteral("the root window's events cannot be watched");
            }
        }
        m_stop = false;
        m_thread = std::thread([this] { run(); });
        return {};
    }

    void stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        if (m_connection) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
        }
    }

    bool running() const { return m_thread.joinable(); }
    // False where a window manager runs and answers the window's requests itself.
    bool managing() const { return m_managing; }

    // Every ping sent so far answered within the seconds, the program's events run meanwhile.
    bool allAnswered(double seconds) const
    {
        return waitFor(seconds, [](const std::vector<Ping>& pings) {
            return std::none_of(pings.begin(), pings.end(), [](const Ping& p) { return p.answered < 0; });
        });
    }

    // A ping sent from now on answered within the seconds; false when the window answers none.
    bool answering(double seconds) const
    {
        const double from = now();
        return waitFor(seconds, [from](const std::vector<Ping>& pings) {
            return std::any_of(pings.begin(), pings.end(),
                               [from](const Ping& p) { return p.sent >= from && p.answered >= 0; });
        });
    }

    // The longest wait of a ping that was waiting at some time between the two; one still
    // waiting at the end counts until then.
    double longestWait(double from, double to) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        double longest = 0;
        for (const Ping& p : m_pings) {
            if (p.sent >= to || (p.answered >= 0 && p.answered <= from))
                continue;
            const double answered = p.answered < 0 ? to : std::min(p.answered, to);
            longest = std::max(longest, answered - p.sent);
        }
        return longest;
    }

private:
    struct Ping
    {
        double sent;
        double answered = -1;
    };
    // The id a ping carries as its timestamp: the first one's, then one up per ping.
    static constexpr uint32_t FirstId = 0x6b000000;

    bool waitFor(double seconds, const std::function<bool(const std::vector<Ping>&)>& done) const
    {
        const double until = now() + seconds;
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (done(m_pings))
                    return true;
            }
            if (now() >= until)
                return false;
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }

    void send()
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_window;
        event.type = m_protocols;
        event.data.data32[0] = m_ping;
        event.data.data32[2] = m_window;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            event.data.data32[1] = FirstId + static_cast<uint32_t>(m_pings.size());
            m_pings.push_back({now()});
        }
        xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    void answered(const xcb_client_message_event_t& m)
    {
        if (m.format != 32 || m.type != m_protocols || m.data.data32[0] != m_ping)
            return;
        const double t = now();
        const uint32_t index = m.data.data32[1] - FirstId;
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (index < m_pings.size() && m_pings[index].answered < 0)
            m_pings[index].answered = t;
    }

    // As the window manager: what a window asks for, it gets.
    void configure(const xcb_configure_request_event_t& r)
    {
        uint32_t values[7];
        int n = 0;
        const uint16_t asked = r.value_mask;
        if (asked & XCB_CONFIG_WINDOW_X)
            values[n++] = static_cast<uint32_t>(r.x);
        if (asked & XCB_CONFIG_WINDOW_Y)
            values[n++] = static_cast<uint32_t>(r.y);
        if (asked & XCB_CONFIG_WINDOW_WIDTH)
            values[n++] = r.width;
        if (asked & XCB_CONFIG_WINDOW_HEIGHT)
            values[n++] = r.height;
        if (asked & XCB_CONFIG_WINDOW_BORDER_WIDTH)
            values[n++] = r.border_width;
        if (asked & XCB_CONFIG_WINDOW_SIBLING)
            values[n++] = r.sibling;
        if (asked & XCB_CONFIG_WINDOW_STACK_MODE)
            values[n++] = r.stack_mode;
        xcb_configure_window(m_connection, r.window, asked, values);
    }

    void read()
    {
        bool granted = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
            switch (e->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: answered(*reinterpret_cast<xcb_client_message_event_t*>(e)); break;
            case XCB_MAP_REQUEST:
                xcb_map_window(m_connection, reinterpret_cast<xcb_map_request_event_t*>(e)->window);
                granted = true;
                break;
            case XCB_CONFIGURE_REQUEST:
                configure(*reinterpret_cast<xcb_configure_request_event_t*>(e));
                granted = true;
                break;
            case XCB_CIRCULATE_REQUEST: {
                const auto* r = reinterpret_cast<xcb_circulate_request_event_t*>(e);
                xcb_circulate_window(m_connection, r->place, r->window);
                granted = true;
                break;
            }
            default: break;
            }
            std::free(e);
        }
        if (granted)
            xcb_flush(m_connection);
    }

    void run()
    {
        double next = now();
        while (!m_stop && !xcb_connection_has_error(m_connection)) {
            if (now() >= next) {
                send();
                next = std::max(next + PingSeconds, now());
            }
            read();
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, std::max(1, static_cast<int>((next - now()) * 1000) + 1));
        }
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0, m_window = 0;
    xcb_atom_t m_protocols = XCB_ATOM_NONE, m_ping = XCB_ATOM_NONE;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_managing = true;
    mutable std::mutex m_mutex;
    std::vector<Ping> m_pings;
};

class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget* window) : m_window(window) {}

    // Watches the window and every part it has now (a command may make pages of its own).
    void watch()
    {
        m_window->installEventFilter(this);
        for (QWidget* w : m_window->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

    void clear() { m_paints.clear(); }
    const std::vector<double>& paints() const { return m_paints; }
    // When any part of the window last got a paint event.
    double lastPaintEvent() const { return m_lastEvent; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        if (w->window() != m_window)
            return false;
        // A repaint of the whole window paints the window itself: only its ground where no
        // opaque part covers it, the parts Qt holds as still good being put on the screen
        // from what it keeps. A pass of the parts alone counts when it covers the window.
        const double t = now();
        if (t - m_lastEvent > PassSeconds)
            m_pass = QRegion();
        m_lastEvent = t;
        m_pass += static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(m_window, QPoint(0, 0)));
        if (w == m_window || (QRegion(m_window->rect()) - m_pass).isEmpty()) {
            m_paints.push_back(t);
            m_pass = QRegion();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::vector<double> m_paints;
    QRegion m_pass;
    double m_lastEvent = -1;
};

// Waits until the window system shows the window, so the pings reach a mapped window.
inline bool exposed(QWidget& window)
{
    const double until = now() + 10;
    while (now() < until) {
        QApplication::processEvents();
        if (window.windowHandle() && window.windowHandle()->isExposed())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The longest stretch without a paint between start and end, and where it begins (from the
// start), over the paints' times in order.
struct Gap
{
    int paints = 0;
    double longest = 0;
    double at = 0;
};

inline Gap longestGap(const std::vector<double>& paints, double start, double end)
{
    Gap g;
    double last = start;
    for (double t : paints) {
        if (t - last > g.longest) {
            g.longest = t - last;
            g.at = last - start;
        }
        last = t;
        ++g.paints;
    }
    if (end - last > g.longest) {
        g.longest = end - last;
        g.at = last - start;
    }
    return g;
}

// Starts the pings to the shown window where the platform lets them be measured, and says
// on standard output how they run or why not. False when the idle window answers none.
inline bool startPings(WmPings& pings, QWidget& window)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb")) {
        std::printf("platform %s: the window manager's pings are not measured (they are under QT_QPA_PLATFORM=xcb "
                    "on an X display, as bench/run-paint-gaps runs it)\n",
                    qPrintable(platform));
    } else if (!exposed(window)) {
        std::printf("the window was not shown on the display: pings are not measured\n");
    } else if (const QString refused = pings.start(static_cast<xcb_window_t>(window.winId())); !refused.isEmpty()) {
        std::printf("%s: pings are not measured\n", qPrintable(refused));
    } else if (!pings.answering(10)) {
        std::fprintf(stderr, "the idle window answers no ping\n");
        return false;
    } else {
        std::printf("pinging the window every %.0f ms on display %s, %s\n", PingSeconds * 1000,
                    qgetenv("DISPLAY").constData(),
                    pings.managing() ? "no window manager running" : "under the window manager running there");
    }
    return true;
}

} // namespace WindowWatch
