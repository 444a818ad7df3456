#pragma once

// What a command may rely on, and all that the rest of the program sees of the command gate
// every event passes: a command's busy span (`Busy`, `StatementProgress`), the yields and
// steps of its loops, its work aside, its progress, work posted for `later`, the modal windows
// it opens, and the user's place it keeps (`Place`). The application object and the windows
// reach the gate through YieldHost.h; everything else in the gate is its own.

#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <memory>

class Database;
class QEvent;
class QWidget;
class QObject;
class UserPlace;
struct sqlite3;

// Long loops on the user-interface thread let the window repaint now and then. The
// yield is throttled (about every 50 ms) and does nothing on any other thread.
namespace Yield {
// The record key behind a list's row is the data of its first cell under this role: the
// user's place finds its row again by it.
constexpr int RowTagRole = Qt::UserRole + 1;

void maybe();
void now();
// Between the slices of work on this thread that may come inside a command or outside one
// (the main window taken off the screen for a message, and brought back): inside one it
// yields as `maybe` does; outside one it reads the window system's events but no input and
// no timer (input stays queued for afterwards), about every 50 ms, and repaints every
// window whole about twice a second. Nothing under a `Hold`.
void answer();

// While one lives, neither yields: work that must not be re-entered (a merge run by the
// clean-up inside its transaction) holds the event loop off, also in what it calls.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // True while one lives on this thread.
    static bool active();
};

// While one lives, nothing of the window runs on this thread: statements step in place,
// and no report reads the window system's events or paints. For work done inside Qt's own
// handling of a widget (a highlighter's pass over a text being set), which a turn of the
// loop would enter again half-way.
class Still
{
public:
    Still();
    ~Still();
    Still(const Still&) = delete;
    Still& operator=(const Still&) = delete;

    static bool active();
};

// While one lives on this thread, the connection's statements step aside as a command's do
// (see `step`), also where no command runs: a page's reads, which a disk that stalls may
// hold for seconds, leave the window painting and answering the window system. Under a
// `Still` the statements step in place.
// A page's read gives way to the user: a close asked meanwhile, or a click or key that
// starts something else (another page's tab, a menu), stops the read at once (the statement
// being stepped is interrupted where it only reads, and every later read of the page is
// refused until the outermost one ends; what writes goes on), and the input and the close are
// then delivered as the user gave them, once the read (and the command it is part of) has
// ended. A read that gave way is never told as a failure: its page reads again when it is
// shown next, and `again` (given to the outermost one) runs then, for a page that is still
// on show. Input that starts nothing else (a click on the page read) waits for the read's end.
class ReadsAside
{
public:
    explicit ReadsAside(QWidget* page = nullptr, std::function<void()> again = {});
    ~ReadsAside();
    ReadsAside(const ReadsAside&) = delete;
    ReadsAside& operator=(const ReadsAside&) = delete;

    static bool active();
    // Whether the read under way was asked to give way (on the thread that steps it, too).
    static bool givingWay();
};

// While one lives, the program starts (its database opened, its pages read before the window
// is the user's): a close or input the user gave meanwhile, which a read or a step of it noted,
// is answered once it has ended, never in the middle of the start.
class StartingUp
{
public:
    StartingUp();
    ~StartingUp();
    StartingUp(const StartingUp&) = delete;
    StartingUp& operator=(const StartingUp&) = delete;
};

// A read of the page stepped on the connection's handle while one lives: stopped with
// SQLite's interrupt when the page gives way, if it only reads the file outside a
// transaction that writes. `refused` tells that the page gave way before it began.
class InterruptibleRead
{
public:
    InterruptibleRead(sqlite3* handle, bool onlyReads);
    ~InterruptibleRead();
    InterruptibleRead(const InterruptibleRead&) = delete;
    InterruptibleRead& operator=(const InterruptibleRead&) = delete;

    bool refused() const { return m_refused; }
    // Once the statement has stepped: it may be interrupted no longer.
    void end();
    // The statement's failure came from the page giving way.
    bool gaveWay(int rc) const;

private:
    sqlite3* m_handle = nullptr;
    sqlite3* m_outer = nullptr;
    bool m_armed = false;
    bool m_refused = false;
};

// While one lives, `maybe` yields at every call, as `now` does, and a statement under a
// `StatementProgress` begun meanwhile reports every few steps: a test makes the yields and
// reports a long loop or statement would make on a large database without waiting on the
// clock.
class EveryTime
{
public:
    EveryTime();
    ~EveryTime();
    EveryTime(const EveryTime&) = delete;
    EveryTime& operator=(const EveryTime&) = delete;
};

// While one lives, the cadence of a command (when its status line is put up, its windows are
// painted whole and the window system's events are read between its statements, and when
// its loops yield) follows a clock that only `advance` moves: a test counts what a loop of
// so many seconds does without waiting on the clock. `advance` may be called on any thread.
class ManualClock
{
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void advance(qint64 msecs);
};

// A command that may run for seconds on the user-interface thread, all in one
// transaction. While one lives the wait pointer shows and the program takes no input: no
// click, key, wheel or close reaches a window, so nothing can start a second command or end
// the program half-way, while the window still repaints at every `progress`; input that
// queued up meanwhile is dropped at its end as well. A message or
// question the work itself opens (a modal window that was not up when the command began)
// takes its answer as usual. An inner one (a routine calling another) adds nothing; the
// outer one restores the pointer and the status line's idle text at its end.
// Every command gives the user's place back at its end: the control with the keyboard and a
// list's row, taken as the event that started it came (the command gate, see Delivery), or
// by the outer one begun outside any such event. The command that an event started ends when
// the event has been delivered, after its messages; one begun by the outer one here ends with
// it. A control disabled or a list refilled on the way loses nothing; where the program put
// the keyboard itself (a field to finish after a message), or the list's row moved from one
// record to another (a search, a delete), the place goes with it.
class Busy
{
public:
    explicit Busy(const QString& caption);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

    // True while a command runs on this thread, or on the thread of its step `aside`.
    static bool running();

private:
    bool m_outer = false;
    bool m_place = false;
};

// Where the user is in a window: the control with the keyboard and, on a list, the row and
// cell it is on. Every command keeps it for itself (see Busy); work that runs on after the
// event that started it (an import going on while the window takes no input, a window of the
// program's own over the main one) takes it as it begins and gives it back as it ends.
class Place
{
public:
    Place();
    // The place in `window` now.
    explicit Place(QWidget* window);
    Place(Place&&) noexcept;
    Place& operator=(Place&&) noexcept;
    ~Place();

    // The control the keyboard was on (none for an empty place, or once it is gone).
    QWidget* control() const;
    // The keyboard back on the control, and a list back on its row, found again by its record
    // key where a fill replaced the rows (the row now in its place where the record is gone);
    // nothing while the window shows another page. Where the control can no longer take the
    // keyboard, the next control after it that can takes it, as Tab would go on from there;
    // a list emptied of its rows hands it on to the next control that still has something to
    // act on. Readers hear it as the control takes the focus. Nothing for an empty place.
    void giveBack() const;

private:
    std::unique_ptr<UserPlace> m_place;
};

// A command whose work is one or a few long statements (a whole-table delete, a defrag, a
// copy of the file): it runs as a `Busy` of the caption, and while one lives every
// statement on the connection reports that it is still going, since a single statement
// gives the event loop no turn of its own. About ten times a second the status line shows
// the running command's caption with "…" and the seconds so far (the statement's own
// progress is not known) and is repainted; about twice a second every window is repainted
// whole (`paintWindows`), after reading the window system's events as a step's loop reads
// them, so the window manager's ping is answered through a statement stepped on this thread
// (a streamed read's rows). The report takes no input, runs no timer or posted work of the
// program and nothing on the connection, as nothing may re-enter a statement that is being
// stepped. Statements of another thread are not reported. An inner one (a check
// within a copy) shows its caption as the running command's stage while it lives; on the
// same connection it leaves the outer one's report in place.
class StatementProgress
{
public:
    // steps: how many virtual-machine steps between two looks at the clock; each look is
    // cheap, a report still comes at most about ten times a second.
    explicit StatementProgress(Database& db, const QString& caption, int steps = 20000);
    // The same on the program's connection, when one is open.
    explicit StatementProgress(const QString& caption);
    // The same on a private connection of the caller's, which no other thread shares.
    StatementProgress(sqlite3* handle, const QString& caption, int steps = 20000);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

    // True while one lives on this thread with a connection to report on.
    static bool active();

private:
    void begin(const QString& caption);
    void attachTo(Database* db, int steps);
    void end();

    QString m_outerCaption; // a running command's caption, while this one's is shown
    bool m_inner;
    Busy m_busy;
    Database* m_db = nullptr;
    sqlite3* m_handle = nullptr;
};

// One step of the running command: done of total (total 0 when it is not known). Puts the
// command's caption and its progress into the status line, at most about ten times a
// second, and yields as `maybe` does; under a `Hold`, which lets no event of the program
// run, it reads the window system's events as a step's loop reads them (no input, no timer)
// and repaints every window, about twice a second instead. Costs a clock check at most when
// no command runs, so the work calls it as often as it likes (also from a streamed read,
// which yields safely).
void progress(qint64 done, qint64 total);
// A new caption for the running command's steps (a routine with several stages).
void stage(const QString& caption);

// Repaints every window of the program that is on the screen, whole and at once. Paint
// only: it runs no event, takes no input and nothing it paints reads the database, so it
// is safe inside a statement being stepped and while the connection is closed. What
// changed is painted and the whole window put on the screen again, so a window uncovered
// meanwhile is drawn again. Does nothing from inside its own paint.
void paintWindows();

// Work of seconds that gives the event loop no turn of its own (one long statement, a copy
// of the file and its check) runs on a thread of its own, while this thread turns a gated
// event loop until it ends. The loop paints: the status line with the running command's
// caption and the seconds so far (or the work's `progress`) about ten times a second, every
// window whole about twice a second, and whatever the window system uncovers or a resize
// adds at once; and it answers the window system, so the window manager never takes the
// program for hung. It takes no input (what is typed or clicked stays queued, to be dropped
// at the command's end), runs no timer and reads nothing of the database itself, so the work
// may hold the connection or have it closed. The work touches no widget and opens no window;
// its `progress`, `stage` and statement reporters reach the status line, and an exception it
// raises is raised again here once it has ended. On any other thread, and inside another
// step aside, the work runs in place.
void aside(const std::function<void()>& work);

// One statement's steps on a connection. While a command runs on this thread, any
// statement may take seconds on a heavy database (a whole-table delete, an update of every
// segment, the page fills of a reopen), so its steps run aside as `aside` runs them; one that
// ends within a few milliseconds returns without turning the loop, so a command of many
// short statements pays a hand-over each, not a repaint. Between such statements the
// command still reads the window system's events as the loop reads them and paints every
// window whole, about twice a second (also under a `Hold`), so the window manager's ping is
// answered through a loop of them. In place on any other thread, inside a step aside, and
// outside a command unless a `ReadsAside` lives.
void step(const std::function<void()>& work);

// Work of the program posted to this thread from elsewhere (the import thread's updates, a
// group record a paint found missing, an edit applied once its editor has closed) or for a
// later turn of its loop. It is another command's: delivered while a command runs (in a
// step's loop, or a yield of its long loop), it waits, with whatever is posted after it,
// until no command runs, and then runs in the order posted, each as a turn of the event loop
// of its own, with every control heard. Work for the modal window the running command
// opened itself (a field of its question or of its window, the context) runs at once, as that
// window takes its input. Nothing runs once the context is gone.
void later(QObject* context, std::function<void()> work);

// A modal window (a message, a question, a file or colour dialog, a window of the program's
// own) opens: what the user's click, key or reader's action started is a command from here
// on, and gives the keyboard back at its end (see Busy).
void modalOpens();
// The question just asked was answered by "Cancel": the command changes nothing, and the
// keyboard goes back at its end to where it was when the command started, before the click
// or key that started it moved it (a page tab clicked, which asked about the edit).
void questionCancelled();

// A modal window (a message, a question, a file dialog, a window of the program's own) has
// just closed, and the work it asked about may start at once: lets the window system take
// it off the screen and bring back the windows it hid or covered, then paints them all, so
// the work never begins over a blank window. Runs no input (it stays queued); under a
// `Hold` it only paints.
void afterModal();
// Every event the program delivers passes through one (the application's `notify`), so
// that while a command runs no other starts, by whatever route it comes. The command's gate
// drops the user's input; a timer that may run the program's work (one of its own, or a
// single shot) falls due again and fires once the command has ended; a screen reader's call
// over the accessibility bridge runs with every control and menu item silent, so the press or
// trigger it makes starts nothing; Qt's own upkeep (a call that runs Qt's code: the bridge's
// bus connection joining the readers' registry, the platform's, a private slot a list of the
// program's inherits, a timer one of Qt's objects keeps) runs as it comes, with the controls
// it might press silent (a widget's own timer or upkeep silences that widget alone); any call
// of the program's own posted to the thread (a queued signal, a call posted by code) is held,
// as run muted its changes would go unheard, and runs heard once the command has ended, in the
// order posted with the work posted by `later`. Only a call of the program's that cannot be
// made again later is refused, with a warning: one whose poster waits on its own thread for it
// (held, it could wait on a step of the command that waits on that thread), or one Qt delivers
// in a way of its own. Whose work a call is, is told by where the code it runs lives, never by
// a class's name. A window the work itself opened (its question) takes what is meant for it as
// usual, its posted work with it.
// It is also where the user's place is taken as an event that starts a command comes, and
// given back once the command has been delivered (see Busy).
// Outside a command, a reader's action behind a modal window reaches no control outside it.
// It also counts the paints being delivered (`painting`).
class Delivery
{
public:
    Delivery(QObject* receiver, QEvent* event);
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    // The event goes nowhere now: a timer's, which falls due again after the command, or a
    // call of the program's own, held for the command's end (or refused).
    bool dropped() const { return m_dropped; }

private:
    void silenceAllBut(const QWidget* modal);
    void silence(QWidget* widget);

    struct Silenced;
    Silenced* m_silenced = nullptr;
    bool m_dropped = false;
    bool m_paint = false;
    bool m_counted = false;
    bool m_place = false;
    bool m_focusIn = false;
};

// True on the user-interface thread while a paint is being delivered there.
bool painting();

// Which of the user-interface thread's commands runs: each event the event loop delivers
// from its outermost level (the user's click or key, a timer, a posted call) begins a new
// one, which lasts through every loop it turns (its messages, its steps). Read on the
// user-interface thread and on the step aside that works for it; -1 on every other thread.
qint64 commandNumber();

// False on the user-interface thread while it must not call into the connection: a step
// holds it on its own thread, or SQLite reports on a statement this thread is stepping
// (its progress handler paints). What runs then draws from what is already read. True on
// every other thread.
bool connectionFree();
} // namespace Yield
