// What is posted to the window's thread while a page reads aside or a command runs: Qt's
// own upkeep runs (the readers' bridge joining the registry among it), the program's own
// work waits for the end, and only what the program cannot have made again is refused.
#include "ui/UiTestSupport.h"

#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/ReaderCall.h"

#include <QTimer>

#include <private/qhooks_p.h>
#include <private/qobject_p.h>
#include <private/qspiaccessiblebridge_p.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A call Qt delivers in a way of its own, as the bus delivers the answer to a call: no
// copy of it can be made to run later.
class BusDelivery final : public QAbstractMetaCallEvent
{
public:
    explicit BusDelivery(std::function<void()> run) : QAbstractMetaCallEvent(nullptr, -1), m_run(std::move(run)) {}
    void placeMetaCall(QObject*) override { m_run(); }

private:
    std::function<void()> m_run;
};

// The objects made while one lives, as Qt's hooks for tools see them made and gone.
class ObjectsMade
{
public:
    ObjectsMade()
    {
        s_made = &m_made;
        m_add = std::exchange(qtHookData[QHooks::AddQObject], reinterpret_cast<quintptr>(&added));
        m_remove = std::exchange(qtHookData[QHooks::RemoveQObject], reinterpret_cast<quintptr>(&removed));
    }
    ~ObjectsMade() { stop(); }

    void stop()
    {
        if (!s_made)
            return;
        qtHookData[QHooks::AddQObject] = m_add;
        qtHookData[QHooks::RemoveQObject] = m_remove;
        s_made = nullptr;
    }

    QStringList classes() const
    {
        QStringList names;
        for (QObject* o : m_made)
            names << QString::fromLatin1(o->metaObject()->className());
        return names;
    }

    QObject* ofClass(const char* name) const
    {
        for (QObject* o : m_made)
            if (std::strcmp(o->metaObject()->className(), name) == 0)
                return o;
        return nullptr;
    }

private:
    static void added(QObject* o) { s_made->push_back(o); }
    static void removed(QObject* o) { std::erase(*s_made, o); }

    static inline std::vector<QObject*>* s_made = nullptr;
    std::vector<QObject*> m_made;
    quintptr m_add = 0, m_remove = 0;
};

// Notes each call and timer that reaches the object: whether it came while the work ran.
class Arrivals : public QObject
{
public:
    explicit Arrivals(const bool& working) : m_working(working) {}

    void watch(QObject* receiver, const char* what)
    {
        m_names.insert(receiver, QString::fromLatin1(what));
        receiver->installEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall || event->type() == QEvent::Timer)
            seen << m_names.value(receiver) + (m_working ? QStringLiteral(" during") : QStringLiteral(" after"));
        return false;
    }

    QStringList seen;

private:
    const bool& m_working;
    QHash<QObject*, QString> m_names;
};

using PostedWorkTest = FamilyWindowTest;

TEST_F(PostedWorkTest, WhatArrivesDuringAReadOrACommandRunsWaitsOrIsRefusedByWhoseWorkItIs)
{
    showMain();
    // The readers' bridge as the platform makes it, with the connection to the bus it joins
    // the registry through: an object of Qt's whose class has no Q in front (Qt 6.8 names it
    // as its other classes).
    ObjectsMade made;
    QSpiAccessibleBridge bridge;
    made.stop();
    QObject* busConnection = made.ofClass("DBusConnection");
    if (!busConnection)
        busConnection = made.ofClass("QAtSpiDBusConnection");
    ASSERT_NE(busConnection, nullptr) << made.classes().join(u',').toStdString();

    CustomPopupMenu programs(main.get());
    QObject qtsObject;
    auto* qtsTimer = new QTimer(&qtsObject);
    qtsTimer->setSingleShot(true);
    qtsTimer->setInterval(0);
    QTimer programsTimer;
    programsTimer.setSingleShot(true);
    programsTimer.setInterval(0);

    bool working = false;
    Arrivals arrivals(working);
    arrivals.watch(busConnection, "the bus connection's answer");
    arrivals.watch(&programs, "the program's");
    arrivals.watch(qtsTimer, "Qt's own");
    arrivals.watch(&qtsObject, "Qt's object");
    arrivals.watch(&ReaderCall::bridge(), "the reader's call");

    // Posted before the work, as they come while it runs; the reader's call last, so all
    // others have come by once it has.
    bool delivered = false;
    const auto post = [&] {
        QCoreApplication::postEvent(busConnection, new BusDelivery([] {}));
        QMetaObject::invokeMethod(qtsTimer, "stop", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&qtsObject, [] {}, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&programs, "Change", Qt::QueuedConnection);
        QCoreApplication::postEvent(&programs, new BusDelivery([] { ADD_FAILURE() << "refused work ran"; }));
        ReaderCall::post([&] { delivered = true; });
    };
    const auto awaitDelivery = [&] {
        for (int i = 0; i < 1000 && !delivered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const QStringList expected = {"the bus connection's answer during", "Qt's own during", "the reader's call during",
                                  "Qt's object after", "the program's after"};

    struct Context
    {
        const char* name;
        std::function<void()> run;
    };
    const Context contexts[] = {
        // A page's first read at the start, stepped aside on no command.
        {"a page's read aside",
         [&] {
             const Yield::ReadsAside reads;
             Yield::step(awaitDelivery);
         }},
        {"a command's statement aside",
         [&] {
             const Yield::Busy command(QStringLiteral("Working"));
             Yield::aside(awaitDelivery);
         }},
    };
    for (const Context& c : contexts) {
        SCOPED_TRACE(c.name);
        arrivals.seen.clear();
        delivered = false;
        post();
        working = true;
        c.run();
        working = false;
        EXPECT_TRUE(delivered);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QStringList seen = arrivals.seen;
        EXPECT_EQ(seen, expected) << seen.join(u'|').toStdString();
    }

    // Timers fall due in a command's loop: one that Qt's object keeps runs its upkeep, one
    // of the program's (and a single shot, whoever set it) fires once the command has ended.
    arrivals.seen.clear();
    arrivals.watch(&programsTimer, "the program's timer");
    bool singleShotDuring = true, singleShotFired = false;
    {
        const Yield::Busy command(QStringLiteral("Working"));
        const Yield::EveryTime reports;
        working = true;
        qtsTimer->start();
        programsTimer.start();
        QTimer::singleShot(0, &programs, [&] {
            singleShotFired = true;
            singleShotDuring = Yield::Busy::running();
        });
        for (int i = 0; i < 5; ++i) {
            Yield::maybe();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        working = false;
    }
    for (int i = 0; i < 5 && !singleShotFired; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(arrivals.seen.contains(QStringLiteral("Qt's own during"))) << arrivals.seen.join(u'|').toStdString();
    EXPECT_TRUE(arrivals.seen.contains(QStringLiteral("the program's timer after")));
    EXPECT_FALSE(arrivals.seen.contains(QStringLiteral("the program's timer during")));
    EXPECT_TRUE(singleShotFired);
    EXPECT_FALSE(singleShotDuring);
}

} // namespace
