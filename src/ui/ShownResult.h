#pragma once

class QAccessibleEvent;
class QAccessibleInterface;
class QDBusMessage;
class QString;
class QWidget;

namespace AccessibleControls {
// A result a key shows in place, away from the control the key went to (a box's details, a
// page's figures, the rows a search leaves): readers are told `text` on the control with
// the keyboard, `control` where it has it, as the description of that control, which they
// speak when it changes under the focus. The control's own description comes back once the
// keyboard leaves it, so the result is not read again as its description later.
void TellShown(QWidget* control, const QString& text);

// Qt's bridge to the desktop's readers sends a changed description as a reference to the
// control rather than as the text, and the reader then has nothing to speak while the focus
// stays put. A result told above goes to that bus in the form readers speak, in place of
// Qt's; true when it went (false, and Qt's own form goes, where no such bus is connected).
bool SendShownToBus(QAccessibleEvent* event);
// The result `event` tells, where it is the change of description TellShown makes (a null
// string for every other event, whose own form goes): asked once per event, as it goes to
// readers, and given once per result, to the first such event.
QString ShownText(const QAccessibleEvent* event);
// That signal, for the control `face` whose description is now `text`, sent by `sender`
// (the program's name on the bus).
QDBusMessage ShownSignal(QAccessibleInterface* face, const QString& text, const QString& sender);
} // namespace AccessibleControls
