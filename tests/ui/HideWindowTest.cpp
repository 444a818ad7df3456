// With the option HideWindow on, every window, box and file dialog takes the main window off
// the screen while it is up, however deeply they nest, and always brings it back; none of
// them ends the program.

#include "ui/UiTestSupport.h"

#include "import/templates/widgets/CopyPaste.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "import/templates/widgets/EditTemplate.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/ancestors/UpdateSurnames.h"
#include "pages/analysis/AdvanceSearch.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/NotesReplace.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ResearchProfile.h"
#include "pages/relative/NewRelativeAdd.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentDetails.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

QString gedcom()
{
    return QStringLiteral(KINLOOM_FIXTURES "/trees/utf8.ged");
}

// Swallows and counts the quit that Qt posts to the application when it decides on its own
// that the program is over (it does so only inside the application's own event loop).
class QuitCatcher : public QObject
{
public:
    int quits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++quits;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Answers boxes and file dialogs from the script, but shows the program's windows for real,
// each in its own modal loop, with the window's script played once it is up; a window the
// script leaves open is closed as the user would. At every box, file dialog, colour dialog
// and window it notes what a user would see wrong: the main window still on the screen, a
// box that is not over the window on top, or a box over a hidden window.
class ScreenDialogs : public UiDialogs
{
public:
    Main* main = nullptr;
    bool mainOff = true; // HideWindow on: the main window is off the screen meanwhile
    QStringList faults;

    int message(const MessageRequest& r) override
    {
        check(QStringLiteral("box \"%1\"").arg(r.text), r.parent);
        return UiDialogs::message(r);
    }

    QString file(const FileRequest& r) override
    {
        check(QStringLiteral("file dialog \"%1\"").arg(r.title), r.parent);
        return UiDialogs::file(r);
    }

    QString chooseColor(const QString& initial, const QString& title, QWidget* parent) override
    {
        check(QStringLiteral("colour dialog"), parent);
        return UiDialogs::chooseColor(initial, title, parent);
    }

    void showModal(QWidget* window) override
    {
        modalWindows << window;
        checkMain(QStringLiteral("window ") + window->metaObject()->className());
        std::function<void(QWidget*)> script;
        if (!modalScripts.empty()) {
            script = modalScripts.front();
            modalScripts.pop_front();
        }
        playWhenUp(window, script);
        DialogSeam::showModal(window);
    }

private:
    // A window's opening may let events through before it is on the screen (it yields while
    // it fills itself); the user's turn comes once it is the modal window on top.
    static void playWhenUp(QPointer<QWidget> window, std::function<void(QWidget*)> script, int tries = 200)
    {
        QTimer::singleShot(0, window, [window, script, tries] {
            if (!window)
                return;
            if (QApplication::activeModalWidget() != window && tries > 0)
                return playWhenUp(window, script, tries - 1);
            if (script)
                script(window);
            if (window && window->isVisible())
                window->close();
        });
    }

    void checkMain(const QString& what)
    {
        if (main->isVisible() == mainOff)
            faults << what + (mainOff ? QStringLiteral(": the main window is on the screen")
                                      : QStringLiteral(": the main window is off the screen"));
    }

    void check(const QString& what, QWidget* owner)
    {
        checkMain(what);
        QWidget* top = QApplication::activeModalWidget();
        if (top && owner != top)
            faults << what + QStringLiteral(": not over the window on top, ") + top->metaObject()->className();
        if (owner && !owner->isVisible())
            faults << what + QStringLiteral(": over a hidden window");
    }
};

class HideWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        screen.main = main.get();
        setDialogSeam(&screen);
        ASSERT_TRUE(app().Options->HideWindow) << "on by default";
        ASSERT_TRUE(openDatabase());
        app().SaveSources();
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Ana Lopez', "
                            "'A', 1), (2, 'Rui Costa', 'R', 2)"));
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (10, 'Ann Smith', 5)"));
        exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('garcia-diaz', '#112233')"));
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, GrpName) VALUES (1, 3, "
                            "'Garcia, Maria', 'garcia-diaz')"));
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                            "Side, Paternal_Ancestor, Maternal_Ancestor, isConfirmed, IsStatic, ColorMe, Description) "
                            "VALUES (1, 'garcia-diaz', 3, 0, 2, 30, 40, 'M', '', '', 1, 1, '#112233', '')"));
        permanentSegment = count(QStringLiteral("SELECT max(Id) FROM Segments"));
        main->LoadProfileNames();
        main->SetProfile(1);
        ASSERT_TRUE(main->CurrentProfile);
        main->SegmentPage()->LoadSegmentMap();
        showMain();
        ASSERT_TRUE(main->isVisible());
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().SegmentWindow = nullptr;
        app().EditTemplateWindow = nullptr;
        app().DocumentAncestorWindow = nullptr;
        setDialogSeam(&ui);
        MainWindowTest::TearDown();
    }

    // Runs the steps inside the application's own event loop, where Qt's rule of quitting
    // once the last window has closed is live; returns how often the application was asked
    // to quit meanwhile, by Qt or by the program itself.
    int quitsDuring(const std::function<void()>& steps)
    {
        QuitCatcher catcher;
        qApp->installEventFilter(&catcher);
        QTimer::singleShot(0, qApp, [&] {
            steps();
            // Qt posts its quit when the last window has closed and drops it again when a
            // window is shown before the loop gets to it; one left now would end the program.
            QCoreApplication::sendPostedEvents(qApp, QEvent::Quit);
            // Leaving the loop here is no end of the program: the main window, which shuts
            // down on aboutToQuit, must not hear of it.
            qApp->blockSignals(true);
            QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
        qApp->blockSignals(false);
        qApp->removeEventFilter(&catcher);
        return catcher.quits + (app().quitRequested() ? 1 : 0);
    }

    // Plays the script on the next window shown modally, once it is up.
    template <class W>
    void onWindow(const std::function<void(W&)>& script)
    {
        screen.modalScripts.push_back([script](QWidget* w) {
            auto* window = qobject_cast<W*>(w);
            ASSERT_NE(window, nullptr) << "another window: " << w->metaObject()->className();
            script(*window);
        });
    }

    void selectAncestor()
    {
        AncestorContainer* page = main->AncestorPage();
        page->LoadAncestors();
        for (int r = 0; r < page->AncestorRows()->rowCount(); ++r)
            if (page->AncestorRows()->cell(r, AncestorContainer::ColSeq) == QLatin1String("3"))
                page->AncestorList()->selectRow(r);
        ASSERT_FALSE(page->AncestorList()->selectionModel()->selectedRows().isEmpty());
    }

    MapSegmentPtr permanent() const
    {
        for (const MapSegmentPtr& s : main->SegmentPage()->MapSegments)
            if (s->Id == permanentSegment)
                return s;
        return nullptr;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    static void type(QTextEdit* edit, const QString& text)
    {
        QTextCursor c = edit->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(text);
        edit->setTextCursor(c);
    }
    static void select(QTableView* list, int row)
    {
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QString writeText(const char* name, const QByteArray& content)
    {
        const QString path = home() + QLatin1Char('/') + QLatin1String(name);
        writeFile(path, content);
        return path;
    }

    // Everything after a run: the main window is back on the screen with no hide left open,
    // nothing asked for the program's end, and every scripted answer was used.
    void expectBackOnTheMainWindow(int quits, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->hideDepth(), 0);
        EXPECT_EQ(quits, 0) << "the application was asked to quit";
        EXPECT_EQ(screen.faults, QStringList());
        EXPECT_TRUE(screen.answers.empty());
        EXPECT_TRUE(screen.files.empty());
        EXPECT_TRUE(screen.colours.empty());
        EXPECT_TRUE(screen.modalScripts.empty());
    }

    ScreenDialogs screen;
    qint64 permanentSegment = -1;
};

TEST_F(HideWindowTest, HidesNestAndOnlyTheOutermostShowBringsTheWindowBack)
{
    main->hideWindow();
    main->hideWindow();
    main->hideWindow();
    EXPECT_FALSE(main->isVisible());
    main->showWindow();
    main->showWindow();
    EXPECT_FALSE(main->isVisible()) << "shown while an outer box is still up";
    main->showWindow();
    EXPECT_TRUE(main->isVisible());
    // A show without its hide changes nothing, and the next pair nests from the start again.
    main->showWindow();
    main->hideWindow();
    EXPECT_FALSE(main->isVisible());
    main->showWindow();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

// Each opener with the dialogs answering as a user would: the main window is hidden while
// its window and everything opened from inside it is up, and back afterwards.
TEST_F(HideWindowTest, EveryOpenerComesBackToTheMainWindow)
{
    const QString badTemplate = writeText("bad.txt", "not a template");
    struct Row
    {
        const char* opener;
        std::function<void()> run;
        QStringList texts; // the boxes shown, in order
    };
    const std::vector<Row> rows = {
        {"template editor, Import cancelled",
         [&] {
             screen.files = {QString()};
             onWindow<EditTemplate>([](EditTemplate& w) { w.btnImportTemplate_MouseUp(0, 0); });
             main->OptionsPage()->DataTemplates()->ContextualMenuAction(QStringLiteral("Add New Template"));
         },
         {}},
        {"template editor, Import refused",
         [&] {
             screen.files = {badTemplate};
             onWindow<EditTemplate>([](EditTemplate& w) { w.btnImportTemplate_MouseUp(0, 0); });
             main->OptionsPage()->DataTemplates()->ContextualMenuAction(QStringLiteral("Add New Template"));
         },
         {QStringLiteral("Invalid template file")}},
        {"template editor, Export",
         [&] {
             screen.files = {QString()};
             onWindow<EditTemplate>([](EditTemplate& w) { w.btnExportTemplate_MouseUp(0, 0); });
             main->OptionsPage()->DataTemplates()->ContextualMenuAction(QStringLiteral("Add New Template"));
         },
         {}},
        {"template editor, Test",
         [&] {
             onWindow<EditTemplate>([](EditTemplate& w) { w.btnTest_MouseUp(0, 0); });
             main->OptionsPage()->DataTemplates()->ContextualMenuAction(QStringLiteral("Add New Template"));
         },
         {QStringLiteral("Test line is empty")}},
        {"paste window",
         [&] {
             onWindow<CopyPaste>([](CopyPaste& w) { w.btnCancel_MouseUp(0, 0); });
             CopyPaste::Run();
         },
         {}},
        {"GEDCOM window, its own reload",
         [&] {
             screen.files = {gedcom(), QString()};
             onWindow<NewGedcomImport>([](NewGedcomImport& w) { w.btnLoadGedcom_MouseUp(); });
             main->AncestorPage()->btnLoadGedcom_MouseUp();
         },
         {QStringLiteral("Import aborted")}},
        {"Ahnentafel paste",
         [&] {
             main->myPagePanel()->SetValue(Main::AncestorsIndex);
             screen.answers = {QStringLiteral("Yes"), QStringLiteral("Yes")};
             onWindow<ImportAhnentafel>([](ImportAhnentafel& w) { w.btnImport_MouseUp(); });
             main->AncestorPage()->AncestorList_ContextualMenuAction(QStringLiteral("Import Pedigree Thief Ahnentafel"));
         },
         {QStringLiteral("Do you want to import an ahnentafel for Ana Lopez?"), QStringLiteral("Is profile person Male?"),
          QStringLiteral("No numbered lines found in the pasted data.")}},
        {"research profile", [&] { ResearchProfile::Run(2); }, {}},
        {"import summary", [&] { main->showImportSummary(QStringLiteral("FTDNA: Segments"), false); }, {}},
        {"Segment Details, Save refused",
         [&] {
             onWindow<SegmentDetails>([](SegmentDetails& w) { w.btnSave_MouseUp(0, 0); });
             main->SegmentPage()->OpenSegmentWindow(true, nullptr);
         },
         {QStringLiteral("Select either Maternal or Paternal")}},
        {"Segment Details, colour",
         [&] {
             screen.colours = {QStringLiteral("#0A0B0C")};
             onWindow<SegmentDetails>([](SegmentDetails& w) { w.SegmentColor_MouseUp(0, 0); });
             main->SegmentPage()->OpenSegmentWindow(false, permanent());
         },
         {}},
        {"Segment Details, Delete",
         [&] {
             onWindow<SegmentDetails>([](SegmentDetails& w) { w.btnDelete_MouseUp(0, 0); });
             main->SegmentPage()->OpenSegmentWindow(false, permanent());
         },
         {QStringLiteral("Segment deleted but may be replaced with a temporary one.")}},
        {"Advanced Search", [&] { main->DetailedList()->btnAdvancedSearch_MouseUp(); }, {}},
        {"alternate spellings",
         [&] {
             onWindow<UpdateSurnames>([](UpdateSurnames& w) {
                 for (int i = 0; i < 2; ++i) {
                     w.NewSurname()->setText(QStringLiteral("Garcia"));
                     w.btnAdd_MouseUp();
                 }
             });
             main->AncestorPage()->btnUpdateSurnames_MouseUp();
         },
         {QStringLiteral("Garcia surname already listed")}},
        {"pedigree chart",
         [&] {
             selectAncestor();
             main->AncestorPage()->AncestorList_ContextualMenuAction(QStringLiteral("Pedigree Chart"));
         },
         {}},
        {"confirmation window",
         [&] {
             selectAncestor();
             main->AncestorPage()->AncestorList_ContextualMenuAction(QStringLiteral("Parental Confirmation"));
             auto* report = qobject_cast<ConfirmAncestors*>(app().ConfirmAncestorsWindow.data());
             ASSERT_NE(report, nullptr);
             type(report->Narrative(), QStringLiteral("x"));
             screen.answers = {QStringLiteral("No"), QStringLiteral("Yes")};
             report->btnCancel_MouseUp();
             report->btnCancel_MouseUp();
         },
         {QStringLiteral("Narrative has changed.  Do you want to close without saving?"),
          QStringLiteral("Narrative has changed.  Do you want to close without saving?")}},
        {"working-document window",
         [&] {
             selectAncestor();
             main->AncestorPage()->AncestorList_DoubleClick();
             auto* document = qobject_cast<DocumentAncestor*>(app().DocumentAncestorWindow.data());
             ASSERT_NE(document, nullptr);
             type(document->Narrative(), QStringLiteral("x"));
             screen.answers = {QStringLiteral("Yes")};
             document->btnCancel_MouseUp();
         },
         {QStringLiteral("Working Document has changed.  Do you want to close without saving?")}},
        {"ICW entry",
         [&] {
             onWindow<NewRelativeAdd>([](NewRelativeAdd& w) { w.btnSave_MouseUp(); });
             main->RelativePage()->btnAdd_MouseUp();
         },
         {QStringLiteral("Select Source")}},
        {"notes replacement",
         [&] {
             onWindow<NotesReplace>([](NotesReplace& w) {
                 w.OldValue()->setText(QStringLiteral("nowhere"));
                 w.btnGo_Action();
             });
             main->OptionsPage()->DatabaseCleanupPage()->RunRoutine(13); // "Replace Values in MRCA and Research Notes"
         },
         {QStringLiteral("0 note values found and replaced")}},
        {"a page's file dialog (CSV export)",
         [&] {
             main->SegmentPage()->LoadSegmentMap();
             QAction exportCsv;
             exportCsv.setData(QStringLiteral("Export Displayed Data to .csv file"));
             screen.files = {QString()};
             main->SegmentPage()->SegmentList_ContextualMenuAction(&exportCsv);
         },
         {}},
    };
    for (const Row& row : rows) {
        screen.messages.clear();
        screen.faults.clear();
        const int quits = quitsDuring(row.run);
        expectBackOnTheMainWindow(quits, QLatin1String(row.opener));
        EXPECT_EQ(screen.texts(), row.texts) << row.opener;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With the option off the main window stays on the screen throughout, nested or not, and a
// box from inside a window still sits over that window.
TEST_F(HideWindowTest, WithTheOptionOffTheMainWindowIsNeverHidden)
{
    app().Options->HideWindow = false;
    screen.mainOff = false;
    screen.files = {gedcom(), QString()};
    onWindow<NewGedcomImport>([](NewGedcomImport& w) { w.btnLoadGedcom_MouseUp(); });
    int quits = quitsDuring([&] { main->AncestorPage()->btnLoadGedcom_MouseUp(); });
    expectBackOnTheMainWindow(quits, QStringLiteral("GEDCOM reload"));
    EXPECT_EQ(screen.texts(), QStringList{QStringLiteral("Import aborted")});

    onWindow<SegmentDetails>([](SegmentDetails& w) { w.btnDelete_MouseUp(0, 0); });
    quits = quitsDuring([&] { main->SegmentPage()->OpenSegmentWindow(false, permanent()); });
    expectBackOnTheMainWindow(quits, QStringLiteral("segment delete"));
}

// The three roads on which the program used to vanish, as the user walks them.
TEST_F(HideWindowTest, TheTemplateImportTheGedcomReloadAndTheSegmentDeleteEndOnTheMainWindow)
{
    // Options page, template list, "Add New Template", "Import" (cancelled, refused,
    // successful), "Close".
    const QString bad = writeText("bad.txt", "not a template");
    for (const QString& file : {QString(), bad}) {
        screen.files = {file};
        onWindow<EditTemplate>([](EditTemplate& w) {
            click(w.btnImportTemplate());
            if (w.isVisible())
                click(w.btnClose());
        });
        const int quits = quitsDuring(
            [&] { main->OptionsPage()->DataTemplates()->ContextualMenuAction(QStringLiteral("Add New Template")); });
        expectBackOnTheMainWindow(quits, file.isEmpty() ? QStringLiteral("import cancelled") : QStringLiteral("refused"));
    }
    EXPECT_EQ(screen.texts(), QStringList{QStringLiteral("Invalid template file")});

    // Ancestors page "Load Gedcom", the window's own "Load Gedcom", a save, "Close": the
    // group-names question comes.
    screen.messages.clear();
    screen.files = {gedcom(), gedcom()};
    screen.answers = {QStringLiteral("Yes"), QStringLiteral("No")};
    onWindow<NewGedcomImport>([](NewGedcomImport& w) {
        click(w.btnLoadGedcom());
        select(w.Profile_Listbox(), 0);
        select(w.AncestorList(), 0);
        click(w.btnSaveAncestors());
        click(w.btnOkay());
    });
    int quits = quitsDuring([&] { click(main->AncestorPage()->btnLoadGedcom()); });
    expectBackOnTheMainWindow(quits, QStringLiteral("GEDCOM reload"));
    ASSERT_FALSE(screen.messages.isEmpty());
    EXPECT_EQ(screen.messages.last().title, QStringLiteral("Set up Group Names"));

    // Segments page, "Edit Map Segment" on a permanent row, "Delete", "Okay".
    screen.messages.clear();
    onWindow<SegmentDetails>([](SegmentDetails& w) { click(w.btnDelete()); });
    quits = quitsDuring([&] { main->SegmentPage()->OpenSegmentWindow(false, permanent()); });
    expectBackOnTheMainWindow(quits, QStringLiteral("segment delete"));
    EXPECT_EQ(screen.texts(), QStringList{QStringLiteral("Segment deleted but may be replaced with a temporary one.")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE Id = ?"), {permanentSegment}), 0);
}

} // namespace

// After a dialog or window the user opened has closed, the keyboard is back on the control
// that opened it; a click on a page tab leaves it on that tab.
TEST_F(HideWindowTest, TheFocusComesBackToTheControlThatOpenedTheWindow)
{
    activate(main.get());
    struct Row
    {
        const char* opener;
        int page;
        std::function<QWidget*()> control;
        std::function<void(QWidget*)> run;
    };
    const std::vector<Row> rows = {
        {"Export CSV Files, Escape", Main::OptionsIndex, [&]() -> QWidget* { return main->OptionsPage()->btnExportMatches(); },
         [&](QWidget* button) {
             screen.files = {QString()};
             QTest::keyClick(button, Qt::Key_Space);
         }},
        {"GEDCOM window, Close", Main::AncestorsIndex,
         [&]() -> QWidget* { return main->AncestorPage()->btnLoadGedcom(); },
         [&](QWidget* button) {
             screen.files = {gedcom()};
             onWindow<NewGedcomImport>([](NewGedcomImport& w) {
                 auto* close = w.findChild<CustomButton*>(QStringLiteral("btnOkay"));
                 ASSERT_NE(close, nullptr);
                 QTest::keyClick(close, Qt::Key_Space);
             });
             QTest::keyClick(button, Qt::Key_Space);
         }},
        {"Restore, cancelled", Main::AncestorsIndex, [&]() -> QWidget* { return main->AncestorPage()->AncestorList(); },
         [&](QWidget*) {
             screen.files = {QString()};
             main->_RestoreDatabase_Action();
         }},
        {"a page tab's click", Main::OptionsIndex, [&]() -> QWidget* { return main->btnAncestors(); },
         [&](QWidget* tab) {
             main->OptionsPage()->btnExportMatches()->setFocus(Qt::TabFocusReason);
             QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(5, 5));
         }},
    };
    for (const Row& row : rows) {
        main->myPagePanel()->SetValue(row.page);
        QApplication::processEvents();
        QWidget* control = row.control();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control) << row.opener;
        const int quits = quitsDuring([&] { row.run(control); });
        QApplication::processEvents();
        expectBackOnTheMainWindow(quits, QLatin1String(row.opener));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, control) << row.opener << ": " << (focus ? pathOf(focus).toStdString() : std::string("nothing"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
