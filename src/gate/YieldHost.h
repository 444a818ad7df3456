#pragma once

#include <QString>

#include <functional>
#include <mutex>

class Database;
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
