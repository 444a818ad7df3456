/*
 * Finds the program's folders below Documents and keeps the options file there. SaveOptions writes
 * three lines and LoadOptions reads them back by position, so the two must change together. Both
 * get the folder through programFolder, which makes it when missing; if that fails it calls Quit
 * and returns an empty path, on which callers must stop. LoadDelta and DeleteOptionsFile build
 * their paths themselves, so they neither make a folder nor quit.
 */
#include "app/App.h"
#include "shared/Globals.h"
#include "shared/TextFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString optionsFileName()
{
    return QStringLiteral("KLNOptions.txt");
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// mkpath makes missing parents too, so asking for Kinloom/Backups also makes Kinloom.
bool ensureFolder(const QString& path)
{
    QDir dir(path);
    return dir.exists() || QDir().mkpath(path);
}

// A folder below Documents, made when missing; a failure ends the program.
QString programFolder(const QString& relative, const QString& errorMessage)
{
    const QString docs = documentsFolder();
    // writableLocation gives an empty string when it cannot determine the place, and a QDir made
    // from that means the working directory, so the empty case is kept apart.
    const QString folder = docs.isEmpty() ? QString() : QDir(docs).filePath(relative);
    if (folder.isEmpty() || !ensureFolder(folder)) {
        Globals::ShowMsg(app().mainWidget(), errorMessage, QString());
        app().Quit(1);
        return {};
    }
    return folder;
}

} // namespace

QString App::GetDefaultFolder()
{
    return programFolder(QStringLiteral("Kinloom"), QStringLiteral("Default folder error"));
}

QString App::GetBackupFolder()
{
    return programFolder(QStringLiteral("Kinloom/Backups"), QStringLiteral("Create Backup folder error"));
}

bool App::SaveOptions()
{
    const QString folder = GetDefaultFolder();
    if (folder.isEmpty())
        return false;
    // dbFolder holds the full path of the database file, as CreateKLNDatabase sets it;
    // CurrentDatabase holds the file name alone.
    const QString text = Options->CurrentDatabase + QLatin1Char('\n') + Options->dbFolder + QLatin1Char('\n') +
                         (UseResizeMyControls ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char('\n');
    if (!TextFile::write(QDir(folder).filePath(optionsFileName()), text)) {
        Globals::ShowMsg(mainWidget(), QStringLiteral("Save Options failed"), QString());
        return false;
    }
    return true;
}

void App::CreateOptionsFile()
{
    const QString folder = GetDefaultFolder();
    if (folder.isEmpty()) {
        // programFolder has already shown its own message, so once a quit is requested a second
        // one is left out.
        if (!m_quitRequested)
            Globals::ShowMsg(mainWidget(), QStringLiteral("Options file setup issue"), QString());
        return;
    }
    // A file that is there is left alone, so saved choices are not overwritten by the values in
    // memory.
    if (!QFile::exists(QDir(folder).filePath(optionsFileName())))
        SaveOptions();
}

void App::LoadOptions()
{
    auto fail = [this] {
        Globals::ShowMsg(mainWidget(), QStringLiteral("Error loading Options file"), QString());
        Quit(1);
    };
    const QString folder = GetDefaultFolder();
    if (folder.isEmpty()) {
        if (!m_quitRequested)
            fail();
        return;
    }
    const QString path = QDir(folder).filePath(optionsFileName());
    if (QFile::exists(path)) {
        QString text;
        if (!TextFile::read(path, &text))
            return fail();
        const QStringList lines = TextFile::splitLines(text);
        // A shorter file is accepted: a value whose line is missing stays as it was.
        if (lines.size() > 0)
            Options->CurrentDatabase = lines.at(0);
        if (lines.size() > 1)
            Options->dbFolder = lines.at(1);
        if (lines.size() > 2)
            UseResizeMyControls = Globals::StringToBoolean(lines.at(2));
    }
    const QString delta = QDir(folder).filePath(QStringLiteral("Delta.txt"));
    // A Delta.txt that exists but cannot be read ends the program here, whereas LoadDelta would
    // return and leave Delta as it was.
    if (QFile::exists(delta)) {
        QString text;
        if (!TextFile::read(delta, &text))
            return fail();
    }
    LoadDelta();
}

void App::LoadDelta()
{
    const QString docs = documentsFolder();
    const QString path = QDir(docs).filePath(QStringLiteral("Kinloom/Delta.txt"));
    if (docs.isEmpty() || !QFile::exists(path))
        return;
    QString text;
    if (!TextFile::read(path, &text))
        return;
    const QStringList lines = TextFile::splitLines(text);
    Delta = Globals::StringToBoolean(lines.isEmpty() ? QString() : lines.first());
}

void App::DeleteOptionsFile()
{
    const QString docs = documentsFolder();
    if (docs.isEmpty())
        return;
    const QString path = QDir(docs).filePath(QStringLiteral("Kinloom/") + optionsFileName());
    if (QFile::exists(path))
        QFile::remove(path);
}
