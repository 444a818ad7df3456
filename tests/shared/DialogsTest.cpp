#include "records/RecordFixture.h"

#include "shared/Globals.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <thread>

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
