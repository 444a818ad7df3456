#pragma once

class QAccessibleInterface;
class QWidget;

namespace FieldAccessible {
// What readers are told of a one-line text field: Qt's own tells its text as having no
// stretch of characters that share their attributes, and a reader that builds the line it
// speaks out of those stretches leaves the last letter out ("Solvi" for "Solvik"). This one
// tells the whole text as one stretch; all else is the field as Qt shows it.
QAccessibleInterface* Create(QWidget* field);
} // namespace FieldAccessible
