#include "shared/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace Yield {

namespace {
QElapsedTimer& clock()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}
bool onGuiThread()
{
    auto* a = QCoreApplication::instance();
    return a && QThread::currentThread() == a->thread();
}
} // namespace

void maybe()
{
    if (!onGuiThread())
        return;
    if (clock().elapsed() < 50)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

void now()
{
    if (!onGuiThread())
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

} // namespace Yield
