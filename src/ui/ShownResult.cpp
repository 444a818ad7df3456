#include "ui/ShownResult.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace {

// Keeps the control's own description while it tells a result, and puts it back as the
// keyboard leaves the control.
class ShownDescription : public QObject
{
public:
    ShownDescription(QWidget* control, const QString& own) : QObject(control), m_own(own)
    {
        setObjectName(QStringLiteral("ShownDescription"));
        control->installEventFilter(this);
    }

    static ShownDescription* of(QWidget* control)
    {
        return control->findChild<ShownDescription*>(QStringLiteral("ShownDescription"), Qt::FindDirectChildrenOnly);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            auto* control = static_cast<QWidget*>(watched);
            control->removeEventFilter(this);
            control->setAccessibleDescription(m_own);
            deleteLater();
            setObjectName(QString());
        }
        return false;
    }

private:
    QString m_own;
};

// The result being told, while its event passes on to readers.
QPointer<QWidget> g_telling;
QString g_told;

class Telling
{
public:
    Telling(QWidget* control, const QString& text)
    {
        g_telling = control;
        g_told = text;
    }
    ~Telling()
    {
        g_telling = nullptr;
        g_told.clear();
    }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;
};

constexpr auto kObjectPath = QLatin1String("/org/a11y/atspi/accessible/");

} // namespace

namespace AccessibleControls {

void TellShown(QWidget* control, const QString& text)
{
    QWidget* focus = control && control->hasFocus() ? control : QApplication::focusWidget();
    if (!focus || text.isEmpty())
        return;
    if (!ShownDescription::of(focus))
        new ShownDescription(focus, focus->accessibleDescription());
    const Telling telling(focus, text);
    if (focus->accessibleDescription() != text) {
        focus->setAccessibleDescription(text);
        return;
    }
    // The same result again (the same figures counted twice) is told again: the user asked.
    QAccessibleEvent again(focus, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&again);
}

QString ShownText(const QAccessibleEvent* event)
{
    if (event->type() != QAccessible::DescriptionChanged || !g_telling || event->object() != g_telling.data())
        return {};
    return g_told;
}

bool SendShownToBus(QAccessibleEvent* event)
{
    const QString text = ShownText(event);
    if (text.isNull())
        return false;
    // The connection Qt's bridge keeps to the readers' bus, where it has one.
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* face = event->accessibleInterface();
    if (!face || !bus.isConnected())
        return false;
    return bus.send(ShownSignal(face, text, bus.baseService()));
}

QDBusMessage ShownSignal(QAccessibleInterface* face, const QString& text, const QString& sender)
{
    QDBusMessage changed =
        QDBusMessage::createSignal(kObjectPath + QString::number(QAccessible::uniqueId(face)),
                                   QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    // The program that sends it, as the bridge names it in every event.
    QDBusArgument program;
    program.beginStructure();
    program << sender << QDBusObjectPath(kObjectPath + QStringLiteral("root"));
    program.endStructure();
    changed << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(text))
            << QVariant::fromValue(program);
    return changed;
}

} // namespace AccessibleControls
