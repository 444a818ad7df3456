#pragma once

#include <QRect>

#include <functional>

class QWidget;

// The room the screen under a window leaves to windows (without task bars and docks): its
// available geometry, or what the user interface's window placement answers once it has set
// itself here, so that a test's stand-in screen bounds the program's messages too.
namespace ScreenRoom {

using Hook = std::function<QRect(const QWidget* window)>;
void Set(Hook hook);
QRect Of(const QWidget* window);
// The screen's own available geometry under the window (the primary screen's without one),
// whatever is set.
QRect OfScreen(const QWidget* window);

} // namespace ScreenRoom
