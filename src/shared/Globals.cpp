#include "shared/Globals.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/DialogSeam.h"
#include "shared/OneTransaction.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <unistd.h>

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

HiddenMainWindow::HiddenMainWindow()
{
    // Every modal window opens here: what the user started is a command from now on.
    Yield::modalOpens();
    App& a = app();
    if (a.Options && a.Options->HideWindow)
        m_main = a.mainSeam();
    if (m_main)
        m_main->hideWindow();
}

HiddenMainWindow::~HiddenMainWindow()
{
    // Shown again whenever it was hidden, also when the option was switched off meanwhile,
    // so the main window's count of hides stays balanced.
    if (m_main && m_main == app().mainSeam())
        m_main->showWindow();
    // The work the box asked about often follows at once and gives the event loop no turn:
    // the windows the box hid or covered are drawn again first. Not while an error unwinds.
    if (std::uncaught_exceptions() == 0)
        Yield::afterModal();
}

namespace {

// Shows the request over its owner; with HideWindow on the main window is off the screen
// meanwhile.
int ask(MessageRequest& r, QWidget* window)
{
    App& a = app();
    a.SetPointer(App::Pointer::Finger);
    const HiddenMainWindow hidden;
    // Chosen once the main window is down, so the box never sits on a hidden window.
    r.parent = dialogOwner(window);
    const int answer = dialogs().message(r);
    const int pressed = answer >= 0 && answer < r.buttons.size() ? answer : escapeAnswer(r.buttons);
    if (pressed >= 0 && r.buttons.at(pressed) == QLatin1String("Cancel"))
        Yield::questionCancelled();
    return answer;
}

} // namespace

void ShowMsg(QWidget* window, const QString& message, const QString& explanation)
{
    if (!onGuiThread()) {
        // No thread but the user-interface thread shows a dialog; the log keeps the text.
        app().AddToLog(message, QString(), App::eLogFile::Outcome);
        return;
    }
    MessageRequest r;
    r.icon = MessageRequest::Icon::Information;
    r.title = QStringLiteral("Kinloom");
    r.text = TildeToLineBreaks(message);
    r.informative = explanation;
    r.buttons = {QStringLiteral("Okay")};
    ask(r, window);
}

void ShowFieldMsg(QWidget* field, const QString& message, const QString& explanation)
{
    const QPointer<QWidget> about(field);
    ShowMsg(field, message, explanation);
    // Put there by the program, the field is the command's place from now on (see Yield).
    if (about && about->isEnabled() && about->isVisibleTo(about->window()) && about->focusPolicy() != Qt::NoFocus)
        about->setFocus(Qt::OtherFocusReason);
}

bool YesNo(QWidget* window, const QString& title, const QString& question, const QString& explanation)
{
    if (!onGuiThread())
        return false;
    MessageRequest r;
    r.icon = MessageRequest::Icon::Question;
    r.title = title;
    r.text = question;
    r.informative = explanation;
    r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    return ask(r, window) == 0;
}

bool YesNo(const QString& title, const QString& question, const QString& explanation)
{
    return YesNo(app().mainWidget(), title, question, explanation);
}

Answer ThreeButtonQuestion(const QString& title, const QString& question, const QString& explanation,
                           const QString& first, const QString& second, const QString& third)
{
    if (!onGuiThread())
        return Answer::Third;
    MessageRequest r;
    r.icon = MessageRequest::Icon::Question;
    r.title = title;
    r.text = question;
    r.informative = explanation;
    r.buttons = {first, second, third};
    switch (ask(r, app().mainWidget())) {
    case 0: return Answer::First;
    case 1: return Answer::Second;
    default: return Answer::Third;
    }
}

QColor ChooseColor(const QColor& initial, const QString& title)
{
    if (!onGuiThread())
        return {};
    Yield::modalOpens();
    const QString chosen = dialogs().chooseColor(ColorToText(initial), title, dialogOwner(nullptr));
    return chosen.isEmpty() ? QColor() : TextToColor(chosen);
}

void ShowWindow(QWidget* window)
{
    if (!window || !onGuiThread())
        return;
    // What the window does before it closes (a save that reloads the page under it) may
    // disable the control the user left for it: the window it opened over gets the user's
    // place back, before it is shown again or made active, so the keyboard lands there once.
    QWidget* over = QApplication::activeWindow();
    const Yield::Place place(over && over != window ? over : app().mainWidget());
    const HiddenMainWindow hidden;
    dialogs().showModal(window);
    place.giveBack();
}

QString GetFile(const FileRequest& request)
{
    if (!onGuiThread())
        return {};
    const HiddenMainWindow hidden;
    FileRequest r = request;
    r.parent = dialogOwner(request.parent);
    return dialogs().file(r);
}

void ToClipboard(const QString& text)
{
    if (!onGuiThread())
        return;
    dialogs().setClipboardText(text);
    if (MainWindowSeam* main = app().mainSeam())
        main->setStatus(QStringLiteral("Data copied to Clipboard"));
}

void SetPermissions(const QString& file)
{
    // A hook for platforms that need one; here the file only has to be there.
    if (!file.isEmpty())
        QFileInfo::exists(file);
}

void ShutDown(QWidget* window)
{
    if (window && onGuiThread())
        window->close();
}

bool CopyFileOrFolder(const QString& source, const QString& destination)
{
    const QFileInfo from(source);
    if (from.isSymLink() || !from.exists())
        return false;
    if (!from.isDir()) {
        const QFileInfo to(destination);
        const QString target =
            to.isDir() && !to.isSymLink() ? QDir(destination).filePath(from.fileName()) : destination;
        return QFile::copy(source, target);
    }

    const QFileInfo into(destination);
    if (into.isSymLink() || !into.isDir())
        return false;
    const QString sourcePath = from.canonicalFilePath();
    const QString destinationPath = into.canonicalFilePath();
    // A copy into itself would never end.
    if (destinationPath == sourcePath || destinationPath.startsWith(sourcePath + QLatin1Char('/')))
        return false;
    const QString target = QDir(destination).filePath(from.fileName());
    if (!QFileInfo(target).exists())
        QDir(destination).mkdir(from.fileName());
    const QFileInfo made(target);
    if (made.isSymLink() || !made.isDir())
        return false;
    const QFileInfoList items = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& item : items) {
        if (!CopyFileOrFolder(item.filePath(), target))
            return false;
        Yield::maybe();
    }
    return true;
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

namespace {

// The refusals of the database's storage told during the command that runs, by their
// words: a full disk refuses every write after the first, and a read-only file refuses
// reads as well, each of which would otherwise be a box of its own. A command begins with the user's input to a window (a click or a key), not to the
// boxes a command opens and not while a command runs and takes no input.
class ToldStorageFailures final : public QObject
{
public:
    using QObject::QObject;
    QSet<QString> kinds;
    // The questions about pending edits answered in it, whose edits are still pending.
    QSet<QString> answered;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                QWidget* window = widget->window();
                if (!qobject_cast<QMessageBox*>(window) && !qobject_cast<QFileDialog*>(window) &&
                    !Yield::Busy::running())
                    forget();
            }
        return QObject::eventFilter(watched, event);
    }

public:
    // A new command waits again for another program's lock, and tells what refuses it anew.
    void forget()
    {
        kinds.clear();
        answered.clear();
        if (const App& a = app(); a.db)
            a.db->waitForOthersAgain();
    }
};

ToldStorageFailures& toldStorageFailures()
{
    static QPointer<ToldStorageFailures> told;
    if (!told) {
        told = new ToldStorageFailures(qApp);
        qApp->installEventFilter(told);
    }
    return *told;
}

int storageKind(int code)
{
    return code & 0xff;
}

QString openDatabasePath()
{
    const App& a = app();
    return a.db ? a.db->path() : QString();
}

// The file's or its folder's refusal to be written, in words; empty when both take writes.
QString writeRefusal(const QString& file)
{
    const auto refusal = [](const QString& path, const QString& denied) -> QString {
        if (path.isEmpty() || ::access(QFile::encodeName(path).constData(), W_OK) == 0)
            return {};
        switch (errno) {
        case EROFS: return QStringLiteral("the disk is read-only");
        case EACCES:
        case EPERM: return denied;
        default: return {};
        }
    };
    const QString own = refusal(file, QStringLiteral("it is read-only"));
    if (!own.isEmpty())
        return own;
    return refusal(file.isEmpty() ? QString() : QFileInfo(file).absolutePath(), QStringLiteral("its folder is read-only"));
}

const QString kDamageTold = QStringLiteral("damaged");

QString damagedFile()
{
    return QDir::toNativeSeparators(app().db->path());
}

QString whatToDoWithDamage()
{
    return QStringLiteral("Restore a backup with File > Restore Database, or open another database.");
}

// Once for the connection: what the damage is and what to do; `unstored` says too that what
// was to be saved was not.
void tellDamage(bool unstored)
{
    ShowMsg(app().mainWidget(),
            damagedFile() + QStringLiteral(" is damaged: it was changed outside Kinloom (another program wrote to it "
                                           "while it was open), or the disk spoilt it."),
            (unstored ? QStringLiteral("What was to be saved was not saved, and nothing more is read from it. ")
                      : QStringLiteral("Nothing more is read from it. ")) +
                whatToDoWithDamage());
}

// The one line of the command: "<nothing done>: <file> is damaged.", with what to do.
void tellDamageRefused(const QString& nothingDone)
{
    ToldStorageFailures& told = toldStorageFailures();
    if (told.kinds.contains(kDamageTold))
        return;
    told.kinds.insert(kDamageTold);
    ShowMsg(app().mainWidget(), nothingDone + QStringLiteral(": ") + damagedFile() + QStringLiteral(" is damaged."),
            whatToDoWithDamage());
}

} // namespace

bool ToldAsDamage(const DbError& error)
{
    App& a = app();
    if (!Database::isDamage(error.code) || !a.db || !a.db->isDamaged())
        return false;
    const bool save = SaveRun::running();
    const bool change = ChangeRun::running();
    // The one line of the command: its first refused save or change says it, with the damage
    // box when that comes first.
    if (a.db->damageToTell()) {
        const bool unstored = save || change || !error.read;
        if (unstored)
            toldStorageFailures().kinds.insert(kDamageTold);
        tellDamage(unstored);
        return true;
    }
    if (!error.refusedWrite && !save && !change)
        return true;
    tellDamageRefused(save ? QStringLiteral("Not saved") : QStringLiteral("Nothing was changed"));
    return true;
}

bool RefusedAsDamaged(const QString& nothingDone)
{
    App& a = app();
    if (!a.db || !a.db->isDamaged() || !onGuiThread())
        return false;
    // Found by work that told nothing of it: the box first, and the refusal after it.
    if (a.db->damageToTell())
        tellDamage(false);
    tellDamageRefused(nothingDone);
    return true;
}

namespace {

// During an import, and on any thread but the GUI thread, a database error becomes a line
// of the import log; only the GUI thread outside an import shows a box. A refusal of the
// storage is told in plain words, once in a command, and a damaged file once.
void routeDatabaseError(const QString& boxText, const DbError& error)
{
    // A page's read that gave way to the user failed at nothing: the page reads again.
    if (error.gaveWay)
        return;
    App& a = app();
    if (a.ImportThreadActive() || !onGuiThread())
        a.AddToLog(QStringLiteral("Database Error: ") + ErrorWords(error), QString(), App::eLogFile::Outcome);
    else if (ToldAsDamage(error))
        return;
    else if (Database::isStorageFailure(error.code))
        ReportStorageFailure(error, QString());
    else
        ShowMsg(a.mainWidget(), boxText, QString());
}
} // namespace

QString ErrorWords(const DbError& error)
{
    if (Database::isDamage(error.code))
        return QStringLiteral("the database file is damaged");
    return error.message;
}

QString StorageFailureText(const DbError& error, const QString& file)
{
    const QString name = file.isEmpty() ? QStringLiteral("The database") : QDir::toNativeSeparators(file);
    if (Database::isInUseElsewhere(error.code) && error.read)
        return name + QStringLiteral(" is in use by another program, so the page could not be read now.  It is read "
                                     "again when it is shown next.");
    if (Database::isInUseElsewhere(error.code))
        return name + QStringLiteral(" is in use by another program, so what was to be saved was not saved.  "
                                     "Try again once the other program has let it go.");
    QString reason;
    if (storageKind(error.code) == SQLITE_FULL)
        reason = QStringLiteral("the disk is full");
    else
        reason = writeRefusal(file);
    // A read the disk refused: the drive failed or was taken away, and the file itself
    // may be whole.
    if (reason.isEmpty() && Database::isReadFailure(error.code))
        return name + QStringLiteral(" could not be read: a disk input/output error (the drive may have failed or "
                                     "been taken away).");
    if (reason.isEmpty()) {
        switch (storageKind(error.code)) {
        case SQLITE_READONLY: reason = QStringLiteral("it is read-only"); break;
        case SQLITE_CANTOPEN: reason = QStringLiteral("it or the journal beside it cannot be opened"); break;
        case SQLITE_IOERR: reason = QStringLiteral("a disk input/output error"); break;
        default: reason = error.message; break;
        }
    }
    return name + QStringLiteral(" can no longer be written: ") + reason;
}

bool ReportStorageFailure(const DbError& error, const QString& explanation)
{
    if (!onGuiThread())
        return false;
    ToldStorageFailures& told = toldStorageFailures();
    const QString text = StorageFailureText(error, openDatabasePath());
    if (told.kinds.contains(text))
        return false;
    told.kinds.insert(text);
    ShowMsg(app().mainWidget(), text, explanation);
    return true;
}

void StorageFailureTold(const DbError& error)
{
    if (onGuiThread() && Database::isStorageFailure(error.code))
        toldStorageFailures().kinds.insert(StorageFailureText(error, openDatabasePath()));
}

void ForgetToldStorageFailures()
{
    if (onGuiThread())
        toldStorageFailures().forget();
}

void QuestionAnswered(const QString& question)
{
    if (onGuiThread())
        toldStorageFailures().answered.insert(question);
}

bool AnsweredInCommand(const QString& question)
{
    return onGuiThread() && toldStorageFailures().answered.contains(question);
}

void myDatabaseException(const QString& tag, const DbError& error, bool rollback)
{
    routeDatabaseError(tag + QStringLiteral(" Database Error: ") + ErrorWords(error), error);
    App& a = app();
    if (rollback && a.db && a.db->inTransaction())
        a.db->exec(QStringLiteral("ROLLBACK"));
}

void ShowDatabaseError(const DbError& error)
{
    routeDatabaseError(QStringLiteral("Database Error: ") + ErrorWords(error), error);
}

void ShowDatabaseError(QWidget* owner, const DbError& error)
{
    if (error.gaveWay || (onGuiThread() && ToldAsDamage(error)))
        return;
    if (Database::isStorageFailure(error.code))
        ReportStorageFailure(error, QString());
    else
        ShowMsg(owner, QStringLiteral("Database Error: ") + ErrorWords(error), QString());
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
    return SortedUniqueIgnoringCase(pieces);
}

} // namespace Globals
