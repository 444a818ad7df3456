#include "support/DamagedFile.h"
#include "support/ProfilesIn.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include "app/TemporaryCopy.h"
#include "gate/Yield.h"
#include "ui/DatabaseCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <sqlcipher/sqlite3.h>

#include <functional>
#include <memory>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stops the copy at its first report of progress once its temporary copy is on the disk
// (the decrypted one with its journal): says "ready" and stops there, to be killed.
class StopMidCopy : public MainWindowSeam
{
public:
    QString folder;
    bool withJournal = false;
    QStringList before; // what other copies left in the folder

    QStringList names() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    void setStatus(const QString&) override
    {
        const QStringList now = names();
        for (const QString& name : now) {
            if (before.contains(name) || !TemporaryCopy::IsCopyName(name) ||
                QFileInfo(QDir(folder).filePath(name)).size() == 0)
                continue;
            if (withJournal && !now.contains(name + QStringLiteral("-journal")))
                continue;
            // Stopped at once, the copy's steps aside included: a wait here would let them
            // run on and finish the copy. Stopped, not killed: the child still runs to the
            // other copies' clean-ups, which would remove what a dead one left, until the
            // test's own kill.
            TestChild::ready();
            ::kill(::getpid(), SIGSTOP);
        }
    }
};

// args: the kind ("copy" or "decrypt"), the source (the open database for "decrypt"), the
// destination.
[[maybe_unused]] const bool copierDefined = TestChild::define(QStringLiteral("killed-copy"), [](const QStringList& args) {
    App& a = app();
    a.InitializeApp();
    StopMidCopy stop;
    stop.folder = QFileInfo(args.value(2)).absolutePath();
    stop.withJournal = args.value(0) == QLatin1String("decrypt");
    stop.before = stop.names();
    a.setMainSeam(&stop);
    const Yield::EveryTime everyReport;
    QString reason;
    if (stop.withJournal) {
        a.Options->CurrentDatabase = QFileInfo(args.value(1)).fileName();
        a.Options->dbFolder = args.value(1);
        if (!a.OpenDatabase())
            return 2;
        DatabaseCopy::exportDecrypted(*a.db, args.value(2), &reason);
    } else {
        const Yield::Busy command(QStringLiteral("Copying the database"));
        DatabaseCopy::copyChecked(args.value(1), args.value(2), App::DatabaseKey(), &reason);
    }
    return 4; // the copy ran to its end
});

// args: the backup, the database. Restores the one over the other as a restore does, and
// is killed once the backup is in the database's place, before it is opened.
[[maybe_unused]] const bool restorerDefined =
    TestChild::define(QStringLiteral("killed-restore"), [](const QStringList& args) {
        app().InitializeApp();
        TemporaryCopy replaced;
        QString reason;
        if (!DatabaseCopy::copyChecked(args.value(0), args.value(1), App::DatabaseKey(), &reason, &replaced))
            return 3;
        TestChild::ready();
        for (;;)
            ::pause();
    });

// args: the backup, the damaged database, the step after which the restore is killed: "kept"
// (the damaged file has its second names beside it) or "replaced" (the backup took its place,
// not opened yet).
[[maybe_unused]] const bool damagedRestorerDefined =
    TestChild::define(QStringLiteral("killed-damaged-restore"), [](const QStringList& args) {
        app().InitializeApp();
        TemporaryCopy replaced;
        QString reason;
        if (!(args.value(2) == QLatin1String("kept")
                  ? replaced.keepDamagedAside(args.value(1), &reason)
                  : DatabaseCopy::copyChecked(args.value(0), args.value(1), App::DatabaseKey(), &reason, &replaced,
                                              true)))
            return 3;
        TestChild::ready();
        for (;;)
            ::pause();
    });

struct Kind
{
    const char* name;
    QString kind, source, destination;
};

class CopyLeftoversTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        // Enough rows for the decrypted export to report a few times while it writes, and
        // to be far from its end when its journal appears: its steps run aside, and stop at
        // a report only a few steps after the one that found the journal.
        for (int i = 0; i < 300; ++i)
            exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {QStringLiteral("Profile %1").arg(i)});
        exec(QStringLiteral("CREATE TABLE Filler (Data BLOB)"));
        exec(QStringLiteral("INSERT INTO Filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                            "i < 5000) SELECT randomblob(200) FROM n"));
        QDir().mkpath(backups());
        QString reason;
        ASSERT_TRUE(DatabaseCopy::copyChecked(family(), backup(), App::DatabaseKey(), &reason)) << reason.toStdString();
        resetApp();
        writeFile(dataFile(QStringLiteral("KLNOptions.txt")),
                  (QStringLiteral("Family.sqlite\n") + family() + QStringLiteral("\nFalse\n")).toUtf8());
    }

    void TearDown() override
    {
        for (const auto& child : children) {
            child->kill();
            child->waitForFinished(60000);
        }
        KinloomTest::TearDown();
    }

    QString family() const { return dataFile(QStringLiteral("Family.sqlite")); }
    QString backups() const { return dataFolder() + QStringLiteral("/Backups"); }
    QString backup() const { return backups() + QStringLiteral("/Family_Backup.sqlite"); }

    // Starts a copy in a child and lets it run until its temporary copy is on the disk.
    void copyUntilHalfWay(const Kind& k)
    {
        children.push_back(std::make_unique<QProcess>());
        QProcess& child = *children.back();
        ASSERT_TRUE(TestChild::start(child, QStringLiteral("killed-copy"), {k.kind, k.source, k.destination}));
        ASSERT_TRUE(TestChild::waitReady(child)) << k.name << ": " << child.readAllStandardError().toStdString();
    }

    void killChildren()
    {
        for (const auto& child : children) {
            child->kill();
            child->waitForFinished(60000);
            EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
        }
        children.clear();
    }

    // Left as a restore killed before its copy opened leaves it: the backup (300 profiles) in
    // the database's place, and the database as it was (a profile saved after the backup)
    // kept aside for the next start. The restorer stays alive unless it is to be killed.
    void restoreKilledBeforeItsOpen(bool kill = true)
    {
        {
            Database db;
            ASSERT_EQ(db.open(family(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
            ASSERT_FALSE(db.exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Saved after the backup')")).failed());
        }
        children.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(TestChild::start(*children.back(), QStringLiteral("killed-restore"), {backup(), family()}));
        ASSERT_TRUE(TestChild::waitReady(*children.back())) << children.back()->readAllStandardError().toStdString();
        if (kill)
            killChildren();
        ASSERT_EQ(profilesIn(family()), 300) << "the backup in the database's place";
        ASSERT_EQ(temporaries().size(), 1);
    }

    // The database as another program leaves it once it wrote over it: a profile saved after the
    // backup still in its log, random bytes over some of its pages. Its files, byte for byte.
    QMap<QString, QByteArray> damagedWithLog()
    {
        for (const QString& suffix : withFile())
            QFile::remove(family() + suffix);
        EXPECT_TRUE(QFile::copy(backup(), family()));
        {
            Database db;
            EXPECT_EQ(db.open(family(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
            EXPECT_FALSE(db.setJournal(true).failed());
            EXPECT_FALSE(db.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")).failed());
            EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Saved after the backup')")).failed());
            sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        EXPECT_TRUE(overwritePages(family()));
        QMap<QString, QByteArray> files;
        for (const QString& suffix : withFile())
            if (QFile::exists(family() + suffix))
                files[suffix] = readBytes(family() + suffix);
        EXPECT_EQ(files.size(), 3);
        return files;
    }
    static QStringList withFile() { return QStringList{QString()} + TemporaryCopy::JournalSuffixes(); }
    static QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList keptDamaged() const
    {
        return QDir(dataFolder()).entryList({QStringLiteral("Family (damaged *")}, QDir::Files, QDir::Name);
    }

    // The restore's lines among what the user was told.
    QStringList toldOfRestores() const { return dialogsSeam.texts().filter(QStringLiteral("The restore of")); }

    // The hidden files beside the destinations that are temporary copies or their journals.
    QStringList temporaries() const
    {
        QStringList found;
        for (const QString& folder : {dataFolder(), backups()})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (name.contains(QLatin1String(".kln-copy-")))
                    found << name;
        return found;
    }

    std::vector<std::unique_ptr<QProcess>> children;
};

TEST_F(CopyLeftoversTest, TheNextStartRemovesWhatKilledCopiesLeftAndNothingElse)
{
    const Kind kinds[] = {
        {"Backup", QStringLiteral("copy"), family(), backups() + QStringLiteral("/Family_Backup_2.sqlite")},
        {"Save As", QStringLiteral("copy"), family(), dataFile(QStringLiteral("Research.sqlite"))},
        {"Restore", QStringLiteral("copy"), backup(), family()},
        {"Decrypted export", QStringLiteral("decrypt"), family(), dataFile(QStringLiteral("Family_Decrypted.db"))},
    };
    // Each copy waits half-way until the last one is there too, so none of them clears
    // another's leftover before the start that is tested.
    for (const Kind& k : kinds)
        ASSERT_NO_FATAL_FAILURE(copyUntilHalfWay(k));
    killChildren();
    // The decrypted copy's statements run beside the window: they can end their transaction
    // between the child's look at the journal and its kill. The journal such a kill leaves
    // is put back in its place.
    for (const QString& name : temporaries())
        if (name.startsWith(QLatin1String(".Family_Decrypted.db.")) && name.endsWith(QLatin1String(".tmp")) &&
            !QFile::exists(dataFile(name + QStringLiteral("-journal"))))
            writeFile(dataFile(name + QStringLiteral("-journal")), "journal left by the kill");
    const QStringList left = temporaries();
    EXPECT_EQ(left.size(), 5) << left.join(' ').toStdString();
    EXPECT_EQ(left.filter(QStringLiteral(".tmp-journal")).size(), 1) << "the plain copy's journal";

    // Names like ours that the note does not hold are not ours to remove.
    const QStringList foreign = {dataFile(QStringLiteral(".Family.sqlite.Ab12Cd.tmp")),
                                 dataFile(QStringLiteral(".Family.sqlite.kln-copy-abc123.tmp")),
                                 backups() + QStringLiteral("/.Family_Backup.sqlite.kln-copy-zzzzzz.tmp-journal")};
    for (const QString& f : foreign)
        writeFile(f, "someone else's");

    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(temporaries().size(), 2) << temporaries().join(' ').toStdString();
    for (const QString& f : foreign)
        EXPECT_EQ(readFile(f), QStringLiteral("someone else's")) << f.toStdString();
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
    for (const Kind& k : kinds) {
        if (k.destination != family()) {
            EXPECT_FALSE(QFile::exists(k.destination)) << k.name;
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 300);
}

// The database a restore kept aside is the user's only copy of what they saved since the
// backup: a start after a kill that came before the restored copy was opened puts it back.
TEST_F(CopyLeftoversTest, AStartAfterARestoreKilledBeforeItsCopyOpenedPutsTheDatabaseBack)
{
    ASSERT_NO_FATAL_FAILURE(restoreKilledBeforeItsOpen());

    // A copy's clean-up meanwhile leaves the original for the start.
    TemporaryCopy::RemoveLeftovers();
    ASSERT_EQ(temporaries().size(), 1);

    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(dialogsSeam.texts().filter(QStringLiteral("restore")),
              QStringList{QStringLiteral("The restore of %1 did not finish: the database as it was before the restore "
                                         "is back in its place.")
                              .arg(QDir::toNativeSeparators(family()))});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 301);
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
}

// A kill at any step of the restore of a damaged database, or of the damaged file's way back
// over a backup that could not be opened, leaves the damaged file and its log together under
// one name: the database's, or the one it was kept under once the backup took its place,
// never parted and never neither. The next start never puts the damaged file back: while it
// is still in its place its second names go (its log, should a kill have left that under the
// second name alone, goes back beside it), and once the backup took its place the names of
// the damaged file's log beside the backup go and the user is told where it is kept. Nothing
// folds the log into the damaged file afterwards.
TEST_F(CopyLeftoversTest, ARestoreOfADamagedDatabaseKilledAtAnyStepKeepsTheFileAndItsLogTogether)
{
    // What the steps of a restore after the kill left, done by hand: the file names, the
    // backup's copy in the file's place.
    const auto removeAside = [this] { return QFile::remove(dataFile(keptDamaged().first())); };
    const auto removeLog = [this] {
        return QFile::remove(family() + QStringLiteral("-wal")) && QFile::remove(family() + QStringLiteral("-shm"));
    };
    const auto renameBackupOver = [this] {
        const QString copy = dataFile(QStringLiteral(".Family.sqlite.kln-copy-byhand.tmp"));
        return QFile::copy(backup(), copy) &&
               ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(family()).constData()) == 0;
    };
    const auto linkLogBack = [this] {
        const QString aside = dataFile(keptDamaged().first());
        for (const char* suffix : {"-wal", "-shm"})
            if (::link(QFile::encodeName(aside + QLatin1String(suffix)).constData(),
                       QFile::encodeName(family() + QLatin1String(suffix)).constData()) != 0)
                return false;
        return true;
    };
    const auto renameDamagedBack = [this] {
        return ::rename(QFile::encodeName(dataFile(keptDamaged().first())).constData(),
                        QFile::encodeName(family()).constData()) == 0;
    };
    struct Step
    {
        const char* name;
        QString killedAfter;
        std::function<bool()> then;
        bool replaced;
    };
    const Step steps[] = {
        {"between the second names", QStringLiteral("kept"), removeAside, false},
        {"once kept aside", QStringLiteral("kept"), {}, false},
        {"with the log's names beside the file gone before the rename", QStringLiteral("kept"), removeLog, false},
        {"once the backup was renamed over the file", QStringLiteral("kept"), renameBackupOver, true},
        {"once the first name of the log beside the backup went", QStringLiteral("kept"),
         [&] { return renameBackupOver() && QFile::remove(family() + QStringLiteral("-wal")); }, true},
        {"once the backup took its place", QStringLiteral("replaced"), {}, true},
        {"once the log was linked back beside the backup", QStringLiteral("replaced"), linkLogBack, true},
        {"once the damaged file was renamed back", QStringLiteral("replaced"),
         [&] { return linkLogBack() && renameDamagedBack(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QMap<QString, QByteArray> damaged = damagedWithLog();
        children.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(TestChild::start(*children.back(), QStringLiteral("killed-damaged-restore"),
                                     {backup(), family(), step.killedAfter}));
        ASSERT_TRUE(TestChild::waitReady(*children.back())) << children.back()->readAllStandardError().toStdString();
        killChildren();
        ASSERT_EQ(keptDamaged().size(), 3) << keptDamaged().join(' ').toStdString();
        const QString aside = dataFile(keptDamaged().first());
        if (step.then)
            ASSERT_TRUE(step.then());

        // What the start does first, before anything opens the file.
        const QStringList told = TemporaryCopy::PutBackKeptAside();
        TemporaryCopy::RemoveLeftovers();
        EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
        const QString whole = step.replaced ? aside : family();
        for (auto it = damaged.cbegin(); it != damaged.cend(); ++it)
            EXPECT_TRUE(readBytes(whole + it.key()) == it.value()) << it.key().toStdString();
        if (!step.replaced) {
            EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
            EXPECT_TRUE(keptDamaged().isEmpty()) << keptDamaged().join(' ').toStdString();
            // The start's open finds the damage, and its close leaves the log where it is.
            Database opened;
            if (opened.open(family(), App::DatabaseKey(), false) == Database::OpenStatus::Ok)
                EXPECT_TRUE(opened.query(QStringLiteral("PRAGMA quick_check")).failed());
            opened.close();
            // The shared memory beside it is the connections' scratch, which an open writes into.
            for (const QString& suffix : {QString(), QStringLiteral("-wal")})
                EXPECT_TRUE(readBytes(family() + suffix) == damaged.value(suffix)) << "after an open: "
                                                                                    << suffix.toStdString();
            continue;
        }
        EXPECT_EQ(told, QStringList{QStringLiteral("The restore of %1 did not finish: the damaged database is kept "
                                                   "as %2.")
                                        .arg(QDir::toNativeSeparators(family()), QDir::toNativeSeparators(aside))});
        for (const QString& suffix : TemporaryCopy::JournalSuffixes())
            EXPECT_FALSE(QFile::exists(family() + suffix)) << "beside the backup: " << suffix.toStdString();
        EXPECT_EQ(profilesIn(family()), 300);
        for (const QString& suffix : withFile())
            QFile::remove(aside + suffix);
    }
}

// A restore that fails before the backup takes the damaged file's place (the move refused)
// leaves nothing of it beside the file; once replaced, what was kept stays where the user is
// told it is, and is noted only until then.
TEST_F(CopyLeftoversTest, WhatIsKeptOfADamagedFileGoesUnlessTheFileWasReplaced)
{
    const QMap<QString, QByteArray> damaged = damagedWithLog();
    QString reason;
    {
        TemporaryCopy kept;
        ASSERT_TRUE(kept.keepDamagedAside(family(), &reason)) << reason.toStdString();
        ASSERT_EQ(keptDamaged().size(), 3);
    }
    EXPECT_TRUE(keptDamaged().isEmpty()) << keptDamaged().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
    for (auto it = damaged.cbegin(); it != damaged.cend(); ++it)
        EXPECT_TRUE(readBytes(family() + it.key()) == it.value()) << it.key().toStdString();

    {
        TemporaryCopy kept;
        ASSERT_TRUE(kept.keepDamagedAside(family(), &reason)) << reason.toStdString();
        ASSERT_TRUE(DatabaseCopy::copyChecked(backup(), family(), App::DatabaseKey(), &reason)) << reason.toStdString();
        kept.drop();
        EXPECT_TRUE(QFile::exists(TemporaryCopy::NoteFile()));
    }
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
    ASSERT_EQ(keptDamaged().size(), 3);
    for (auto it = damaged.cbegin(); it != damaged.cend(); ++it)
        EXPECT_TRUE(readBytes(dataFile(keptDamaged().first()) + it.key()) == it.value()) << it.key().toStdString();
}

// Killed after the original was given its second name and before anything replaced it: the
// original is in its place, and only the second name goes.
TEST_F(CopyLeftoversTest, AnOriginalKeptAsideButNeverReplacedLosesOnlyItsSecondName)
{
    QString reason;
    {
        TemporaryCopy kept;
        ASSERT_TRUE(kept.keepAside(family(), &reason)) << reason.toStdString();
        kept.keepForNextStart();
    }
    // As a start finds it: noted by a program that no longer runs.
    QString note = readFile(TemporaryCopy::NoteFile());
    ASSERT_TRUE(note.contains(QStringLiteral("\tkept-aside\t"))) << note.toStdString();
    note.replace(QRegularExpression(QStringLiteral("^\\d+")), QStringLiteral("999999999"));
    writeFile(TemporaryCopy::NoteFile(), note.toUtf8());

    EXPECT_TRUE(TemporaryCopy::PutBackKeptAside().isEmpty());
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
    EXPECT_EQ(profilesIn(family()), 300);
}

// A process that is not the program: with the file open, as another program has it, or
// only under an id, as a note may name after the ids were handed out again.
std::unique_ptr<QProcess> otherProcess(const QString& openFile = QString())
{
    auto process = std::make_unique<QProcess>();
    if (openFile.isEmpty())
        process->start(QStringLiteral("sleep"), {QStringLiteral("600")});
    else
        process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                                   QStringLiteral("exec 3<\"$1\"; echo ready; exec sleep 600"),
                                                   QStringLiteral("sh"), openFile});
    EXPECT_TRUE(process->waitForStarted(30000));
    if (!openFile.isEmpty())
        EXPECT_TRUE(process->waitForReadyRead(30000));
    return process;
}

void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished(30000);
}

// Once the file a restore left in place has been opened, what the user saves in it is never
// undone: the database as it was before the restore is kept under a plain name beside it,
// which the user is told, and no later start puts it over the file.
TEST_F(CopyLeftoversTest, APutBackHeldOffAtAStartNeverUndoesTheWorkSavedAfterIt)
{
    const struct
    {
        const char* name;
        bool restorerRuns;
        bool fileHeld;
        bool olderNote;
        QString told;
    } cases[] = {
        {"another program has the file open", false, true, false,
         QStringLiteral("cannot be put back while another program has the file open.  %1 stays as the restore left "
                        "it;")},
        {"the program that kept it aside still runs", true, false, false,
         QStringLiteral("did not finish, and %1 is opened as the restore left it;")},
        {"an older note under an id another process has now", false, false, true,
         QStringLiteral("did not finish, and %1 is opened as the restore left it;")},
    };
    const QRegularExpression keptAs(QStringLiteral("kept as (.+/Family \\(kept \\d{4}-\\d\\d-\\d\\d \\d{4}\\)\\.sqlite), "
                                                   "which File > Open opens\\.$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restoreKilledBeforeItsOpen(!c.restorerRuns));
        std::unique_ptr<QProcess> other;
        if (c.fileHeld)
            other = otherProcess(family());
        if (c.olderNote) {
            other = otherProcess();
            QString note = readFile(TemporaryCopy::NoteFile());
            note.replace(QRegularExpression(QStringLiteral("^\\d+:[^\t]+")), QString::number(other->processId()));
            writeFile(TemporaryCopy::NoteFile(), note.toUtf8());
        }

        ASSERT_TRUE(app().Startup());
        const QStringList told = toldOfRestores();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told.first().contains(c.told.arg(QDir::toNativeSeparators(family())))) << told.first().toStdString();
        const QString kept = QDir::fromNativeSeparators(keptAs.match(told.first()).captured(1));
        ASSERT_FALSE(kept.isEmpty()) << told.first().toStdString();
        EXPECT_EQ(QFileInfo(kept).absolutePath(), dataFolder());
        EXPECT_EQ(profilesIn(kept), 301) << "the database as it was before the restore";
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 300) << "the restored file, opened";
        exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Saved after the start')"));

        if (other)
            stop(*other);
        killChildren();
        resetApp();
        dialogsSeam.messages.clear();
        ASSERT_TRUE(app().Startup());
        EXPECT_TRUE(toldOfRestores().isEmpty()) << toldOfRestores().join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Name = 'Saved after the start'")), 1);
        EXPECT_EQ(profilesIn(kept), 301);
        EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));

        // The next case starts from the database as it was.
        resetApp();
        dialogsSeam.messages.clear();
        ASSERT_TRUE(QFile::remove(family()));
        ASSERT_TRUE(QFile::rename(kept, family()));
        {
            Database db;
            ASSERT_EQ(db.open(family(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
            ASSERT_FALSE(db.exec(QStringLiteral("DELETE FROM Profiles WHERE Name = 'Saved after the backup'")).failed());
        }
    }
}

// Ids are handed out again: a process under the noted id that started at another moment is
// not the program, and the original goes back at once, since nothing opened the file since.
TEST_F(CopyLeftoversTest, AProcessGivenTheNotedIdLaterDoesNotHoldThePutBackOff)
{
    ASSERT_NO_FATAL_FAILURE(restoreKilledBeforeItsOpen());
    const std::unique_ptr<QProcess> other = otherProcess();
    QString note = readFile(TemporaryCopy::NoteFile());
    note.replace(QRegularExpression(QStringLiteral("^\\d+:")), QString::number(other->processId()) + QLatin1Char(':'));
    writeFile(TemporaryCopy::NoteFile(), note.toUtf8());

    ASSERT_TRUE(app().Startup());
    EXPECT_EQ(toldOfRestores(), QStringList{QStringLiteral("The restore of %1 did not finish: the database as it was "
                                                           "before the restore is back in its place.")
                                                .arg(QDir::toNativeSeparators(family()))});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 301);
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("*(kept*")}).isEmpty());
    stop(*other);
}

// The note is a plain file: a line that names anything but a copy the program kept of its
// own database, for that database and beside it, is dropped, and nothing is touched.
TEST_F(CopyLeftoversTest, ANoteLineForAFileThatIsNotTheProgramsTouchesNothing)
{
    const QString thesis = dataFile(QStringLiteral("thesis.odt")), empty = dataFile(QStringLiteral("empty.txt"));
    writeFile(thesis, "my thesis");
    writeFile(thesis + QStringLiteral("-journal"), "the thesis's own journal");
    writeFile(empty, QByteArray());
    const auto hidden = [&](const QString& name) { return dataFile(QStringLiteral(".%1.kln-copy-abc123.tmp").arg(name)); };
    const struct
    {
        const char* name;
        QString copy;
        bool copyIsDatabase;
        QString keptFor;
    } lines[] = {
        {"another program's file", hidden(QStringLiteral("thesis.odt")), true, thesis},
        {"an empty file", hidden(QStringLiteral("empty.txt")), true, empty},
        {"a copy named for another file", hidden(QStringLiteral("Other.sqlite")), true, family()},
        {"a copy in another folder", backups() + QStringLiteral("/.Family.sqlite.kln-copy-abc123.tmp"), true, family()},
        {"a copy that is no database of the program", hidden(QStringLiteral("Family.sqlite")), false, family()},
        {"a file named without its folder", hidden(QStringLiteral("Family.sqlite")), true,
         QStringLiteral("Family.sqlite")},
    };
    const auto files = [&] {
        QMap<QString, QByteArray> all;
        QDirIterator it(dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (path != TemporaryCopy::NoteFile() && f.open(QIODevice::ReadOnly))
                all.insert(path, f.readAll());
        }
        return all;
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        if (l.copyIsDatabase)
            ASSERT_TRUE(QFile::copy(backup(), l.copy));
        else
            writeFile(l.copy, "a file of someone else's");
        writeFile(TemporaryCopy::NoteFile(),
                  (QStringLiteral("999999999\tkept-aside\t") + l.copy + QLatin1Char('\t') + l.keptFor + QLatin1Char('\n'))
                      .toUtf8());
        const QMap<QString, QByteArray> before = files();

        EXPECT_TRUE(TemporaryCopy::KeepApartFromOpened(l.keptFor).isEmpty());
        EXPECT_TRUE(TemporaryCopy::PutBackKeptAside().isEmpty());
        EXPECT_TRUE(files() == before);
        EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
        ASSERT_TRUE(QFile::remove(l.copy));
    }
}

TEST_F(CopyLeftoversTest, TheNextCopyRemovesAKilledOnesLeftover)
{
    ASSERT_NO_FATAL_FAILURE(copyUntilHalfWay(
        {"Backup", QStringLiteral("copy"), family(), backups() + QStringLiteral("/Family_Backup_2.sqlite")}));
    killChildren();
    ASSERT_EQ(temporaries().size(), 1);

    QString reason;
    ASSERT_TRUE(DatabaseCopy::copyChecked(family(), backups() + QStringLiteral("/Family_Backup_3.sqlite"),
                                          App::DatabaseKey(), &reason))
        << reason.toStdString();
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
}

TEST_F(CopyLeftoversTest, ACopyOnADriveThatIsAwayStaysNotedUntilItIsRemoved)
{
    // No process has this id: the copies are a dead program's.
    const QString drive = dataFolder() + QStringLiteral("/Stick");
    const QString away = drive + QStringLiteral("/.Family.sqlite.kln-copy-abc123.tmp");
    const QString gone = backups() + QStringLiteral("/.Family.sqlite.kln-copy-def456.tmp");
    writeFile(TemporaryCopy::NoteFile(), (QStringLiteral("999999999\t") + away + QStringLiteral("\n999999999\t") +
                                          gone + QLatin1Char('\n'))
                                             .toUtf8());
    TemporaryCopy::RemoveLeftovers();
    EXPECT_EQ(readFile(TemporaryCopy::NoteFile()), QStringLiteral("999999999\t") + away + QLatin1Char('\n'))
        << "the one known to be gone is forgotten";

    // The drive is back: the plain copy and its journal go, and so does the note.
    writeFile(away, "a plain copy");
    writeFile(away + QStringLiteral("-journal"), "its journal");
    TemporaryCopy::RemoveLeftovers();
    EXPECT_FALSE(QFile::exists(away));
    EXPECT_FALSE(QFile::exists(away + QStringLiteral("-journal")));
    EXPECT_TRUE(QDir(drive).exists());
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));
}

TEST_F(CopyLeftoversTest, AnEmptyMountPointKeepsTheCopyNotedUntilItsDriveIsBack)
{
    // A stick mounted on a fixed folder: while it is out, the folder is there on the
    // drive beneath, another device than the noted one.
    const QString mountPoint = dataFolder() + QStringLiteral("/Stick");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(mountPoint).constData(), &st), 0);
    const QString device = QString::number(static_cast<quint64>(st.st_dev));
    const QString otherDevice = QString::number(static_cast<quint64>(st.st_dev) + 1);
    const QString copy = mountPoint + QStringLiteral("/.Family.sqlite.kln-copy-abc123.tmp");
    const auto note = [&](const QString& dev) { return QStringLiteral("999999999\t") + dev + QLatin1Char('\t') + copy + QLatin1Char('\n'); };

    writeFile(TemporaryCopy::NoteFile(), note(otherDevice).toUtf8());
    TemporaryCopy::RemoveLeftovers();
    EXPECT_EQ(readFile(TemporaryCopy::NoteFile()), note(otherDevice)) << "nothing mounted: kept as it was";
    // A name like the copy's beneath the mount point is not the copy.
    writeFile(copy, "not on the stick");
    TemporaryCopy::RemoveLeftovers();
    EXPECT_EQ(readFile(copy), QStringLiteral("not on the stick"));
    EXPECT_EQ(readFile(TemporaryCopy::NoteFile()), note(otherDevice));

    // The stick is back with the copy on it: the copy goes, and then the note.
    writeFile(TemporaryCopy::NoteFile(), note(device).toUtf8());
    TemporaryCopy::RemoveLeftovers();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));

    // Back without the copy (removed by hand): found gone on its drive, the entry is dropped.
    writeFile(TemporaryCopy::NoteFile(), note(device).toUtf8());
    TemporaryCopy::RemoveLeftovers();
    EXPECT_FALSE(QFile::exists(TemporaryCopy::NoteFile()));

    // A folder that is not there at all keeps the entry too, device or not.
    const QString missing = dataFolder() + QStringLiteral("/Away/.Family.sqlite.kln-copy-def456.tmp");
    const QString missingNote = QStringLiteral("999999999\t") + device + QLatin1Char('\t') + missing + QLatin1Char('\n');
    writeFile(TemporaryCopy::NoteFile(), missingNote.toUtf8());
    TemporaryCopy::RemoveLeftovers();
    EXPECT_EQ(readFile(TemporaryCopy::NoteFile()), missingNote);
}

TEST_F(CopyLeftoversTest, EachNotedCopyCarriesTheDeviceOfItsFolder)
{
    TemporaryCopy copy;
    QString reason;
    ASSERT_TRUE(copy.create(backup(), &reason)) << reason.toStdString();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(backups()).constData(), &st), 0);
    // The id comes with the moment the process started in this boot, which tells it from a
    // later process given the same id.
    const QString note = readFile(TemporaryCopy::NoteFile());
    const QRegularExpression line(QStringLiteral("^%1:\\d+\\.[0-9a-f-]{36}\t%2\t%3\n$")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(static_cast<quint64>(st.st_dev))
                                      .arg(QRegularExpression::escape(copy.fileName())));
    EXPECT_TRUE(line.match(note).hasMatch()) << note.toStdString();
}

TEST_F(CopyLeftoversTest, ALongDestinationShortensTheCopysNameOnACharacterBoundary)
{
    // 85 characters of three bytes: 255 bytes, the most a name may have here.
    const QString destination = backups() + QLatin1Char('/') + QString(85, QChar(0x56F3));
    ASSERT_EQ(pathconf(QFile::encodeName(backups()).constData(), _PC_NAME_MAX), 255);
    TemporaryCopy temp;
    QString reason;
    ASSERT_TRUE(temp.create(destination, &reason)) << reason.toStdString();
    const QString name = QFileInfo(temp.fileName()).fileName();
    EXPECT_TRUE(TemporaryCopy::IsCopyName(name)) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QStringLiteral(".") + QString(75, QChar(0x56F3)) + QStringLiteral(".kln-copy-")))
        << name.toStdString();
    // Its journal fits too.
    EXPECT_LE(QFile::encodeName(name + QStringLiteral("-journal")).size(), 255);
}

} // namespace
