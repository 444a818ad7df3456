#pragma once

// The application and window side of the command gate, none of it a command's: what the
// application object gives the gate as it starts (`Host`), and what the windows take from
// Qt's private parts through the gate (their activation, the accessibility bridge, the
// readers' bus). Commands use gate/Yield.h.

#include <QString>

#include <functional>
#include <mutex>

class Database;
class QAccessibleEvent;
class QAccessibleInterface;
class QDBusMessage;
class QWidget;
struct sqlite3;

namespace Yield {
// What the command gate takes from the program built on it, which it cannot reach itself: the
// application object gives it once as it starts. Until then each gives nothing.
struct Host
{
    // The status line shows the text, painted at once.
    std::function<void(const QString& text)> showStatus;
    // The wait pointer while a command runs (true), the usual one again at its end.
    std::function<void(bool wait)> showWait;
    // The status line's text while no command runs.
    std::function<QString()> idleStatus;
    // The main window, where a command begun outside every window keeps the user's place.
    std::function<QWidget*()> mainWindow;
    // The program's connection, when one is open.
    std::function<Database*()> database;
    // A connection's handle (none once it is closed).
    std::function<sqlite3*(const Database& db)> handle;
    // The lock every statement on the program's connection is stepped under.
    std::function<std::recursive_mutex&()> connectionLock;
};

void setHost(Host host);
} // namespace Yield

// What the windows take from Qt's private parts, which may change with any Qt release (the
// gate's QtInternals source alone includes their headers, and its test fails when a Qt
// release changes what they give).
namespace QtInternals {

// `event` handed on to the platform's accessibility as Qt's own update hands it on when no
// handler stands in front.
void toPlatformAccessibility(QAccessibleEvent* event);

// Qt's bridge to the desktop readers' bus: the program's name on the connection the bridge
// keeps there (empty where the platform has no such bridge or the bridge no bus), a message
// sent on it (false where it could not go), and the object paths the bridge gives a control
// and the program itself in its events.
QString readersBusName();
bool sendToReaders(const QDBusMessage& message);
QString readersPath(QAccessibleInterface* face);
QString readersRootPath();

// The window made the program's active window now, its focus control given the focus at once
// (asking the platform, QWidget::activateWindow, is the caller's part: a window manager
// answers at some later turn of the event loop). Qt's public call for this is deprecated
// since Qt 6.5 for a private one.
void activateNow(QWidget* window);

} // namespace QtInternals
