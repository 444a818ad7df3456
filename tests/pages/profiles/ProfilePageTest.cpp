/*
 * Drives the Profiles page through its handlers, simulated keys and context menus, and checks the
 * outcome in the widgets, in the stored rows and in the window's profile selector. The fixture
 * opens a database before each test, and its helpers read lists, pick rows by name and unpack
 * menus. Dialogs are scripted: a test queues replies in ui.answers or ui.files before the action
 * that asks, then reads what was shown from ui.messages. ProfileDeleteTest extends the fixture
 * with two profiles that own rows in a list of tables, so that a deletion can be checked table by
 * table.
 */
#include "../../ui/UiTestSupport.h"

#include "app/RowSet.h"
#include "shared/Globals.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/profiles/ResearchProfile.h"
#include "ui/CustomControls.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

class ProfilePageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test of this fixture
        // runs without its database.
        ASSERT_TRUE(openDatabase(QStringLiteral("Profiles.sqlite")));
    }

    ProfileContainer* page() const { return main->ProfilePage(); }

    // Two profiles with stored comments, the window on the Profiles page with the second one's form.
    ProfileContainer* onBenOfTwo()
    {
        // The fixed order values put Ann on row 0 and Ben on row 1. Callers depend on it: Up from
        // Ben reaches Ann, and onRow(list, 1) is Ben.
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Comments, Profile_Order) VALUES "
                            "(1, 'Ann', 'A', 'stored A', 1), (2, 'Ben', 'B', 'stored B', 2)"));
        // The rows were written by plain SQL, so the selector has to be filled from them before
        // SetProfile can name one by its Id.
        main->LoadProfileNames();
        showMain();
        activate(main.get());
        main->myPagePanel()->SetValue(Main::ProfilesIndex);
        // The window's current profile and the selected row of the page's list are separate
        // states. Both are set to Ben so that selector, list and form agree when the test starts.
        main->SetProfile(2);
        select(QStringLiteral("Ben"));
        return page();
    }

    // Reads through the model rather than the view, so rows scrolled out of sight count too and
    // come in the listed order. An empty list gives an empty result.
    static QStringList column(const QTableView* list, int col)
    {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, col).data().toString();
        return out;
    }

    QStringList selector() const
    {
        QStringList out;
        for (int i = 0; i < main->myProfile()->count(); ++i)
            out << main->myProfile()->itemText(i);
        return out;
    }

    // Selecting goes through the view, so the page reacts as it does to a user's choice and may
    // ask about unsaved edits; the answer has to be queued before the call. Of several equal names
    // the first row is taken. The assertion returns from this helper only: an unknown name fails
    // the test, but the test body goes on.
    void select(const QString& name)
    {
        const QStringList names = column(page()->Profile_Listbox(), 0);
        ASSERT_TRUE(names.contains(name)) << name.toStdString();
        page()->Profile_Listbox()->selectRow(static_cast<int>(names.indexOf(name)));
    }

    // Types a new profile into the form and saves it.
    void newProfile(const QString& name, const QString& initials)
    {
        // Adding comes first because a save with a stored profile on the form updates that profile
        // instead of creating one.
        page()->btnAdd_MouseUp();
        page()->ProfileName()->setText(name);
        page()->Initials()->setText(initials);
        page()->btnSave_MouseUp();
    }

    // Names need not be unique; the descending order picks the profile stored last among equal
    // ones.
    qint64 idOf(const QString& name)
    {
        return scalar(QStringLiteral("SELECT Id FROM Profiles WHERE Name = ? Order By Id DESC"), {name}).toLongLong();
    }

    // Right-click on a row of a list: the row is selected first, as the user's click does.
    static QPoint onRow(QTableView* list, int row)
    {
        list->resize(list->size()); // the geometry the rows are placed in
        // visualRect answers in viewport coordinates, which is what the menu builders and a mouse
        // click on the viewport are given here. Nothing is selected by this call, so a test that
        // needs a selected row selects it itself.
        return list->visualRect(list->model()->index(row, 0)).center();
    }

    // The menu's commands in order, "-" for a separator; empty for no menu.
    static QStringList commands(QMenu* menu)
    {
        // Takes over the menu and deletes it once read, so pass a newly built one and do not keep
        // the pointer. No menu and a menu without entries give the same empty list.
        QStringList out;
        if (!menu)
            return out;
        // The data of an action carries the command string that the ContextualMenuAction handlers
        // are called with, so the strings listed here can be handed to them as they are.
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        delete menu;
        return out;
    }

    // Answers only for exactly one selected row. None and several both give -1, and
    // QStringList::value(-1) is an empty string, so a comparison with a profile name fails instead
    // of reading out of range.
    static int firstSelectedRow(const QTableView* list)
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    // Delivers the FocusIn event alone. The keyboard focus does not move and no window has to be
    // active, so a test sees just what the page does on the event.
    static void focus(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusIn);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(ProfilePageTest, AFreshPageWaitsForAProfileAndItsFieldsFollowTheirRules)
{
    ProfileContainer* p = page();
    EXPECT_EQ(p->Profile_Listbox()->model()->rowCount(), 0);
    EXPECT_EQ(p->Profile_Listbox()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Select Profile"));
    EXPECT_EQ(p->ImportListbox()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Added"));
    EXPECT_EQ(p->SourceList()->count(), 1);
    EXPECT_EQ(p->SourceList()->currentText(), QStringLiteral("Source"));
    EXPECT_EQ(p->Desc()->toPlainText(), QStringLiteral("Help text"));
    EXPECT_EQ(p->lblProfile()->text(), QStringLiteral("Edit Profile"));
    EXPECT_FALSE(p->ProfileGroupBox()->isEnabled());
    EXPECT_FALSE(p->ProfileName()->isEnabled()) << "nothing in the centre panel takes input";
    EXPECT_EQ(p->ProfileName()->accessibleName(), QStringLiteral("Profile Name"));
    EXPECT_EQ(p->Initials()->accessibleName(), QStringLiteral("Short Name"));

    p->btnAdd_MouseUp();
    // The letters are typed one by one and the sixth is refused: ABCDEF ends as ABCDE, so a short
    // name holds at most five characters. The form is opened first because a disabled widget
    // ignores keys.
    QTest::keyClicks(p->Initials(), QStringLiteral("ABCDEF"));
    EXPECT_EQ(p->Initials()->text(), QStringLiteral("ABCDE"));

    struct Case
    {
        QLineEdit* field;
        QWidget* button;
        QString text;
        bool enabled;
    };
    // The two buttons judge blanks differently: three spaces enable the profile's save button but
    // leave the key's disabled, while " k " enables it. Within a field each text differs from the
    // one before, so every setText in the table is a real change that the page can react to.
    const Case cases[] = {
        {p->ProfileName(), p->btnSave(), QStringLiteral("A"), true},
        {p->ProfileName(), p->btnSave(), QString(), false},
        {p->ProfileName(), p->btnSave(), QStringLiteral("   "), true},
        {p->ProfileKey(), p->btnSaveKey(), QStringLiteral("   "), false},
        {p->ProfileKey(), p->btnSaveKey(), QStringLiteral(" k "), true},
        {p->ProfileKey(), p->btnSaveKey(), QString(), false},
    };
    for (const Case& c : cases) {
        c.field->setText(c.text);
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.field->objectName().toStdString() << " '"
                                                    << c.text.toStdString() << "'";
    }

    focus(p->pComments());
    EXPECT_EQ(status(), QStringLiteral("Add any comments about this profile."));
    focus(p->Profile_Listbox());
    EXPECT_EQ(status(), QStringLiteral("Add any comments about this profile.")) << "the text stays";
    enter(p->ProfileKey());
    EXPECT_EQ(status(), QStringLiteral("Enter a Match Key for this source and profile"));
    // The key field has one hint for being entered and another for taking the focus. As the texts
    // differ, the second check cannot pass on what the first one left in the status line.
    focus(p->ProfileKey());
    EXPECT_EQ(status(), QStringLiteral("Enter the relative key for this source associated with this profile"));
}

TEST_F(ProfilePageTest, SavingCreatesTheProfileWithItsOwnRelativeAndUpdatesTheSelector)
{
    ProfileContainer* p = page();
    p->OnPageChange();
    p->btnAdd_MouseUp();
    EXPECT_EQ(p->lblProfile()->text(), QStringLiteral("Add Profile"));
    EXPECT_TRUE(p->ProfileName()->isEnabled());
    EXPECT_FALSE(p->SourceList()->isEnabled()) << "no key before the profile is stored";
    EXPECT_FALSE(p->ProfileKey()->isEnabled());

    // Each save stops at the first missing field. With both fields blank only the name is
    // reported; with the name given the short name is. Two saves therefore leave exactly two
    // messages and no row.
    p->btnSave_MouseUp();
    p->ProfileName()->setText(QStringLiteral("Ann Lee"));
    p->btnSave_MouseUp();
    EXPECT_EQ(ui.texts(), (QStringList{"Profile Name is blank", "Profile nickname is blank"}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 0);

    ui.messages.clear();
    p->Initials()->setText(QStringLiteral("AL"));
    // The apostrophe would end a string literal if the text were pasted into the SQL statement. It
    // has to come back unchanged from the stored row below.
    p->pComments()->setPlainText(QStringLiteral("mother's side"));
    p->btnSave_MouseUp();
    EXPECT_TRUE(ui.texts().isEmpty()) << "a new profile is saved without a message";
    const qint64 ann = idOf(QStringLiteral("Ann Lee"));
    EXPECT_EQ(p->ProfileId, ann);
    EXPECT_EQ(column(p->Profile_Listbox(), 0), QStringList{"Ann Lee"});
    EXPECT_EQ(p->lblProfile()->text(), QStringLiteral("Edit Profile"));
    EXPECT_TRUE(p->SourceList()->isEnabled());
    EXPECT_TRUE(p->ProfileKey()->isEnabled());
    EXPECT_EQ(selector(), QStringList{"Ann Lee"});
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, ann);
    // count is used here to read one integer column, not to count rows.
    const qint64 annRelative = count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = ?"), {ann});
    EXPECT_GT(annRelative, 0);
    // Storing a new profile also creates a row in Relatives under the profile's name. The link is
    // held twice, in the Profiles row and in the page's RelativeId, and the two have to agree,
    // since the page works on with its own copy.
    EXPECT_EQ(p->RelativeId, annRelative);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Relatives WHERE Id = ?"), {annRelative}),
              QStringLiteral("Ann Lee"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Comments FROM Profiles WHERE Id = ?"), {ann}),
              QStringLiteral("mother's side"));

    // A second save of the same form updates its row and keeps its relative.
    p->ProfileName()->setText(QStringLiteral("Ann Lee-Roe"));
    p->btnSave_MouseUp();
    EXPECT_EQ(ui.texts(), QStringList{"Profile updated"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = ?"), {ann}), annRelative);
    EXPECT_EQ(selector(), QStringList{"Ann Lee-Roe"});

    // Two profiles of one name, neither with a key, never share a relative.
    newProfile(QStringLiteral("Sam"), QStringLiteral("S1"));
    newProfile(QStringLiteral("Sam"), QStringLiteral("S2"));
    // DISTINCT folds a shared relative into one and the condition leaves out unset links, so 2 can
    // only mean two real and different relatives.
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT RelativeId) FROM Profiles WHERE Name = 'Sam' AND "
                                   "RelativeId > 0")),
              2);
    // Profiles with equal names stay separate entries in the selector; it does not merge them by
    // text.
    EXPECT_EQ(selector(), (QStringList{"Ann Lee-Roe", "Sam", "Sam"}));
}

// Leaving a profile with unsaved edits asks, as the Relative page does: Cancel stays with
// the text, No drops it, Yes saves it as the Save Profile button does.
TEST_F(ProfilePageTest, UnsavedEditsAreAskedAboutWhenTheFormIsLeft)
{
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Comments, Profile_Order) VALUES "
                        "(1, 'Alice', 'A', 'old', 1), (2, 'Bob', 'B', '', 2)"));
    main->LoadProfileNames();
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    ProfileContainer* p = page();
    const auto comments = [this] { return scalar(QStringLiteral("SELECT Comments FROM Profiles WHERE Id = 1")); };
    const QString question = QStringLiteral("Profile data changed.  Do you want save changes?");
    select(QStringLiteral("Alice"));
    ASSERT_EQ(p->pComments()->toPlainText(), QStringLiteral("old"));
    // Drops whatever loading Alice may have said, so that the single message counted below is the
    // question itself.
    ui.messages.clear();

    // Another tab: Cancel keeps the page, the profile and the text.
    p->pComments()->moveCursor(QTextCursor::End);
    QTest::keyClicks(p->pComments(), QStringLiteral(" typed"));
    ui.answers = {QStringLiteral("Cancel")};
    main->btnChrBrowser_MouseUp(0, 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.last().title, QStringLiteral("Profile Data Changed"));
    EXPECT_EQ(ui.messages.last().text, question);
    EXPECT_EQ(ui.messages.last().informative, QStringLiteral("If no, data may be lost."));
    EXPECT_EQ(ui.messages.last().buttons, (QStringList{"Yes", "No", "Cancel"}));
    EXPECT_EQ(main->myPagePanel()->Value(), Main::ProfilesIndex);
    EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("old typed"));
    EXPECT_EQ(p->ProfileId, 1);

    // Another profile: Cancel stays on Alice; Yes stores her text and shows Bob.
    ui.answers = {QStringLiteral("Cancel")};
    select(QStringLiteral("Bob"));
    EXPECT_EQ(p->ProfileId, 1);
    // The view has already moved its selection to Bob when the page asks, so after Cancel the page
    // must move it back to Alice. With nothing selected, value(0) is an invalid index whose row is
    // -1, which gives an empty name and fails the comparison.
    EXPECT_EQ(column(p->Profile_Listbox(), 0).value(p->Profile_Listbox()->selectionModel()->selectedRows().value(0).row()),
              QStringLiteral("Alice"));
    ui.answers = {QStringLiteral("Yes")};
    select(QStringLiteral("Bob"));
    EXPECT_EQ(comments(), QStringLiteral("old typed"));
    EXPECT_EQ(p->ProfileId, 2);
    EXPECT_EQ(p->ProfileName()->text(), QStringLiteral("Bob"));

    // No drops the edit, and nothing is asked a second time.
    select(QStringLiteral("Alice"));
    QTest::keyClicks(p->ProfileName(), QStringLiteral("x"));
    ui.answers = {QStringLiteral("No")};
    // Taken before the page is left, so the two checks below tell one question on leaving from
    // none on returning: the size is asked + 1 both times.
    const qsizetype asked = ui.messages.size();
    main->btnChrBrowser_MouseUp(0, 0);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
    EXPECT_EQ(ui.messages.size(), asked + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles WHERE Id = 1")), QStringLiteral("Alice"));
    main->btnProfiles_MouseUp(0, 0);
    EXPECT_EQ(ui.messages.size(), asked + 1);

    // A new profile without its short name: Yes says so and stays for it to be finished.
    p->btnAdd_MouseUp();
    QTest::keyClicks(p->ProfileName(), QStringLiteral("Carl"));
    // Yes cannot save here because the short name is missing. The refused save has to stop the
    // page change as well, or the typed name would be gone before the user could complete it.
    ui.answers = {QStringLiteral("Yes")};
    main->btnChrBrowser_MouseUp(0, 0);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Profile nickname is blank"));
    EXPECT_EQ(main->myPagePanel()->Value(), Main::ProfilesIndex);
    QTest::keyClicks(p->Initials(), QStringLiteral("C"));
    ui.answers = {QStringLiteral("Yes")};
    // Starting another new profile empties the form, so it counts as leaving it and asks too. With
    // the short name now typed, Yes stores Carl before the fields are cleared.
    p->btnAdd_MouseUp();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Name = 'Carl' AND Profile_Initials = 'C'")), 1);
    EXPECT_TRUE(column(p->Profile_Listbox(), 0).contains(QStringLiteral("Carl")));

    // Closing the window asks too; Cancel keeps it open.
    p->btnAdd_MouseUp();
    QTest::keyClicks(p->ProfileName(), QStringLiteral("Dora"));
    ASSERT_TRUE(p->hasUnsavedEdits());
    ui.answers = {QStringLiteral("Cancel")};
    // QWidget::close returns false when the close event was ignored, so the return value tells
    // that the window stayed open.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(ui.messages.last().text, question);
}

// No to the question of File > New or Open, then a cancelled file dialog: the form shows the
// stored profile again (or nothing, for one never stored), the declined text is never stored
// by a later save and never asked about again.
TEST_F(ProfilePageTest, DeclinedEditsLeaveTheFormWhenTheFileCommandIsCancelled)
{
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Comments, Profile_Order) VALUES "
                        "(1, 'Alice', 'A', 'old', 1)"));
    main->LoadProfileNames();
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    ProfileContainer* p = page();
    const QString question = QStringLiteral("Profile data changed.  Do you want save changes?");
    // Counts the question alone, so the notices of a cancelled command or of a save in between do
    // not disturb the number.
    const auto asked = [&] { return static_cast<int>(ui.texts().count(question)); };
    struct Command
    {
        const char* name;
        std::function<void()> run;
        QString cancelled;
    };
    // Both commands ask about the edits first and for a file afterwards, so one script fits both:
    // No for the question, then an empty file name, which stands for a cancelled dialog. They
    // differ in the closing notice only.
    const Command commands[] = {
        {"New", [this] { main->_NewMenu_Action(); }, QStringLiteral("New database cancelled")},
        {"Open", [this] { main->_OpenMenu_Action(); }, QStringLiteral("Open database cancelled")},
    };
    for (const Command& c : commands) {
        select(QStringLiteral("Alice"));
        p->pComments()->moveCursor(QTextCursor::End);
        QTest::keyClicks(p->pComments(), QStringLiteral(" typed"));
        // A second field is changed as well, since restoring the comments alone would otherwise
        // pass for restoring the whole form.
        QTest::keyClicks(p->Initials(), QStringLiteral("X"));
        ui.messages.clear();
        ui.answers = {QStringLiteral("No")};
        ui.files = {QString()};
        c.run();
        EXPECT_EQ(ui.texts(), (QStringList{question, c.cancelled})) << c.name;
        EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("old")) << c.name;
        EXPECT_EQ(p->Initials()->text(), QStringLiteral("A")) << c.name;
        EXPECT_FALSE(p->hasUnsavedEdits()) << c.name;
        // A save writes what the form holds. If any declined text were still on the form, the row
        // would no longer read old/A.
        p->btnSave_MouseUp();
        EXPECT_EQ(scalar(QStringLiteral("SELECT Comments || '/' || Profile_Initials FROM Profiles WHERE Id = 1")),
                  QStringLiteral("old/A"))
            << c.name;
        // Only a file reply is queued for the repeated command. A question now would raise the
        // count to 2, so 1 shows that the declined edits are forgotten.
        ui.files = {QString()};
        c.run();
        EXPECT_EQ(asked(), 1) << c.name << ": asked once";
    }

    // A new profile never stored: the form is empty again, and nothing is stored.
    p->btnAdd_MouseUp();
    QTest::keyClicks(p->ProfileName(), QStringLiteral("Carl"));
    QTest::keyClicks(p->Initials(), QStringLiteral("C"));
    ui.answers = {QStringLiteral("No")};
    ui.files = {QString()};
    main->_OpenMenu_Action();
    EXPECT_TRUE(p->ProfileName()->text().isEmpty());
    EXPECT_TRUE(p->Initials()->text().isEmpty());
    EXPECT_FALSE(p->hasUnsavedEdits());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Name = 'Carl'")), 0);
}

// Once the damage of the open file was told, each later save that it refuses says in one
// plain line that nothing was saved and why, and the form keeps the user's text; the reads of
// the pages stay quiet.
TEST_F(ProfilePageTest, AfterTheDamageIsToldAFailedSaveSaysItWasNotSavedAndKeepsTheText)
{
    App& a = app();
    // Makes the file far larger than the part kept below. The recursion yields 1 to 2000, and each
    // name has over 31 characters, so the names alone take more than 62000 bytes against the 8192
    // that remain after the cut.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                        "INSERT INTO Relatives (Id, Relative_Name) SELECT 1000 + i, 'Relative of a rather long name ' "
                        "|| i FROM n"));
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'A', 1)"));
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    ProfileContainer* p = page();
    const QString file = a.db->path();
    // Opened anew, the connection holds no page of the file; then another program cuts it.
    ASSERT_EQ(a.db->open(file, App::DatabaseKey(), false), Database::OpenStatus::Ok);
    // The file is cut by its path while the connection stays open, so the program is not told of
    // the change. It can find out only when SQLite next has to read from the file, which is why
    // the connection must not have pages cached at this point.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 8192), 0);
    // A storage failure already told is not told again until this call. It marks the start of a
    // new user command here and before the later steps; without it their failures would stay
    // silent and the expected texts would not appear.
    Globals::ForgetToldStorageFailures();
    ui.messages.clear();
    // The descending order begins with the rows written last, far from the start of the file that
    // was kept. A null result is how the failed read shows.
    EXPECT_EQ(a.GetData(QStringLiteral("SELECT Relative_Name FROM Relatives ORDER BY Id DESC")), nullptr);
    ASSERT_TRUE(a.db->isDamaged());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.endsWith(QStringLiteral(" is damaged: it was changed outside Kinloom (another "
                                                            "program wrote to it while it was open), or the disk "
                                                            "spoilt it.")));

    const QString notSaved = QStringLiteral("Not saved: ") + QDir::toNativeSeparators(file) + QStringLiteral(" is damaged.");
    const QString question = QStringLiteral("Profile data changed.  Do you want save changes?");
    ui.messages.clear();
    Globals::ForgetToldStorageFailures(); // each step below is a command of its own
    p->btnAdd_MouseUp();
    p->ProfileName()->setText(QStringLiteral("Carl"));
    p->Initials()->setText(QStringLiteral("C"));
    p->btnSave_MouseUp();
    ASSERT_EQ(ui.texts(), QStringList{notSaved});
    EXPECT_EQ(ui.messages[0].informative,
              QStringLiteral("Restore a backup with File > Restore Database, or open another database."));
    EXPECT_EQ(p->ProfileName()->text(), QStringLiteral("Carl"));
    EXPECT_TRUE(p->hasUnsavedEdits());

    // File > Open: the question's Yes fails the same way, and the file stays open.
    Globals::ForgetToldStorageFailures();
    ui.answers = {QStringLiteral("Yes")};
    main->_OpenMenu_Action();
    // The messages were not cleared since the previous step. The first entry is still the refusal
    // of the plain save; the question and the refusal that its Yes ran into are new.
    EXPECT_EQ(ui.texts(), (QStringList{notSaved, question, notSaved}));
    // No file was asked for: the save that failed ends the command before its dialog, so the typed
    // profile is not lost by switching files.
    EXPECT_TRUE(ui.fileRequests.isEmpty());
    EXPECT_EQ(p->ProfileName()->text(), QStringLiteral("Carl"));

    // Any other command's writes, and its reads, within one command: one line.
    Globals::ForgetToldStorageFailures();
    ui.messages.clear();
    // Two writes and a read fail in a row without a reset between them. The first one produces the
    // line and the other two add nothing, so a command that touches many tables does not flood the
    // user.
    EXPECT_FALSE(a.dbExecute(QStringLiteral("UPDATE Profiles SET Name = 'x'")));
    EXPECT_FALSE(a.dbExecute(QStringLiteral("INSERT INTO Providers (ProviderName, NoDelete) VALUES ('p', 0)")));
    EXPECT_FALSE(a.GetData(QStringLiteral("SELECT * FROM Profiles")));
    const QString unchanged =
        QStringLiteral("Nothing was changed: ") + QDir::toNativeSeparators(file) + QStringLiteral(" is damaged.");
    EXPECT_EQ(ui.texts(), QStringList{unchanged});
    // Leaving the page drops the text on No; the next page's reads say nothing more.
    Globals::ForgetToldStorageFailures();
    ui.answers = {QStringLiteral("No")};
    // Carl is still unsaved from the earlier steps, so changing the page value asks first. The
    // line told before stays at the head of the list, because only the record of told failures was
    // reset and not the messages.
    main->myPagePanel()->SetValue(Main::MatchIndex);
    EXPECT_EQ(ui.texts(), (QStringList{unchanged, question}));
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
}

TEST_F(ProfilePageTest, LoadingAProfileWithoutARelativeGivesItOneSilently)
{
    // RelativeId -1 is a profile without a relative. Its key k1 is already held in MatchKeys by
    // relative 40, so loading has to link the profile to 40 instead of creating another person for
    // it.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, RelativeId) VALUES (1, 'Eve', 'E', -1)"));
    exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (1, 'k1', 'ancestry')"));
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (40, 'Eve Known')"));
    exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (5, 'k1', 40)"));
    page()->OnPageChange();
    select(QStringLiteral("Eve"));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(column(page()->ProfileKeyList(), 0), QStringList{"Archived"});
    // The new name is stored and not merely shown: loading rewrote the source of the key from
    // ancestry, in lower case here, to Archived in the ProfileKeys row itself.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SourceName FROM ProfileKeys")), QStringLiteral("Archived"));
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = 1")), 40)
        << "the relative holding the listed key";
    EXPECT_TRUE(page()->ProfileGroupBox()->isEnabled());
    EXPECT_EQ(page()->ProfileName()->text(), QStringLiteral("Eve"));
}

TEST_F(ProfilePageTest, AFailedSourceRenameIsReportedAndTheKeysAreStillListed)
{
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, RelativeId) VALUES (1, 'Eve', 'E', 0)"));
    exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (1, 'k1', 'Ancestry'), "
                        "(1, 'k2', 'FTDNA')"));
    // Aborts any UPDATE of ProfileKeys, so the renaming that loading performs fails on demand. A
    // TEMP trigger belongs to the connection and is not written to the database file.
    exec(QStringLiteral("CREATE TEMP TRIGGER norename BEFORE UPDATE ON ProfileKeys BEGIN SELECT RAISE(ABORT, "
                        "'no rename'); END"));
    page()->OnPageChange();
    select(QStringLiteral("Eve"));
    // The text given to RAISE becomes SQLite's error message, so finding it among the messages
    // proves that this very failure was reported.
    EXPECT_TRUE(ui.texts().join(' ').contains(QStringLiteral("no rename"))) << ui.texts().join('|').toStdString();
    EXPECT_EQ(column(page()->ProfileKeyList(), 1), (QStringList{"k1", "k2"}));
    exec(QStringLiteral("DROP TRIGGER norename"));
}

TEST_F(ProfilePageTest, KeysAreCheckedStoredPerSourceAndRemoved)
{
    ProfileContainer* p = page();
    p->OnPageChange();
    newProfile(QStringLiteral("Kit Owner"), QStringLiteral("KO"));
    const qint64 id = p->ProfileId;
    const qint64 relative = p->RelativeId;
    ASSERT_GT(relative, 0);
    ASSERT_EQ(p->SourceList()->itemText(0), QStringLiteral("Source"));
    // Sources are found by name because their order is not what is tested. Row 0 is the prompt
    // "Source", so a real source lies above 0, and findText gives -1 for one that is not offered.
    const int gedMatch = p->SourceList()->findText(QStringLiteral("GedMatch"));
    const int ftdna = p->SourceList()->findText(QStringLiteral("FTDNA"));
    ASSERT_GT(gedMatch, 0);
    EXPECT_EQ(p->SourceList()->findText(QStringLiteral("Combined")), -1);
    EXPECT_EQ(p->SourceList()->findText(QStringLiteral("CoA")), -1);

    p->SourceList()->SetListIndex(gedMatch);
    EXPECT_TRUE(p->Desc()->toPlainText().startsWith(QStringLiteral("Enter the GedMatch #")));

    // Refusals write nothing.
    struct Refusal
    {
        int row;
        QString key;
        QString message;
    };
    // One case for each rule: the prompt row chosen, a comma, a double quote, and blanks alone.
    // The blank key reaches the check only because the handler is called directly; the button is
    // disabled for such text, so the rule is kept in both places.
    const Refusal refusals[] = {
        {0, QStringLiteral("A1"), QStringLiteral("Select Source")},
        {gedMatch, QStringLiteral(","), QStringLiteral("Key cannot contain a comma or a double quote")},
        {gedMatch, QStringLiteral("a\"b"), QStringLiteral("Key cannot contain a comma or a double quote")},
        {gedMatch, QStringLiteral("   "), QStringLiteral("Enter GedMatch relative key for this profile")},
    };
    for (const Refusal& r : refusals) {
        ui.messages.clear();
        p->SourceList()->SetListIndex(r.row);
        p->ProfileKey()->setText(r.key);
        p->btnSaveKey_MouseUp();
        EXPECT_EQ(ui.texts(), QStringList{r.message}) << r.key.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileKeys")), 0);
    // A baseline, so that the later comparison counts just the rows the key saves add and does not
    // depend on what the table held before.
    const qint64 keysBefore = count(QStringLiteral("SELECT count(*) FROM MatchKeys"));

    ui.messages.clear();
    p->SourceList()->SetListIndex(gedMatch);
    // The key is tidied before it is stored: the outer blanks, the star and the apostrophe go and
    // the letters are raised, so "  ab*12'3  " becomes AB123. This is also why ab123, typed
    // further down, counts as the same key.
    p->ProfileKey()->setText(QStringLiteral("  ab*12'3  "));
    p->btnSaveKey_MouseUp();
    EXPECT_EQ(ui.texts(), QStringList{"Profile updated"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT SourceName || ':' || ProfileKey FROM ProfileKeys WHERE ProfileId = ?"), {id}),
              QStringLiteral("GedMatch:AB123"));
    // One save fills two tables: ProfileKeys has the key under the profile with the source's name,
    // and MatchKeys has it under the profile's relative with the source's number, which is 3 for
    // GedMatch.
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM MatchKeys WHERE MatchSource = 3 AND MatchKey = 'AB123'")),
              relative);
    EXPECT_EQ(column(p->ProfileKeyList(), 1), QStringList{"AB123"});
    EXPECT_TRUE(p->ProfileKey()->text().isEmpty());
    // A stored key puts the source back on the prompt row, which is refused by the next save. The
    // steps below therefore choose a source again before they save another key.
    EXPECT_EQ(p->SourceList()->ListIndex(), 0);

    // The same key again asks first; "Yes" adds no second row anywhere.
    ui.messages.clear();
    ui.answers = {QStringLiteral("No")};
    p->SourceList()->SetListIndex(gedMatch);
    p->ProfileKey()->setText(QStringLiteral("ab123"));
    p->btnSaveKey_MouseUp();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first().title, QStringLiteral("Multiple Source Keys?"));
    EXPECT_EQ(p->ProfileKey()->text(), QStringLiteral("ab123")) << "No leaves the field as typed";
    // After No the source and the key are still in place, so the same save can be tried again with
    // just the other answer.
    ui.answers = {QStringLiteral("Yes")};
    p->btnSaveKey_MouseUp();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileKeys")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), keysBefore + 1);

    // A key another relative holds for the source reaches the profile's keys only.
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (900, 'Other')"));
    // F-9 already belongs to relative 900 for this source. Saving it for the profile may list it
    // there but must not take it over or double it, so MatchKeys still has one such row
    // afterwards.
    exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (2, 'F-9', 900)"));
    p->SourceList()->SetListIndex(ftdna);
    p->ProfileKey()->setText(QStringLiteral("F-9"));
    p->btnSaveKey_MouseUp();
    EXPECT_EQ(column(p->ProfileKeyList(), 0), (QStringList{"GedMatch", "FTDNA"}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys WHERE MatchKey = 'F-9'")), 1);

    // The key menu: copy as shown, remove one ProfileKeys row and leave MatchKeys.
    QTableView* keys = p->ProfileKeyList();
    EXPECT_TRUE(commands(p->ProfileKeyList_ConstructContextualMenu({})).isEmpty());
    // The handler checks the selection itself and returns false without one; it does not rely on
    // the menu having stayed closed.
    EXPECT_FALSE(p->ProfileKeyList_ContextualMenuAction(QStringLiteral("Remove Key")));
    keys->selectRow(0);
    EXPECT_EQ(commands(p->ProfileKeyList_ConstructContextualMenu({})), (QStringList{"Copy Key", "-", "Remove Key"}));
    EXPECT_TRUE(p->ProfileKeyList_ContextualMenuAction(QStringLiteral("Copy Key")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("AB123"));
    // Counted anew because the F-9 row was inserted since the earlier baseline. Removing the key
    // from the profile must leave this number as it is.
    const qint64 matchKeys = count(QStringLiteral("SELECT count(*) FROM MatchKeys"));
    EXPECT_TRUE(p->ProfileKeyList_ContextualMenuAction(QStringLiteral("Remove Key")));
    EXPECT_EQ(column(keys, 0), QStringList{"FTDNA"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileKeys")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), matchKeys);
}

TEST_F(ProfilePageTest, MovesRenumberEveryProfileAndTheSelectorFollows)
{
    // The stored orders start at 5 and not at 0, so even the first move, which changes no
    // position, shows that the whole list is numbered afresh from 0.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order, RelativeId) VALUES "
                        "(1, 'A', 'A', 5, 0), (2, 'B', 'B', 6, 0), (3, 'C', 'C', 7, 0)"));
    ProfileContainer* p = page();
    p->OnPageChange();
    main->LoadProfileNames();
    // Joins each name with its stored order, sorted by Id so that the string does not depend on
    // the order under test. A2 B0 C1 reads as B first, C second and A last.
    auto orders = [this] {
        return scalar(QStringLiteral("SELECT group_concat(Name || Profile_Order, ' ') FROM (SELECT * FROM Profiles "
                                     "Order By Id)"));
    };
    struct Case
    {
        const char* select;
        const char* command;
        QStringList listed;
        const char* stored;
    };
    // The cases build on each other: each starts from the list the previous one left, so they
    // cannot be reordered. Moving A up from the top or down from the bottom is accepted and keeps
    // the positions. The third list B, C, A turns into C, B, A when C goes to the top, and A
    // moving up then gives C, A, B.
    const Case cases[] = {
        {"A", "Move Profile Up", {"A", "B", "C"}, "A0 B1 C2"},
        {"A", "Move Profile to Bottom", {"B", "C", "A"}, "A2 B0 C1"},
        {"A", "Move Profile Down", {"B", "C", "A"}, "A2 B0 C1"},
        {"C", "Move Profile to Top", {"C", "B", "A"}, "A2 B1 C0"},
        {"A", "Move Profile Up", {"C", "A", "B"}, "A1 B2 C0"},
    };
    for (const Case& c : cases) {
        select(QLatin1String(c.select));
        EXPECT_TRUE(p->Profile_Listbox_ContextualMenuAction(QLatin1String(c.command))) << c.command;
        EXPECT_EQ(column(p->Profile_Listbox(), 0), c.listed) << c.command;
        EXPECT_EQ(orders(), QLatin1String(c.stored)) << c.command;
        EXPECT_EQ(selector(), c.listed) << c.command;
    }

    QTableView* list = p->Profile_Listbox();
    list->clearSelection();
    EXPECT_TRUE(commands(p->Profile_Listbox_ConstructContextualMenu(onRow(list, 0))).isEmpty());
    EXPECT_FALSE(p->Profile_Listbox_ContextualMenuAction(QStringLiteral("Move Profile to Top")));
    // Row 1 is selected while the point lies on row 0. The menu needs a selected row and a point
    // over some row, but the two need not be the same row.
    list->selectRow(1);
    EXPECT_EQ(commands(p->Profile_Listbox_ConstructContextualMenu(onRow(list, 0))),
              (QStringList{"Move Profile to Top", "Move Profile Up", "-", "Move Profile Down", "Move Profile to Bottom",
                           "-", "Open Research Profile"}));
    EXPECT_TRUE(commands(p->Profile_Listbox_ConstructContextualMenu({5, list->viewport()->height() - 2})).isEmpty())
        << "below the last row";

    // "Open Research Profile" opens the research window on the selected profile.
    select(QStringLiteral("C"));
    bool researchShown = false;
    // The script runs while the research window is up, which is the only time it can be looked at:
    // the menu action does not return until the window has closed. It notes both the window's type
    // and that the application's pointer refers to this same window.
    ui.modalScripts.push_back([&](QWidget* w) {
        researchShown = qobject_cast<ResearchProfile*>(w) != nullptr && app().ResearchProfileWindow == w;
    });
    EXPECT_TRUE(p->Profile_Listbox_ContextualMenuAction(QStringLiteral("Open Research Profile")));
    EXPECT_TRUE(researchShown);
    EXPECT_TRUE(app().ResearchProfileWindow.isNull()) << "forgotten once closed";

    // A double click makes the selected profile current.
    select(QStringLiteral("B"));
    // The handler takes no row, so it works on the selection and the row has to be selected first.
    p->Profile_Listbox_DoubleClick();
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, 2);
    EXPECT_EQ(main->myProfile()->currentText(), QStringLiteral("B"));
}

class ProfileDeleteTest : public ProfilePageTest
{
protected:
    // Every per-profile table, each with a row of profile 1 and one of profile 2.
    static QStringList tables()
    {
        // The deletion is measured against this list alone. A new table with a ProfileId column
        // has to be added here, or rows left behind in it go unnoticed.
        return {"Ancestors", "AncestrySegments",  "FalsePositiveSegments", "ImportList", "Matches", "ProfileAhnentafel",
                "ProfileKeys", "ProfileSurnames", "RelativeLinks", "RelativeToProfile", "Segments", "WorkingDocuments"};
    }

    void SetUp() override
    {
        ProfilePageTest::SetUp();
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (10, 'Ann self'), (20, 'Bo self')"));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order, RelativeId) VALUES "
                            "(1, 'Ann', 'A', 0, 10), (2, 'Bo', 'B', 1, 20)"));
        exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (2, 'ann-k', 10), "
                            "(2, 'bo-k', 20)"));
        for (const QString& t : tables()) {
            // These two tables tie a profile to a relative, so the links are crossed: profile 1 to
            // relative 20 and profile 2 to relative 10. Deleting Ann must keep the row (2, 10)
            // although relative 10 is Ann herself, which a deletion by relative would wrongly
            // remove.
            if (t == QLatin1String("Matches") || t == QLatin1String("RelativeToProfile")) {
                // Ann's person is also a relative of Bo's.
                exec(QStringLiteral("INSERT INTO %1 (ProfileId, RelativeId) VALUES (1, 20), (2, 10)").arg(t));
            } else {
                // A table name cannot be bound as an SQL parameter, so it is put into the text.
                // One statement adds a row for each of the two profiles.
                exec(QStringLiteral("INSERT INTO %1 (ProfileId) VALUES (1), (2)").arg(t));
            }
        }
        // The page and the selector read the database here, so both calls have to follow the
        // inserts; otherwise they would not show Ann and Bo.
        page()->OnPageChange();
        main->LoadProfileNames();
    }

    // Names the tables that still hold a row of the profile, in the order of tables() with
    // Profiles at the end. The result compares directly with that list: equal for an untouched
    // profile, empty for one wholly deleted.
    QStringList rowsOf(qint64 profile)
    {
        QStringList out;
        for (const QString& t : tables())
            if (count(QStringLiteral("SELECT count(*) FROM %1 WHERE ProfileId = ?").arg(t), {profile}) > 0)
                out << t;
        // Profiles is asked apart because its own key column is Id and not ProfileId.
        if (count(QStringLiteral("SELECT count(*) FROM Profiles WHERE Id = ?"), {profile}) > 0)
            out << QStringLiteral("Profiles");
        return out;
    }
};

TEST_F(ProfileDeleteTest, DeletingRemovesEveryRowOfTheProfileAndTheCurrentOneGivesWay)
{
    ProfileContainer* p = page();
    QStringList all = tables();
    all << QStringLiteral("Profiles");
    ASSERT_TRUE(main->CurrentProfile);
    ASSERT_EQ(main->CurrentProfile->Id, 1);

    p->Profile_Listbox()->clearSelection();
    p->btnDelete_MouseUp();
    EXPECT_TRUE(ui.messages.isEmpty()) << "no question without a selected profile";

    select(QStringLiteral("Ann"));
    ui.answers = {QStringLiteral("No")};
    p->btnDelete_MouseUp();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("Delete Profile and DNA Segments"));
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Do you want to delete the profile and DNA segments for Ann?"));
    EXPECT_EQ(rowsOf(1), all);

    // FalsePositives is a list in memory, filled before the deletion so that a stale entry would
    // show. Deleting Ann has to clear it as well as the table: her count goes from 1 to 0 while
    // Bo's stays 1.
    app().LoadFalsePositives();
    const auto regionsOf = [](qint64 profile) {
        return std::count_if(app().FalsePositives.cbegin(), app().FalsePositives.cend(),
                             [profile](const FalsePositive& f) { return f.ProfileId == profile; });
    };
    ASSERT_EQ(regionsOf(1), 1);
    ui.answers = {QStringLiteral("Yes")};
    p->btnDelete_MouseUp();
    EXPECT_TRUE(rowsOf(1).isEmpty());
    EXPECT_EQ(regionsOf(1), 0) << "no later import filters by the deleted profile's regions";
    EXPECT_EQ(regionsOf(2), 1);
    EXPECT_EQ(rowsOf(2), all) << "the other profile keeps everything";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 2) << "the profile person stays a relative";
    // Keys hang on the relatives 10 and 20 and not on a profile, so both outlive the deletion
    // along with the people.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), 2);
    EXPECT_EQ(column(p->Profile_Listbox(), 0), QStringList{"Bo"});
    // -1 is the page's mark for having no profile on the form; the disabled group box goes with
    // it.
    EXPECT_EQ(p->ProfileId, -1);
    EXPECT_FALSE(p->ProfileGroupBox()->isEnabled());
    EXPECT_EQ(selector(), QStringList{"Bo"});
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, 2) << "the first remaining profile becomes current";

    // Deleting the last profile is the edge case: none is left to take over, so the list and the
    // selector are empty and the window has no current profile.
    select(QStringLiteral("Bo"));
    ui.answers = {QStringLiteral("Yes")};
    p->btnDelete_MouseUp();
    EXPECT_TRUE(rowsOf(2).isEmpty());
    EXPECT_EQ(p->Profile_Listbox()->model()->rowCount(), 0);
    EXPECT_TRUE(selector().isEmpty());
    EXPECT_FALSE(main->CurrentProfile);
}

TEST_F(ProfileDeleteTest, AFailedDeletionLeavesEverything)
{
    // A trigger runs for each row, so the refusal depends on the WorkingDocuments row stored by
    // SetUp. Rows already removed from other tables when the refusal comes have to be back
    // afterwards, which means that the deletions must succeed or fail as one.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON WorkingDocuments BEGIN SELECT RAISE(ABORT, "
                        "'refused'); END"));
    QStringList all = tables();
    all << QStringLiteral("Profiles");
    select(QStringLiteral("Ann"));
    ui.answers = {QStringLiteral("Yes")};
    page()->btnDelete_MouseUp();
    EXPECT_EQ(rowsOf(1), all);
    EXPECT_EQ(column(page()->Profile_Listbox(), 0), (QStringList{"Ann", "Bo"}));
    EXPECT_EQ(selector(), (QStringList{"Ann", "Bo"}));
    EXPECT_TRUE(ui.texts().join(' ').contains(QStringLiteral("refused"))) << ui.texts().join('|').toStdString();
    exec(QStringLiteral("DROP TRIGGER refuse"));
}

TEST_F(ProfilePageTest, TheImportHistoryIsListedExportedAndPruned)
{
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order, RelativeId) VALUES "
                        "(1, 'Ann', 'A', 0, 0), (2, 'Bo', 'B', 1, 0)"));
    // The rows carry the awkward cases: a date with slashes, shown with dashes; 1234, shown as
    // 1,234; a template name with a comma and quotes for the export; and an entry of the other
    // profile, which must survive the deletions below.
    exec(QStringLiteral("INSERT INTO ImportList (Id, ProfileId, TemplateName, ImportDate, Added) VALUES "
                        "(1, 1, 'T1', '2020/05/01 10:00:00', 1234), (2, 1, 'T2', '2020-05-02 10:00:00', 0), "
                        "(3, 1, 'T3, \"big\"', '2020-05-03 10:00:00', 5), (4, 1, 'T4', '2020-05-04 10:00:00', 7), "
                        "(5, 1, 'T5', '2020-05-05 10:00:00', 9), (6, 2, 'Bo1', '2021-01-01 00:00:00', 1)"));
    ProfileContainer* p = page();
    p->OnPageChange();
    select(QStringLiteral("Ann"));
    QTableView* history = p->ImportListbox();
    EXPECT_EQ(column(history, 0), (QStringList{"T5", "T4", "T3, \"big\"", "T2", "T1"}));
    EXPECT_EQ(column(history, 1).last(), QStringLiteral("2020-05-01 10:00:00"));
    EXPECT_EQ(column(history, 2).last(), QStringLiteral("1,234"));

    EXPECT_TRUE(commands(p->ImportListbox_ConstructContextualMenu(onRow(history, 0)))
                    .isEmpty()) << "no row selected";
    history->selectRow(0);
    EXPECT_TRUE(commands(p->ImportListbox_ConstructContextualMenu({5, history->viewport()->height() - 2})).isEmpty());
    EXPECT_EQ(commands(p->ImportListbox_ConstructContextualMenu(onRow(history, 0))),
              (QStringList{"Delete Selected Entries", "Delete All Entries", "-",
                           "Export Displayed Data to .csv file"}));

    const QString file = home() + QStringLiteral("/history.csv");
    ui.files = {file};
    EXPECT_TRUE(p->ImportListbox_ContextualMenuAction(QStringLiteral("Export Displayed Data to .csv file")));
    ASSERT_FALSE(ui.fileRequests.isEmpty());
    EXPECT_TRUE(ui.fileRequests.last().suggestedName.endsWith(QStringLiteral("ImportListbox.csv")));
    // Splitting at CR LF checks the line ends too. One heading and five entries make 6 lines, and
    // an empty part after a final line end is dropped by SkipEmptyParts.
    const QStringList lines = readFile(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    // Each field is quoted and followed by a comma, the last one included, and a quote inside a
    // field is doubled: T3, "big" becomes "T3, ""big""". The Key column holds the entry's Id,
    // though the first column of the list itself is the template name.
    EXPECT_EQ(lines[0], QStringLiteral("\"Key\",\"Import Template\",\"Import Date/Time\",\"Added\","));
    EXPECT_EQ(lines[3], QStringLiteral("\"3\",\"T3, \"\"big\"\"\",\"2020-05-03 10:00:00\",\"5\","));
    EXPECT_EQ(lines[5], QStringLiteral("\"1\",\"T1\",\"2020-05-01 10:00:00\",\"1,234\","));

    // Rows 1 and 3 of five.
    history->clearSelection();
    // Each row is added with Select, since ClearAndSelect would drop the one chosen before. Rows 1
    // and 3 are T4 and T2 with the Ids 4 and 2, so 1, 3 and 5 remain, and 6 of the other profile.
    history->selectionModel()->select(history->model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    history->selectionModel()->select(history->model()->index(3, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(p->ImportListbox_ContextualMenuAction(QStringLiteral("Delete Selected Entries")));
    EXPECT_EQ(column(history, 0), (QStringList{"T5", "T3, \"big\"", "T1"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id) FROM (SELECT Id FROM ImportList Order By Id)")),
              QStringLiteral("1,3,5,6"));

    history->selectRow(0);
    // All means the entries of the profile on show, whichever row is selected. Entry 6 belongs to
    // Bo and stays.
    EXPECT_TRUE(p->ImportListbox_ContextualMenuAction(QStringLiteral("Delete All Entries")));
    EXPECT_EQ(history->model()->rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id) FROM ImportList")), QStringLiteral("6"));
    select(QStringLiteral("Bo"));
    EXPECT_EQ(column(history, 0), QStringList{"Bo1"});
}

} // namespace

// The one profile of a new database by keys alone: Tab into the list, Down or straight the
// Menu key; the menu opens on that row with its first item taking the focus.
TEST_F(ProfilePageTest, TheMenuKeyOpensTheMenuOfTheOneProfileWithItsFirstItemActive)
{
    newProfile(QStringLiteral("Sam"), QStringLiteral("S1"));
    showMain();
    activate(main.get());
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    QApplication::processEvents();
    QTableView* list = page()->Profile_Listbox();
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->clearSelection();
    list->setFocus(Qt::TabFocusReason);
    // Both rounds start without a selected row. In the first the menu key alone has to settle on
    // the profile; in the second it finds the row that Down has selected.
    for (const bool down : {false, true}) {
        if (down) {
            activate(main.get()); // the offscreen platform hands the activation back only on request
            list->clearSelection();
            // Readers hear the row the list is entered on, and again the row Down stays on.
            const ReaderEar ear;
            // The list may still have the focus from the round before, and setFocus on a widget
            // that has it sends no event. Giving it up first makes the list be entered anew, so
            // that there is something to hear.
            list->clearFocus();
            list->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_FALSE(focusHeard().isEmpty());
            EXPECT_TRUE(focusHeard().last().name.endsWith(QStringLiteral("[Sam]"))) << focusHeard().last().name.toStdString();
            // Emptied so that the next thing heard can come only from the Down key and not from
            // entering the list.
            focusHeard().clear();
            QTest::keyClick(list, Qt::Key_Down);
            EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1) << "Down selects the one row";
            EXPECT_EQ(QApplication::focusWidget(), list) << "the keyboard stays on the list";
            ASSERT_FALSE(focusHeard().isEmpty());
            EXPECT_TRUE(focusHeard().last().name.endsWith(QStringLiteral("[Sam]")));
        }
        // Choosing the row loads the profile, which yields: the menu may open a few turns
        // of the event loop after the key.
        QString active;
        QStringList items;
        // An open menu may run an event loop of its own and hold up the call that opened it, so a
        // timer looks at it from within. It stops itself first, reads the entries and the active
        // one, and then closes the menu so that the test can go on.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                poll.stop();
                active = menu->activeAction() ? menu->activeAction()->text() : QString();
                for (QAction* a : menu->actions())
                    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
                menu->close();
            }
        });
        poll.start();
        // Sent to the native window's handle and not to the list, so that Qt itself passes a
        // keyboard request on to the widget with the focus. The empty positions name no row; the
        // row has to come from the list's own state.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(list->window()->windowHandle(), &menuKey);
        QApplication::processEvents();
        // Needed before the next comparison: without a menu both active and items.value(0) would
        // be empty strings and would count as equal.
        EXPECT_FALSE(items.isEmpty()) << (down ? "after Down" : "at once");
        EXPECT_EQ(active, items.value(0));
    }
}

namespace {

// The text typed for a profile is asked about whichever way another profile comes to be
// current: the window's profile selector (Cancel keeps the profile and the text, Yes stores
// it), and the form's own profile chosen again in the list once its row lost the selection.
TEST_F(ProfilePageTest, TheProfileSelectorAndTheListAskAboutTheTypedText)
{
    ProfileContainer* p = onBenOfTwo();
    ASSERT_EQ(p->pComments()->toPlainText(), QStringLiteral("stored B"));
    p->pComments()->moveCursor(QTextCursor::End);
    QTest::keyClicks(p->pComments(), QStringLiteral(" typed"));
    const QString question = QStringLiteral("Profile data changed.  Do you want save changes?");
    const auto stored = [this] { return scalar(QStringLiteral("SELECT Comments FROM Profiles WHERE Id = 2")); };
    ui.messages.clear();

    main->myProfile()->setFocus(Qt::TabFocusReason);
    ui.answers = {QStringLiteral("Cancel")};
    // The selector moves from Ben to Ann with this key, so Cancel has to bring its shown text back
    // as well as keep the current profile.
    QTest::keyClick(main->myProfile(), Qt::Key_Up);
    ASSERT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(main->CurrentProfile->Id, 2);
    EXPECT_EQ(main->myProfile()->currentText(), QStringLiteral("Ben"));
    EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("stored B typed"));

    QTableView* list = p->Profile_Listbox();
    {
        // With the signals blocked the page does not learn that the selection is gone: the form
        // keeps Ben and his typed text while the list has no row chosen. The inner block ends the
        // blocking before the click, which the page does have to hear.
        const QSignalBlocker quiet(list->selectionModel());
        list->clearSelection();
    }
    ui.answers = {QStringLiteral("Cancel")};
    // Row 1 is Ben, the profile already on the form. Choosing him again would load his stored
    // comments over the typed ones, so this has to ask just as another profile does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRow(list, 1));
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("stored B typed"));

    ui.answers = {QStringLiteral("Yes")};
    QTest::keyClick(main->myProfile(), Qt::Key_Up);
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_EQ(stored(), QStringLiteral("stored B typed"));
    EXPECT_EQ(main->CurrentProfile->Id, 1);
    // An answer left in the queue would mean that an expected question never came.
    EXPECT_TRUE(ui.answers.empty());
}

// Save Profile by the keys on a form without a short name: once the message is answered the
// keyboard is on the field it named, not on the button.
TEST_F(ProfilePageTest, AMessageAboutAFieldGivesTheKeyboardToIt)
{
    showMain();
    activate(main.get());
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    ProfileContainer* p = page();
    p->btnAdd_MouseUp();
    QTest::keyClicks(p->ProfileName(), QStringLiteral("Cara"));
    // The button gets the focus and is pressed by Space, so that the keyboard really starts on it.
    // Calling the handler directly would not show that the focus moves away from the button.
    p->btnSave()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p->btnSave(), Qt::Key_Space);
    // The focus may be handed over only after the message has closed, so pending events are worked
    // off before it is checked.
    QApplication::processEvents();
    // value gives an empty string when no message was shown, where last() on an empty list would
    // not be allowed.
    EXPECT_EQ(ui.texts().value(ui.texts().size() - 1), QStringLiteral("Profile nickname is blank"));
    EXPECT_EQ(QApplication::focusWidget(), p->Initials());
}

} // namespace

namespace {

// Cancel on the question a choice of another profile raises is answered once: the window's
// profile popup and the Profile List by its keys (Qt selects the row a key moves to twice)
// come back to the form's profile, and the program's own return there asks nothing. The popup,
// the list and the form then show one profile; the next choice asks anew.
TEST_F(ProfilePageTest, CancelOnTheQuestionOfAnotherProfileIsAskedOnceAndStaysOnOne)
{
    ProfileContainer* p = onBenOfTwo();
    QTableView* list = p->Profile_Listbox();
    p->pComments()->setFocus();
    p->pComments()->moveCursor(QTextCursor::End);
    QTest::keyClicks(p->pComments(), QStringLiteral(" typed"));
    const QString question = QStringLiteral("Profile data changed.  Do you want save changes?");
    // Compares each place that names a profile: window, selector, list and form. The list's
    // selection and its current index are separate in Qt and are both checked, because arrow keys
    // start from the current index: left on Ann, the next Up would have nowhere to go.
    const auto onBen = [&] {
        EXPECT_EQ(main->CurrentProfile->Id, 2);
        EXPECT_EQ(main->myProfile()->currentText(), QStringLiteral("Ben"));
        EXPECT_EQ(column(list, 0).value(firstSelectedRow(list)), QStringLiteral("Ben"));
        EXPECT_EQ(list->currentIndex().row(), firstSelectedRow(list));
        EXPECT_EQ(p->ProfileId, 2);
        EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("stored B typed"));
    };
    ui.messages.clear();

    // The popup opened and Ann clicked in it.
    CustomPopupMenu* popup = main->myProfile();
    popup->showPopup();
    QApplication::processEvents();
    // The rows get their place when the popup is laid out, so the position of Ann is asked only
    // after it has been shown and the events have run.
    QAbstractItemView* rows = popup->view();
    const QPoint ann = rows->visualRect(rows->model()->index(0, 0)).center();
    ui.answers = {QStringLiteral("Cancel")};
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, ann);
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, ann);
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{question});
    onBen();

    // Up on the list to Ann.
    ui.messages.clear();
    list->setFocus(Qt::TabFocusReason);
    ui.answers = {QStringLiteral("Cancel")};
    QTest::keyClick(list, Qt::Key_Up);
    QApplication::processEvents();
    // The key can report the change of row twice, but one Cancel is queued and one text is
    // expected, so asking again for the second report would fail here.
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(QApplication::focusWidget(), list);
    onBen();

    // The next move asks again; Yes stores the text and goes on to Ann.
    ui.messages.clear();
    ui.answers = {QStringLiteral("Yes")};
    // Up reaches Ann only because the Cancel before put the current index back on Ben's row. The
    // earlier answer is not remembered either: the same move asks anew.
    QTest::keyClick(list, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Comments FROM Profiles WHERE Id = 2")), QStringLiteral("stored B typed"));
    EXPECT_EQ(p->ProfileId, 1);
    EXPECT_EQ(p->pComments()->toPlainText(), QStringLiteral("stored A"));
    EXPECT_EQ(column(list, 0).value(firstSelectedRow(list)), QStringLiteral("Ann"));
    EXPECT_TRUE(ui.answers.empty());
}

} // namespace
