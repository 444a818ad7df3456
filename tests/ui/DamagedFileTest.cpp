#include "UiTestSupport.h"

#include "app/Database.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/TemplateWriter.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/Paths.h"
#include "ui/CustomControls.h"
#include "ui/MainMenuBar.h"
#include "ui/PagePanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

#include <functional>

#include <sqlcipher/sqlite3.h>

namespace {

const QString kWhatToDo = QStringLiteral("Restore a backup with File > Restore Database, or open another database.");

// The open file damaged by another program after a few relatives were stored, with the main
// window shown over it.
class DamagedFileTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                            "INSERT INTO Relatives (Id, Relative_Name, Status, Data_Source) "
                            "SELECT 1000 + i, 'Relative number ' || i, 1, 2 FROM n"));
        exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Relationship, "
                            "Largest_Segment) SELECT 1, Id, 40, 2, 'Cousin', 20 FROM Relatives WHERE Id > 1000"));
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs) "
                            "SELECT 1, Id, 1 + Id % 22, 1000000, 9000000, 20 FROM Relatives WHERE Id > 1000"));
        showMain();
        ui.messages.clear();
    }

    void TearDown() override
    {
        const QString damaged = file();
        FamilyWindowTest::TearDown();
        // The next test starts on a sound file of the same name.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(damaged + QLatin1String(suffix));
    }

    QString file() const { return dataFile(QStringLiteral("Family.sqlite")); }
    QString name() const { return QDir::toNativeSeparators(file()); }
    QString notSaved() const { return QStringLiteral("Not saved: ") + name() + QStringLiteral(" is damaged."); }
    QString damageBox() const
    {
        return name() + QStringLiteral(" is damaged: it was changed outside Kinloom (another program wrote to it while "
                                       "it was open), or the disk spoilt it.");
    }

    // A click on the caption of the page's tab, as the user's: a command of its own.
    void click(int page)
    {
        auto* caption = main->TabBar.value(page)->findChild<CustomLabelAction*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(caption, nullptr);
        QTest::mouseClick(caption, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Another program writes random bytes over page 1 and every 7th page; the connection is
    // opened anew first, so it holds no page of the file.
    void damage()
    {
        ASSERT_EQ(app().db->open(file(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        QRandomGenerator random(11);
        for (qint64 p = 0; p < pages; p += 7) {
            QByteArray bytes(4096, '\0');
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            ASSERT_TRUE(f.seek(p * 4096));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
    }

    // The damage box, over the first click of a page that reads.
    void damageTold()
    {
        damage();
        click(Main::MatchIndex);
        ASSERT_EQ(ui.texts(), QStringList{damageBox()});
        EXPECT_EQ(ui.messages[0].informative, QStringLiteral("Nothing more is read from it. ") + kWhatToDo);
        ASSERT_TRUE(app().db->isDamaged());
        ui.messages.clear();
    }

    // The list's first relative on the Relative page, opened from the list by its keys.
    void openFirstRelative()
    {
        click(Main::RelativeListIndex);
        RelativeListContainer* list = main->DetailedList();
        CustomPopupMenu* sources = list->SourceList();
        sources->SetListIndex(sources->findText(QStringLiteral("All Sources")));
        QApplication::processEvents();
        ASSERT_GT(list->Model()->RowCount(), 0);
        QTableView* view = list->RelativeListBox();
        view->setFocus(Qt::MouseFocusReason);
        view->setCurrentIndex(list->Model()->index(0, 5));
        QTest::keyClick(view, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(main->myPagePanel()->Value(), Main::RelativeIndex);
        ASSERT_GE(main->RelativePage()->RelativeId, 0);
        ui.messages.clear();
    }

    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

const int kPages[] = {Main::ProfilesIndex, Main::MatchIndex,      Main::RelativeListIndex, Main::RelativeIndex,
                      Main::AncestorsIndex, Main::SegmentsIndex, Main::OptionsIndex,      Main::AboutIndex};

// Once the damage was told, the pages read nothing more and say nothing more, the map's
// included; the settings Kinloom writes itself are not stored, in silence.
TEST_F(DamagedFileTest, AfterTheDamageBoxEveryPageIsQuiet)
{
    for (int p : kPages)
        click(p);
    ui.messages.clear();
    damageTold();
    const QByteArray damaged = bytes();
    for (int round = 0; round < 2; ++round)
        for (int p : kPages) {
            click(p);
            EXPECT_TRUE(ui.texts().isEmpty()) << "page " << p << ": " << ui.texts().join('|').toStdString();
            ui.messages.clear();
        }
    EXPECT_FALSE(app().SaveSettings());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(bytes(), damaged);
}

// The Relative page opened once from the list: after the damage box, the list's next
// showing (its rows' ids go to the connection's temporary store) tells nothing. A Save says
// once that nothing was saved; leaving the page asks as always, Yes says it again once and
// keeps the text, and later clicks between other pages say nothing; No drops the text.
TEST_F(DamagedFileTest, TheRelativePageGivesOneAnswerForEachThingAsked)
{
    openFirstRelative();
    RelativeContainer* page = main->RelativePage();
    damageTold();
    const QByteArray damaged = bytes();
    click(Main::RelativeListIndex);
    click(Main::RelativeIndex);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();

    QTest::keyClicks(page->Phone(), QStringLiteral("555"));
    QTest::mouseClick(page->btnSave(), Qt::LeftButton);
    ASSERT_EQ(ui.texts(), QStringList{notSaved()});
    EXPECT_EQ(ui.messages[0].informative, kWhatToDo);
    ui.messages.clear();

    const QString question = QStringLiteral("Relative data changed.  Do you want save changes?");
    ui.answers = {QStringLiteral("Yes")};
    click(Main::MatchIndex);
    EXPECT_EQ(ui.texts(), (QStringList{question, notSaved()}));
    ui.messages.clear();
    click(Main::SegmentsIndex);
    click(Main::ProfilesIndex);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(page->Phone()->text(), QStringLiteral("555"));

    click(Main::RelativeIndex);
    ui.answers = {QStringLiteral("No")};
    click(Main::AncestorsIndex);
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_TRUE(page->Phone()->text().isEmpty());
    ui.messages.clear();
    click(Main::RelativeIndex);
    click(Main::MatchIndex);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(bytes(), damaged);
}

// An edit typed on the Relative page after the damage box, then a File command that leaves
// the page on several routes (the settings saved before its file dialog, before the automatic
// backup, before its copy, and as the program ends): the edit is asked about once, and its
// Yes is told once that nothing was saved. The command goes on.
TEST_F(DamagedFileTest, AFileCommandAsksAboutTheRelativePagesEditOnce)
{
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    ui.files = {backup};
    main->_BackupDatabase_Action();
    ASSERT_TRUE(QFile::exists(backup));
    const QString question = QStringLiteral("Relative data changed.  Do you want save changes?");
    const struct
    {
        const char* name;
        std::function<void()> run;
        QString last;
    } cases[] = {
        {"Restore", [&] { main->_RestoreDatabase_Action(); }, QStringLiteral("Database restored")},
        {"Open", [&] { main->_OpenMenu_Action(); }, QStringLiteral("Family_Backup.sqlite opened")},
        {"Exit",
         [&] {
             main->close();
             app().SaveSettings(); // the program's end
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back on a sound file of the same name.
        if (!Paths::same(app().db->path(), file())) {
            ASSERT_TRUE(QFile::remove(file()));
            ASSERT_TRUE(QFile::copy(backup, file()));
            main->SwitchDatabases(file());
        }
        openFirstRelative();
        damageTold();
        click(Main::RelativeIndex);
        QTest::keyClicks(main->RelativePage()->Phone(), QStringLiteral("555"));
        ui.messages.clear();
        ui.answers = {QStringLiteral("Yes")};
        ui.files = {backup};
        c.run();
        QStringList expected{question, notSaved()};
        if (!c.last.isEmpty())
            expected << c.last;
        EXPECT_EQ(ui.texts(), expected);
        EXPECT_TRUE(ui.answers.empty());
    }
}

// A save that first meets the damage is told with the damage box that it was not stored.
TEST_F(DamagedFileTest, TheSaveThatFirstMeetsTheDamageSaysItWasNotStored)
{
    click(Main::OptionsIndex);
    ui.messages.clear();
    damage();
    {
        const Globals::SaveRun saving;
        EXPECT_FALSE(app().SaveSettings());
    }
    ASSERT_EQ(ui.texts(), QStringList{damageBox()});
    EXPECT_EQ(ui.messages[0].informative,
              QStringLiteral("What was to be saved was not saved, and nothing more is read from it. ") + kWhatToDo);
}

// Defrag goes the way every write goes: refused on the damaged file, in one plain line.
TEST_F(DamagedFileTest, ADefragOfADamagedFileSaysInOneLineThatNothingWasChanged)
{
    damageTold();
    const QByteArray damaged = bytes();
    ui.answers = {QStringLiteral("Yes")};
    Globals::Vacuum();
    ASSERT_EQ(ui.texts(), (QStringList{QStringLiteral("Do you want to defrag the database?"),
                                       QStringLiteral("Nothing was changed: ") + name() + QStringLiteral(" is damaged.")}));
    EXPECT_EQ(ui.messages[1].informative, kWhatToDo);
    EXPECT_EQ(bytes(), damaged);
}

// After the damage box every command with something to do says once, after its own
// questions and nothing else, that nothing was done and why: an import and a clean-up
// routine stopped at their first read as one stopped at its first write, a copy or export
// before it asks for a file. The file stays byte for byte as it was.
TEST_F(DamagedFileTest, AfterTheDamageBoxEachCommandSaysOnceThatNothingWasDone)
{
    for (const QString& template_ : BuiltinTemplates::Lines(true))
        Globals::AddTemplateToDatabase(template_);
    main->AddImportMenu();
    QAction* chromosomeBrowser =
        MainMenuBar::Shared()->Item(QStringLiteral("2: Import Chromosome Browser data via the Chromosome Browser File"));
    ASSERT_NE(chromosomeBrowser, nullptr);
    DatabaseCleanup* cleanup = main->OptionsPage()->DatabaseCleanupPage();
    damageTold();
    const QByteArray damaged = bytes();
    const QString backup = dataFile(QStringLiteral("Family_Backup.sqlite"));
    const auto line = [this](const char* nothingDone) {
        return QLatin1String(nothingDone) + QStringLiteral(": ") + name() + QStringLiteral(" is damaged.");
    };
    App& a = app();
    const struct
    {
        const char* command;
        std::function<void()> run;
        int questions;
        QString told;
    } cases[] = {
        {"Import Chromosome Browser data", [&] { chromosomeBrowser->trigger(); }, 0, line("Nothing was changed")},
        {"Assign DNA Segments to MRCA groups", [&] { cleanup->RunRoutine(15); }, 3, line("Nothing was changed")},
        {"Lock All Currently Loaded Ahnentafels", [&] { cleanup->RunRoutine(9); }, 1, line("Nothing was changed")},
        {"Export a Decrypted Database", [&] { main->_DecryptDatabase_Action(); }, 0, line("Nothing was written")},
        {"Backup Database", [&] { main->_BackupDatabase_Action(); }, 0, line("Nothing was copied")},
        {"Save As", [&] { main->_SaveAs_Action(); }, 0, line("Nothing was copied")},
        {"the backup at Exit",
         [&] {
             a.Options->BackupLocation = QDir::toNativeSeparators(backup);
             a.isClosing = true;
             main->CopyDatabase(QString(), QString(), QString(), false);
             a.isClosing = false;
             a.Options->BackupLocation.clear();
         },
         0, line("Nothing was copied")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Globals::ForgetToldStorageFailures();
        ui.messages.clear();
        ui.fileRequests.clear();
        ui.files = {backup};
        for (int i = 0; i < c.questions; ++i)
            ui.answers.push_back(QStringLiteral("Yes"));
        c.run();
        ASSERT_EQ(ui.messages.size(), c.questions + 1) << ui.texts().join('|').toStdString();
        for (int i = 0; i < c.questions; ++i)
            EXPECT_GT(ui.messages[i].buttons.size(), 1) << ui.messages[i].text.toStdString();
        EXPECT_EQ(ui.messages.last().text, c.told);
        EXPECT_EQ(ui.messages.last().informative, kWhatToDo);
        EXPECT_TRUE(ui.fileRequests.isEmpty());
        EXPECT_TRUE(ui.answers.empty());
        EXPECT_TRUE(a.isConnected);
    }
    ui.files.clear();
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_EQ(bytes(), damaged);
}

// What writes into the file, the same on a sound connection and on a damaged one, which
// refuses exactly that, however it is run: a statement that changes nothing (a table made only
// if it is not there while it is, one dropped only if it is there while it is not, a query of
// the journal's mode) is no write, nor is what writes only the connection's temporary store;
// what a temporary trigger writes into the file is. The end of a transaction passes.
TEST_F(DamagedFileTest, OnlyWritesIntoTheFileAreRefused)
{
    Database& db = *app().db;
    const auto makeTemporaries = [&db] {
        for (const char* sql : {"CREATE TEMP TABLE IF NOT EXISTS Kept (Pos INTEGER PRIMARY KEY, Id INTEGER)",
                                "CREATE TEMP TABLE IF NOT EXISTS Fired (x)",
                                "CREATE TEMP TRIGGER IF NOT EXISTS WritesMain AFTER INSERT ON Fired BEGIN "
                                "UPDATE Profiles SET Name = 'x'; END"})
            ASSERT_FALSE(db.exec(QString::fromLatin1(sql)).failed()) << sql;
    };
    const struct
    {
        const char* sql;
        bool writes;
    } cases[] = {
        {"CREATE TEMP TABLE IF NOT EXISTS Kept (Pos INTEGER PRIMARY KEY, Id INTEGER)", false},
        {"CREATE TABLE IF NOT EXISTS Profiles (Id INTEGER)", false},
        {"DROP TABLE IF EXISTS NotThere", false},
        {"DROP TABLE IF EXISTS temp.NotThere", false},
        {"PRAGMA journal_mode", false},
        {"PRAGMA main.journal_mode", false},
        {"INSERT INTO temp.Kept (Pos, Id) VALUES (1, 2)", false},
        {"DELETE FROM temp.Kept", false},
        {"CREATE TEMP TABLE Other (x)", false},
        {"INSERT INTO Fired (x) VALUES (1)", true},
        {"UPDATE Profiles SET Name = 'x'", true},
        {"CREATE TABLE Other (Id INTEGER)", true},
        {"CREATE TABLE IF NOT EXISTS Other (Id INTEGER)", true},
        {"DROP TABLE IF EXISTS Matches", true},
        {"PRAGMA user_version = 7", true},
        {"PRAGMA journal_mode = DELETE", true},
        {"VACUUM", true},
        {"DROP TABLE temp.Kept", false},
    };
    ASSERT_NO_FATAL_FAILURE(makeTemporaries());
    for (const auto& c : cases)
        EXPECT_EQ(db.writesTheFile(QString::fromLatin1(c.sql)), c.writes) << "sound: " << c.sql;

    damageTold();
    ASSERT_NO_FATAL_FAILURE(makeTemporaries());
    for (const auto& c : cases) {
        EXPECT_EQ(db.writesTheFile(QString::fromLatin1(c.sql)), c.writes) << "damaged: " << c.sql;
        const DbError e = db.exec(QString::fromLatin1(c.sql));
        EXPECT_EQ(e.refusedWrite, c.writes) << c.sql;
        // What writes nothing may still meet the damage as a read.
        EXPECT_TRUE(c.writes ? e.failed() : !e.failed() || e.read) << c.sql << ": " << e.message.toStdString();
    }
    EXPECT_TRUE(db.execAside(QStringLiteral("Vacuum")).refusedWrite);
    EXPECT_TRUE(db.execScript(QStringLiteral("CREATE TEMP TABLE t (x); UPDATE Profiles SET Name = 'x'")).refusedWrite);
    EXPECT_FALSE(db.execScript(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS t (x); DROP TABLE IF EXISTS temp.u"))
                     .refusedWrite);
    {
        Transaction t(db);
        ASSERT_TRUE(t.ok());
        EXPECT_FALSE(db.exec(QStringLiteral("CREATE TEMP TABLE Inside (x)")).failed());
        EXPECT_FALSE(t.commit().failed());
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
}

// Another program holds the file in an exclusive transaction over a visit of the Segment Map:
// a page that only reads says once that it could not be read now, and is read again at the
// next visit once the other program has let go.
TEST_F(DamagedFileTest, AReadRefusedByAnotherProgramsLockIsToldAsARead)
{
    app().SetInMemoryJournaling(false, true);
    click(Main::SegmentsIndex);
    click(Main::MatchIndex);
    ui.messages.clear();
    app().db->setBusyTimeout(100); // the wait is not what is tested
    Database other;
    ASSERT_EQ(other.open(file(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
    ASSERT_FALSE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")).failed());
    click(Main::SegmentsIndex);
    ASSERT_EQ(ui.texts(), QStringList{name() + QStringLiteral(" is in use by another program, so the page could not be "
                                                              "read now.  It is read again when it is shown next.")});
    ASSERT_FALSE(other.exec(QStringLiteral("ROLLBACK")).failed());
    other.close();
    ui.messages.clear();
    click(Main::MatchIndex);
    click(Main::SegmentsIndex);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();

    // A write refused the same way still says that what was to be saved was not saved.
    const DbError write{SQLITE_BUSY, QStringLiteral("database is locked")};
    EXPECT_TRUE(Globals::StorageFailureText(write, file()).contains(QStringLiteral("so what was to be saved was not saved")));
}

// Another program holds the file over the Relatives list's first "All Sources" fill: the
// list says once that it could not be read now, also where only the summaries the fill
// stores were refused (a writer's lock), and once the other program has let go it is read
// again when shown next: its source chosen again, by the user or by the program, or the
// page shown again.
TEST_F(DamagedFileTest, ARefusedFirstFillShownAgainIsReadAgain)
{
    app().SetInMemoryJournaling(false, true);
    // Totals an old import stored as 0: the first fill recomputes and stores them.
    exec(QStringLiteral("UPDATE RelativeToProfile SET DNA_Shared = 0 WHERE RelativeId % 3 = 0"));
    click(Main::RelativeListIndex);
    RelativeListContainer* list = main->DetailedList();
    CustomPopupMenu* sources = list->SourceList();
    const int all = sources->findText(QStringLiteral("All Sources"));
    ASSERT_GT(all, 0);
    app().db->setBusyTimeout(100); // the wait is not what is tested
    const QString refused = name() + QStringLiteral(" is in use by another program, so the page could not be read "
                                                    "now.  It is read again when it is shown next.");
    const struct
    {
        const char* hold;
        const char* showAgain;
        std::function<void()> show;
    } cases[] = {
        {"BEGIN EXCLUSIVE", "chosen again", [&] { sources->SetListIndex(all); }},
        {"BEGIN IMMEDIATE", "chosen again by the user", [&] {
             // The row on show picked in the opened popup: no index changes.
             sources->showPopup();
             QTest::keyClick(sources->view(), Qt::Key_Return);
             QApplication::processEvents();
         }},
        {"BEGIN IMMEDIATE", "another page and back",
         [&] {
             click(Main::MatchIndex);
             click(Main::RelativeListIndex);
         }},
        {"BEGIN EXCLUSIVE", "another page and back",
         [&] {
             click(Main::SegmentsIndex);
             click(Main::RelativeListIndex);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hold) + ", " + c.showAgain);
        sources->SetListIndex(0);
        exec(QStringLiteral("UPDATE RelativeToProfile SET DNA_Shared = 0 WHERE RelativeId % 3 = 0"));
        ui.messages.clear();
        {
            Database other;
            ASSERT_EQ(other.open(file(), App::DatabaseKey(), false), Database::OpenStatus::Ok);
            ASSERT_FALSE(other.exec(QLatin1String(c.hold)).failed());
            click(Main::RelativeListIndex);
            sources->SetListIndex(all);
            EXPECT_EQ(ui.texts(), QStringList{refused});
            EXPECT_EQ(list->Model()->RowCount(), 0);
            ASSERT_FALSE(other.exec(QStringLiteral("ROLLBACK")).failed());
        }
        ui.messages.clear();
        QApplication::processEvents();
        c.show();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
        EXPECT_EQ(list->Model()->RowCount(), 300);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE DNA_Shared = 0")), 0);
    }
}

} // namespace
