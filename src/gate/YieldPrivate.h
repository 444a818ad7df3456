#pragma once

// The gate's own: the rest of the program reaches the gate through Yield.h.
#ifndef KINLOOM_GATE_SOURCE
#error "YieldPrivate.h is private to the command gate; include gate/Yield.h"
#endif

// What the parts of the yield share: the running command, the step aside, the posted work
// and the paint cadence each live in a file of their own.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class Database;
class QAbstractEventDispatcher;
class QEvent;
class QPoint;
class QWidget;
struct sqlite3;

namespace Yield::detail {

// Milliseconds on the clock of a command's cadence (its status line, its whole repaints, its
// reads of the window system and the yields of its loops): the steady clock, or the one a
// test moves by hand (`ManualClock`). Read on the step's thread as well.
qint64 cadenceNow();

// A time on that clock, read as a QElapsedTimer is.
class Stamp
{
public:
    void start() { m_at = cadenceNow(); }
    void restart() { start(); }
    bool isValid() const { return m_at >= 0; }
    qint64 elapsed() const { return cadenceNow() - m_at; }

private:
    qint64 m_at = -1;
};

Stamp& clock();
bool onGuiThread();
extern int g_holds;
extern int g_stills;
extern int g_readsAside;
// Read by a step aside as well.
extern std::atomic<int> g_everyTime;

// Drops the user's input while a command runs. Events the program sends itself (a close
// from code, a key a test sends without a press) are not the user's and pass.
class InputGate : public QObject
{
public:
    InputGate();

    bool eventFilter(QObject*, QEvent* event) override;
    // The modal window that was up when the command began, if any.
    QWidget* modalAtStart() const { return m_modalAtStart; }

private:
    static void unlight(const QPoint& global);

    QPointer<QWidget> m_modalAtStart;
};

struct Command
{
    QString caption;
    InputGate gate;
    Stamp posted;
    QElapsedTimer started;
    Stamp painted;
    int reportsUnpainted = 0;
    // The work's last `progress` in the current stage, for the status line between steps.
    qint64 done = -1, total = 0;
    bool progressed = false;
};
extern Command* g_command;

// A step of the running command on a thread of its own (`aside`): what it reports for the
// status line, and, under `EveryTime`, the reports it waits on until the loop has painted
// them, so a test sees each of them on the screen.
struct Aside
{
    QAbstractEventDispatcher* dispatcher = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    QString caption;
    qint64 done = -1, total = 0;
    bool progressed = false; // the work reports its progress rather than a running statement
    quint64 asked = 0, served = 0;
    int statementReports = 0;
    bool looping = false;         // the loop below waits on the work, and wants waking
    std::atomic<bool> over = false; // finished, for a look without the lock
};
extern Aside* g_aside;
// Inside SQLite's report on a statement the user-interface thread is stepping.
extern int g_reporting;
extern thread_local bool t_aside;

bool onAside();

// Work of the program that arrived while a command ran, in the order it was posted.
struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> work;
};
extern QList<Deferred> g_deferred;
extern bool g_runningDeferred;

bool commandRuns();
void postDeferredRun();
// Runs the work at the next turn of this thread's event loop, whatever runs then.
void postToInterfaceThread(std::function<void()> run);

// A page's read that gives way (see ReadsAside). While one lives, the window system's
// events are read with the user's input, which the gate takes: a close or a press that
// starts something else asks the read to give way; the input is kept and the close noted,
// both given back by `answerAsked` once no command runs and no page reads.
bool pageReads();
bool givesWayTo(const QObject* receiver, const QEvent* event);
void askGiveWay();
void keepInput(QObject* receiver, const QEvent* event);
void closeAsked(QObject* receiver);
void answerAsked();
// The events being delivered on the user-interface thread now, one inside another.
int deliveriesUnderWay();

// The user's place for a command (see Delivery and Busy). An event that can start one (a
// click, a key, a reader's action) opens a place for its window unless a command there holds
// one already, and closes it once delivered: the place is where the keyboard and the list row
// were as it came, moved on by the user's own click or key and by the program's choice, not by
// Qt handing the keyboard on from a control disabled or a window closed. Once the command has
// begun (a `Busy`, a modal window, its control held) the place is given back as it closes.
bool openPlace(QObject* receiver, const QEvent* event, bool outermost);
// A `Busy` begun outside every place holds one of its own for its window.
bool openOwnPlace();
void closePlace();
// A focus change, or input that reaches a control, under an open place. True for a focus-in
// taken, which `placeSeen` ends once delivered.
bool placeSees(QObject* receiver, const QEvent* event);
void placeSeen();
// The innermost place's command has begun; false when no place is open.
bool placeBegins();

// Work posted by `later` for the modal window the running command opened itself.
bool forWorkModal(const QObject* context);
// Whether the object lies in the modal window that is up, whoever opened it.
bool forShownModal(const QObject* context);

// Called on the step's thread with the lock held: waits until the loop has painted what the
// step reports, under `EveryTime` only.
void awaitPaint(std::unique_lock<std::mutex>& held);

// The running command's caption with the seconds it has taken so far.
QString runningText(const QString& caption);
// The caption with done of total, as a percentage when the total is known.
QString progressText(const QString& caption, qint64 done, qint64 total);
void post(const QString& text);

// The window system's events: what it uncovered or resized, its window manager's ping; with
// `wait`, after sleeping until one comes (or a wake-up); with `input`, the user's input as
// well, for the gate that is up to take (a page's read keeps it, a command drops it). Input stays queued and no timer
// fires; events posted to this thread are delivered as well, as Qt gives no way to hold them
// back (a call posted to the program's objects meanwhile is refused, and the program's own
// work posted by `later` waits for the command's end).
void readWindowSystem(bool wait = false, bool input = false);

// Work that lets no event of the program run (a command's loop between its statements, a
// `progress` under a `Hold`, a statement stepped on this thread reporting from inside
// itself) reads the window system's events, then paints every window whole, about twice a
// second; under `EveryTime` at the first call and then at every nth. Not from inside a paint.
void answerWindowSystemWhenDue(int nth = 1);

// What the program above gives the gate (see Host).
void showStatus(const QString& text);
void showWait(bool wait);
QString idleStatus();
QWidget* mainWindow();
Database* database();
sqlite3* handleOf(const Database* db);
std::recursive_mutex& connectionLock();
} // namespace Yield::detail
