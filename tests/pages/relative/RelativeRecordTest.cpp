/*
 * Exercises the page that shows and edits one relative, using the real widgets and a database
 * seeded by SQL. A typical test inserts rows, loads a record with LoadRelativeRecord, edits
 * widgets or calls the button handlers directly, then compares the widgets, the change flags and
 * the stored rows. Questions the page asks are answered from dialogs.answers, which must be filled
 * before the call that asks, and are read back from dialogs.messages. The tests share the idea
 * that RelativeId is -1 when no relative is shown, that isDataChanged and the notes'
 * hasDataChanged mark unsaved work, and that LastRelative holds the history UpDown steps through.
 * The last tests run with the main window shown, because they depend on real keyboard focus.
 */
#include "RelativePageSupport.h"

#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/NewRelativeAdd.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "rules/NameRules.h"
#include "rules/Relationship.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

// Adds two SQL shortcuts to the shared fixture, so that tests check what reached the tables
// without going through the page under test.
class RelativeRecordTest : public RelativePageFixture
{
protected:
    // The column name is spliced into the statement because SQL cannot bind an identifier, while
    // the id is bound as a value. Pass only literal column names. The id defaults to 1, the
    // relative most tests create.
    QString stored(const QString& column, qint64 id = 1)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Relatives WHERE Id = ?").arg(column), {id});
    }
    // Inserts n rows for profile 1 on chromosome 1 that do not overlap: n = 3 gives 0-5, 10-15 and
    // 20-25. The name is copied into every row, so a rename on the page has to reach Matches as
    // well as Relatives.
    void segments(qint64 id, int n, const QString& name)
    {
        for (int i = 0; i < n; ++i)
            exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Chr, Start_Point, End_Point, "
                                "cMs) VALUES (1, ?, ?, 1, ?, ?, 10)"),
                 {id, name, i * 10, i * 10 + 5});
    }
};

// Covers three kinds of load in turn: list fields reformatted for display, the DNA summary with
// its computed relationship, and an id that has no row.
TEST_F(RelativeRecordTest, TheDisplayShowsStoredListsAndTheSummaryByItsRules)
{
    struct Case
    {
        const char* places;
        const char* shownPlaces;
        const char* surnames;
        const char* shownSurnames;
    };
    // Places split at colons, blanks and duplicates drop out and the rest is sorted, so
    // "Ohio:Kent, England:Ohio: " shows two lines and the comma stays inside its place. An "&amp;"
    // comes out as a bare semicolon, which splits the text only when there is no colon: with
    // ":Paris" the line "Rome ; Lazio" stays whole, without it Lazio and "Rome " become two lines.
    // Surnames split at both ; and |, and an empty entry between two semicolons is kept, giving
    // "Smith, , Jones".
    const Case cases[] = {
        {"Ohio:Kent, England:Ohio: ", "Kent, England\nOhio", "Smith;  Jones|Brown", "Smith, Jones, Brown"},
        {"Boston", "Boston", "Smith;;Jones", "Smith, , Jones"},
        {"Rome &amp; Lazio:Paris", "Paris\nRome ; Lazio", "", ""},
        {"Rome &amp; Lazio", "Lazio\nRome ", "Kerr", "Kerr"},
    };
    // Every case gets its own relative but goes through the same page, so text left over from the
    // previous case would show up as a mismatch.
    qint64 id = 1;
    for (const Case& c : cases) {
        relative(id, QStringLiteral("Relative %1").arg(id),
                 {{"Family_Locations", QLatin1String(c.places)}, {"Surname_List", QLatin1String(c.surnames)}});
        page()->LoadRelativeRecord(id, -1);
        EXPECT_EQ(page()->FamilyLocations()->toPlainText(), QLatin1String(c.shownPlaces)) << c.places;
        EXPECT_EQ(page()->SurnameList()->toPlainText(), QLatin1String(c.shownSurnames)) << c.surnames;
        // Loading fills the same widgets the user edits, so this checks that filling them is not
        // taken for an edit.
        EXPECT_FALSE(page()->isDataChanged);
        ++id;
    }

    // The summary: a computed relationship is stored; "#.0" has no integer digit below 1.
    relative(20, QStringLiteral("A Name Much Longer Than Twenty-Eight Letters"),
             {{"Short_Note", "~general"}, {"Ancestry_Admin", "Admin Person"}});
    // The empty Relationship is what makes the load compute one from the 250 shared cMs. The two
    // numbers cover both sides of the format: 250 is shown as "250.0" and 0.5 as ".5".
    exec(QStringLiteral("UPDATE RelativeToProfile SET Relationship = '', DNA_Shared = 250, Largest_Segment = 0.5, "
                        "Segments = 14 WHERE RelativeId = 20"));
    page()->LoadRelativeRecord(20, -1);
    // The expected text comes from the same function the application uses, so the test does not
    // depend on which relationship name belongs to 250 cMs.
    const QString computed = Globals::CalcRelationship(250);
    EXPECT_EQ(page()->AncestryDetails()->text(),
              computed + QStringLiteral("\n14 Segments for 250.0 cMs\nLargest Segment .5 cMs"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relationship FROM RelativeToProfile WHERE RelativeId = 20")), computed);
    EXPECT_EQ(page()->Note()->toPlainText(), QStringLiteral("general")) << "a leading ~ is never shown";
    // The stored note begins with ~. Besides being left out of the text, the mark goes with a
    // checked profile box here.
    EXPECT_TRUE(page()->ProfileMRCA()->isChecked());
    EXPECT_EQ(page()->Contact()->text(), QStringLiteral("Admin Person"));
    EXPECT_EQ(page()->RelativeName()->text(), QStringLiteral("A Name Much Longer Than Twenty-Eight Letters"));

    // A relative that is gone: the form is emptied and says so instead of keeping the
    // previous relative under the new id.
    page()->LoadRelativeRecord(77, -1);
    EXPECT_EQ(page()->RelativeKey()->text(), QStringLiteral("77"));
    EXPECT_EQ(page()->RelativeName()->text(), QStringLiteral("Relative not found"));
    EXPECT_TRUE(page()->Relative_Name()->text().isEmpty());
    EXPECT_TRUE(page()->Note()->toPlainText().isEmpty());
    // The requested id stays visible in the key label, but the page holds -1, and neither the
    // history nor the saved last id takes 77. Otherwise stepping back or reopening would return to
    // a record that does not exist.
    EXPECT_EQ(page()->RelativeId, -1);
    EXPECT_FALSE(page()->LastRelative.contains(77));
    EXPECT_NE(app().Options->LastRelativeId, 77);
    EXPECT_FALSE(page()->btnDeleteRelative()->isEnabled());
    page()->Relative_Name()->setText(QStringLiteral("typed"));
    EXPECT_FALSE(page()->isDataChanged) << "an edit of no relative marks nothing";
}

// Takes one relative through a declined change, a full save, a save of the notes alone and a save
// of the profile's own note. The steps build on each other, so their order matters.
TEST_F(RelativeRecordTest, TheGuardSavesInOneStepOrDropsEverythingOnNo)
{
    // The date is stored month first without padding, on purpose: the history line expected below
    // has it as 2023/04/02.
    relative(1, QStringLiteral("Old Name"), {{"Status", 0}, {"Status_Date", "4/2/2023"}, {"Short_Note", "general"}});
    relative(2, QStringLiteral("Next"));
    segments(1, 3, QStringLiteral("Old Name"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    ASSERT_FALSE(p->isDataChanged);

    // "No": nothing written, every flag dropped, no second question.
    p->Phone()->setText(QStringLiteral("555"));
    // The notes keep a flag of their own, so two things are now pending. One question has to cover
    // both, which is why exactly one message is expected after the load.
    p->RelativeResearch()->AppendNotes(QStringLiteral("typed"));
    dialogs.answers = {QStringLiteral("No")};
    p->LoadRelativeRecord(2, -1);
    EXPECT_EQ(stored(QStringLiteral("Contact_Phone")), QString());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Relative data changed.  Do you want save changes?"));
    // Going back would ask again if "No" had left either flag set; the message count staying at 1
    // shows that both were cleared.
    p->LoadRelativeRecord(1, -1);
    EXPECT_EQ(dialogs.messages.size(), 1);

    // A real save: trimmed name into both tables, the normalised surnames, the status with
    // its history lines in the notes.
    p->Relative_Name()->setText(QStringLiteral("  New Name "));
    p->SurnameList()->setPlainText(QStringLiteral("smith, jones"));
    // Choosing a status writes the old status and its date into the notes at once, before any
    // save. The notes therefore become part of the pending changes.
    p->btnStatusSelect()->SetListIndex(1);
    EXPECT_TRUE(p->RelativeResearch()->MyNotes()->toPlainText().endsWith(
        QStringLiteral("-----\nLast Status:  New on 2023/04/02")));
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Relative_Name")), QStringLiteral("New Name"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Relative_Name = 'New Name'")), 3);
    // The displayed form separates names with a comma and a space. The stored form replaces only
    // the comma with "; ", so the space already there remains and two follow each semicolon: "A,
    // B" is stored as "A;  B". The load collapses them again, as the first test shows.
    const QString display =
        QString(Globals::ToFormatedSurnameList(QStringLiteral("smith, jones"), QStringLiteral(","))).replace(';', ", ");
    EXPECT_EQ(p->SurnameList()->toPlainText(), display);
    EXPECT_EQ(stored(QStringLiteral("Surname_List")), QString(display).replace(',', "; "));
    EXPECT_TRUE(stored(QStringLiteral("Surname_List")).contains(QStringLiteral(";  ")));
    EXPECT_EQ(stored(QStringLiteral("Status")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Status_Date")), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_TRUE(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE RelativeId = 1 AND Research_Notes "
                                     "LIKE '%Last Status:  New on 2023/04/02%'")) == 1);
    // The status line uses the name as typed, with its outer spaces, while the table gets the
    // trimmed one. The double space is the typed trailing space followed by the one before "data
    // updated".
    EXPECT_EQ(status(), QStringLiteral("  New Name  data updated"));
    EXPECT_FALSE(p->isDataChanged);
    EXPECT_FALSE(p->RelativeResearch()->hasDataChanged);

    // Only the notes changed: the record is not written, the status line still says so.
    exec(QStringLiteral("UPDATE Relatives SET Contact_Phone = 'db' WHERE Id = 1"));
    // The phone was just changed to 'db' behind the page's back, and the page still holds its
    // older value. If the save wrote the whole record for a change of notes alone, 'db' would be
    // lost.
    p->RelativeResearch()->AppendNotes(QStringLiteral(" more"));
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Contact_Phone")), QStringLiteral("db"));
    EXPECT_TRUE(status().endsWith(QStringLiteral(" data updated")));

    // The profile-specific note goes to the profile's row; the general note stays.
    p->ProfileMRCA()->setChecked(true);
    // Setting the box in code does not stand in for the click, so the handler is called
    // afterwards. The note is typed only after this switch, which makes it the profile's note and
    // not the general one.
    p->ProfileMRCA_MouseUp();
    p->Note()->setPlainText(QStringLiteral("only Alice"));
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Short_Note")), QStringLiteral("general"));
    // Both columns are read in one expression. In SQLite a NULL on either side of || makes the
    // whole result NULL, so the match also proves that both were written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MRCA_Note || '/' || Specific_Note FROM RelativeToProfile WHERE RelativeId = 1 "
                                    "AND ProfileId = 1")),
              QStringLiteral("only Alice/1"));
}

// An edit the user declined leaves the form: back on the page the field shows the stored
// value, nothing is marked changed, and the save of another field stores that field alone.
TEST_F(RelativeRecordTest, ADeclinedEditShowsTheStoredValueAndIsNeverSavedLater)
{
    relative(1, QStringLiteral("Ann"),
             {{"Sex", "M"}, {"Ethnicity", "Irish"}, {"FamilyGroup", "Smith"}, {"Contact_Email", "ann@example.org"},
              {"Short_Note", "general"}, {"Surname_List", "Kerr"}});
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    // Taken before any edit; the end of the test compares the notes page with this text after a
    // declined change.
    const QString notes = p->RelativeResearch()->MyNotes()->toPlainText();
    const QString specific =
        QStringLiteral("SELECT Specific_Note FROM RelativeToProfile WHERE RelativeId = 1 AND ProfileId = 1");
    // One editable field: how to change it, how to read what the page shows, and the query for its
    // stored value. The query is kept instead of a fixed value so that it can be run both before
    // the edit and after the later save.
    struct Case
    {
        const char* field;
        std::function<void()> edit;
        std::function<QString()> shown;
        QString stored; // the query of what must stay stored
    };
    const auto column = [](const char* name) { return QStringLiteral("SELECT %1 FROM Relatives WHERE Id = 1").arg(name); };
    // The last entry has two things to compare, the box and the text, so both sides reduce them to
    // one string: "checked" if the profile's note is chosen, otherwise the note text. A
    // Specific_Note that is NULL or 0 falls to the ELSE branch and yields the shared note,
    // "general".
    const Case cases[] = {
        {"Sex", [p] { p->Sex()->setText(QStringLiteral("F")); }, [p] { return p->Sex()->text(); }, column("Sex")},
        {"Ethnicity", [p] { p->Ethnicity()->setPlainText(QStringLiteral("Welsh")); },
         [p] { return p->Ethnicity()->toPlainText(); }, column("Ethnicity")},
        {"FamilyGroup", [p] { p->FamilyGroup()->setEditText(QStringLiteral("Jones")); },
         [p] { return p->FamilyGroup()->currentText(); }, column("FamilyGroup")},
        {"Contact_Email", [p] { QTest::keyClicks(p->Links()->Email(), QStringLiteral("x")); },
         [p] { return p->Links()->Email()->text(); }, column("Contact_Email")},
        {"Surname_List", [p] { p->SurnameList()->setPlainText(QStringLiteral("Moss")); },
         [p] { return p->SurnameList()->toPlainText(); }, column("Surname_List")},
        {"Short_Note", [p] { p->Note()->setPlainText(QStringLiteral("typed")); },
         [p] { return p->Note()->toPlainText(); }, column("Short_Note")},
        // The profile's own note, chosen and typed: the shared note is on show again.
        {"Specific_Note",
         [p] {
             p->ProfileMRCA()->setChecked(true);
             p->ProfileMRCA_MouseUp();
             p->Note()->setPlainText(QStringLiteral("only Alice"));
         },
         [p] { return p->ProfileMRCA()->isChecked() ? QStringLiteral("checked") : p->Note()->toPlainText(); },
         QStringLiteral("SELECT CASE WHEN (%1) = 1 THEN 'checked' ELSE (%2) END").arg(specific, column("Short_Note"))},
    };
    int phone = 0;
    for (const Case& c : cases) {
        const QString before = scalar(c.stored);
        c.edit();
        ASSERT_TRUE(p->isDataChanged) << c.field;
        dialogs.answers = {QStringLiteral("No")};
        // Leaving the page is what raises the question, and returning to it is what has to put the
        // stored values back on show.
        main->myPagePanel()->SetValue(Main::MatchIndex);
        // An answer still queued means no question was asked. The test stops here because the
        // leftover "No" would answer a question in a later round and blur the result.
        ASSERT_TRUE(dialogs.answers.empty()) << c.field << ": not asked";
        main->myPagePanel()->SetValue(Main::RelativeIndex);
        EXPECT_EQ(c.shown(), before) << c.field;
        EXPECT_FALSE(p->isDataChanged) << c.field;

        // A new number each round, "1" to "7", makes the phone a real change every time. The save
        // then has something to write, and a declined value still lurking in the page would be
        // written along with it.
        const QString typed = QString::number(++phone);
        p->Phone()->setText(typed);
        p->btnSave_MouseUp();
        EXPECT_EQ(stored(QStringLiteral("Contact_Phone")), typed) << c.field;
        EXPECT_EQ(scalar(c.stored), before) << c.field;
    }

    // The research notes: the page shown as stored, nothing of the declined text kept.
    p->RelativeResearch()->AppendNotes(QStringLiteral("declined"));
    ASSERT_TRUE(p->RelativeResearch()->hasDataChanged);
    dialogs.answers = {QStringLiteral("No")};
    main->myPagePanel()->SetValue(Main::MatchIndex);
    main->myPagePanel()->SetValue(Main::RelativeIndex);
    EXPECT_EQ(p->RelativeResearch()->MyNotes()->toPlainText(), notes);
    EXPECT_FALSE(p->RelativeResearch()->hasDataChanged);
    // Nothing is pending here, so this save must not bring the declined text back from any copy
    // the notes page might hold.
    p->btnSave_MouseUp();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE Research_Notes LIKE '%declined%'")), 0);
}

// Makes the second table refuse the rename, then checks that neither table kept it, that the edit
// is still pending and that a second save succeeds without retyping.
TEST_F(RelativeRecordTest, AFailedSaveRollsBackAndKeepsTheEditsPending)
{
    relative(1, QStringLiteral("Kept"));
    segments(1, 2, QStringLiteral("Kept"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the surrounding
    // transaction open. A Relatives row already updated in the same save goes back to "Kept" only
    // if the whole transaction is rolled back.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Relative_Name ON Matches BEGIN "
                        "SELECT RAISE(ABORT, 'refused'); END"));
    p->Relative_Name()->setText(QStringLiteral("Changed"));
    // A known text in the status line, so that a "data updated" written despite the failure would
    // be noticed.
    main->Status()->setText(QStringLiteral("before"));
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Relative_Name")), QStringLiteral("Kept"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Relative_Name = 'Kept'")), 2);
    EXPECT_TRUE(p->isDataChanged);
    EXPECT_EQ(status(), QStringLiteral("before"));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("refused")));
    exec(QStringLiteral("DROP TRIGGER refuse"));
    // With the trigger gone the same click works, because the failed attempt left isDataChanged
    // set and the typed name in its field.
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Relative_Name")), QStringLiteral("Changed"));
}

// A save writes only what was changed on the page: a family group marked on the Relatives
// list, or a column another command wrote while the page was on show, is not put back to
// the value the page loaded before.
TEST_F(RelativeRecordTest, ASaveWritesOnlyWhatWasChangedHereAndShowsWhatOthersStored)
{
    relative(1, QStringLiteral("Ann"), {{"Status", 0}, {"Status_Date", "2023/04/02"}, {"Sex", "?"}});
    // This segment carries the group name 'Smith-Jones', which the list command below copies into
    // the relative's FamilyGroup.
    exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Chr, Start_Point, End_Point, cMs, "
                        "Side, Grp) VALUES (1, 1, 'Ann', 3, 1, 9, 12, 'M', 'Smith-Jones')"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    ASSERT_EQ(p->FamilyGroup()->currentText(), QString());

    main->myPagePanel()->SetValue(Main::RelativeListIndex);
    RelativeListContainer* list = main->DetailedList();
    // The list row is built by hand instead of being loaded. Its Tag is the relative's id, which
    // is how the command finds the record to update; the row must also be selected, since the
    // command works on the selection.
    RelativeListRow row;
    row.Tag = 1;
    row.Cells[0] = QStringLiteral("Ann");
    row.Cells[15] = QStringLiteral("-1");
    list->Model()->Clear();
    list->Model()->AppendRows({row});
    list->RelativeListBox()->selectionModel()->select(list->Model()->index(0, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.answers = {QStringLiteral("Yes")};
    list->RelativeListBox_ContextualMenuAction(QStringLiteral("Mark Family Group from DNA Segments"));
    ASSERT_EQ(stored(QStringLiteral("FamilyGroup")), QStringLiteral("Smith-Jones"));

    // Back on the Relative page the group is shown, and is no edit of the user's.
    main->myPagePanel()->SetValue(Main::RelativeIndex);
    EXPECT_EQ(p->FamilyGroup()->currentText(), QStringLiteral("Smith-Jones"));
    EXPECT_FALSE(p->isDataChanged);
    // Sending an email raises the status from 0 to 1 and sets its date to today, as the stored
    // values after the save confirm. That makes the page changed although no field was typed in.
    p->Links()->btnEmail_MouseUp();
    EXPECT_TRUE(p->isDataChanged);
    // Written while the page is on show: one column the user leaves alone, one the user
    // edits too (the user's edit is the newer).
    exec(QStringLiteral("UPDATE Relatives SET UserDefined = 'elsewhere', Sex = 'M', FamilyGroup = 'Later' WHERE Id = 1"));
    // The table now has 'M' and the page 'F'. Sex was edited here, so 'F' wins, while FamilyGroup
    // and UserDefined were not and keep what the statement wrote.
    p->Sex()->setText(QStringLiteral("F"));
    dialogs.answers = {QStringLiteral("Yes")};
    // Saving the settings goes through the same question as leaving the record, so pending edits
    // are offered for saving on this path too.
    app().SaveSettings();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Relative data changed.  Do you want save changes?"));
    EXPECT_EQ(stored(QStringLiteral("FamilyGroup")), QStringLiteral("Later"));
    EXPECT_EQ(stored(QStringLiteral("UserDefined")), QStringLiteral("elsewhere"));
    EXPECT_EQ(stored(QStringLiteral("Sex")), QStringLiteral("F"));
    EXPECT_EQ(stored(QStringLiteral("Status")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Status_Date")), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    // After the save the page shows what is stored, and holds nothing to save.
    EXPECT_EQ(p->UserDefined()->text(), QStringLiteral("elsewhere"));
    EXPECT_EQ(p->FamilyGroup()->currentText(), QStringLiteral("Later"));
    EXPECT_FALSE(p->isDataChanged);

    // "Send Email" again on the same day changes nothing, so nothing is asked.
    p->Links()->btnEmail_MouseUp();
    EXPECT_FALSE(p->isDataChanged);
}

// An edit made through a reader's text interface is the user's, as typing is: with privacy
// on the name field shows a disguise, and only an edit of the user's replaces the name.
TEST_F(RelativeRecordTest, AnEditThroughTheReadersTextInterfaceIsSavedAsTyped)
{
    relative(1, QStringLiteral("Ann Lee"));
    // Privacy has to be on before the load, because the load is what puts the disguise into the
    // name field.
    app().Options->Privatize = true;
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    ASSERT_NE(p->Relative_Name()->text(), QStringLiteral("Ann Lee"));
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(p->Relative_Name());
    ASSERT_TRUE(name && name->editableTextInterface());
    // Goes through the accessibility interface as a screen reader would. It has to count as the
    // user's edit even under privacy, unlike a plain setText on the name, which marks nothing, as
    // FieldRulesAndMenus checks.
    name->setText(QAccessible::Value, QStringLiteral("Anna Lee"));
    EXPECT_TRUE(p->isDataChanged);
    dialogs.answers = {QStringLiteral("Yes")};
    p->CheckForChange(false);
    EXPECT_EQ(stored(QStringLiteral("Relative_Name")), QStringLiteral("Anna Lee"));

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(p->Links()->FamilyTree());
    ASSERT_TRUE(tree && tree->editableTextInterface());
    tree->editableTextInterface()->insertText(0, QStringLiteral("https://trees.example.org/1"));
    // The family tree link has its own flag. The question that follows shows that CheckForChange
    // takes this flag into account as well as the record's.
    EXPECT_TRUE(p->Links()->FTChanged);
    dialogs.answers = {QStringLiteral("No")};
    p->CheckForChange(false);
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Relative data changed.  Do you want save changes?"));
    app().Options->Privatize = false;
}

// With privacy on the name field holds invented text. Saving an unrelated field must leave the
// name and contact columns, and the name copies in Matches, exactly as stored.
TEST_F(RelativeRecordTest, WithPrivacyOnNoStoredNameChanges)
{
    relative(1, QStringLiteral("John Smith"), {{"Contact_Name", "Mary Smith"}, {"Contact_Email", "john@x.org"}});
    segments(1, 2, QStringLiteral("John Smith"));
    app().Options->Privatize = true;
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    EXPECT_NE(p->Relative_Name()->text(), QStringLiteral("John Smith"));
    p->Phone()->setText(QStringLiteral("555"));
    p->btnSave_MouseUp();
    app().Options->Privatize = false;
    EXPECT_EQ(stored(QStringLiteral("Contact_Phone")), QStringLiteral("555"));
    EXPECT_EQ(stored(QStringLiteral("Relative_Name")), QStringLiteral("John Smith"));
    EXPECT_EQ(stored(QStringLiteral("Contact_Name")), QStringLiteral("Mary Smith"));
    EXPECT_EQ(stored(QStringLiteral("Contact_Email")), QStringLiteral("john@x.org"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Relative_Name = 'John Smith'")), 2);
}

// The relative belongs to both profiles, and each link has a note of its own. The pending note has
// to be saved while the old profile is still current; saved after the switch, it would land in
// Bob's row.
TEST_F(RelativeRecordTest, AProfileChangeWritesTheNoteOfTheProfileItWasTypedUnder)
{
    relative(1, QStringLiteral("Shared"), {}, {Alice, Bob});
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    p->ProfileMRCA()->setChecked(true);
    p->ProfileMRCA_MouseUp();
    p->Note()->setPlainText(QStringLiteral("typed under Alice"));
    dialogs.answers = {QStringLiteral("Yes")};
    main->SetProfile(Bob);
    ASSERT_EQ(main->CurrentProfile->Id, Bob);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MRCA_Note FROM RelativeToProfile WHERE RelativeId = 1 AND ProfileId = 1")),
              QStringLiteral("typed under Alice"));
    // Checks both columns of the new profile's row, so a wrongly placed flag is caught even if the
    // text itself did not follow.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = 1 AND ProfileId = 2 AND "
                                   "(Specific_Note = 1 OR MRCA_Note IS NOT NULL)")),
              0);
    EXPECT_FALSE(p->ProfileMRCA()->isChecked()) << "Bob's note is the general one";
    EXPECT_FALSE(p->isDataChanged);
}

// With no relative on show a profile change has nothing to save or reload: the text in the note
// box stays and no question appears.
TEST_F(RelativeRecordTest, AProfileChangeWithNoRelativeShownChangesNothing)
{
    relative(1, QStringLiteral("Shared"), {{"Short_Note", "general"}}, {Alice, Bob});
    page()->Note()->setPlainText(QStringLiteral("left alone"));
    main->SetProfile(Bob);
    EXPECT_EQ(page()->Note()->toPlainText(), QStringLiteral("left alone"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Follows two source keys through display, clipboard, toggling and deletion. Menu actions work on
// the row selected at that moment, so each selectRow decides which key is meant.
TEST_F(RelativeRecordTest, KeysAreListedToggledCopiedAndDeleted)
{
    relative(1, QStringLiteral("Keyed"));
    exec(QStringLiteral("INSERT INTO MatchKeys (Id, MatchSource, MatchKey, RelativeId, isPrimaryKey, MatchName) VALUES "
                        "(1, 2, 'FT-1', 1, 0, 'Keyed FT'), (2, 1, '23-1', 1, 1, 'Keyed 23')"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    QTableView* keys = p->SourceList();
    // The primary key 23-1 comes first although it has the higher Id, so the list is not simply in
    // order of insertion. The rows used below rely on this: row 0 is 23-1 and row 1 is FT-1.
    ASSERT_EQ(column(keys, 2), (QStringList{QStringLiteral("23-1"), QStringLiteral("FT-1")}));
    EXPECT_TRUE(keys->model()->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(keys->model()->index(1, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("Keyed FT"));
    QStringList items;
    EXPECT_FALSE(p->SourceList_ConstructContextualMenu(0, &items)) << "no key selected: no menu";
    keys->selectRow(1);
    EXPECT_TRUE(p->SourceList_ConstructContextualMenu(0, &items));
    EXPECT_EQ(items.size(), 9);

    p->SourceList_ContextualMenuAction(QStringLiteral("Copy All Keys to Clipboard"));
    // One heading line with the relative's name, then the short source name and the key, each line
    // ended by CR LF. All keys are copied, not just the selected one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Keyed keys\r\n23 23-1\r\nFT FT-1\r\n"));
    // Row 1 is still selected, so this sets FT-1. The other key stays primary as well: the toggle
    // changes one key only and does not move the mark from one to another.
    p->SourceList_ContextualMenuAction(QStringLiteral("Toggle as Primary Key"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT isPrimaryKey FROM MatchKeys WHERE Id = 1")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT isPrimaryKey FROM MatchKeys WHERE Id = 2")), QStringLiteral("1"));
    EXPECT_EQ(p->ScrollToKey, 1);

    keys->selectRow(0);
    dialogs.answers = {QStringLiteral("Yes")};
    p->SourceList_ContextualMenuAction(QStringLiteral("Delete Source Key"));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Delete 23-1 as a source key for this relative?"));
    EXPECT_EQ(column(keys, 2), QStringList{QStringLiteral("FT-1")});
    // Empties the table while the list still shows the row, so the next action runs on a key that
    // exists only on screen and has to return false.
    exec(QStringLiteral("DELETE FROM MatchKeys"));
    keys->selectRow(0);
    EXPECT_FALSE(p->SourceList_ContextualMenuAction(QStringLiteral("Toggle as Primary Key")))
        << "a key removed meanwhile changes nothing";
}

TEST_F(RelativeRecordTest, DeleteAndAddWorkOnTheRelativeShown)
{
    relative(900, QStringLiteral("Alice Herself"));
    relative(1, QStringLiteral("Gone Soon"));
    // Makes relative 900 the record of profile 1 itself, which is the one kind of relative the
    // delete button refuses. No answer is queued because the refusal comes before any
    // confirmation.
    exec(QStringLiteral("UPDATE Profiles SET RelativeId = 900 WHERE Id = 1"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(900, -1);
    p->btnDeleteRelative_MouseUp();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Cannot delete a Profile relative record.  Remove Profile first."));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 900")), 1);

    p->LoadRelativeRecord(1, -1);
    dialogs.answers = {QStringLiteral("Yes")};
    p->btnDeleteRelative_MouseUp();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Gone Soon records deleted"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 1")), 0);
    EXPECT_EQ(p->RelativeId, -1);
    EXPECT_FALSE(p->btnDeleteRelative()->isEnabled());
    p->btnDeleteRelative_MouseUp(); // nothing shown: nothing asked
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Gone Soon records deleted"));

    QString seenId, seenName;
    // The script runs while the modal window is open, inside btnAdd_MouseUp. Capturing locals by
    // reference works because that call returns only after the window has closed.
    dialogs.modalScripts.push_back([&](QWidget* w) {
        auto* add = qobject_cast<NewRelativeAdd*>(w);
        ASSERT_TRUE(add);
        EXPECT_EQ(app().AddRelativeWindow, w);
        seenId = add->RelativeId()->text();
    });
    p->btnAdd_MouseUp();
    EXPECT_EQ(seenId, QStringLiteral("-1"));
    // The pointer is set only while the window is open; a value left behind would refer to a
    // closed dialog.
    EXPECT_FALSE(app().AddRelativeWindow);
}

// Removes relatives in three ways: by the page's button, by a statement while another is on show,
// and by a statement while the relative itself has unsaved edits. After each, the history and the
// saves must not touch the missing id.
TEST_F(RelativeRecordTest, ADeletedRelativeIsNeitherGoneBackToNorSaved)
{
    relative(1, QStringLiteral("Ann"));
    relative(2, QStringLiteral("Ben"));
    relative(3, QStringLiteral("Cal"));
    RelativeContainer* p = page();
    for (qint64 id : {1, 2, 3})
        p->LoadRelativeRecord(id, -1);

    // "Delete Relative": the id leaves the history; back shows the last one still there.
    dialogs.answers = {QStringLiteral("Yes")};
    p->btnDeleteRelative_MouseUp();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 3")), 0);
    EXPECT_EQ(p->LastRelative, (QVector<qint64>{1, 2}));
    EXPECT_EQ(app().Options->LastRelativeId, -1) << "reopening the page does not reach for it";
    // Nothing is on show after the delete, so a step back starts from the end of the history and
    // lands on 2.
    p->UpDown(true);
    EXPECT_EQ(p->RelativeId, 2);
    EXPECT_EQ(p->Relative_Name()->text(), QStringLiteral("Ben"));
    p->Phone()->setText(QStringLiteral("555"));
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Contact_Phone"), 2), QStringLiteral("555"));
    EXPECT_EQ(status(), QStringLiteral("Ben data updated"));

    // Removed elsewhere (a clean-up deletes by statement): stepping drops it, never shows it.
    // Only the row matters here, so the rows hanging on it are left alone.
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(QStringLiteral("DELETE FROM Relatives WHERE Id = 1"));
    // Stepping wraps around, so forward from 2, the last entry, reaches 1. Its row is gone, so it
    // is taken out of the history and the step ends on 2 again.
    p->UpDown(false);
    EXPECT_EQ(p->RelativeId, 2);
    EXPECT_EQ(p->LastRelative, (QVector<qint64>{2}));

    // The relative on show goes while it has unsaved edits: nothing is written for it, not
    // even its note page, and the page says so instead of "data updated".
    p->Phone()->setText(QStringLiteral("666"));
    p->RelativeResearch()->AppendNotes(QStringLiteral("orphan"));
    // The number of note pages before the failed save. Comparing it afterwards catches a page
    // inserted for the missing relative even if its text were different.
    const qint64 pages = count(QStringLiteral("SELECT count(*) FROM RelativeNotes"));
    exec(QStringLiteral("DELETE FROM Relatives WHERE Id = 2"));
    dialogs.messages.clear();
    p->btnSave_MouseUp();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes")), pages);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE Research_Notes LIKE '%orphan%'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 2")), 0);
    EXPECT_EQ(status(), QStringLiteral("Ben not saved: the relative is no longer in the database"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last().text, status());
    // The page lets go of the record completely: no id, empty fields, both flags cleared and an
    // empty history. That is why the second save below shows no further message.
    EXPECT_EQ(p->RelativeId, -1);
    EXPECT_TRUE(p->Phone()->text().isEmpty());
    EXPECT_TRUE(p->RelativeResearch()->MyNotes()->toPlainText().isEmpty());
    EXPECT_FALSE(p->isDataChanged || p->RelativeResearch()->hasDataChanged);
    EXPECT_TRUE(p->LastRelative.isEmpty());
    p->btnSave_MouseUp();
    EXPECT_EQ(dialogs.messages.size(), 1) << "nothing is left to save";
}

// A merge removes the duplicate's row just as a delete does, so the same promises apply, first
// with the surviving relative on show and then with the duplicate on show.
TEST_F(RelativeRecordTest, AMergedAwayRelativeIsNeitherGoneBackToNorSaved)
{
    relative(1, QStringLiteral("Kept"));
    relative(2, QStringLiteral("Dup"));
    relative(3, QStringLiteral("Other"));
    RelativeContainer* p = page();
    // The order of loading sets the history to 2, 3, 1 and leaves 1 on show, which is the record
    // the merge keeps. Removing 2 leaves 3, 1.
    for (qint64 id : {2, 3, 1})
        p->LoadRelativeRecord(id, -1);
    p->MergeRelatives()->LoadFromRelative(2);
    ASSERT_TRUE(p->MergeRelatives()->MergeTheseTwo());
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 2")), 0);
    EXPECT_EQ(p->RelativeId, 1);
    EXPECT_EQ(p->LastRelative, (QVector<qint64>{3, 1}));

    QVector<qint64> seen;
    // With the history 3, 1 and relative 1 on show, back goes to 3, back again wraps to 1, forward
    // wraps to 3 and forward ends on 1. A leftover id 2 would appear in this sequence.
    for (bool back : {true, true, false, false}) {
        p->UpDown(back);
        seen << p->RelativeId;
    }
    EXPECT_EQ(seen, (QVector<qint64>{3, 1, 3, 1}));
    p->Phone()->setText(QStringLiteral("777"));
    p->btnSave_MouseUp();
    EXPECT_EQ(stored(QStringLiteral("Contact_Phone"), 1), QStringLiteral("777"));
    EXPECT_EQ(status(), QStringLiteral("Kept data updated"));

    // Merged away while on show: the page lets go of it.
    relative(4, QStringLiteral("Shown Dup"));
    p->LoadRelativeRecord(4, -1);
    // The page now shows 4, the duplicate, so the record to keep is named explicitly. Merging 4
    // into 1 must then move the page to 1.
    p->MergeRelatives()->LoadToRelative(1, QString(), -1);
    p->MergeRelatives()->LoadFromRelative(4);
    ASSERT_TRUE(p->MergeRelatives()->MergeTheseTwo());
    EXPECT_EQ(p->RelativeId, 1);
    EXPECT_FALSE(p->LastRelative.contains(4));
}

TEST_F(RelativeRecordTest, FieldRulesAndMenus)
{
    relative(1, QStringLiteral("mARY jONES"));
    // The mixed case tells the two possible orders apart: a plain byte comparison would put 'Beta'
    // and 'Zeta' before 'alpha', while the list is expected to ignore case.
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName) VALUES ('Zeta'), ('alpha'), ('Beta')"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    p->LoadGroupNames();
    QStringList rows;
    for (int i = 0; i < p->FamilyGroup()->count(); ++i)
        rows << p->FamilyGroup()->itemText(i);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Zeta")}));
    EXPECT_FALSE(p->isDataChanged);

    // The group field is empty at this point, and its menu offers nothing but the search.
    EXPECT_EQ(p->FieldMenu(p->FamilyGroup()), QStringList{QStringLiteral("Search")});
    EXPECT_EQ(p->FieldMenu(p->Relative_Name()).last(), QStringLiteral("Title Case"));
    p->FieldMenuAction(p->Relative_Name(), QStringLiteral("Title Case"));
    EXPECT_EQ(p->Relative_Name()->text(), QStringLiteral("Mary Jones"));
    EXPECT_TRUE(p->isDataChanged);

    QGuiApplication::clipboard()->setText(QStringLiteral("Jr"));
    // Append takes the clipboard text and puts a space before it, so "Jr" gives "Mary Jones Jr".
    p->FieldMenuAction(p->Relative_Name(), QStringLiteral("Append"));
    EXPECT_EQ(p->Relative_Name()->text(), QStringLiteral("Mary Jones Jr"));

    // Privacy: name edits mark nothing, other fields do.
    p->isDataChanged = false;
    app().Options->Privatize = true;
    p->Relative_Name()->setText(QStringLiteral("x"));
    EXPECT_FALSE(p->isDataChanged);
    p->Phone()->setText(QStringLiteral("1"));
    EXPECT_TRUE(p->isDataChanged);
    app().Options->Privatize = false;

    p->isDataChanged = false;
    p->FamilyGroup()->setEditText(QStringLiteral("A\"B"));
    // The handler for the released key removes the quotation mark already in the field, turning
    // A"B into AB, and the edit still counts as a change.
    p->FamilyGroup_KeyUp(QStringLiteral("\""));
    EXPECT_EQ(p->FamilyGroup()->currentText(), QStringLiteral("AB"));
    EXPECT_TRUE(p->isDataChanged);
}

TEST_F(RelativeRecordTest, AddMRCAToMRCANoteWritesTheCoupleAndTheSide)
{
    relative(1, QStringLiteral("Cousin"));
    // In this numbering the parents of person n are 2n and 2n + 1. The group sits on person 4, so
    // the couple is 8 and 9, John Smith and Mary Jones. Names are stored surname first and turned
    // round for the note.
    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, GrpName, isPaternal) VALUES "
                        "(1, 4, 'Smith, Paul', 'Smith-Jones', 1), (1, 8, 'Smith, John', '', 1), "
                        "(1, 9, 'Jones, Mary', '', 1)"));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    // The name after "thru" comes from this row of the page and not from the table, where person 4
    // is called Paul. The group differs in case from the field's "Smith-Jones" and still has to
    // match.
    p->AhnentafelPage()->AddARow(1, QStringLiteral("Peter Smith"), QString(), 0, QString(), 0, QString(),
                                 QStringLiteral("smith-jones"), -1, false);

    // A group with no ancestor behind it makes the action return false and leave the note empty.
    p->FamilyGroup()->setEditText(QStringLiteral("Nobody"));
    EXPECT_FALSE(p->FieldMenuAction(p->FamilyGroup(), QStringLiteral("Add MRCA to MRCA Note")));
    EXPECT_TRUE(p->Note()->toPlainText().isEmpty());
    p->FamilyGroup()->setEditText(QStringLiteral("Smith-Jones"));
    EXPECT_EQ(p->FieldMenu(p->FamilyGroup()).last(), QStringLiteral("Add MRCA to MRCA Note"));
    EXPECT_TRUE(p->FieldMenuAction(p->FamilyGroup(), QStringLiteral("Add MRCA to MRCA Note")));
    EXPECT_EQ(p->Note()->toPlainText(), QStringLiteral("John Smith m. Mary Jones thru Peter Smith"));
    // The side is already in the table although no save was made; 'P' follows from isPaternal = 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side FROM RelativeToProfile WHERE RelativeId = 1 AND ProfileId = 1")),
              QStringLiteral("P"));
    // A second use adds another line and does not look for the same text already in the note.
    p->FieldMenuAction(p->FamilyGroup(), QStringLiteral("Add MRCA to MRCA Note"));
    EXPECT_EQ(p->Note()->toPlainText(), QStringLiteral("John Smith m. Mary Jones thru Peter Smith\n"
                                                       "John Smith m. Mary Jones thru Peter Smith"));
}

// Tab through the page's controls, as a keyboard user passes them: each press goes to the
// control that has the focus and each release to the one the press gave it (a field that
// takes Tab as text, or a list that moves its cell by Tab, is passed as Ctrl+Tab would).
// Nothing is typed, so leaving the relative asks nothing.
TEST_F(RelativeRecordTest, ATabOnlyPassThroughThePageMarksNothingChanged)
{
    relative(1, QStringLiteral("Carol Smith"), {{"FamilyGroup", "Smiths"}, {"Contact_Email", "c@example.org"}});
    relative(2, QStringLiteral("Dan Smith"));
    showMain();
    main->activateWindow();
    // Key presses move the focus only in an active window, so the test cannot start before the
    // window system has activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    QApplication::processEvents();
    ASSERT_FALSE(p->isDataChanged);

    // Tells whether a Tab would be used up by the control itself. In a text area it would be typed
    // as a character, which is a real edit and would mark the record changed. The two text classes
    // need separate tests because neither derives from the other.
    const auto takesTab = [](const QWidget* w) {
        if (const auto* area = qobject_cast<const QPlainTextEdit*>(w))
            return !area->tabChangesFocus();
        if (const auto* area = qobject_cast<const QTextEdit*>(w))
            return !area->tabChangesFocus();
        const auto* list = qobject_cast<const QAbstractItemView*>(w);
        return list && list->tabKeyNavigation();
    };
    // Finds where Tab would go: the next visible, enabled control of the same window that accepts
    // Tab focus and does not hand its focus to another. The chain is a ring, so the loop ends when
    // it returns to the start, and the starting control is given back if no other qualifies.
    const auto nextStop = [](QWidget* from) {
        for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
            if (w->window() == from->window() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                w->isEnabled() && !w->focusProxy())
                return w;
        return from;
    };
    p->Search()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> passed; // in the order first reached
    // A fixed number of presses keeps the loop from running forever if the focus gets stuck.
    // Controls reached again later are not added, so the list keeps the order of the first pass.
    for (int i = 0; i < 300; ++i) {
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        if (takesTab(from))
            nextStop(from)->setFocus(Qt::TabFocusReason);
        else
            QTest::keyPress(from, Qt::Key_Tab);
        // Read again after the press, because the release arrives at the control that just
        // received the focus. A handler for released keys there must not take this Tab for typing.
        QWidget* to = QApplication::focusWidget();
        QTest::keyRelease(to, Qt::Key_Tab);
        if (!passed.contains(to))
            passed << to;
    }
    EXPECT_TRUE(passed.contains(p->Links()->FamilyTree()));
    // The About tab is passed as it stands: its left column, the DNA summary, the MRCA note
    // box, then the links.
    QList<qsizetype> at;
    QStringList shown;
    for (QWidget* w : std::initializer_list<QWidget*>{p->UserDefined(), p->FamilyGroup(), p->Ethnicity(), p->ProfileMRCA(),
                                                      p->Note(), p->Links()->Email()}) {
        at << passed.indexOf(w);
        shown << QString::number(at.last());
    }
    // A control that was never reached has index -1, and one such value at the front would still
    // count as sorted: -1, 4, 7 is in order. Hence the separate test for -1.
    EXPECT_TRUE(std::is_sorted(at.cbegin(), at.cend()) && !at.contains(-1)) << "reached as " << shown.join(',').toStdString();
    EXPECT_FALSE(p->isDataChanged);
    EXPECT_FALSE(p->Links()->FTChanged);
    EXPECT_FALSE(p->Links()->ProfileLinkChanged);

    // Loading another relative asks about unsaved work. The empty message list confirms that no
    // flag was set along the way, including any not checked above.
    p->LoadRelativeRecord(2, -1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

// Delete Relative by the keys: the button goes disabled and the lists after it are emptied;
// the keyboard goes on to the nearest control with something to act on, not the empty
// "Source" list nor a field's button of the emptied record: Add, beside it.
TEST_F(RelativeRecordTest, DeleteRelativeByKeysLeavesTheKeyboardOnAControlWithSomethingToActOn)
{
    relative(1, QStringLiteral("Gone Soon"));
    // Gives the source list a row, so that it is a usable stop before the delete and an empty one
    // after it.
    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (1, 2, 'K-1')"));
    showMain();
    activate(main.get());
    RelativeContainer* p = page();
    p->LoadRelativeRecord(1, -1);
    ASSERT_GT(p->SourceList()->model()->rowCount(), 0);
    p->btnDeleteRelative()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(p->btnDeleteRelative()->hasFocus());
    dialogs.answers = {QStringLiteral("Yes")};
    // Space works the button through its real key handling, so the focus change caused by the
    // button going disabled takes place as it would for a user.
    QTest::keyClick(p->btnDeleteRelative(), Qt::Key_Space);
    // Focus may settle through queued events that queue others in turn, so several rounds are run
    // before reading where it ended.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_EQ(dialogs.texts().last(), QStringLiteral("Gone Soon records deleted"));
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, p->SourceList());
    EXPECT_TRUE(now->isEnabled() && now->isVisible()) << pathOf(now).toStdString();
    // If the focus did land on a list, it must have rows. This and the checks before it explain a
    // failure more closely than the final comparison with the Add button.
    if (const auto* list = qobject_cast<QAbstractItemView*>(now))
        EXPECT_GT(list->model()->rowCount(), 0) << pathOf(now).toStdString();
    EXPECT_EQ(now, p->btnAdd()) << pathOf(now).toStdString();
}

} // namespace
