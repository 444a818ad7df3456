#pragma once

#include <QString>

// Long loops on the user-interface thread let the window repaint now and then. The
// yield is throttled (about every 50 ms) and does nothing on any other thread.
namespace Yield {
void maybe();
void now();

// While one lives, neither yields: work that must not be re-entered (a merge run by the
// clean-up inside its transaction) holds the event loop off, also in what it calls.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// While one lives, `maybe` yields at every call, as `now` does: a test makes the yields
// a long loop would make on a large database without waiting on the clock.
class EveryTime
{
public:
    EveryTime();
    ~EveryTime();
    EveryTime(const EveryTime&) = delete;
    EveryTime& operator=(const EveryTime&) = delete;
};

// A command that may run for seconds on the user-interface thread, all in one
// transaction. While one lives the wait pointer shows and the program takes no input: no
// click, key, wheel or close reaches a window, so nothing can start a second command or end
// the program half-way, while the window still repaints at every `progress`. A message or
// question the work itself opens (a modal window that was not up when the command began)
// takes its answer as usual. An inner one (a routine calling another) adds nothing; the
// outer one restores the pointer and the status line's idle text at its end.
class Busy
{
public:
    explicit Busy(const QString& caption);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    // True while a command runs on this thread.
    static bool running();

private:
    bool m_outer = false;
};

// One step of the running command: done of total (total 0 when it is not known). Puts the
// command's caption and its progress into the status line, at most about ten times a
// second, and yields as `maybe` does. Costs a clock check at most when no command runs, so
// the work calls it as often as it likes (also from a streamed read, which yields safely).
void progress(qint64 done, qint64 total);
// A new caption for the running command's steps (a routine with several stages).
void stage(const QString& caption);
} // namespace Yield
