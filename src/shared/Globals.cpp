#include "shared/Globals.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/DialogSeam.h"
#include "shared/Yield.h"

#include <QThread>

#include <algorithm>

namespace Globals {

namespace {
bool onGuiThread()
{
    return QThread::currentThread() == app().thread();
}
} // namespace

QString TildeToLineBreaks(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('~'), QLatin1Char('\n'));
    return s;
}

void ShowMsg(QWidget* window, const QString& message, const QString& explanation)
{
    app().SetPointer(App::Pointer::Finger);
    MessageRequest r;
    r.icon = MessageRequest::Icon::Information;
    r.title = QStringLiteral("Kinloom");
    r.text = TildeToLineBreaks(message);
    r.informative = explanation;
    r.buttons = {QStringLiteral("Okay")};
    r.parent = window;
    dialogs().message(r);
}

bool YesNo(const QString& title, const QString& question, const QString& explanation)
{
    app().SetPointer(App::Pointer::Finger);
    MessageRequest r;
    r.icon = MessageRequest::Icon::Question;
    r.title = title;
    r.text = TildeToLineBreaks(question);
    r.informative = explanation;
    r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    r.parent = app().mainWidget();
    return dialogs().message(r) == 0;
}

QString GetFile(const FileRequest& request)
{
    MainWindowSeam* main = app().mainSeam();
    const bool hide = request.mode == FileRequest::Mode::Open && main;
    if (hide)
        main->hideWindow();
    const QString chosen = dialogs().file(request);
    if (hide)
        main->showWindow();
    return chosen;
}

bool StringToBoolean(const QString& text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

bool isEven(qint64 n)
{
    return n % 2 == 0;
}

bool isOdd(qint64 n)
{
    return n % 2 != 0;
}

QString toCSV(const QString& value, bool last)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(";"));
    v.replace(QLatin1Char('\n'), QLatin1Char(';'));
    v.replace(QLatin1Char('\r'), QLatin1Char(';'));
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    QString cell = QLatin1Char('"') + v + QLatin1Char('"');
    if (!last)
        cell += QLatin1Char(',');
    return cell;
}

void myDatabaseException(const QString& tag, const DbError& error, bool rollback)
{
    App& a = app();
    // The import thread never shows a dialog; neither does any thread but the GUI thread.
    if (a.ImportThreadActive() || !onGuiThread()) {
        a.AddToLog(QStringLiteral("Database Error: ") + error.message, QString(), App::eLogFile::Outcome);
    } else {
        ShowMsg(a.mainWidget(), tag + QStringLiteral(" Database Error: ") + error.message, QString());
    }
    if (rollback && a.db && a.db->inTransaction())
        a.db->exec(QStringLiteral("ROLLBACK"));
}

QString ColorToText(const QColor& color)
{
    return color.name(QColor::HexRgb).toUpper();
}

QColor TextToColor(const QString& text)
{
    const QString t = text.trimmed();
    QColor c(t);
    if (c.isValid())
        return QColor(c.red(), c.green(), c.blue());
    // Older rows hold "&h00RRGGBB" or a plain decimal RGB value.
    QString hex = t;
    if (hex.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        hex = hex.mid(2);
        bool ok = false;
        const uint v = hex.right(6).toUInt(&ok, 16);
        if (ok)
            return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    }
    return QColor(0, 0, 0);
}

QStringList ToUniqueSortedList(const QString& text, const QString& separator)
{
    QStringList pieces;
    for (const QString& p : text.split(separator)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            pieces << t;
        Yield::maybe();
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const QString& p : pieces) {
        if (!out.isEmpty() && out.last().compare(p, Qt::CaseInsensitive) == 0)
            continue;
        out << p;
    }
    return out;
}

} // namespace Globals
