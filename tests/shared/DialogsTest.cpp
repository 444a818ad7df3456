#include "records/RecordFixture.h"

#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/SelectSegments.h"
#include "gate/Yield.h"
#include "support/FullDisk.h"
#include "support/Immutable.h"

#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeView>
#include <QGuiApplication>
#include <QMessageBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <thread>

#include <sqlcipher/sqlite3.h>

namespace {

// The scripted answers plus the seam's clipboard, colour dialog and modal windows.
// The answer "<close>" closes a box without pressing a button.
class FullDialogs : public ScriptedDialogs
{
public:
    QStringList clipboard;
    QVector<QWidget*> shown;

    int message(const MessageRequest& request) override
    {
        if (!answers.empty() && answers.front() == "<close>") {
            answers.pop_front();
            messages << request;
            return -1;
        }
        return ScriptedDialogs::message(request);
    }
    void setClipboardText(const QString& text) override { clipboard << text; }
    void showModal(QWidget* window) override { shown << window; }
};

class Dialogs : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        setDialogSeam(&full);
        // A test before this one may have asked the application to quit, after which every
        // local event loop (a modal box's too) returns at once; one turn of the application's
        // own loop clears that.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    FullDialogs full;
};

using ErrorReporter = RecordTest;

} // namespace

TEST_F(Dialogs, MessagesAndQuestionsGoThroughTheSeam)
{
    using namespace Globals;
    ShowMsg(nullptr, "one~two~~three", "");
    ShowMsg(nullptr, "plain", "below");
    ASSERT_EQ(full.messages.size(), 2);
    EXPECT_EQ(full.messages[0].text, "one\ntwo\n\nthree");
    EXPECT_EQ(full.messages[0].buttons, QStringList({"Okay"}));
    EXPECT_EQ(full.messages[0].informative, "");
    EXPECT_EQ(full.messages[1].informative, "below");
    // HideWindow is on by default: the main window is off the screen while each box is up.
    EXPECT_EQ(mainSeam.calls, QStringList({"hide", "show", "hide", "show"}));

    app().Options->HideWindow = false;
    mainSeam.calls.clear();
    full.answers = {"Yes", "No", "<close>"};
    EXPECT_TRUE(YesNo("Title", "Keep a~b?", ""));
    EXPECT_FALSE(YesNo("Title", "Keep a~b?", ""));
    EXPECT_FALSE(YesNo("Title", "Keep a~b?", ""));
    EXPECT_TRUE(mainSeam.calls.isEmpty());
    EXPECT_EQ(full.messages[2].title, "Title");
    EXPECT_EQ(full.messages[2].text, "Keep a~b?"); // questions show their texts as given
    EXPECT_EQ(full.messages[2].buttons, QStringList({"Yes", "No"}));

    full.answers = {"Yes", "No", "Cancel", "<close>"};
    const Answer expected[] = {Answer::First, Answer::Second, Answer::Third, Answer::Third};
    for (Answer answer : expected)
        EXPECT_EQ(ThreeButtonQuestion("Save?", "Save changes?", "", "Yes", "No", "Cancel"), answer);
    EXPECT_EQ(full.messages.last().buttons, QStringList({"Yes", "No", "Cancel"}));

    // Nothing is shown off the user-interface thread: a message goes to the import log.
    const int before = static_cast<int>(full.messages.size());
    bool answer = true;
    std::thread worker([&] {
        ShowMsg(nullptr, "from the worker", "");
        answer = YesNo("T", "Q?", "");
    });
    worker.join();
    EXPECT_EQ(full.messages.size(), before);
    EXPECT_FALSE(answer);
    ASSERT_EQ(app().ErrorMessages.size(), 1);
    EXPECT_EQ(app().ErrorMessages[0].Desc, "from the worker");
}

TEST_F(Dialogs, NativeQuestionShowsPlainTextAndTheGivenButtons)
{
    setDialogSeam(nullptr);
    app().Options->HideWindow = false;
    QString text;
    Qt::TextFormat format = Qt::RichText;
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        text = box->text();
        format = box->textFormat();
        QPushButton* no = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            captions << b->text();
            if (b->text() == "No")
                no = qobject_cast<QPushButton*>(b);
        }
        ASSERT_TRUE(no);
        no->click();
    });
    EXPECT_FALSE(Globals::YesNo("T", "<b>Delete</b> it?", ""));
    EXPECT_EQ(text, "<b>Delete</b> it?");
    EXPECT_EQ(format, Qt::PlainText);
    captions.sort();
    EXPECT_EQ(captions, QStringList({"No", "Yes"}));
}

// A message too long for the screen, in its text or its explanation, is cut where the box
// fills the screen's height, and marked: the box stands whole on the screen with its buttons.
// One that fits is shown whole.
TEST_F(Dialogs, AMessageFitsItsScreenWithItsButtons)
{
    QString stored = QStringLiteral("Note");
    while (stored.size() < 5000)
        stored += QStringLiteral(" Descendants of Johann Baumer");
    struct Case
    {
        const char* name;
        QString text, informative;
        bool cut;
    };
    const Case cases[] = {
        {"long text", stored, QString(), true},
        {"long explanation", QStringLiteral("Gedcom load complete"), stored, true},
        {"short", QStringLiteral("Gedcom load complete"), QStringLiteral("Abel Lima is among their own ancestors."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRequest r;
        r.text = c.text;
        r.informative = c.informative;
        r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        const std::unique_ptr<QMessageBox> box = makeMessageBox(r);
        box->show();
        QApplication::processEvents();
        const QRect room = box->screen()->availableGeometry();
        EXPECT_LE(box->height(), room.height());
        EXPECT_TRUE(room.contains(box->frameGeometry()));
        for (QAbstractButton* b : box->buttons())
            EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box.get(), QPoint()), b->size()))) << b->text().toStdString();
        const QString shown = c.informative.isEmpty() ? box->text() : box->informativeText();
        const QString asked = c.informative.isEmpty() ? c.text : c.informative;
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(40).toStdString();
            EXPECT_TRUE(asked.startsWith(shown.chopped(1)));
            EXPECT_GT(shown.size(), 200) << "the room is used";
        } else {
            EXPECT_EQ(shown, asked);
        }
        if (!c.informative.isEmpty())
            EXPECT_EQ(box->text(), c.text) << "a short text is kept whole above its long explanation";
    }
}

TEST_F(Dialogs, EscapeAndTheCloseBoxGiveTheAnswerThatChangesNothing)
{
    struct Case
    {
        const char* name;
        QStringList buttons;
        int unchanged; // -1: neither key nor close box ends the box
    };
    const Case cases[] = {
        {"Yes/No", {"Yes", "No"}, 1},
        {"Yes/No/Cancel", {"Yes", "No", "Cancel"}, 2},
        {"Cancel before No", {"Cancel", "No", "Yes"}, 0},
        {"accelerators", {"&Yes", "&No"}, 1},
        {"one button", {"Okay"}, 0},
        {"start-up question", {"Open", "New", "Quit"}, 2},
        {"start-up retry", {"Yes", "Quit"}, 1},
        {"no choice that changes nothing", {"Open", "New"}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeAnswer(c.buttons), c.unchanged) << c.name;
        for (const bool byKey : {true, false}) {
            MessageRequest r;
            r.icon = MessageRequest::Icon::Question;
            r.title = "T";
            r.text = "Change it?";
            r.buttons = c.buttons;
            const std::unique_ptr<QMessageBox> box = makeMessageBox(r);
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get())) << c.name;
            // The order, captions and default button stay as asked.
            QList<QAbstractButton*> shown = box->buttons();
            std::sort(shown.begin(), shown.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            QStringList captions;
            for (QAbstractButton* b : shown)
                captions << b->text();
            EXPECT_EQ(captions, c.buttons) << c.name;
            EXPECT_EQ(box->defaultButton(), shown.first()) << c.name;

            if (byKey)
                QTest::keyClick(box.get(), Qt::Key_Escape);
            else
                box->close();
            EXPECT_EQ(messageAnswer(*box), c.unchanged) << c.name << (byKey ? " by Escape" : " by the close box");
            EXPECT_EQ(box->isVisible(), c.unchanged < 0) << c.name;
        }
    }
}

TEST_F(Dialogs, TheNativeQuestionsAnswerEscape)
{
    setDialogSeam(nullptr);
    app().Options->HideWindow = false;
    const auto escapeOnTheBox = [] {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(qobject_cast<QMessageBox*>(box));
            QTest::keyClick(box, Qt::Key_Escape);
        });
    };
    escapeOnTheBox();
    EXPECT_FALSE(Globals::YesNo("Defrag Database", "Do you want to defrag the database?", ""));
    escapeOnTheBox();
    EXPECT_EQ(Globals::ThreeButtonQuestion("Save?", "Save changes?", "", "Yes", "No", "Cancel"), Globals::Answer::Third);
    // A close box that is pressed answers as Escape does.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(qobject_cast<QMessageBox*>(box));
        QCloseEvent close;
        QApplication::sendEvent(box, &close);
        EXPECT_TRUE(close.isAccepted());
    });
    EXPECT_FALSE(Globals::YesNo("Use Current Profile", "Load data into Bea Profile?", ""));
}

namespace {

// Shows the dialog until it has listed its folder and told the type of every file in it;
// false when it never did.
bool listed(QFileDialog& dialog, const QString& folder)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return false;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    const auto done = [&] {
        for (const QList<QVariant>& signal : loaded)
            if (QFileInfo(signal.value(0).toString()) == QFileInfo(folder))
                return true;
        return false;
    };
    // A safety net for a listing that never ends, not a measure of its speed.
    for (int i = 0; i < 60 && !done(); ++i)
        loaded.wait(1000);
    if (!done())
        return false;
    // The types and sizes come from the model's own thread, after the names.
    const QDir dir(folder);
    return QTest::qWaitFor(
        [&] {
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
                if (const QModelIndex file = model->index(dir.filePath(name)); file.isValid() && model->type(file).isEmpty())
                    return false;
            return true;
        },
        60000);
}

FileRequest openRequest(const QString& folder, const QString& extension)
{
    FileRequest r;
    r.title = "Open";
    r.folder = folder;
    r.filterName = extension + " files";
    r.extension = extension;
    return r;
}

} // namespace

TEST_F(Dialogs, TheFileDialogsTypeTheProgramsFilesByName)
{
    const QString folder = home() + "/Files";
    QDir().mkpath(folder);
    struct Case
    {
        const char* name;
        const char* databaseDialog; // the type in a database dialog
        const char* templateDialog; // and in a dialog of import templates
    };
    const Case cases[] = {
        {"Family.sqlite", "KLN database", "KLN database"},
        {"Family_Backup_2026-12-18_03-41-06.sqlite", "KLN database backup", "KLN database backup"},
        {"FAMILY_backup_1.SQLITE", "KLN database backup", "KLN database backup"},
        {"Family_Decrypted.db", "KLN decrypted database", "KLN decrypted database"},
        {"FTDNA Matches.txt", "", "KLN import template"},
        {"Family.sqlite-wal", "", ""},
        {"matches.csv", "", ""},
    };
    for (const Case& c : cases) {
        // Not one byte a reader could tell a type by.
        writeFile(folder + "/" + c.name, "");
        EXPECT_EQ(fileDialogType(c.name, false), QString(c.databaseDialog)) << c.name;
        EXPECT_EQ(fileDialogType(c.name, true), QString(c.templateDialog)) << c.name;
    }
    // Each dialog lists the files of its own extension: the types it shows are the model's.
    for (const QString& extension : {QStringLiteral("sqlite"), QStringLiteral("db"), QStringLiteral("txt")}) {
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(openRequest(folder, extension));
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        ASSERT_TRUE(listed(*dialog, folder));
        for (const Case& c : cases) {
            if (!QString(c.name).endsWith("." + extension))
                continue;
            const QModelIndex file = model->index(folder + "/" + c.name);
            ASSERT_TRUE(file.isValid()) << c.name;
            const char* own = extension == "txt" ? c.templateDialog : c.databaseDialog;
            EXPECT_EQ(model->type(file), QString(own)) << c.name;
            EXPECT_EQ(file.siblingAtColumn(2).data().toString(), QString(own)) << c.name;
        }
        dialog->reject();
    }
}

TEST_F(Dialogs, TheFileDialogOpensWithEveryColumnWhole)
{
    const QString folder = home() + "/Backups";
    QDir().mkpath(folder);
    const QStringList names = {"Family.sqlite", "Family_Backup_2026-12-18_03-41-06.sqlite", "Family_Decrypted.db"};
    for (const QString& name : names)
        writeFile(folder + "/" + name, "");
    // A heavy database's size: hundreds of mebibytes, with a fraction.
    QFile big(folder + "/" + names[0]);
    ASSERT_TRUE(big.resize(qint64(305) * 1024 * 1024 + 456789));

    for (const FileRequest::Mode mode : {FileRequest::Mode::Open, FileRequest::Mode::Save}) {
        FileRequest r = openRequest(folder, "sqlite");
        r.mode = mode;
        r.suggestedName = "Family_Backup_2026-12-19_10-00-00.sqlite";
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(r);
        ASSERT_TRUE(listed(*dialog, folder));
        auto* view = dialog->findChild<QTreeView*>("treeView");
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->isVisible()) << "the list with its columns";
        QHeaderView* header = view->header();
        ASSERT_EQ(header->count(), 4);
        auto* model = dialog->findChild<QFileSystemModel*>();
        const QModelIndex big = model->index(folder + "/" + names[0]);
        ASSERT_TRUE(big.isValid());
        for (int column = 0; column < 4; ++column) {
            // Every row's text and the caption fit the column as it opens.
            // The list's own measure of its rows (public on the base class).
            const int rows = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
            const int needed = std::max(rows, header->sectionSizeHint(column));
            EXPECT_GE(header->sectionSize(column), needed)
                << "column " << column << ": " << model->index(big.row(), column, big.parent()).data().toString().toStdString();
        }
        EXPECT_LE(header->length(), view->viewport()->width()) << "no column is off the list";
        const QRect room = dialog->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(dialog->frameGeometry()) || room.contains(dialog->geometry()));
        dialog->reject();
    }
}

TEST_F(Dialogs, ColourClipboardAndWindows)
{
    using namespace Globals;
    full.colours = {"#0A0B0C", ""};
    EXPECT_EQ(ChooseColor(QColor(1, 2, 3), "Pick"), QColor(10, 11, 12));
    EXPECT_FALSE(ChooseColor(QColor(1, 2, 3), "Pick").isValid()); // cancelled
    EXPECT_EQ(full.colourRequests, QStringList(2, "#010203|Pick"));

    ToClipboard("copied text");
    EXPECT_EQ(full.clipboard, QStringList({"copied text"}));
    EXPECT_EQ(mainSeam.status, "Data copied to Clipboard");
    full.DialogSeam::setClipboardText("native text");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "native text");

    QWidget window;
    mainSeam.calls.clear();
    ShowWindow(&window);
    EXPECT_EQ(full.shown, QVector<QWidget*>({&window}));
    EXPECT_EQ(mainSeam.calls, QStringList({"hide", "show"}));

    // The native form returns once the window or dialog is closed.
    QTimer::singleShot(0, &window, &QWidget::close);
    full.DialogSeam::showModal(&window);
    EXPECT_FALSE(window.isVisible());
    QDialog dialog;
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    full.DialogSeam::showModal(&dialog);

    window.show();
    ShutDown(&window);
    EXPECT_FALSE(window.isVisible());
    ShutDown(nullptr);
    SetPermissions("");
    SetPermissions(home());
    EXPECT_TRUE(full.messages.isEmpty());
}

TEST_F(ErrorReporter, BoxOutsideAnImportLogLineDuringOneRollbackWhenAsked)
{
    const DbError boom{1, "boom"};
    Globals::myDatabaseException("GetSources", boom, false);
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(dialogsSeam.messages[0].text, "GetSources Database Error: boom");
    EXPECT_EQ(dialogsSeam.messages[0].buttons, QStringList({"Okay"}));
    EXPECT_TRUE(app().ErrorMessages.isEmpty());

    // While an import waits for the user, errors go to the log and its tally, not to a box.
    app().ImportState = App::ImportThreadState::Paused;
    Globals::myDatabaseException("GetSources", boom, false);
    Globals::myDatabaseException("Other", boom, false);
    app().ImportState = App::ImportThreadState::NotRunning;
    onImportThread([&] { Globals::myDatabaseException("Worker", DbError{1, "bang"}, false); });
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(tally("Database Error: boom"), 2);
    EXPECT_EQ(tally("Database Error: bang"), 1);

    exec("BEGIN");
    exec("INSERT INTO Providers (ProviderName, NoDelete) VALUES ('Half', 0)");
    Globals::myDatabaseException("Provider", boom, true);
    EXPECT_FALSE(app().db->inTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'Half'"), 0);
}

TEST_F(ErrorReporter, ARefusalOfTheStorageIsToldInTheUsersWords)
{
    const QString file = app().db->path();
    const QString name = QDir::toNativeSeparators(file);
    struct Case
    {
        DbError error;
        const char* reason;
    };
    const Case cases[] = {
        {{SQLITE_FULL, "database or disk is full"}, "the disk is full"},
        {{SQLITE_IOERR_WRITE, "disk I/O error"}, "a disk input/output error"},
        {{SQLITE_IOERR_FSYNC, "disk I/O error"}, "a disk input/output error"},
        {{SQLITE_READONLY, "attempt to write a readonly database"}, "it is read-only"},
        {{SQLITE_CANTOPEN, "unable to open database file"}, "it or the journal beside it cannot be opened"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Globals::StorageFailureText(c.error, file), name + " can no longer be written: " + c.reason)
            << c.error.code;
    EXPECT_EQ(Globals::StorageFailureText({SQLITE_FULL, "x"}, QString()),
              QStringLiteral("The database can no longer be written: the disk is full"));

    // The file or its folder made read-only under the program: said so, whatever code the
    // refused write came back with.
    {
        const Immutable readOnly(file);
        if (readOnly.ok()) {
            EXPECT_EQ(Globals::StorageFailureText({SQLITE_IOERR_WRITE, "disk I/O error"}, file),
                      name + " can no longer be written: it is read-only");
            EXPECT_EQ(Globals::StorageFailureText({SQLITE_FULL, "x"}, file), name + " can no longer be written: the disk is full");
        }
    }
    const Immutable readOnlyFolder(QFileInfo(file).absolutePath());
    if (readOnlyFolder.ok())
        EXPECT_EQ(Globals::StorageFailureText({SQLITE_CANTOPEN, "unable to open database file"}, file),
                  name + " can no longer be written: its folder is read-only");
}

// A failed edit of the user's own is a box over its window, also while an import runs; a
// refusal of the storage in it is told in plain words like every other.
// A drive that fails under the open database refuses its reads: the command is told once
// that the file could not be read, not that it is damaged or can no longer be written.
TEST_F(ErrorReporter, AFailingDriveIsToldOnceAsAReadThatFailed)
{
    App& a = app();
    FullDisk disk;
    ASSERT_TRUE(disk.reopenDatabase());
    Globals::ForgetToldStorageFailures();
    disk.failReads(true);
    const QVector<Sources> sources = Globals::GetSources();
    for (qint64 chr = 1; chr <= 3; ++chr)
        EXPECT_FALSE(Globals::SelectSegments(1, chr)) << chr;
    disk.failReads(false);
    EXPECT_TRUE(sources.isEmpty());
    const QString unread = QDir::toNativeSeparators(a.db->path()) +
                           " could not be read: a disk input/output error (the drive may have failed or been taken "
                           "away).";
    EXPECT_EQ(dialogsSeam.texts(), QStringList{unread});

    // The drive fails in the middle of a save: what the refused reads leave behind (pages the
    // codec cannot check, the connection's error state) is the same refused read, told once.
    Globals::ForgetToldStorageFailures();
    dialogsSeam.messages.clear();
    {
        Transaction save(*a.db);
        ASSERT_TRUE(a.dbExecute("INSERT INTO Providers (ProviderName, NoDelete) VALUES ('Kept', 0)"));
        disk.failReads(true);
        EXPECT_FALSE(a.dbExecute("UPDATE Relatives SET Relative_Name = 'x'"));
        EXPECT_FALSE(a.GetData("SELECT * FROM Matches"));
        EXPECT_TRUE(save.commit().failed());
    }
    disk.failReads(false);
    EXPECT_EQ(dialogsSeam.texts(), QStringList{unread});
    EXPECT_FALSE(a.db->isDamaged());
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'Kept'"), 0);

    // Whatever part of a read the drive refuses (the lock, the file's size) is told as a read.
    for (const int code : {SQLITE_IOERR_RDLOCK, SQLITE_IOERR_FSTAT, SQLITE_IOERR_SHORT_READ})
        EXPECT_EQ(Globals::StorageFailureText({code, "disk I/O error"}, a.db->path()), unread) << code;
}

// Another program cuts the open file short: the reads that meet the damage are told once, in
// plain words with what to do, over every later visit of a page, and nothing more is read
// from it; a database opened anew is read as usual. A read another connection had refused
// before does not make the damage a failed read.
TEST_F(ErrorReporter, ADamagedFileIsToldOnceWithWhatToDo)
{
    App& a = app();
    const QString file = a.db->path();
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
         "INSERT INTO Relatives (Id, Relative_Name) SELECT 1000 + i, 'Relative of a rather long name ' || i FROM n");
    {
        FullDisk disk;
        Database other;
        ASSERT_EQ(other.open(file, App::DatabaseKey(), false), Database::OpenStatus::Ok);
        disk.failReads(true);
        EXPECT_TRUE(Database::isReadFailure(other.query("SELECT count(*) FROM Relatives").error.code));
    }
    // The backup the user restores later.
    ASSERT_TRUE(QFile::copy(file, dataFile("Backup.sqlite")));
    // Opened anew, the connection holds no page of the file yet.
    ASSERT_EQ(a.db->open(file, App::DatabaseKey(), false), Database::OpenStatus::Ok);
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 8192), 0);
    Globals::ForgetToldStorageFailures();
    dialogsSeam.messages.clear();
    for (int visit = 0; visit < 3; ++visit) {
        Globals::ForgetToldStorageFailures(); // each visit is a command of its own
        EXPECT_EQ(a.GetData("SELECT Relative_Name FROM Relatives ORDER BY Id DESC"), nullptr);
        EXPECT_TRUE(Globals::GetSources().isEmpty());
        EXPECT_EQ(Globals::StreamRows("SELECT * FROM Relatives", {}, [](const StreamRow&) {}), -1);
    }
    EXPECT_TRUE(a.db->isDamaged());
    ASSERT_EQ(dialogsSeam.texts(),
              QStringList{QDir::toNativeSeparators(file) +
                          " is damaged: it was changed outside Kinloom (another program wrote to it while it was "
                          "open), or the disk spoilt it."});
    EXPECT_EQ(dialogsSeam.messages[0].informative,
              "Nothing more is read from it. Restore a backup with File > Restore Database, or open another database.");

    ASSERT_TRUE(openDatabase("Backup.sqlite"));
    EXPECT_FALSE(a.db->isDamaged());
    EXPECT_EQ(count("SELECT count(*) FROM Relatives WHERE Id > 1000"), 2000);
    EXPECT_FALSE(Globals::GetSources().isEmpty());
    EXPECT_EQ(dialogsSeam.messages.size(), 1) << dialogsSeam.texts().join('|').toStdString();
}

TEST_F(ErrorReporter, AnEditsFailureIsABoxOverItsWindowAndAStorageRefusalIsPlain)
{
    App& a = app();
    Globals::ForgetToldStorageFailures();
    QWidget window;
    a.ImportState = App::ImportThreadState::Paused;
    Globals::ShowDatabaseError(&window, {SQLITE_CONSTRAINT, "UNIQUE constraint failed"});
    Globals::ShowDatabaseError(&window, {SQLITE_FULL, "database or disk is full"});
    a.ImportState = App::ImportThreadState::NotRunning;
    EXPECT_EQ(dialogsSeam.texts(),
              (QStringList{"Database Error: UNIQUE constraint failed",
                           QDir::toNativeSeparators(a.db->path()) + " can no longer be written: the disk is full"}));
}

TEST_F(ErrorReporter, AFullDiskIsToldOncePerCommandAndNotAsACascade)
{
    App& a = app();
    FullDisk disk;
    ASSERT_TRUE(disk.reopenDatabase());
    Globals::ForgetToldStorageFailures();
    const QString name = QDir::toNativeSeparators(a.db->path());
    const QString full = name + " can no longer be written: the disk is full";
    const auto insert = [&] {
        return a.dbExecute("INSERT INTO Providers (ProviderName, NoDelete) VALUES ('Full', 0)");
    };

    disk.fill(true);
    EXPECT_FALSE(insert());
    EXPECT_GT(disk.refusedWrites(), 0);
    EXPECT_FALSE(insert());
    Globals::myDatabaseException("GetSources", a.db->lastStorageFailure(), false);
    EXPECT_EQ(dialogsSeam.texts(), QStringList{full}) << "one plain message for the whole command";
    EXPECT_EQ(dialogsSeam.messages[0].buttons, QStringList({"Okay"}));
    // Another kind of refusal in the same command is news.
    Globals::myDatabaseException("App.GetData", {SQLITE_IOERR_READ, "disk I/O error"}, false);
    EXPECT_EQ(dialogsSeam.texts().last(),
              name + " could not be read: a disk input/output error (the drive may have failed or been taken away).");
    const qsizetype told = dialogsSeam.messages.size();

    // Input to a box the command opened, or while a command takes none, begins nothing.
    QWidget window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMessageBox box;
    QTest::mouseClick(&box, Qt::LeftButton);
    {
        const Yield::Busy command("Working");
        QTest::mouseClick(&window, Qt::LeftButton);
    }
    EXPECT_FALSE(insert());
    EXPECT_EQ(dialogsSeam.messages.size(), told);
    // The user's next click on a window is the next command: told again.
    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_FALSE(insert());
    EXPECT_EQ(dialogsSeam.texts().last(), full);
    EXPECT_EQ(dialogsSeam.messages.size(), told + 1);

    // While an import runs the refusals are lines of its log, as every database error is.
    QTest::keyClick(&window, Qt::Key_A);
    a.ImportState = App::ImportThreadState::Paused;
    EXPECT_FALSE(insert());
    a.ImportState = App::ImportThreadState::NotRunning;
    EXPECT_EQ(dialogsSeam.messages.size(), told + 1);
    EXPECT_EQ(tally("Database Error: database or disk is full"), 1);

    // An import stopped by the full disk says so in its own words; the reads and writes
    // after it that the same disk refuses add nothing.
    a.AddToLog("The disk is full: lines after 100 were not stored", "Failed", App::eLogFile::EndOfImport);
    EXPECT_EQ(dialogsSeam.texts().last(), QStringLiteral("The disk is full: lines after 100 were not stored"));
    const qsizetype afterImport = dialogsSeam.messages.size();
    Globals::myDatabaseException("GetSources", a.db->lastStorageFailure(), false);
    EXPECT_FALSE(insert());
    disk.fill(false);
    EXPECT_EQ(dialogsSeam.messages.size(), afterImport) << dialogsSeam.texts().join('|').toStdString();
    EXPECT_TRUE(insert());

    // A file made read-only refuses writes and reads with codes of their own: one reason,
    // told once.
    QTest::mouseClick(&window, Qt::LeftButton);
    const Immutable readOnly(a.db->path());
    if (!readOnly.ok())
        GTEST_SKIP() << "a file cannot be made read-only here";
    Globals::myDatabaseException("WriteImportList", {SQLITE_READONLY, "attempt to write a readonly database"}, false);
    Globals::myDatabaseException("GetSources", {SQLITE_IOERR_READ, "disk I/O error"}, false);
    EXPECT_EQ(dialogsSeam.texts().mid(afterImport), QStringList{name + " can no longer be written: it is read-only"});
}
