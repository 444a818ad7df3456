#pragma once

class QString;

// The segment pages' reach into the main window. The tests build the pages without one,
// so each reach asks first whether it is there.
namespace MainReach {

// Whether the program's main window exists.
bool mainExists();
// Puts the text into the main window's status line, when there is a main window.
void setStatus(const QString& text);
// Redraws the main window's chromosome map, when there is a main window.
void redrawMap();

} // namespace MainReach
