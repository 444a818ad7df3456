#include "shared/Yield.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QWidget>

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
int g_everyTime = 0;

// Drops the user's input while a command runs. Events the program sends itself (a close
// from code, a key a test sends without a press) are not the user's and pass.
class InputGate : public QObject
{
public:
    InputGate() : m_modalAtStart(QApplication::activeModalWidget()) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            break;
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            break;
        default:
            return false;
        }
        // A window the work opened (its message or question) is answered as usual; Qt's
        // own modality keeps the input from every other window meanwhile.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != m_modalAtStart)
            return false;
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_modalAtStart;
};

struct Command
{
    QString caption;
    InputGate gate;
    QElapsedTimer posted;
};
Command* g_command = nullptr;

void post(const QString& text)
{
    if (MainWindowSeam* seam = app().mainSeam()) {
        seam->setStatus(text);
        seam->repaintNow();
    }
}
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

EveryTime::EveryTime()
{
    ++g_everyTime;
}

EveryTime::~EveryTime()
{
    --g_everyTime;
}

void maybe()
{
    if (!onGuiThread() || g_holds > 0)
        return;
    if (g_everyTime == 0 && clock().elapsed() < 50)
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

Busy::Busy(const QString& caption)
{
    if (!onGuiThread() || g_command || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_outer = true;
    g_command = new Command{caption, {}, {}};
    QCoreApplication::instance()->installEventFilter(&g_command->gate);
    app().SetPointer(App::Pointer::Wait);
    post(caption);
    g_command->posted.start();
}

Busy::~Busy()
{
    if (!m_outer)
        return;
    QCoreApplication::instance()->removeEventFilter(&g_command->gate);
    delete g_command;
    g_command = nullptr;
    app().SetPointer(App::Pointer::Finger);
    post(App::NoticeText());
}

bool Busy::running()
{
    return onGuiThread() && g_command;
}

void progress(qint64 done, qint64 total)
{
    if (!onGuiThread() || !g_command)
        return;
    // Progress is posted at most about ten times a second, never per row.
    if (g_everyTime == 0 && g_command->posted.elapsed() < 100)
        return;
    g_command->posted.restart();
    const QLocale locale;
    QString text = g_command->caption;
    if (total > 0)
        text += QStringLiteral(": %1%").arg(std::min<qint64>(100, done * 100 / total));
    else if (done >= 0)
        text += QStringLiteral(": ") + locale.toString(done);
    post(text);
    maybe();
}

void stage(const QString& caption)
{
    if (!onGuiThread() || !g_command)
        return;
    g_command->caption = caption;
    post(caption);
}

} // namespace Yield
