#include "gate/QtInternals.h"
#include "gate/YieldHost.h"
#include "gate/YieldTesting.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QApplication>
#include <QWidget>
#include <QKeyEvent>
#include <QWindow>

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>
#include <optional>

#include <private/qapplication_p.h>
#include <private/qguiapplication_p.h>
#include <private/qobject_p.h>
#include <private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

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

namespace {
// Qt keeps what a call of a function object runs, and what a call by name runs, in private
// members of its call event and slot object.
template <auto Member, typename Tag>
struct Reach
{
    friend constexpr auto reach(Tag) { return Member; }
};
struct CallParts
{
};
struct SlotCode
{
};
constexpr auto reach(CallParts);
constexpr auto reach(SlotCode);
template struct Reach<&QMetaCallEvent::d, CallParts>;
template struct Reach<&QtPrivate::QSlotObjectBase::m_impl, SlotCode>;

// Qt 6.7 keeps the slot object in an owning pointer where 6.4 kept a plain one.
template <typename Pointer>
QtPrivate::QSlotObjectBase* rawSlot(const Pointer& pointer)
{
    if constexpr (std::is_pointer_v<Pointer>)
        return pointer;
    else
        return pointer.get();
}
} // namespace

const void* postedCallCode(const QEvent* event)
{
    if (!event || event->type() != QEvent::MetaCall)
        return nullptr;
    const auto* call = dynamic_cast<const QMetaCallEvent*>(event);
    if (!call)
        return nullptr;
    const auto& parts = call->*reach(CallParts{});
    if (QtPrivate::QSlotObjectBase* slot = rawSlot(parts.slotObj_))
        return reinterpret_cast<const void*>(slot->*reach(SlotCode{}));
    return reinterpret_cast<const void*>(parts.callFunction_);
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

namespace {

// Qt deletes a posted call as soon as it has been delivered: what it calls, on what and with
// which arguments is copied out of it, to be called once the command has ended as a posted
// call of the same. Nothing where the poster waits on its own thread for the
// call to be made (it owns the arguments), or an argument's type is not known to copy it.
// Qt tells a call's parts nowhere but in its private event.
class HeldCall
{
public:
    ~HeldCall()
    {
        for (size_t i = 0; i < m_args.size(); ++i)
            if (m_args[i] && m_types[i].isValid())
                m_types[i].destroy(m_args[i]);
        if (m_slot)
            m_slot->destroyIfLastRef();
    }

    static std::shared_ptr<HeldCall> of(QObject* receiver, const QMetaCallEvent& call)
    {
        const auto& parts = call.*reach(CallParts{});
        QtPrivate::QSlotObjectBase* const slot = rawSlot(parts.slotObj_);
        if (parts.nargs_ <= 0)
            return nullptr;
        auto held = std::make_shared<HeldCall>();
        held->m_receiver = receiver;
        held->m_sender = call.sender();
        held->m_signal = call.signalId();
        held->m_offset = parts.method_offset_;
        held->m_relative = parts.method_relative_;
        held->m_function = parts.callFunction_;
        for (int i = 0; i < parts.nargs_; ++i) {
            const QMetaType type = call.types()[i];
            const void* arg = call.args()[i];
            if (arg && !type.isValid())
                return nullptr;
            held->m_types.push_back(type);
            held->m_args.push_back(arg ? type.create(arg) : nullptr);
        }
        if (slot) {
            held->m_slot = slot;
            held->m_slot->ref();
        }
        return held;
    }

    void run()
    {
        if (!m_receiver)
            return;
        // The sender as Qt passes it on, which a slot asking for it gets only while it is still
        // connected (one gone meanwhile is none).
        const QObject* sender = m_sender;
        const int nargs = int(m_args.size());
        std::optional<QMetaCallEvent> call;
        if (m_slot)
            call.emplace(m_slot, sender, m_signal, nargs);
        else
            call.emplace(m_offset, m_relative, m_function, sender, m_signal, nargs);
        for (int i = 0; i < nargs; ++i) {
            call->types()[i] = m_types[i];
            call->args()[i] = std::exchange(m_args[i], nullptr);
        }
        QCoreApplication::sendEvent(m_receiver, &*call);
    }

private:
    QPointer<QObject> m_receiver;
    const QObject* m_sender = nullptr;
    int m_signal = -1;
    QtPrivate::QSlotObjectBase* m_slot = nullptr;
    ushort m_offset = 0, m_relative = 0;
    QObjectPrivate::StaticMetaCallFunction m_function = nullptr;
    std::vector<QMetaType> m_types;
    std::vector<void*> m_args;
};

} // namespace

std::function<void()> heldPostedCall(QObject* receiver, const QEvent* event)
{
    const auto* call = dynamic_cast<const QMetaCallEvent*>(event);
    std::shared_ptr<HeldCall> held = call ? HeldCall::of(receiver, *call) : nullptr;
    if (!held)
        return {};
    return [held] { held->run(); };
}

std::function<void()> keptInput(QObject* receiver, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        QPointer<QWindow> window = qobject_cast<QWindow*>(receiver);
        if (!window)
            if (auto* widget = qobject_cast<QWidget*>(receiver); widget && widget->window())
                window = widget->window()->windowHandle();
        if (!window)
            return {};
        const QEvent::Type type = event->type() == QEvent::KeyRelease ? QEvent::KeyRelease : QEvent::KeyPress;
        return [window, type, timestamp = key->timestamp(), code = key->key(), modifiers = key->modifiers(),
                scan = key->nativeScanCode(), virtualKey = key->nativeVirtualKey(),
                nativeModifiers = key->nativeModifiers(), text = key->text(), repeat = key->isAutoRepeat(),
                count = key->count()] {
            if (!window)
                return;
            QWindowSystemInterface::handleExtendedKeyEvent(window, timestamp, type, code, modifiers, scan, virtualKey,
                                                           nativeModifiers, text, repeat, ushort(count));
            // Delivered now, in the order given, before whatever was asked after it.
            QWindowSystemInterface::flushWindowSystemEvents();
        };
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        QPointer<QWindow> window = qobject_cast<QWindow*>(receiver);
        if (!window)
            return {};
        std::shared_ptr<QEvent> copy(event->clone());
        return [window, copy] {
            if (window)
                QCoreApplication::sendEvent(window, copy.get());
        };
    }
    default:
        return {};
    }
}

void activateNow(QWidget* window)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QApplicationPrivate::setActiveWindow(window);
#else
    QApplication::setActiveWindow(window);
#endif
}

} // namespace QtInternals
