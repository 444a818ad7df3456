/*
 * Plays a user of the NewGedcomImport window, from the Load Gedcom button of the Ancestors page to
 * the closing of the window. The fixture's open queues a script and presses that button; the
 * window loads the first name in ui.files as it opens, and the script then acts on it. Files and
 * answers are therefore queued before the step that asks for them. The tests follow the people of
 * a GEDCOM file into the window's list and on into ProfileAhnentafel, and check messages, focus
 * and what a refusal or a failure leaves behind.
 */
#include "ui/UiTestSupport.h"

#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/ancestors/AncestorContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/DialogSeam.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "support/FileLocks.h"
#include "support/WatchedFifo.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/WindowPlacement.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableView>


namespace {

QString fixture(const char* name)
{
    return QStringLiteral(KINLOOM_FIXTURES "/trees/") + QLatin1String(name);
}

class GedcomWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase());
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Ana Müller'), (2, 'Other')"));
        // The page refuses to open the window without a current profile, so the tests that use
        // open depend on this.
        main->SetCurrentProfile(1);
    }

    // Opens the window from the Ancestors page; the script plays the user while it is open.
    void open(const std::function<void(NewGedcomImport&)>& script)
    {
        // Queued before the button is pressed, because the press does not return until the window
        // is done. A failed ASSERT in here ends the script alone; the test goes on after open.
        ui.modalScripts.push_back([script](QWidget* w) {
            auto* window = qobject_cast<NewGedcomImport*>(w);
            ASSERT_NE(window, nullptr);
            script(*window);
        });
        main->AncestorPage()->btnLoadGedcom_MouseUp();
    }

    // Gives one 'first column|second column' text per row in list order, so a comparison checks
    // the sorting as well as the names.
    static QStringList names(NewGedcomImport& w)
    {
        QStringList out;
        const auto* model = w.AncestorList()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, 0).data().toString() + QLatin1Char('|') + model->index(r, 1).data().toString();
        return out;
    }

    static void select(QTableView* list, int row)
    {
        // Rows widens the one cell to its whole row, and ClearAndSelect drops the earlier choice,
        // so exactly one row is selected afterwards.
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static void search(NewGedcomImport& w, const QString& text)
    {
        w.NameSearch()->setText(text);
        // The search hangs on the release of Return, so the release is sent without a press.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.NameSearch(), &release);
    }
};

} // namespace

TEST_F(GedcomWindow, LoadAncestorsMakesTheProfilePedigreeAndCloseSetsGroupNames)
{
    ui.files = {fixture("utf8.ged")};
    open([&](NewGedcomImport& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Import Gedcom Ancestors"));
        EXPECT_EQ(names(w), (QStringList{"Müller, Ana|b. 1980", "Müller, José|b. 1950", "Ñúñez, Zoë|b. 1952"}));
        EXPECT_EQ(w.Profile_Listbox()->model()->rowCount(), 2);
        EXPECT_EQ(w.Profile_Listbox()->parentWidget(), &w);
        // Nobody is marked right after a load: every name is drawn in the paternal colour.
        const auto* look = qobject_cast<ListRowDelegate*>(w.AncestorList()->itemDelegate());
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->TextColor(w.AncestorList()->model()->index(2, 0)), QColor(0x1A, 0x1A, 0x83));
        // Without both selections the button only disables itself.
        select(w.Profile_Listbox(), 0);
        // Only a profile is selected at this point. The press turns the button off, and the
        // selection in the other list turns it on again.
        w.btnSaveAncestors_MouseUp();
        EXPECT_FALSE(w.btnSaveAncestors()->isEnabled());
        select(w.AncestorList(), 0);
        EXPECT_TRUE(w.btnSaveAncestors()->isEnabled());

        ui.answers = {QStringLiteral("No")};
        w.btnSaveAncestors_MouseUp();
        // Answering No to the same-person question leaves pId at -1 and the pedigree table empty;
        // the window stays usable for the second try.
        EXPECT_EQ(w.pId, -1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel")), 0);

        ui.answers = {QStringLiteral("Yes")};
        w.btnSaveAncestors_MouseUp();
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Gedcom load complete"));
        EXPECT_TRUE(w.MadeAChange);
        EXPECT_TRUE(w.ContentsBlock()->isEnabled());
        EXPECT_TRUE(main->myPagePanel()->isEnabled());
        // The completion message is the last one, so the question that was answered with Yes is
        // the one before it.
        EXPECT_EQ(ui.messages.at(ui.messages.size() - 2).text,
                  QStringLiteral("Is Müller, Ana the same person as Ana Müller?"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel WHERE ProfileId = 1")), 3);
        // Ancestors holds the three people after the save and none after the close, while the rows
        // in ProfileAhnentafel stay.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ancestors")), 3);

        ui.answers = {QStringLiteral("Yes")};
        w.close();
    });
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Do you want to automatically set up KLN Group Names for Ancestors?"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ancestors")), 0);
    // GrpName has no coalesce here, and a NULL would drop its row from the text. So 2 and 3, whose
    // parents are not stored, must hold an empty string, while number 1 joins the surnames of 2
    // and 3 to Müller-Ñúñez.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq || ':' || StandardSurname || ':' || GrpName, ' ') FROM "
                                    "(SELECT * FROM ProfileAhnentafel ORDER BY Seq)")),
              QStringLiteral("1:Müller:Müller-Ñúñez 2:Müller: 3:Ñúñez:"));
    EXPECT_EQ(main->myPagePanel()->Value(), static_cast<int>(Main::AncestorsIndex));
    EXPECT_EQ(main->AncestorPage()->GedcomWindow, nullptr);
}

TEST_F(GedcomWindow, TheKeyboardComesBackAfterALoadASaveAndTheClose)
{
    // Qt gives the keyboard focus to a widget of the active window, so the main window has to be
    // shown and activated before the opener can hold it.
    showMain();
    openPage(main->myPagePanel(), Main::AncestorsIndex);
    activate(main.get());
    CustomButton* opener = main->AncestorPage()->btnLoadGedcom();
    opener->setFocus(Qt::TabFocusReason);
    // The window loads a file as it opens, and again from its own button.
    ui.files = {fixture("utf8.ged"), fixture("utf8.ged")};
    open([&](NewGedcomImport& w) {
        w.show();
        activate(&w);
        w.btnLoadGedcom()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.btnLoadGedcom(), Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), w.btnLoadGedcom()) << "after the load";

        select(w.Profile_Listbox(), 0);
        select(w.AncestorList(), 0);
        w.btnSaveAncestors()->setFocus(Qt::TabFocusReason);
        ui.answers = {QStringLiteral("Yes")};
        QTest::keyClick(w.btnSaveAncestors(), Qt::Key_Space);
        ASSERT_EQ(ui.messages.last().text, QStringLiteral("Gedcom load complete"));
        EXPECT_EQ(QApplication::focusWidget(), w.btnSaveAncestors()) << "after the save";
        // QApplication::focusWidget speaks for the active window. main->focusWidget names the
        // widget that gets the keyboard once main is active again, so it can be checked while the
        // import window is still open.
        EXPECT_EQ(main->focusWidget(), opener) << "the page under the window has its place back";
        ui.answers = {QStringLiteral("No")};
        w.close();
    });
    EXPECT_EQ(main->focusWidget(), opener);
}

TEST_F(GedcomWindow, RefusedAndCancelledFilesKeepTheEarlierList)
{
    // Used up in order: the first as the window opens, the others by the three presses below. The
    // empty name plays a cancelled file dialog.
    ui.files = {fixture("utf8.ged"), fixture("unknownset.ged"), QString(), fixture("utf8-invalid.ged")};
    open([&](NewGedcomImport& w) {
        ASSERT_EQ(w.AncestorList()->model()->rowCount(), 3);
        w.btnLoadGedcom_MouseUp();
        EXPECT_EQ(ui.messages.last().text,
                  QStringLiteral("KLN cannot read the character set EBCDIC of this GEDCOM file.  Save it again as UTF-8."));
        EXPECT_EQ(w.AncestorList()->model()->rowCount(), 3) << "the earlier working database stays";
        w.btnLoadGedcom_MouseUp();
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Import aborted"));
        // Cancelling differs from a refused file: the list is emptied. The three rows after the
        // next press must therefore come from the new file.
        EXPECT_EQ(w.AncestorList()->model()->rowCount(), 0);
        w.btnLoadGedcom_MouseUp();
        EXPECT_TRUE(ui.messages.last().text.contains(QStringLiteral("Windows-1252"))) << "the notes after the load";
        EXPECT_EQ(w.AncestorList()->model()->rowCount(), 3);

        // Small ñú finds Ñúñez in row 2, so the search ignores case beyond the ASCII letters too.
        search(w, QStringLiteral("ñú"));
        EXPECT_EQ(w.AncestorList()->selectionModel()->selectedRows().value(0).row(), 2);
        search(w, QStringLiteral("Xy"));
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Xy not found"));
        // The count is compared because the text could not tell: a second message with the same
        // words would leave the last text unchanged.
        const qsizetype shown = ui.messages.size();
        search(w, QString());
        EXPECT_EQ(ui.messages.size(), shown);
        w.close(); // no save: no group-name question
    });
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Xy not found"));
}

// For these files the opening alone does damage. A pipe can block its reader until a writer comes,
// /dev/zero has no end, and on POSIX systems closing any descriptor of the database file drops the
// locks that the process holds on it, which SQLite relies on. The refusal therefore has to come
// before the file is opened.
TEST_F(GedcomWindow, AFileThatIsNoRegularFileOrOneOfTheOpenDatabaseIsRefusedUnopened)
{
    app().SetInMemoryJournaling(true, true);
    const QString database = dataFile(QStringLiteral("Test.sqlite")), pipe = dataFile(QStringLiteral("Tree.ged"));
    const WatchedFifo fifo(pipe);
    ASSERT_TRUE(fifo.made());
    const struct
    {
        QString file, reason;
    } cases[] = {
        {pipe, QStringLiteral(" is not a file that can be imported: it is a named pipe.")},
        {QStringLiteral("/dev/zero"), QStringLiteral(" is not a file that can be imported: it is a device.")},
        {database + QStringLiteral("-shm"), QStringLiteral(" belongs to the database that is open.")},
        {database, QStringLiteral(" is the database that is open.")},
    };
    // The good file comes first and fills the list that the refusals must leave alone. The refused
    // ones follow in the order in which the loop below presses for them.
    ui.files = {fixture("utf8.ged")};
    for (const auto& c : cases)
        ui.files.push_back(c.file);
    open([&](NewGedcomImport& w) {
        ASSERT_EQ(w.AncestorList()->model()->rowCount(), 3);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            w.btnLoadGedcom_MouseUp();
            EXPECT_EQ(ui.messages.last().text, QDir::toNativeSeparators(c.file) + c.reason);
            EXPECT_EQ(w.AncestorList()->model()->rowCount(), 3) << "the earlier working database stays";
        }
        w.close();
    });
    // Asked after the window has closed, so an opening at any moment of its life would show.
    EXPECT_FALSE(fifo.wasOpened());
    FileLocks::expectDatabaseLocked(database, "the refused files");
}

TEST_F(GedcomWindow, NoProfileOrARunningImportOpensNothing)
{
    // No file and no script is queued, so the press has to end at the message: no window, and the
    // button reads Load Gedcom.
    main->CurrentProfile.reset();
    main->AncestorPage()->btnLoadGedcom_MouseUp();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Add Profile before loading gedcom")});
    EXPECT_TRUE(ui.modalWindows.isEmpty());
    EXPECT_EQ(main->AncestorPage()->btnLoadGedcom()->Caption, QStringLiteral("Load Gedcom"));
}

TEST_F(GedcomWindow, AFailedSaveIsReportedAndTheWindowComesBack)
{
    // The trigger lets the save start and then fail at its first pedigree row. Its text must turn
    // up in the message unchanged, behind the window's title.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ProfileAhnentafel "
                        "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    ui.files = {fixture("gedcom7.ged")};
    open([&](NewGedcomImport& w) {
        select(w.Profile_Listbox(), 0);
        select(w.AncestorList(), 1);
        ui.answers = {QStringLiteral("Yes")};
        w.btnSaveAncestors_MouseUp();
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Import Gedcom Ancestors Database Error: disk is full"));
        // With MadeAChange still false the close has no group-name question to ask, so no answer
        // is queued for it.
        EXPECT_FALSE(w.MadeAChange);
        EXPECT_TRUE(w.ContentsBlock()->isEnabled());
        EXPECT_TRUE(main->myPagePanel()->isEnabled());
        // The save counts as a whole: when the pedigree fails, neither rows in Ancestors nor a
        // GedcomId on a profile may remain.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ancestors")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE GedcomId IS NOT NULL AND GedcomId > 0")), 0);
        w.close();
    });
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("Gedcom load complete")));
}

TEST_F(GedcomWindow, AFoundPersonIsScrolledFullyIntoView)
{
    // Enough people that most of the list lies below its viewport.
    QString ged = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n");
    // arg fills %1 first, then both %2, then %3: for i = 7 the record is I7, Person 07
    // /Surname07/, born 1807. Two digits keep the names in number order and stop a search for
    // Surname1 from also matching Surname10.
    for (int i = 1; i <= 80; ++i)
        ged += QStringLiteral("0 @I%1@ INDI\n1 NAME Person %2 /Surname%2/\n1 BIRT\n2 DATE %3\n")
                   .arg(i)
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(1800 + i);
    ged += QStringLiteral("0 TRLR\n");
    const QString file = home() + QStringLiteral("/many.ged");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ged.toUtf8());
    // Closing writes out what QFile still buffers; the window reads the file by its name.
    out.close();
    ui.files = {file};
    // The window opens at the main window's scale, its list shorter than its design.
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    main->ResizeMyControls1()->ratio = 0.79f;
    open([&](NewGedcomImport& w) {
        QTableView* list = w.AncestorList();
        ASSERT_EQ(list->model()->rowCount(), 80);
        w.show();
        QApplication::processEvents();
        // The order runs down to the last row and back up to the first, so the list has to scroll
        // both ways and reach both ends.
        for (const char* wanted : {"Surname61", "Surname80", "Surname30", "Surname01"}) {
            search(w, QLatin1String(wanted));
            // Layout and scrolling may wait for the event loop, and the positions measured below
            // need them finished.
            QApplication::processEvents();
            const int row = list->currentIndex().row();
            ASSERT_GE(row, 0) << wanted;
            EXPECT_TRUE(list->model()->index(row, 0).data().toString().startsWith(QLatin1String(wanted))) << wanted;
            // visualRect is given in viewport coordinates, so a row cut off at the upper or lower
            // edge fails the test just like one out of sight.
            const QRect shown = list->visualRect(list->model()->index(row, 0));
            EXPECT_TRUE(list->viewport()->rect().contains(shown))
                << wanted << ": row at " << shown.y() << " height " << shown.height() << ", viewport "
                << list->viewport()->height();
            EXPECT_EQ(shown.left(), 0) << wanted << ": the name's start shows";
        }
        ui.answers = {QStringLiteral("No")};
        w.close();
    });
}

// A person among their own ancestors: the save stores the pedigree without the loop and its
// message names the person.
TEST_F(GedcomWindow, ALoopedPedigreeIsSavedAndTheRepeatNamed)
{
    ui.files = {fixture("looped.ged")};
    open([&](NewGedcomImport& w) {
        ASSERT_EQ(names(w).value(0), QStringLiteral("Lima, Abel|"));
        select(w.Profile_Listbox(), 0);
        select(w.AncestorList(), 0);
        ui.answers = {QStringLiteral("Yes")};
        w.btnSaveAncestors_MouseUp();
        EXPECT_EQ(ui.messages.last().text, QStringLiteral("Gedcom load complete"));
        EXPECT_EQ(ui.messages.last().informative,
                  QStringLiteral("Abel Lima is among their own ancestors; the pedigree was stored without the repeat."));
        // Numbers 2 and 3 are the parents of 1. The mother of 2 is stored as 5 although place 4
        // beside her stays empty, so leaving out one parent does not cost the other.
        EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Seq, ',') FROM (SELECT Seq FROM ProfileAhnentafel "
                                        "WHERE ProfileId = 1 ORDER BY Seq)")),
                  QStringLiteral("1,2,3,5"));
        ui.answers = {QStringLiteral("No")};
        w.close();
    });
}

// A file looped throughout: 2,000 women, each her own mother, along the root's father
// line. The note names the first thirty and counts the rest, and fits the screen.
TEST_F(GedcomWindow, ManyOwnAncestorsAreNamedByTheFirstFewAndCounted)
{
    constexpr int n = 2000;
    QString text = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Root /Alpha/\n1 SEX M\n");
    // Men take the ids I1 to I2000 and women I2001 to I4000, so woman Wi has the id n + i: W1 is
    // I2001.
    for (int i = 2; i <= n; ++i)
        text += QStringLiteral("0 @I%1@ INDI\n1 NAME M%1 /Line/\n1 SEX M\n").arg(i);
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("0 @I%1@ INDI\n1 NAME W%2 /Own/\n1 SEX F\n").arg(n + i).arg(i);
    // Family Fi makes man i + 1 and Wi the parents of man i: F1 gives Root the father M2 and the
    // mother W1. The last man has no father, which ends the line. Family Gi has Wi as wife and as
    // child, and that is her loop.
    for (int i = 1; i <= n; ++i) {
        text += QStringLiteral("0 @F%1@ FAM\n").arg(i);
        if (i < n)
            text += QStringLiteral("1 HUSB @I%1@\n").arg(i + 1);
        text += QStringLiteral("1 WIFE @I%1@\n1 CHIL @I%2@\n").arg(n + i).arg(i);
        text += QStringLiteral("0 @G%1@ FAM\n1 WIFE @I%2@\n1 CHIL @I%2@\n").arg(i).arg(n + i);
    }
    text += QStringLiteral("0 TRLR\n");
    const QString path = home() + QStringLiteral("/own.ged");
    writeFile(path, text.toUtf8());
    ui.files = {path};
    open([&](NewGedcomImport& w) {
        ASSERT_EQ(names(w).value(0), QStringLiteral("Alpha, Root|"));
        select(w.Profile_Listbox(), 0);
        select(w.AncestorList(), 0);
        ui.answers = {QStringLiteral("Yes")};
        w.btnSaveAncestors_MouseUp();
        ui.answers = {QStringLiteral("No")};
        w.close();
    });
    // Closing asks one more question after the save, so the note is not the last message and is
    // found by its text. If it never came, note stays empty and the checks below fail.
    MessageRequest note;
    for (const MessageRequest& m : std::as_const(ui.messages))
        if (m.text == QLatin1String("Gedcom load complete"))
            note = m;
    // The sentence once, then the names.
    EXPECT_TRUE(note.informative.startsWith(QStringLiteral(
        "These persons are among their own ancestors; the pedigree was stored without the repeats: W1 Own, W2 Own, ")))
        << note.informative.toStdString();
    // A single 'ancestors' shows that the sentence is not repeated for each name.
    EXPECT_EQ(note.informative.count(QStringLiteral("ancestors")), 1);
    // W31 is the first woman left out. The rest is 2,000 - 30 = 1,970, so the count takes in the
    // whole father line and not just its first generations.
    EXPECT_FALSE(note.informative.contains(QStringLiteral("W31 Own")));
    EXPECT_TRUE(note.informative.endsWith(QStringLiteral(", W30 Own \u2026 and 1,970 more.")))
        << note.informative.right(120).toStdString();

    // The box whole on a 600 pixels high screen, its Okay on it, nothing of the note cut.
    const QRect room(0, 0, 1024, 600);
    // Set before the box is built, so that the box is fitted to this area and not to the screen
    // the test happens to run on.
    WindowPlacement::SetAvailableAreaHook([room](const QWidget*) { return room; });
    const std::unique_ptr<QMessageBox> box = makeMessageBox(note);
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(room.contains(box->frameGeometry())) << box->width() << "x" << box->height();
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    // The button may sit in a widget inside the box, so its corner is mapped to the box's
    // coordinates before the two rectangles are compared.
    EXPECT_TRUE(box->rect().contains(QRect(buttons.first()->mapTo(box.get(), QPoint()), buttons.first()->size())));
    // Compared whole, because a box that fitted by dropping names would pass the geometry checks.
    EXPECT_EQ(box->informativeText(), note.informative);
}
