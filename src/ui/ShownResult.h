#pragma once

class QString;
class QWidget;

namespace AccessibleControls {
// A result a key shows in place, away from the control the key went to (a box's details, a
// page's figures, the rows a search leaves): readers are told `text` on the control with
// the keyboard, `control` where it has it, as the description of that control, which they
// speak when it changes under the focus. The control's own description comes back once the
// keyboard leaves it, so the result is not read again as its description later.
void TellShown(QWidget* control, const QString& text);
} // namespace AccessibleControls
