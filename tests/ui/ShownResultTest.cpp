#include "UiTestSupport.h"

#include "ui/ShownResult.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ShownResultTest = KinloomTest;

// The description changes readers were sent for `control`, each with the result it tells.
QStringList resultsTold(const QObject* control)
{
    QStringList told;
    for (const ReaderEvent& e : readerEvents())
        if (e.type == QAccessible::DescriptionChanged && e.control == control)
            told << (e.result.isNull() ? QStringLiteral("<own form>") : e.result);
    return told;
}

TEST_F(ShownResultTest, AResultIsToldOnTheFocusInTheFormReadersSpeakAndOnlyWhileShown)
{
    QWidget window;
    auto* search = new QLineEdit(&window);
    search->setAccessibleDescription(QStringLiteral("Type a name"));
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(search);
    column->addWidget(other);
    window.show();
    activate(&window);
    search->setFocus(Qt::TabFocusReason);

    const ReaderEar ear;
    AccessibleControls::TellShown(search, QStringLiteral("3 relatives listed"));
    // The same count again is asked for again; told on the focus when the control has none.
    AccessibleControls::TellShown(search, QStringLiteral("3 relatives listed"));
    AccessibleControls::TellShown(other, QStringLiteral("1 relative listed"));
    EXPECT_EQ(descriptionOf(search), QStringLiteral("1 relative listed"));
    // A description the program sets of its own is not a result: Qt's form goes.
    search->setAccessibleDescription(QStringLiteral("Type a surname"));
    EXPECT_EQ(resultsTold(search), (QStringList{"3 relatives listed", "3 relatives listed", "1 relative listed",
                                                "<own form>"}));
    // Leaving gives the control its own description back, which is no result to speak.
    readerEvents().clear();
    other->setFocus(Qt::TabFocusReason);
    AccessibleControls::TellNewsNow(); // the news of a control away from the focus
    EXPECT_EQ(descriptionOf(search), QStringLiteral("Type a name"));
    EXPECT_EQ(resultsTold(search), (QStringList{"<own form>"}));
    EXPECT_TRUE(resultsTold(other).isEmpty());

    // Without the readers' bus (no desktop here) nothing is sent aside: Qt's own form goes.
    QAccessibleEvent changed(search, QAccessible::DescriptionChanged);
    EXPECT_FALSE(AccessibleControls::SendShownToBus(&changed));
}

TEST_F(ShownResultTest, AResultToldFromAFilterOfTheControlsKeysLeavesThatKeyToRunOnce)
{
    QWidget window;
    auto* search = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(search);
    struct Searcher : QObject
    {
        int searches = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
                AccessibleControls::TellShown(static_cast<QWidget*>(watched),
                                              QStringLiteral("%1 relatives listed").arg(++searches));
            return false;
        }
    } searcher;
    search->installEventFilter(&searcher);
    window.show();
    activate(&window);
    search->setFocus(Qt::TabFocusReason);
    const ReaderEar ear;
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(searcher.searches, 2);
    EXPECT_EQ(resultsHeard(search), (QStringList{"1 relatives listed", "2 relatives listed"}));
}

TEST_F(ShownResultTest, TheSignalCarriesTheTextOfTheResultFromTheControlsObject)
{
    QLineEdit search;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&search);
    ASSERT_NE(face, nullptr);
    const QDBusMessage told = AccessibleControls::ShownSignal(face, QStringLiteral("12 relatives listed"), ":1.7");

    EXPECT_EQ(told.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(told.path(), QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(face)));
    EXPECT_EQ(told.interface(), QStringLiteral("org.a11y.atspi.Event.Object"));
    EXPECT_EQ(told.member(), QStringLiteral("PropertyChange"));
    const QList<QVariant> args = told.arguments();
    ASSERT_EQ(args.size(), 5);
    EXPECT_EQ(args[0].toString(), QStringLiteral("accessible-description"));
    EXPECT_EQ(args[1].toInt(), 0);
    EXPECT_EQ(args[2].toInt(), 0);
    // The text itself, where Qt's bridge sends a reference to the control, which readers
    // cannot speak.
    const QVariant text = args[3].value<QDBusVariant>().variant();
    EXPECT_EQ(text.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(text.toString(), QStringLiteral("12 relatives listed"));
    // The program that sends it, by its name on the bus and its root object.
    EXPECT_EQ(args[4].value<QDBusArgument>().currentSignature(), QStringLiteral("(so)"));
}

} // namespace
