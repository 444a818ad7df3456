#include "ui/UiTestSupport.h"

#include "import/pipeline/ImportJob.h"
#include "import/pipeline/widgets/ImportMenuItem.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/widgets/CopyPaste.h"
#include "support/Immutable.h"
#include "ui/CustomControls.h"
#include "ui/ImportRun.h"
#include "ui/ImportThread.h"
#include "ui/Look.h"
#include "ui/MainMenuBar.h"

#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <cerrno>

namespace {

// One row for the Templates table, with defaults for a plain CSV segment template. The tests fill
// it by position and nearly all fields are C strings, so a changed field order would still compile
// and put the texts into the wrong columns.
struct TemplateRow
{
    const char* provider;
    const char* source;
    const char* description;
    const char* table = "DNA Segments";
    const char* inputType = ".csv";
    const char* location = "Find Profile in File";
    // Pairs separated by semicolons. In kFiaMap the right-hand numbers run from 1 to 9, and the
    // test that uses it expects a minimum column count of 9.
    const char* columns = "8:1;12:2";
    bool header = false;
    const char* instructions = "";
};

class ImportMenuTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        // The tables are emptied so that menu captions and row counts come from the rows a test
        // adds itself.
        exec(QStringLiteral("DELETE FROM Providers"));
        exec(QStringLiteral("DELETE FROM Templates"));
        app().Options->ShowImportHelp = false;
        app().Options->ImportAddRelatives = true;
        // The worker takes the lines with it; the stand-in loop keeps what it was given.
        ImportRun::LoopStandIn = [this](ImportJob& job, ImportProgress&) {
            workerLines = job.Lines;
            workerTitle = app().ImportTitle;
        };
    }

    void TearDown() override
    {
        // A worker started by a test ends, with its closing messages, before the window goes.
        finishImport();
        ImportRun::LoopStandIn = nullptr;
        MainWindowTest::TearDown();
    }

    // The names are inserted in the order given, so a test can pass them unsorted and see that the
    // menu does the sorting.
    void addProviders(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            exec(QStringLiteral("INSERT INTO Providers (ProviderName, NoDelete) VALUES (?, 0)"), {QString::fromUtf8(n)});
    }

    void addTemplate(const TemplateRow& t)
    {
        exec(QStringLiteral("INSERT INTO Templates (Provider, DataSource, Description, DatabaseTable, InputColumns, "
                            "Instructions, InputType, ProfileLocation, HasHeaderRow) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromUtf8(t.provider), QString::fromUtf8(t.source), QString::fromUtf8(t.description),
              QString::fromUtf8(t.table), QString::fromUtf8(t.columns), QString::fromUtf8(t.instructions),
              QString::fromUtf8(t.inputType), QString::fromUtf8(t.location), t.header ? 1 : 0});
    }

    // The ASSERT leaves this helper and not the calling test, which runs on with the failure
    // recorded.
    void addProfile()
    {
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Bea', 1)"));
        main->LoadProfileNames();
        ASSERT_TRUE(main->CurrentProfile);
    }

    // The menu's entry of that description, after a rebuild.
    ImportMenuItem* entry(const QString& description)
    {
        // The rebuild picks up rows added by SQL since the last one. The lookup takes the stored
        // description, not the caption with its doubled ampersands.
        main->AddImportMenu();
        auto* item = qobject_cast<ImportMenuItem*>(MainMenuBar::Shared()->Item(description));
        // ASSERT cannot be used in a function that returns a value, so callers check the pointer
        // themselves before using it.
        EXPECT_NE(item, nullptr) << description.toStdString();
        return item;
    }

    void finishImport()
    {
        // Up to 10000 rounds of 10 ms, about 100 seconds. The test for main lets TearDown call
        // this even when SetUp failed before there was a window.
        for (int i = 0; i < 10000 && main && main->ImportData()->isActive(); ++i)
            QTest::qWait(10);
        // The worker's closing messages arrive as events on this thread, so they are let through
        // even when the worker was already idle.
        QApplication::processEvents();
    }

    // Separators become "-", which lets one list comparison cover both the order of the entries
    // and the places of the separators.
    static QStringList captions(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

    static QMenu* importMenu()
    {
        const QList<QAction*> menus = MainMenuBar::Shared()->actions();
        // The Import menu is taken by its position as the third one. A different number of menus
        // gives a failure and a null pointer instead of an index out of range.
        EXPECT_EQ(menus.size(), 3);
        return menus.size() == 3 ? menus.at(2)->menu() : nullptr;
    }

    QString logText() const { return readFile(App::LogFilePath()); }
    // The lines the worker was started with, once it has run.
    QStringList startedLines()
    {
        finishImport();
        return workerLines;
    }
    QStringList workerLines;
    QString workerTitle; // the log title while the worker ran

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
};

const char* const kFia = "2: 23andMe: Load FIA file";
const char* const kFiaMap = "10:1;11:2;12:3;13:4;14:5;15:6;16:7;8:8;9:9";

QString fixture(const char* name)
{
    return QStringLiteral(KINLOOM_FIXTURES "/") + QLatin1String(name);
}

} // namespace

TEST_F(ImportMenuTest, TheMenuListsEachProvidersTemplatesBySourceAndDescription)
{
    // Name order counts letter case: "Alpha", "Empty", "Zeta", "alpha".
    addProviders({"Zeta", "alpha", "Empty", "Alpha"});
    addTemplate({"Alpha", "FTDNA", "B one"});
    addTemplate({"Alpha", "FTDNA", "A one"});
    addTemplate({"Alpha", "GedMatch", "G one"});
    addTemplate({"Alpha", "gedmatch", "g two"});
    addTemplate({"Alpha", "zeta source", "   "});
    addTemplate({"Zeta", "23andMe", "  Kept & shown"});
    addTemplate({"alpha", "FTDNA", "Lower"});
    addTemplate({"Nobody", "FTDNA", "Orphan"});

    // The first round deletes the blank template while building; the second shows what a rebuild
    // makes of the table that is left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main->AddImportMenu();
        QMenu* menu = importMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QStringLiteral("Import Data"));
        EXPECT_EQ(menu->menuAction()->data().toString(), QStringLiteral("Import Data"));
        EXPECT_EQ(captions(menu), QStringList({"From Alpha", "-", "From Zeta", "-", "From alpha", "-"}));

        // Each submenu is followed by a separator, so the three submenus sit at 0, 2 and 4.
        const QList<QAction*> top = menu->actions();
        // One separator for the change of source, none between sources alike but for case;
        // the blank template's source had its separator when the row was dropped, and the
        // next rebuild has neither.
        QStringList alpha{"A one", "B one", "-", "G one", "g two"};
        if (round == 0)
            alpha << "-";
        EXPECT_EQ(captions(top.at(0)->menu()), alpha);
        // Qt takes a single ampersand in a caption as the mark of a shortcut key, so it is doubled
        // to be shown as one.
        EXPECT_EQ(captions(top.at(2)->menu()), QStringList({"  Kept && shown"}));
        EXPECT_EQ(captions(top.at(4)->menu()), QStringList({"Lower"}));

        auto* kept = qobject_cast<ImportMenuItem*>(top.at(2)->menu()->actions().at(0));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->Description(), QStringLiteral("  Kept & shown")) << "the stored text, blanks and all";
        EXPECT_EQ(kept->Provider(), QStringLiteral("Zeta"));
        EXPECT_EQ(MainMenuBar::Shared()->Item(QStringLiteral("Orphan")), nullptr);
    }
    // Eight were added and one had a description of three blanks. The orphan still counts, as
    // being left out of the menu does not delete it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates")), 7) << "only the blank one is deleted";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates WHERE trim(Description) = ''")), 0);

    // The templates are still there, but without providers the menu stays in the bar with nothing
    // in it.
    exec(QStringLiteral("DELETE FROM Providers"));
    main->AddImportMenu();
    ASSERT_NE(importMenu(), nullptr);
    EXPECT_TRUE(importMenu()->actions().isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join('|').toStdString();
}

TEST_F(ImportMenuTest, AnEntryRefusesWhileAnImportRunsOrWithoutAProfile)
{
    addProviders({"DNAGedcom"});
    addTemplate({"DNAGedcom", "23andMe", kFia});
    writeFile(App::LogFilePath(), "last import\r\n");
    ImportMenuItem* item = entry(QLatin1String(kFia));
    ASSERT_NE(item, nullptr);

    addProfile();
    // Waiting for an answer counts as running.
    app().ImportState = App::ImportThreadState::Waiting;
    EXPECT_FALSE(item->Action());
    app().ImportState = App::ImportThreadState::NotRunning;
    main->CurrentProfile.reset();
    EXPECT_FALSE(item->Action());
    EXPECT_EQ(ui.texts(), QStringList({"An import is already running, try again when it finishes", "Add Profiles first"}));
    // Both refusals come before the log is started anew, so the text written above is unchanged.
    EXPECT_EQ(logText(), QStringLiteral("last import\r\n")) << "the last import's log is kept";

    // A profile object without a stored profile: the start itself refuses.
    ui.messages.clear();
    // A default Profile gets past the entry's own check, so Action returns true although no import
    // follows; the null template shows that the start stopped.
    main->CurrentProfile = Profile();
    EXPECT_TRUE(item->Action());
    EXPECT_EQ(ui.texts(), QStringList({"Create Profiles first"}));
    EXPECT_EQ(main->CurrentTemplate, nullptr);
}

TEST_F(ImportMenuTest, ALogFileThatCannotBeWrittenIsAQuestion)
{
    addProviders({"DNAGedcom"});
    addTemplate({"DNAGedcom", "23andMe", kFia});
    addProfile();
    // A folder where the log belongs can be neither removed nor opened, like a file another
    // program holds open.
    QFile::remove(App::LogFilePath());
    // The subfolder keeps the folder from being empty, and a folder with something in it cannot be
    // removed as a plain file or an empty folder could.
    ASSERT_TRUE(QDir().mkpath(App::LogFilePath() + QStringLiteral("/held")));
    ImportMenuItem* item = entry(QLatin1String(kFia));
    ASSERT_NE(item, nullptr);

    ui.answers = {"No"};
    EXPECT_FALSE(item->Action());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Log file not available"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("KLN cannot open the log file ") + App::LogFilePath() +
                                       QStringLiteral(": a folder of that name is in its place.  Do you want to continue?"));
    EXPECT_EQ(ui.messages[0].informative, QStringLiteral("If yes, KLN will NOT log individual errors but will provide "
                                                         "an error summary at the end of the import."));
    EXPECT_FALSE(app().LogFileAvailable);
    EXPECT_EQ(main->CurrentTemplate, nullptr) << "nothing started";

    ui.messages.clear();
    ui.answers = {"Yes"};
    // An empty file name stands for a cancelled file dialog. Getting as far as that dialog shows
    // that "Yes" let the start go on.
    ui.files = {""};
    EXPECT_TRUE(item->Action());
    EXPECT_FALSE(app().LogFileAvailable) << "the import goes on without its log";
    ASSERT_NE(main->CurrentTemplate, nullptr);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Import Cancelled"));
}

TEST_F(ImportMenuTest, TheLogFilesQuestionSaysWhyTheLogCannotBeMade)
{
    const QString log = App::LogFilePath();
    const QString folder = QFileInfo(log).absolutePath();
    // The folder has to exist and take writes for the EACCES row below; the same error gives
    // another reason once the folder is read-only.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {EROFS, "the disk is read-only"},
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk is full"},
        {EACCES, "permission is denied"}, // the folder takes writes: the file itself refused
        {EPERM, "permission is denied"},
        {EISDIR, "a folder of that name is in its place"},
        {ENOENT, "its folder cannot be made"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Main::logFileRefusal(c.error, log), QString(c.reason)) << c.error;

    // A read-only folder with last import's log in it, as the program meets it.
    writeFile(log, "last import\r\n");
    // Held in a local so that the folder stays read-only through the checks below. Where that
    // cannot be arranged the test is skipped, after the table above has already been checked.
    const Immutable readOnly(folder);
    if (!readOnly.ok())
        GTEST_SKIP() << "a folder cannot be made read-only here";
    EXPECT_EQ(Main::logFileRefusal(EACCES, log), QStringLiteral("its folder is read-only"));
    QString reason;
    EXPECT_FALSE(main->isLogFileAvailable(&reason));
    EXPECT_EQ(reason, QStringLiteral("its folder is read-only"));
    // A log that cannot be renewed is left with its old text and not emptied.
    EXPECT_EQ(readFile(log), QStringLiteral("last import\r\n"));
}

TEST_F(ImportMenuTest, ACsvTemplateIsReadShapedAndReadyForTheWorker)
{
    addProviders({"DNAGedcom"});
    // Any letter case of the table; "DNA Matches" is a segment import too.
    addTemplate({"DNAGedcom", "23andMe", kFia, "DNA MATCHES", ".csv", "Find Profile in File", kFiaMap, true,
                 "Export the file~Then choose it"});
    addProfile();
    app().Options->ShowImportHelp = true;
    writeFile(App::LogFilePath(), "last import\r\n");
    QWidget summary;
    summary.show();
    app().Summary = &summary;
    ui.files = {fixture("templates/dnagedcom_23andme_fia.csv")};

    ImportMenuItem* item = entry(QLatin1String(kFia));
    ASSERT_NE(item, nullptr);
    // This goes through the menu action's signal, as a click does, where other tests call Action
    // directly for its return value.
    item->trigger();

    EXPECT_FALSE(summary.isVisible()) << "the last import's summary is closed";
    EXPECT_EQ(ui.texts(), QStringList({"Export the file\nThen choose it"})) << "no profile question for this template";
    ASSERT_EQ(ui.fileRequests.size(), 1);
    EXPECT_EQ(ui.fileRequests[0].title, QLatin1String(kFia));
    // The header row is gone, the fields are joined by "~" and the cM values have two decimals.
    // Calling startedLines here also waits for the worker, so the checks below see the finished
    // import.
    EXPECT_EQ(startedLines(),
              QStringList({"Maren Solvik~Tove Lindahl~12~40117342~52790011~14.27~3817~f28319181678b705~6a0d93c41be2f857",
                           "Maren Solvik~Tove Lindahl~X~120551210~131020998~9.81~2206~f28319181678b705~6a0d93c41be2f857"}));
    EXPECT_EQ(main->ImportType, static_cast<qint64>(Globals::eImportType::Matches));
    EXPECT_EQ(main->MatchSource, QStringLiteral("23andMe"));
    EXPECT_TRUE(main->isCSV);
    EXPECT_FALSE(main->UseCurrentProfile);
    EXPECT_EQ(main->ImportMinimumColumnCount, 9);
    ASSERT_NE(main->CurrentTemplate, nullptr);
    EXPECT_EQ(main->CurrentTemplate->Description, QLatin1String(kFia));
    EXPECT_TRUE(app().LogFileAvailable);
    EXPECT_TRUE(logText().startsWith(QStringLiteral("-----   DNAGedcom: 2: 23andMe: Load FIA file ")))
        << logText().toStdString();
    // The title is the one seen from inside the loop, provider and description joined by a colon.
    EXPECT_EQ(workerTitle, QStringLiteral("DNAGedcom: 2: 23andMe: Load FIA file"));
}

TEST_F(ImportMenuTest, APasteTemplateTakesItsLinesFromThePasteWindow)
{
    addProviders({"GedMatch"});
    addTemplate({"GedMatch", "GedMatch", "2: Autosomal 1-to-1 Comparison", "DNA Segments", "Paste",
                 "Find Profile in File", "8:1;10:2;9:3;11:4;12:5;13:6;14:7;15:8;16:9"});
    addProfile();
    QString sourceWhileShown;
    // The script runs while the paste window is open, inside the call to Action, so the locals it
    // captures by reference are still alive. The source is copied there because it has to be set
    // before the pasted text is reshaped.
    ui.modalScripts.push_back([&](QWidget* window) {
        auto* paste = qobject_cast<CopyPaste*>(window);
        ASSERT_NE(paste, nullptr);
        sourceWhileShown = main->MatchSource;
        paste->PasteData()->setPlainText(readFile(fixture("pipeline/reading/gedmatch_one_to_one_page.txt")));
        click(paste->btnImport());
    });

    ImportMenuItem* item = entry(QStringLiteral("2: Autosomal 1-to-1 Comparison"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Action());

    EXPECT_TRUE(ui.modalScripts.empty());
    EXPECT_TRUE(ui.fileRequests.isEmpty());
    EXPECT_EQ(sourceWhileShown, QStringLiteral("GedMatch")) << "the paste window reshapes for the template's source";
    // The window is gone once its lines are taken, and the application no longer points to it.
    EXPECT_TRUE(app().PasteWindow.isNull());
    const QStringList lines = startedLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(2), QStringLiteral("QX4829173~Maren~HK0018842~Erling Haugen~12~40117342~52790011~14.3~1612"));
    EXPECT_TRUE(main->GedMatchKits.isEmpty() && main->GedMatchNames.isEmpty());
    EXPECT_FALSE(main->isCSV);
    EXPECT_EQ(main->ImportType, static_cast<qint64>(Globals::eImportType::Matches));
    // The end's message is in the list because startedLines has already waited for the worker and
    // let its events through.
    EXPECT_EQ(ui.texts(), QStringList({"Import complete"})) << "no question on the way, the end's message only";
}

TEST_F(ImportMenuTest, ATemplateWithoutInstructionsShowsNoInstructionsBox)
{
    addProviders({"GedMatch"});
    const char* const map = "8:1;10:2;9:3;11:4;12:5;13:6;14:7;15:8;16:9";
    addTemplate({"GedMatch", "GedMatch", "Empty", "DNA Segments", "Paste", "Find Profile in File", map, false, ""});
    // Instructions of nothing but line breaks and blanks count as none, although the stored text
    // is not empty.
    addTemplate({"GedMatch", "GedMatch", "Breaks only", "DNA Segments", "Paste", "Find Profile in File", map, false, "~ ~"});
    addProfile();
    app().Options->ShowImportHelp = true;
    for (const char* description : {"Empty", "Breaks only"}) {
        SCOPED_TRACE(description);
        ui.messages.clear();
        bool pasteShown = false;
        ui.modalScripts.push_back([&](QWidget* window) {
            pasteShown = qobject_cast<CopyPaste*>(window) != nullptr;
            // Checked while the paste window is open, which is when an instructions box would
            // already have been shown and recorded.
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join('|').toStdString();
            // Closing the window without importing cancels the start, so no worker is left over
            // for the next description.
            window->close();
        });
        main->ImportNewData(QStringLiteral("GedMatch"), QString::fromUtf8(description), false);
        EXPECT_TRUE(pasteShown);
        EXPECT_EQ(ui.texts(), QStringList({"Import Cancelled"}));
    }
}

TEST_F(ImportMenuTest, TheProfileAndNewRelativesQuestions)
{
    addProviders({"FTDNA"});
    addTemplate({"FTDNA", "FTDNA", "Segments", "DNA Segments", ".csv", "Use Current Profile", "8:2;10:2;12:3", true});
    // The table "Relatives" leads to the second question; the segment template above asks about
    // the profile and nothing more.
    addTemplate({"FTDNA", "FTDNA", "Matches", "Relatives", ".csv", "Use Current Profile", "26:1;27:1", true});
    addProfile();
    const QString file = home() + QStringLiteral("/matches.csv");
    writeFile(file, "Full Name,Shared\r\nTove Lindahl,61.61\r\n");

    // "No" to the profile question of a segment template stops before any file is read.
    ui.answers = {"No"};
    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("Segments"), false);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Use Current Profile"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Load data into Bea?"));
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("Import Cancelled"));
    EXPECT_TRUE(ui.fileRequests.isEmpty());
    // The start had already taken this over from the template's location when it asked, and the
    // cancel leaves it as it was.
    EXPECT_TRUE(main->UseCurrentProfile);
    EXPECT_TRUE(logText().startsWith(QStringLiteral("-----   FTDNA: Segments "))) << "the new log is started";
    EXPECT_TRUE(app().ImportTitle.isEmpty()) << "a start that stopped leaves no title for a later import";

    // A relatives template: the profile question, then the new-relatives one, whose "No"
    // turns the option on and saves it.
    ui.messages.clear();
    app().Options->ImportAddRelatives = false;
    // The second question asks whether to skip new relatives, so "No" means they are wanted and
    // turns ImportAddRelatives from false to true.
    ui.answers = {"Yes", "No"};
    ui.files = {file};
    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("Matches"), false);
    // Counted before the worker's events are let through, so the closing message of the import is
    // not among the two.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Load data into Bea Profile?"));
    EXPECT_EQ(ui.messages[1].title, QStringLiteral("Add New Relatives?"));
    EXPECT_EQ(ui.messages[1].text,
              QStringLiteral("Do you want to skip new relatives in the import and only update existing relative data?"));
    EXPECT_EQ(ui.messages[1].informative, QStringLiteral("If NO, then the option will be reset and saved."));
    EXPECT_EQ(startedLines(), QStringList({"Tove Lindahl~61.61"}));
    EXPECT_EQ(main->ImportType, static_cast<qint64>(Globals::eImportType::Relatives));
    EXPECT_TRUE(app().Options->ImportAddRelatives);
    // The value in memory is set wrong on purpose; when loading brings back true, it can only come
    // from the saved settings.
    app().Options->ImportAddRelatives = false;
    app().LoadSettings();
    EXPECT_TRUE(app().Options->ImportAddRelatives) << "saved";
}

TEST_F(ImportMenuTest, ADatabaseThatNoLongerTakesWritesIsToldOnceByTheImport)
{
    addProviders({"FTDNA"});
    addTemplate({"FTDNA", "FTDNA", "Matches", "Relatives", ".csv", "Use Current Profile", "26:1;27:1", true});
    addProfile();
    const QString file = home() + QStringLiteral("/matches.csv");
    writeFile(file, "Full Name,Shared\r\nTove Lindahl,61.61\r\n");
    ImportRun::LoopStandIn = nullptr;
    // From here on every write is refused, as on a file made read-only under the program.
    exec(QStringLiteral("PRAGMA query_only = 1"));
    ui.answers = {"Yes"};
    ui.files = {file};
    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("Matches"), false);
    finishImport();
    exec(QStringLiteral("PRAGMA query_only = 0"));
    // One message is the profile question, which leaves exactly one for the refused writes.
    ASSERT_EQ(ui.messages.size(), 2) << ui.texts().join('|').toStdString();
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Load data into Bea Profile?"));
    EXPECT_TRUE(ui.messages[1].text.startsWith(QStringLiteral("The database file is read-only: "))) << ui.messages[1].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 0);
}

TEST_F(ImportMenuTest, AStartStopsOnAnUnknownTableACancelOrAMissingTemplate)
{
    addProviders({"FTDNA"});
    // "Segments" is not a table name the import knows, unlike "DNA Segments", so the start stops
    // before it asks for a file.
    addTemplate({"FTDNA", "FTDNA", "Odd", "Segments"});
    addTemplate({"FTDNA", "FTDNA", "Browser", "DNA Segments", ".csv", "Find Profile in File", "8:2;12:3", true});
    addProfile();

    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("Odd"), false);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Unknown import type"));
    EXPECT_TRUE(ui.messages[0].informative.contains(QStringLiteral("\"Segments\"")));
    EXPECT_TRUE(ui.fileRequests.isEmpty());
    EXPECT_EQ(main->ImportType, 0);
    EXPECT_TRUE(app().ImportTitle.isEmpty());

    ui.messages.clear();
    ui.files = {""};
    // A leftover status text is put in place to show that a cancel brings back the idle one.
    main->setStatus(QStringLiteral("Reading input file..."));
    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("Browser"), false);
    EXPECT_EQ(ui.texts(), QStringList({"Import Cancelled"}));
    EXPECT_EQ(status(), HoverHelp::idleText());
    EXPECT_TRUE(main->Lines.isEmpty());
    EXPECT_EQ(main->ImportType, 0);
    EXPECT_TRUE(app().ImportTitle.isEmpty());

    // A file of only its header row still starts an import, of no line.
    ui.messages.clear();
    const QString file = home() + QStringLiteral("/header.csv");
    writeFile(file, "Name,Match Name,Chromosome\n");
    ui.files = {file};
    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("Browser"), false);
    // Read before finishImport, so the closing message cannot be in the list yet. The import type
    // stays set here, while the cancelled start above put it back to 0.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(main->Lines.isEmpty());
    EXPECT_EQ(main->ImportType, static_cast<qint64>(Globals::eImportType::Matches));
    finishImport();

    // The description is a bound value: quotes in it find nothing and harm nothing.
    ui.messages.clear();
    main->ImportNewData(QStringLiteral("FTDNA"), QStringLiteral("x' OR '1'='1"), false);
    EXPECT_TRUE(ui.messages.isEmpty());
    // The list of requests was not cleared in this test: one is from the cancelled dialog and one
    // from the file with just a header.
    EXPECT_EQ(ui.fileRequests.size(), 2) << "no file asked for";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates")), 2);
}
