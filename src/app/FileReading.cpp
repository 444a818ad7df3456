/*
 * Turns files the user picks into text or CSV records, writes text to a picked file, and assembles
 * single characters into one record. The file methods share a path: a FileRequest goes to the
 * dialog, an empty answer ends the call, and the chosen path goes on to the reader or writer. Both
 * readers ask Database::refusal before opening the file and show the reason when it or the read
 * fails.
 */
#include "app/App.h"
#include "app/CsvReader.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "shared/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <new>


QString App::ConvertToTabDelimitedLine(const QStringList& characters)
{
    CsvRecordMachine machine;
    QString ended;
    for (int i = 0; i < characters.size(); ++i) {
        const QString& s = characters.at(i);
        if (s.isEmpty())
            continue;
        // The machine gets one character of look-ahead; a null QChar stands in at the last element
        // or before an empty one.
        const QChar next = i + 1 < characters.size() && !characters.at(i + 1).isEmpty() ? characters.at(i + 1).at(0) : QChar();
        if (machine.feed(s.at(0), next, &ended)) {
            // Quotes go before the test, so a record of nothing but quotes counts as empty and the
            // loop goes on.
            ended.remove(QLatin1Char('"'));
            if (!ended.isEmpty())
                return ended;
        }
    }
    return machine.pending();
}

// An empty result covers a cancelled dialog, a missing file, a refusal and a failed read, and
// looks the same as an empty file.
QString App::ReadTextFile(const QString& prompt)
{
    FileRequest r;
    r.mode = FileRequest::Mode::Open;
    r.title = prompt;
    r.folder = Paths::existingFolder(OpenDatabaseFolder());
    r.filterName = textType.Name;
    r.extension = textType.Extension;
    r.parent = mainWidget();
    const QString chosen = Globals::GetFile(r);
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return {};
    if (const QString refused = Database::refusal(chosen, Database::Chosen::Import, db.get()); !refused.isEmpty()) {
        Globals::ShowMsg(mainWidget(), refused, QString());
        return {};
    }
    QString text, error;
    if (!TextFile::read(chosen, &text, &error)) {
        Globals::ShowMsg(mainWidget(), QStringLiteral("ReadTextFile failure"), error);
        return {};
    }
    return text;
}

// False means either a cancelled dialog or a failed write; no message is shown here.
bool App::WriteTextFile(const QString& suggestedName, const QString& title, const FileType& filter,
                        const QString& content)
{
    FileRequest r;
    r.mode = FileRequest::Mode::Save;
    r.title = title;
    r.folder = Paths::existingFolder(OpenDatabaseFolder());
    r.suggestedName = suggestedName;
    r.filterName = filter.Name;
    r.extension = filter.Extension;
    r.parent = mainWidget();
    const QString chosen = Globals::GetFile(r);
    if (chosen.isEmpty())
        return false;
    return TextFile::write(chosen, content);
}

// No value means cancelled, refused or failed; a list, even an empty one, means the read
// succeeded.
std::optional<QStringList> App::ReadCSVFile(const QString& prompt)
{
    if (m_main)
        m_main->setStatus(QStringLiteral("Reading input file..."));
    FileRequest r;
    r.mode = FileRequest::Mode::Open;
    r.title = prompt;
    r.folder = Paths::existingFolder(Options->ImportDirectory);
    r.filterName = csvType.Name;
    r.extension = csvType.Extension;
    r.parent = mainWidget();
    const QString chosen = Globals::GetFile(r);
    if (chosen.isEmpty())
        return std::nullopt;
    // Stored before the checks below, so the folder is remembered even if the file is refused. For
    // /data/in/x.csv it becomes /data/in/ on Linux.
    Options->ImportDirectory = QDir::toNativeSeparators(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
    // The file's rows are stored next, and a database that refuses writes is told then,
    // once and in plain words.
    SaveSettings(false);

    // Refused before anything opens it, with the reason: a named pipe would hold the read
    // until a writer came, and a descriptor of a file of the open database, once closed,
    // would drop the locks of its connection.
    if (const QString refused = Database::refusal(chosen, Database::Chosen::Import, db.get()); !refused.isEmpty()) {
        Globals::ShowMsg(mainWidget(), refused, QString());
        return std::nullopt;
    }

    try {
        QStringList records;
        QString error;
        if (!Csv::readFile(chosen, &records, &error)) {
            Globals::ShowMsg(mainWidget(), QStringLiteral("Error accessing file."), error);
            return std::nullopt;
        }
        return records;
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class, which would otherwise take this case
        // and its advice.
        Globals::ShowMsg(mainWidget(), QStringLiteral("File too big to process.  Break into smaller pieces."), QString());
    } catch (const std::exception&) {
        Globals::ShowMsg(mainWidget(), QStringLiteral("Read .csv file failed"), QString());
    }
    return std::nullopt;
}
