#include "app/CsvReader.h"
#include "shared/TextFile.h"
#include "support/FileLocks.h"
#include "support/ProfilesIn.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>

#include <iostream>
#include <string>

namespace {

constexpr int kRows = 3000;

QString bigName(int i)
{
    return QStringLiteral("%1 ").arg(i) + QString(600, QLatin1Char('n'));
}

// Opens the database as the program does at its start, its stored journal choice applied.
bool openAsAtStart(const QString& file)
{
    App& a = app();
    a.InitializeApp();
    a.Options->CurrentDatabase = QFileInfo(file).fileName();
    a.Options->dbFolder = file;
    return a.OpenDatabase();
}

// Opens the database as the program does, then deletes every profile and writes new ones
// in one transaction larger than its page cache, so changed pages go to the disk before
// any commit, until it is killed.
[[maybe_unused]] const bool writerDefined = TestChild::define(QStringLiteral("fast-journal-writer"), [](const QStringList& args) {
    if (!openAsAtStart(args.value(0)))
        return 2;
    Database& db = *app().db;
    db.exec(QStringLiteral("PRAGMA cache_size = 10"));
    Transaction t(db);
    if (db.exec(QStringLiteral("DELETE FROM Profiles")).failed())
        return 3;
    for (int i = 0; i < 1000000; ++i) {
        if (db.exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {bigName(i)}).failed())
            return 4;
        if (i == 500)
            TestChild::ready();
    }
    return 5; // never killed
});

// Shows the program's file dialog for the request until it has listed the folder and told
// the type and icon of every file there, then closes it; false when it never listed it.
bool browse(const FileRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request);
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return false;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    const auto listed = [&] {
        for (const QList<QVariant>& signal : loaded) {
            if (QFileInfo(signal.value(0).toString()) == QFileInfo(request.folder))
                return true;
        }
        return false;
    };
    // The wait is a safety net for a listing that never ends, not a measure of its speed.
    for (int i = 0; i < 60 && !listed(); ++i)
        loaded.wait(1000);
    if (!listed())
        return false;
    const QDir folder(request.folder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QModelIndex index = model->index(folder.filePath(name));
        model->data(index, Qt::DecorationRole);
        model->type(index);
    }
    dialog->grab();
    dialog->reject();
    return true;
}

FileRequest folderRequest(const QString& folder, FileRequest::Mode mode)
{
    FileRequest r;
    r.mode = mode;
    r.title = QStringLiteral("Open Database");
    r.folder = folder;
    r.filterName = QStringLiteral("sqlite database/sqlite");
    r.extension = QStringLiteral("sqlite");
    if (mode == FileRequest::Mode::Save)
        r.suggestedName = QStringLiteral("Family_Backup.sqlite");
    return r;
}

// Works in the database as the program does, the fast journal on: shows the file dialog on
// its folder, then saves a profile of each name the parent sends, until it is killed.
[[maybe_unused]] const bool holderDefined = TestChild::define(QStringLiteral("fast-journal-holder"), [](const QStringList& args) {
    if (!openAsAtStart(args.value(0)))
        return 2;
    if (!browse(folderRequest(QFileInfo(args.value(0)).absolutePath(), FileRequest::Mode::Open)))
        return 3;
    TestChild::ready();
    for (std::string name; std::getline(std::cin, name);) {
        if (app().db->exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {QString::fromStdString(name)}).failed())
            return 4;
        TestChild::ready();
    }
    return 5; // never killed
});

class FastJournalTest : public KinloomTest
{
};

TEST_F(FastJournalTest, AKillInTheMiddleOfATransactionLeavesTheDatabaseWhole)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Journal.sqlite")));
    app().SetInMemoryJournaling(true, true);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(count(QStringLiteral("PRAGMA synchronous")), 1);
    {
        Transaction t(*app().db);
        for (int i = 0; i < kRows; ++i)
            exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {bigName(i)});
        ASSERT_FALSE(t.commit().failed());
    }
    resetApp();

    QProcess child;
    ASSERT_TRUE(TestChild::start(child, QStringLiteral("fast-journal-writer"), {dataFile(QStringLiteral("Journal.sqlite"))}));
    const bool ready = TestChild::waitReady(child);
    child.kill();
    child.waitForFinished(60000);
    ASSERT_TRUE(ready) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    ASSERT_TRUE(openDatabase(QStringLiteral("Journal.sqlite")));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), kRows) << "the unfinished transaction is gone";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles ORDER BY Id LIMIT 1")), bigName(0));
    EXPECT_TRUE(app().Options->UseMemoryJournal);
}

} // namespace

namespace {

TEST_F(FastJournalTest, FileDialogsOnTheDataFolderKeepTheLocksOfTheOpenDatabase)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    app().SetInMemoryJournaling(true, true);
    const QString file = dataFile(QStringLiteral("Family.sqlite"));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
    FileLocks::expectDatabaseLocked(file, "the switch to the fast journal");

    ASSERT_TRUE(browse(folderRequest(dataFolder(), FileRequest::Mode::Open)));
    FileLocks::expectDatabaseLocked(file, "an open dialog");
    ASSERT_TRUE(browse(folderRequest(dataFolder(), FileRequest::Mode::Save)));
    FileLocks::expectDatabaseLocked(file, "a save dialog");
}

TEST_F(FastJournalTest, TheProgramReadsNoFileOfTheOpenDatabaseThroughADescriptorOfItsOwn)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    app().SetInMemoryJournaling(true, true);
    const QString file = dataFile(QStringLiteral("Family.sqlite"));
    // Another name of the same file is the same file.
    const QString link = dataFile(QStringLiteral("Linked.csv"));
    ASSERT_TRUE(QFile::link(file + QStringLiteral("-wal"), link));

    for (const QString& path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), link}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(Database::holds(path));
        EXPECT_EQ(Database::headOf(path), Database::Head::Held);
        QStringList records;
        QString text, error;
        EXPECT_FALSE(Csv::readFile(path, &records, &error));
        EXPECT_EQ(error, QStringLiteral("the file belongs to the database that is open"));
        EXPECT_FALSE(TextFile::read(path, &text));
        FileLocks::expectDatabaseLocked(file, "a read");
    }

    // Any other file is read as before, and the database's own once no connection holds it.
    const QString other = dataFile(QStringLiteral("Other.csv"));
    writeFile(other, "a,b\n");
    QStringList records;
    QString error;
    EXPECT_FALSE(Database::holds(other));
    EXPECT_TRUE(Csv::readFile(other, &records, &error)) << error.toStdString();
    resetApp();
    EXPECT_FALSE(Database::holds(file));
    EXPECT_EQ(Database::headOf(file), Database::Head::Other);
}

TEST_F(FastJournalTest, AnotherReaderWhileTheProgramWorksLeavesTheLogAndLosesNoSavedRow)
{
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    app().SetInMemoryJournaling(true, true);
    resetApp();
    const QString file = dataFile(QStringLiteral("Family.sqlite"));

    QProcess child;
    ASSERT_TRUE(TestChild::start(child, QStringLiteral("fast-journal-holder"), {file}));
    const auto stop = qScopeGuard([&] {
        child.kill();
        child.waitForFinished(60000);
    });
    ASSERT_TRUE(TestChild::waitReady(child)) << child.readAllStandardError().toStdString();
    EXPECT_TRUE(FileLocks::held(file, child.processId()));
    EXPECT_TRUE(FileLocks::held(file + QStringLiteral("-shm"), child.processId()));

    EXPECT_EQ(profilesIn(file), 0);
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << "the reader left the program's log in place";
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-shm")));

    child.write("Saved after the read\n");
    ASSERT_TRUE(TestChild::waitReady(child)) << child.readAllStandardError().toStdString();
    EXPECT_EQ(profilesIn(file), 1) << "a new reader sees the saved row";

    child.kill();
    child.waitForFinished(60000);
    EXPECT_EQ(profilesIn(file), 1) << "the saved row survives the kill";
}

} // namespace
