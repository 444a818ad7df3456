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
int g_holds = 0;
} // namespace

Hold::Hold()
{
    if (onGuiThread())
        ++g_holds;
}

Hold::~Hold()
{
    if (onGuiThread())
        --g_holds;
}

void maybe()
{
    if (!onGuiThread() || g_holds > 0)
        return;
    if (clock().elapsed() < 50)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

void now()
{
    if (!onGuiThread() || g_holds > 0)
        return;
    clock().restart();
    QCoreApplication::processEvents();
}

} // namespace Yield
