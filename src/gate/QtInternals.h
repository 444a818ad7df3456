#pragma once

// The gate's own: the windows reach what they take from Qt's private parts through
// YieldHost.h, tests and benchmarks through YieldTesting.h.
#if !defined(KINLOOM_GATE_SOURCE) && !defined(KINLOOM_GATE_OWN_TESTS)
#error "QtInternals.h is private to the command gate; include gate/YieldHost.h (windows) or gate/YieldTesting.h (tests)"
#endif

#include <functional>

// What the program takes from Qt's private parts, which may change with any Qt release, is
// made in one source, QtInternals.cpp: only it includes their headers, and its test fails when
// a Qt release changes what they give. Declared here is what the gate itself takes (what a
// posted call calls, and a copy of it to make later); what the windows take is declared in
// YieldHost.h, what tests and benchmarks take in YieldTesting.h.

class QEvent;
class QObject;

namespace QtInternals {

// The method a call posted to an object calls (a queued slot, a method invoked by name), as
// an index of the receiver's meta-object; -1 for any other event and for a call of a function
// or lambda, which has no index. Qt tells this nowhere else.
int postedCallMethod(const QEvent* event);

// The code a call posted to an object runs: the function behind a call of a function, lambda
// or member function, or the meta-call function of the class that declares the method a call
// by name or index calls. Null for any other event, and for a call Qt delivers in a way of its
// own (a reply or a call from the bus). Where this code lives tells whose work the call is.
const void* postedCallCode(const QEvent* event);

// A call posted to `receiver` (a queued signal, a posted function, a method by name) copied
// out of its event, which Qt deletes once delivered, so it can be made later as a posted call
// of the same, with the same arguments and sender. Empty for any other event, a call whose
// poster waits for it on its own thread (the arguments are the poster's), or one with an
// argument whose type Qt cannot copy.
std::function<void()> heldPostedCall(QObject* receiver, const QEvent* event);

// The user's input (a key, a click, the wheel) that the window system gave the program, copied
// to be given again later as it came: a key through the window system's door again, so its
// shortcuts and menus are looked up anew, a click to the window it went to. Empty for any
// other event, or a window gone meanwhile.
std::function<void()> keptInput(QObject* receiver, const QEvent* event);

} // namespace QtInternals
