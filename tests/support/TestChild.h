#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A piece of a test run in a child process (fork and exec of the test program), so that
// a test can kill the program in the middle of its work. The child has the application
// object, as in every test, and the parent's environment (its home folder too); nothing
// it asks is answered by a user, so a question in it is printed and answered with its
// first button.
namespace TestChild {

// The piece's work on its arguments; its result is the child's exit code. It prints the
// line "ready" when the parent may kill it.
using Body = std::function<int(const QStringList& args)>;

// Registers a piece by name; for a static initialiser of the test file.
bool define(const QString& name, Body body);

// In main(), after the application object is made: runs the piece that the command line
// names, or gives no value when the program is not a child.
std::optional<int> runIfChild(const QStringList& arguments);

// Starts the piece; the process is running when it returns true.
bool start(QProcess& process, const QString& name, const QStringList& args);
// Waits until the child says "ready" (false when it ends first).
bool waitReady(QProcess& process);
// Tells the parent it may kill the child now.
void ready();

} // namespace TestChild
