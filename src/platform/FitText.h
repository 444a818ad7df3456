#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Makes the captions of a window's controls fit them with the fonts installed here. The
// design places were drawn for fonts this machine may lack, so a caption measured with its
// control's own font can come out wider than the control. A caption that fits keeps its
// design place and font; one that does not is wrapped where the control is tall enough
// for more lines, else the control is widened into free room beside it (room no other
// control of its window takes), else its font is made smaller, down to a floor.
namespace FitText {

// The caption a label, button, check box, radio button or popup shows, without mnemonic
// marks; for a popup the row it shows, or its hint while it shows none. Empty for other widgets.
QString Caption(const QWidget* control);
// How many pixels the caption needs beyond what the control gives it; 0 or less fits.
int Overflow(const QWidget* control);
// Fits one control's caption.
void Fit(QWidget* control);
// Fits the captions of every control under `root`.
void FitAll(QWidget* root);
// Makes the control's font smaller, down to the floor, until every text fits the room
// (pixels); for the fixed rows of a list, whose column is known before the list is shown.
// Bold: the texts are drawn in the bold form of the font (a list's headings while a row is
// selected).
void FitTexts(QWidget* control, const QStringList& texts, int room, bool bold = false);

} // namespace FitText
