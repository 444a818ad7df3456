#pragma once

#include <QRect>

#include <functional>

class QWidget;

// Where a secondary window opens: centred on the window it belongs to (its parent's window,
// else the main window), as a dialog opens, and kept on that window's screen.
namespace WindowPlacement {

// Moves the window there now, by its frame; nothing without a window to centre on.
void CentreOnMain(QWidget* window);

// Centres the window at its first show, unless it was placed before it (a window that
// restores a saved position keeps it); later shows keep the place the user gave it.
void CentreOnFirstShow(QWidget* window);

// The room the window's screen leaves to windows (without task bars and docks): the
// screen's available geometry, or what the hook set here answers, so that a test can stand
// in a screen of another size.
QRect AvailableArea(const QWidget* window);
using AreaHook = std::function<QRect(const QWidget* window)>;
void SetAvailableAreaHook(AreaHook hook);

// Opens the window inside the available area: the largest size up to its own that fits
// with its frame, its frame centred in the area. Returns whether it had to be made smaller.
bool FitIntoScreen(QWidget* window);

} // namespace WindowPlacement
