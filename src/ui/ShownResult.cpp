#include "ui/ShownResult.h"

#include "gate/YieldHost.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

namespace {

// Keeps the control's own description while it tells a result, and puts it back as the
// keyboard leaves the control (to another control, or with its window, or as it hides). It
// watches the focus rather than the control's events: a result is mostly told from a filter
// of the control's own keys, and a filter installed there then would have Qt run the rest of
// that control's filters, the one that told included, a second time for the same key.
class ShownDescription : public QObject
{
    Q_OBJECT

public:
    ShownDescription(QWidget* control, const QString& own) : QObject(control), m_own(own)
    {
        setObjectName(QStringLiteral("ShownDescription"));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
            if (old == parent())
                giveBack();
        });
    }

    static ShownDescription* of(QWidget* control)
    {
        return control->findChild<ShownDescription*>(QStringLiteral("ShownDescription"), Qt::FindDirectChildrenOnly);
    }

private:
    void giveBack()
    {
        disconnect(qApp, nullptr, this, nullptr);
        setObjectName(QString());
        static_cast<QWidget*>(parent())->setAccessibleDescription(m_own);
        deleteLater();
    }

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
    // Once: the news of the control held back before (its description changed out of
    // sight) goes with it, and the reader would speak the result twice.
    g_telling = nullptr;
    return std::exchange(g_told, QString());
}

bool SendShownToBus(QAccessibleEvent* event)
{
    const QString text = ShownText(event);
    if (text.isNull())
        return false;
    // On the connection Qt's bridge keeps to the readers' bus, where it has one.
    const QString program = QtInternals::readersBusName();
    QAccessibleInterface* face = event->accessibleInterface();
    if (!face || program.isEmpty())
        return false;
    return QtInternals::sendToReaders(ShownSignal(face, text, program));
}

QDBusMessage ShownSignal(QAccessibleInterface* face, const QString& text, const QString& sender)
{
    QDBusMessage changed =
        QDBusMessage::createSignal(QtInternals::readersPath(face),
                                   QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    // The program that sends it, as the bridge names it in every event.
    QDBusArgument program;
    program.beginStructure();
    program << sender << QDBusObjectPath(QtInternals::readersRootPath());
    program.endStructure();
    changed << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(text))
            << QVariant::fromValue(program);
    return changed;
}

} // namespace AccessibleControls

#include "ShownResult.moc"
