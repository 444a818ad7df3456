#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QFontMetricsF;
class QLineEdit;
class QWidget;

// Makes the captions of a window's controls fit them with the fonts installed here. The
// design places were drawn for fonts this machine may lack, so a caption measured with its
// control's own font can come out wider than the control. A caption that fits keeps its
// design place and font; one that does not is wrapped where the control is tall enough
// for more lines, else the control is widened into free room beside it (room no other
// control of its window takes), else its font is made smaller, down to a floor.
namespace FitText {

// The width of a one-line text in whole pixels, rounded up: the one measure by which a caption
// is fitted and by which a popup's shown row is cut, so that a text found to fit is drawn
// whole (a rounded width can fall short of the drawn one by a fraction of a pixel).
int TextWidth(const QFontMetricsF& fm, const QString& text);
// The caption a label, button, check box, radio button or popup shows, without mnemonic
// marks; for a popup the row it shows, or its hint while it shows none. Empty for other widgets.
QString Caption(const QWidget* control);
// How many pixels the caption needs beyond what the control gives it; 0 or less fits.
int Overflow(const QWidget* control);
// Fits one control's caption.
void Fit(QWidget* control);
// An editable popup is not fitted: its field holds a value and scrolls it. Fit keeps the
// start of that text in view while the field has no focus (text set from code would show
// its end), at the popup's own type size.
void ShowStart(QComboBox* combo);
// The same for a field: one whose text is longer than it shows its start, not its end, while
// the user is not in it (a field the user is in is left as the user has it). Fit does it for
// every field but a spin box's.
void ShowStart(QLineEdit* edit);
// The text whole when `fits` takes it, else the longest start of it that `fits` takes, cut
// at a blank (mid-word only in a text without one early enough) and ended with "…"; just "…"
// when no start fits. For a note or tip bounded by its screen: `fits` lays the text out.
QString LongestFitting(const QString& text, const std::function<bool(const QString&)>& fits);
// Fits the captions of every control under `root`.
void FitAll(QWidget* root);
// Makes the control's font smaller, down to the floor, until every text fits the room
// (pixels); for the fixed rows of a list, whose column is known before the list is shown.
// Bold: the texts are drawn in the bold form of the font (a list's headings while a row is
// selected).
void FitTexts(QWidget* control, const QStringList& texts, int room, bool bold = false);

} // namespace FitText
