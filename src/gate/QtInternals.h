#pragma once

#include <functional>

// What the program takes from Qt's private parts, which may change with any Qt release: only
// this file's source includes their headers, and its test fails when a Qt release changes what
// they give.

class QAccessibleEvent;
class QAccessibleInterface;
class QDBusMessage;
class QEvent;
class QObject;
class QPlatformTheme;
class QString;
class QWidget;

namespace QtInternals {

// The method a call posted to an object calls (a queued slot, a method invoked by name), as
// an index of the receiver's meta-object; -1 for any other event and for a call of a function
// or lambda, which has no index. Qt tells this nowhere else.
int postedCallMethod(const QEvent* event);

// A call posted to `receiver` (a queued signal, a posted function, a method by name) copied
// out of its event, which Qt deletes once delivered, so it can be made later as a posted call
// of the same, with the same arguments and sender. Empty for any other event, a call whose
// poster waits for it on its own thread (the arguments are the poster's), or one with an
// argument whose type Qt cannot copy.
std::function<void()> heldPostedCall(QObject* receiver, const QEvent* event);

// The platform's accessibility: `event` handed on as Qt's own update hands it on when no
// handler stands in front; and turned on or off, as a reader's coming or going turns it.
void toPlatformAccessibility(QAccessibleEvent* event);
void setAccessibilityActive(bool on);

// Qt's bridge to the desktop readers' bus: the program's name on the connection the bridge
// keeps there (empty where the platform has no such bridge or the bridge no bus), a message
// sent on it (false where it could not go), and the object paths the bridge gives a control
// and the program itself in its events.
QString readersBusName();
bool sendToReaders(const QDBusMessage& message);
QString readersPath(QAccessibleInterface* face);
QString readersRootPath();

// The theme that stands for the desktop (its palette, fonts, style), and putting another in
// its place (nullptr gives back the platform's own). Qt is not told: a theme change is.
QPlatformTheme* platformTheme();
void setPlatformTheme(QPlatformTheme* theme);

// The window made the program's active window now, its focus control given the focus at once
// (asking the platform, QWidget::activateWindow, is the caller's part: a window manager
// answers at some later turn of the event loop). Qt's public call for this is deprecated
// since Qt 6.5 for a private one.
void activateNow(QWidget* window);

} // namespace QtInternals
