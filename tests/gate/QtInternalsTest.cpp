#include "ui/UiTestSupport.h"

#include "gate/QtInternals.h"
#include "gate/YieldHost.h"
#include "gate/YieldTesting.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>

#include <qpa/qplatformtheme.h>

#include <functional>
#include <memory>

// What the program reads of Qt's private parts, checked against what Qt does: a Qt release
// that changes it fails here, not in silence in the program.
namespace {

using QtInternalsTest = KinloomTest;

// Records the method of every call posted to the object it watches.
struct PostedCalls : QObject
{
    QList<int> methods;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            methods << QtInternals::postedCallMethod(event);
        return false;
    }
};

TEST_F(QtInternalsTest, APostedCallTellsTheMethodItCallsAndOnlyAMethod)
{
    QTimer receiver;
    QObject sender;
    PostedCalls calls;
    receiver.installEventFilter(&calls);
    const int stop = receiver.metaObject()->indexOfMethod("stop()");
    const int start = receiver.metaObject()->indexOfMethod("start()");
    ASSERT_GE(stop, 0);
    ASSERT_GE(start, 0);

    struct Case
    {
        const char* how;
        std::function<void()> post;
        int method;
    };
    const Case cases[] = {
        {"invoked by name", [&] { QMetaObject::invokeMethod(&receiver, "stop", Qt::QueuedConnection); }, stop},
        {"a queued signal to a slot by name",
         [&] {
             const auto link = QObject::connect(&sender, SIGNAL(objectNameChanged(QString)), &receiver, SLOT(start()),
                                                Qt::QueuedConnection);
             sender.setObjectName(QStringLiteral("sender"));
             QObject::disconnect(link);
         },
         start},
        {"a lambda", [&] { QMetaObject::invokeMethod(&receiver, [] {}, Qt::QueuedConnection); }, -1},
        {"a queued signal to a member function",
         [&] {
             const auto link = QObject::connect(&sender, &QObject::objectNameChanged, &receiver, &QTimer::stop,
                                                Qt::QueuedConnection);
             sender.setObjectName(QStringLiteral("renamed"));
             QObject::disconnect(link);
         },
         -1},
    };
    for (const Case& c : cases) {
        calls.methods.clear();
        c.post();
        QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
        EXPECT_EQ(calls.methods, QList<int>{c.method}) << c.how;
    }
    receiver.stop();

    QEvent other(QEvent::User);
    EXPECT_EQ(QtInternals::postedCallMethod(&other), -1);
    EXPECT_EQ(QtInternals::postedCallMethod(nullptr), -1);
}

TEST_F(QtInternalsTest, ThePlatformsAccessibilityTurnsOnAndOff)
{
    const bool before = QAccessible::isActive();
    QtInternals::setAccessibilityActive(true);
    EXPECT_TRUE(QAccessible::isActive());
    // Handed on with nothing in front: no handler of the program's is asked.
    QLineEdit field;
    QAccessibleEvent focus(&field, QAccessible::Focus);
    QtInternals::toPlatformAccessibility(&focus);
    QtInternals::setAccessibilityActive(false);
    EXPECT_FALSE(QAccessible::isActive());
    QtInternals::setAccessibilityActive(before);
    // The offscreen platform's accessibility is no bridge to the readers' bus: none is taken
    // for one.
    EXPECT_TRUE(QtInternals::readersBusName().isEmpty());
}

// A theme that tells a cursor flash time no desktop has.
class OddTheme : public QPlatformTheme
{
public:
    QVariant themeHint(ThemeHint hint) const override
    {
        return hint == CursorFlashTime ? QVariant(4321) : QPlatformTheme::themeHint(hint);
    }
};

TEST_F(QtInternalsTest, AThemePutInTheDesktopsPlaceIsTheOneQtReads)
{
    QPlatformTheme* const own = QtInternals::platformTheme();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_NE(flash, 4321);
    OddTheme odd;
    QtInternals::setPlatformTheme(&odd);
    EXPECT_EQ(QtInternals::platformTheme(), &odd);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 4321);
    QtInternals::setPlatformTheme(nullptr);
    EXPECT_EQ(QtInternals::platformTheme(), own);
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flash);
}

// Keeps every call posted to the object it watches, copied out, and swallows the event, as the
// command gate holds the program's posted work.
struct HeldCalls : QObject
{
    QList<std::function<void()>> held;
    int uncopied = 0;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall)
            return false;
        if (std::function<void()> call = QtInternals::heldPostedCall(receiver, event))
            held << std::move(call);
        else
            ++uncopied;
        return true;
    }
};

TEST_F(QtInternalsTest, APostedCallCopiedOutIsMadeLaterWithItsArgumentsAndNotOnceItsReceiverIsGone)
{
    QObject sender;
    HeldCalls calls;
    QStringList names;
    auto receiver = std::make_unique<QLineEdit>();
    receiver->installEventFilter(&calls);

    // By name, to a member function and to a lambda: each carries its argument through.
    QMetaObject::invokeMethod(receiver.get(), "setText", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("by name")));
    QObject::connect(&sender, &QObject::objectNameChanged, receiver.get(), &QLineEdit::setText,
                     Qt::QueuedConnection);
    QObject::connect(&sender, &QObject::objectNameChanged, receiver.get(),
                     [&](const QString& name) { names << name; }, Qt::QueuedConnection);
    sender.setObjectName(QStringLiteral("by signal"));
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.held.size(), 3);
    EXPECT_EQ(calls.uncopied, 0);
    EXPECT_TRUE(receiver->text().isEmpty()) << "the events were swallowed, nothing ran yet";

    receiver->removeEventFilter(&calls);
    calls.held[0]();
    EXPECT_EQ(receiver->text(), QStringLiteral("by name"));
    calls.held[1]();
    EXPECT_EQ(receiver->text(), QStringLiteral("by signal"));
    calls.held[2]();
    EXPECT_EQ(names, QStringList{QStringLiteral("by signal")});

    // A held call whose receiver has gone is not made.
    receiver->installEventFilter(&calls);
    QMetaObject::invokeMethod(receiver.get(), "setText", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("late")));
    QCoreApplication::processEvents();
    ASSERT_EQ(calls.held.size(), 4);
    receiver.reset();
    calls.held[3]();
}

// Made active, a window is Qt's active window and its focus control has the focus at once,
// before any turn of the event loop.
TEST_F(QtInternalsTest, AWindowMadeActiveHasTheFocusAtOnce)
{
    QWidget first;
    QWidget second;
    auto* field = new QLineEdit(&second);
    first.show();
    second.show();
    field->setFocus();
    QtInternals::activateNow(&first);
    ASSERT_EQ(QApplication::activeWindow(), &first);

    QtInternals::activateNow(&second);
    EXPECT_EQ(QApplication::activeWindow(), &second);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

} // namespace
