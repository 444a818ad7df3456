#pragma once

#include <QPalette>

// The program's own colours for all that the toolkit draws. The pages, panels, frames and
// buttons paint the light backgrounds of their design themselves; the text on them, the
// fields, popups, lists, headings, menus and tool tips take their colours from the
// palette. A desktop palette of its own (a dark one) would write its light text on those
// light backgrounds and mix its dark fields and popups into the light panels, so the
// program draws with this one palette throughout, whatever the desktop offers, and the
// desktop's style stays.
namespace ProgramPalette {

// The light palette of the design, every role of every colour group set, so that nothing
// of a desktop palette shows through it.
QPalette colours();

// Makes it the palette of the application and of its tool tips: once at start, and again
// each time a desktop puts its own palette in place of it.
void apply();

// Whether the application and its tool tips draw with it.
bool inPlace();

} // namespace ProgramPalette
