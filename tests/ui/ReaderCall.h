#pragma once

// A screen reader's call, as the accessibility bridge delivers it: a call posted to the
// bridge's adaptor on the bus, which the program answers even while a command runs.

#include <QDBusVirtualObject>
#include <QMetaObject>

#include <functional>

namespace ReaderCall {

class Bridge : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return false; }
};

inline Bridge& bridge()
{
    static Bridge* shared = new Bridge;
    return *shared;
}

// Runs the call once this thread next turns its event loop.
inline void post(std::function<void()> call)
{
    QMetaObject::invokeMethod(&bridge(), std::move(call), Qt::QueuedConnection);
}

} // namespace ReaderCall
