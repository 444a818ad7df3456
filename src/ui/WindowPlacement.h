#pragma once

#include <QMargins>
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

// The window manager's frame around the window: what the platform knows of it, none before
// the window manager has framed the window, or what the hook set here answers, so that a
// test can stand in a frame of given extents.
QMargins FrameMargins(const QWidget* window);
using FrameHook = std::function<QMargins(const QWidget* window)>;
void SetFrameMarginsHook(FrameHook hook);

// Opens the window inside the available area: the largest size up to its own that fits
// with its frame, its frame centred in the area. Returns whether it had to be made smaller.
// A window manager frames a window only once it is shown: while the frame is not known
// yet, the window is fitted again, once, as soon as it is, and `refitted` hears whether
// that made it smaller than its own size.
bool FitIntoScreen(QWidget* window, std::function<void(bool smaller)> refitted = {});

} // namespace WindowPlacement
