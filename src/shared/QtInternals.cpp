#include "shared/QtInternals.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QString>

#include <limits>
#include <optional>

#include <private/qguiapplication_p.h>
#include <private/qobject_p.h>
#include <private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace QtInternals {

namespace {

// The bridge's objects on the readers' bus: the program's root, and each control by its id.
constexpr auto kReadersPrefix = QLatin1String("/org/a11y/atspi/accessible/");

QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    return platform ? platform->accessibility() : nullptr;
}

// The connection Qt's bridge keeps to the readers' bus, where it has one.
std::optional<QDBusConnection> readersBus()
{
    auto* bridge = dynamic_cast<QSpiAccessibleBridge*>(platformAccessibility());
    if (!bridge)
        return std::nullopt;
    QDBusConnection bus = bridge->dBusConnection();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace

int postedCallMethod(const QEvent* event)
{
    if (!event || event->type() != QEvent::MetaCall)
        return -1;
    const auto* call = dynamic_cast<const QMetaCallEvent*>(event);
    if (!call)
        return -1;
    // A call of a function object carries no method: Qt gives it the largest relative index.
    const int id = call->id();
    return id >= 0 && id < std::numeric_limits<ushort>::max() ? id : -1;
}

void toPlatformAccessibility(QAccessibleEvent* event)
{
    if (QPlatformAccessibility* access = platformAccessibility())
        access->notifyAccessibilityUpdate(event);
}

void setAccessibilityActive(bool on)
{
    if (QPlatformAccessibility* access = platformAccessibility())
        access->setActive(on);
}


QString readersBusName()
{
    const std::optional<QDBusConnection> bus = readersBus();
    return bus ? bus->baseService() : QString();
}

bool sendToReaders(const QDBusMessage& message)
{
    const std::optional<QDBusConnection> bus = readersBus();
    return bus && bus->send(message);
}

QString readersPath(QAccessibleInterface* face)
{
    return kReadersPrefix + QString::number(QAccessible::uniqueId(face));
}

QString readersRootPath()
{
    return kReadersPrefix + QLatin1String("root");
}

QPlatformTheme* platformTheme()
{
    return QGuiApplicationPrivate::platform_theme;
}

void setPlatformTheme(QPlatformTheme* theme)
{
    static QPlatformTheme* const original = QGuiApplicationPrivate::platform_theme;
    QGuiApplicationPrivate::platform_theme = theme ? theme : original;
}

} // namespace QtInternals
