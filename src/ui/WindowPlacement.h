#pragma once

class QWidget;

// Where a secondary window opens: centred on the window it belongs to (its parent's window,
// else the main window), as a dialog opens, and kept on that window's screen.
namespace WindowPlacement {

// Moves the window there now, by its frame; nothing without a window to centre on.
void CentreOnMain(QWidget* window);

// Centres the window at its first show, unless it was placed before it (a window that
// restores a saved position keeps it); later shows keep the place the user gave it.
void CentreOnFirstShow(QWidget* window);

} // namespace WindowPlacement
