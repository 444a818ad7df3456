#pragma once

#include <QMargins>
#include <QRect>

#include <functional>

class QWidget;

// Where the program's windows stand: every top-level window, at every show (the first one
// and each one after a question hid it), is placed with its whole frame inside the room its
// screen leaves to windows. Every window, file dialog and question the program gives no
// place before its first show opens with its frame centred, at the size it takes in its
// show, on the window it belongs to (its parent's window, else the main window; the main
// window where it stood last while a message hides it; the screen's room before it was ever
// shown).
namespace WindowPlacement {

// The rule itself: the client rectangle for a window that wants the client rectangle
// `wanted`, inside `room`, with the window manager's frame `frame` around it. The size is
// the wanted one up to what the room holds with the frame (never below `minimum`), the
// position the wanted one moved just far enough to bring the frame inside the room; a
// window larger than the room keeps its title bar and left edge in it. A frame side below
// zero counts as none.
QRect ClientRect(const QRect& room, const QMargins& frame, const QRect& wanted, const QSize& minimum = QSize());

// The client rectangle of a window of that size whose frame is centred on `over`.
QRect CentredClientRect(const QRect& over, const QMargins& frame, const QSize& size);

// Makes every top-level window of the program keep the rule; once is enough, later calls
// do nothing.
void KeepWindowsOnScreen();

// Moves the window there now, by its frame; nothing without a window to centre on.
void CentreOnMain(QWidget* window);

// Centres the window at its first show, unless it was placed before it (a window given a
// position by the program keeps it, brought onto the screen); later shows keep the place
// the user gave it. Every window is kept so once the placement is in use; this brings it in.
void CentreOnFirstShow(QWidget* window);

// The room the window's screen leaves to windows (without task bars and docks): the
// screen's available geometry, or what the hook set here answers, so that a test can stand
// in a screen of another size.
QRect AvailableArea(const QWidget* window);
using AreaHook = std::function<QRect(const QWidget* window)>;
void SetAvailableAreaHook(AreaHook hook);

// The window manager's frame around the window: what the platform knows of it, none before
// the window manager has framed the window, or what the hook set here answers, so that a
// test can stand in a frame of given extents (none: not known yet).
QMargins FrameMargins(const QWidget* window);
using FrameHook = std::function<QMargins(const QWidget* window)>;
void SetFrameMarginsHook(FrameHook hook);

// Opens the window centred in the available area at the largest size up to its own that
// fits with its frame. Returns whether it had to be made smaller. A window manager frames
// a window only once it is shown: until the frame is known the window is placed with the
// frame the window manager gave the program's other windows, and fitted again as soon as
// the real one is known; `refitted` then hears whether that made it smaller than its own
// size.
bool FitIntoScreen(QWidget* window, std::function<void(bool smaller)> refitted = {});

} // namespace WindowPlacement
