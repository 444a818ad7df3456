/*
 * Drives the source setup panel on the Options page as a user would, with popup choices, ticks,
 * typing, Return and clicks, and then checks the form, the keyboard focus, the tables, the
 * template list and the Import menu. SetUp opens a database, shows the main window and unfolds the
 * advanced template box that holds the panel. Questions, colour choices and messages go through
 * dlg: a test queues its answers before the action that needs them and reads the recorded messages
 * afterwards. Rows inserted by SQL reach the screen only after LoadSources or UpdateTemplateList,
 * so the tests call these before they look.
 */
#include "../../../ui/UiTestSupport.h"

#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "import/templates/widgets/EditTemplate.h"
#include "ui/MainMenuBar.h"
#include "pages/options/OptionsContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

// Puts the panel on screen inside the real main window, because focus, visibility and the menu
// can't be checked on a panel standing alone.
class SourceSetupTest : public MainWindowTest
{
protected:
    // The dialog seam is set before the database opens, so dlg is already in place for what
    // follows. The Options page has to be chosen before its menu action can bring the advanced box
    // into view. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setDialogSeam(&dlg);
        ASSERT_TRUE(openDatabase());
        showMain();
        main->myPagePanel()->SetValue(Main::OptionsIndex);
        templates()->ContextualMenuAction(QStringLiteral("Show Advanced Template Options"));
        QApplication::processEvents();
        ASSERT_TRUE(panel()->isVisible());
    }

    DataTemplateContainer* templates() const { return main->OptionsPage()->DataTemplates(); }
    SourceSetup* panel() const { return templates()->AdvancedBox(); }

    // Gives the texts from top to bottom, including the prompt in row 0 and, in the source popup,
    // the closing "ADD New Source".
    static QStringList rows(const CustomPopupMenu* p)
    {
        QStringList out;
        for (int i = 0; i < p->count(); ++i)
            out << p->itemText(i);
        return out;
    }

    // The tick lists have the check box in column 0 and the text in column 1. The text must match
    // exactly, letter case included; -1 means no such row.
    static int rowOf(const QTableView* list, const QString& text)
    {
        const auto* model = static_cast<QStandardItemModel*>(list->model());
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->item(r, 1)->text() == text)
                return r;
        return -1;
    }

    // A tick as the user makes it: the list's handlers run.
    static void userTick(QTableView* list, const QString& text, bool on = true)
    {
        // Changing the item in the model is what sets off the list's handlers, which may ask
        // questions. Queue the answers in dlg first, and pass a text that is in the list, as the
        // row found is used directly.
        static_cast<QStandardItemModel*>(list->model())
            ->item(rowOf(list, text), 0)
            ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    static bool ticked(const QTableView* list, const QString& text)
    {
        // Goes through the panel's own IsTicked, so the tests read a tick the same way as the code
        // that uses it.
        return SourceSetup::IsTicked(list, rowOf(list, text));
    }

    // Chosen from the popup, which has the keyboard as the user chooses.
    void choose(CustomPopupMenu* p, const QString& text)
    {
        // The ASSERT below ends just this helper, not the calling test, so after a missing text
        // the test goes on with the popup unchanged.
        const int row = p->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        p->setFocus(Qt::TabFocusReason);
        p->SetListIndex(row);
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }
    static void pressReturn(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

    // Gives an empty text when no message has come up, so a comparison fails instead of reading
    // from an empty list.
    QString lastMessage() const { return dlg.messages.isEmpty() ? QString() : dlg.messages.last().text; }

    // A stored user source, listed after the reload.
    void addUserSource(qint64 code, const QString& name, const QString& dataType = QStringLiteral("Relatives"))
    {
        // IncludeRelativeData is 1, NoDelete and DivideBasePairs are 0: the source can be removed,
        // and its form shows one box ticked and the other not.
        exec("INSERT INTO Sources (SourceCode, SourceName, ShortName, ColorMe, InputType, DataType, ProfileLocation, "
             "IncludeRelativeData, NoDelete, DivideBasePairs) VALUES (?, ?, 'US', '#224466', 'Paste', ?, "
             "'Not Applicable', 1, 0, 0)",
             {code, name, dataType});
        // Refills the popups; without it the new row couldn't be chosen.
        panel()->LoadSources();
    }

    // Takes the place of the user. Queued answers and colours are used up from the front, one for
    // each question or colour choice, and messages are kept in the order they were shown.
    UiDialogs dlg;
};

TEST_F(SourceSetupTest, AFreshPanelIsLockedAndTheLoadListsTheEditableSources)
{
    // Built on its own, with no load behind it, to see the state before any source is chosen.
    SourceSetup fresh;
    for (QWidget* w : std::initializer_list<QWidget*>{fresh.btnSave(), fresh.SetColor(), fresh.SourceName(),
                                                      fresh.Shortname(), fresh.InputType(), fresh.DataType(),
                                                      fresh.ProfileLocation()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The two check boxes are not in the locked group above; they start unticked.
    EXPECT_TRUE(fresh.IncludeRelativeData()->isEnabled());
    EXPECT_FALSE(fresh.IncludeRelativeData()->isChecked());
    EXPECT_FALSE(fresh.DivideBasePairs()->isChecked());
    // -1 stands for no stored source. The form has it before a choice, after "Select Source" and
    // after a removal.
    EXPECT_EQ(fresh.SourceCode, -1);
    EXPECT_EQ(rows(fresh.SourceList()), QStringList{"Select Source"});

    // The open loaded the built-in sources: the combined one and code 4 are never listed,
    // and no built-in source is offered for removal.
    EXPECT_EQ(rows(panel()->SourceList()),
              (QStringList{"Select Source", "23andMe", "FTDNA", "GedMatch", "Archived", "MyHeritage", "ADD New Source"}));
    EXPECT_EQ(rows(panel()->DeleteSource()), QStringList{"Select Source to Delete"});
    EXPECT_EQ(rows(panel()->DeleteProvider()), QStringList{"Select Menu Item To Delete"});
    EXPECT_EQ(panel()->SourceList()->ListIndex(), 0);
}

TEST_F(SourceSetupTest, ANewSourceIsEnteredSavedAndReachesTheTemplateEditor)
{
    SourceSetup* p = panel();
    // Choosing this row unlocks the form and moves the keyboard to the name, so typing can start
    // at once.
    choose(p->SourceList(), "ADD New Source");
    EXPECT_TRUE(p->btnSave()->isEnabled());
    EXPECT_TRUE(p->SourceName()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), p->SourceName());

    // Return over a blank name stays; the chain then goes name, abbreviation, colour.
    QTest::keyClicks(p->SourceName(), "   ");
    pressReturn(p->SourceName());
    EXPECT_EQ(QApplication::focusWidget(), p->SourceName());
    // The quotes must survive the SQL, the messages and the menus, and the outer blanks must be
    // gone from the stored name.
    QTest::keyClicks(p->SourceName(), "My \"Lab\" ");
    pressReturn(p->SourceName());
    EXPECT_EQ(QApplication::focusWidget(), p->Shortname());
    // Four letters are typed but the field takes three, so the "X" is lost.
    QTest::keyClicks(p->Shortname(), "MYLX");
    EXPECT_EQ(p->Shortname()->text(), "MYL");
    pressReturn(p->Shortname());
    EXPECT_TRUE(p->SetColor()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), p->SetColor());

    // Queued before the click, because the click asks for the colour and carries on with the
    // answer at once.
    dlg.colours = {"#336699"};
    click(p->SetColor());
    EXPECT_EQ(dlg.colourTitles, QStringList{"Select a Color"});
    EXPECT_EQ(p->SourceColor(), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(QApplication::focusWidget(), p->InputType());

    // Ticked in the opposite order to the list, to show below that the stored text follows the
    // list: ".csv;Paste".
    userTick(p->InputType(), "Paste");
    userTick(p->InputType(), ".csv");
    // Ticking "DNA Segments" asks two questions. The "Yes" leaves IncludeRelativeData ticked, the
    // "No" leaves DivideBasePairs unticked, and the empty queue shows that both were asked.
    dlg.answers = {"Yes", "No"};
    userTick(p->DataType(), "DNA Segments");
    EXPECT_TRUE(dlg.answers.empty());
    EXPECT_TRUE(p->IncludeRelativeData()->isChecked());
    EXPECT_FALSE(p->DivideBasePairs()->isChecked());
    EXPECT_TRUE(p->DivideBasePairs()->isVisible());
    // This choice brings up a recommendation but is still accepted; the next lines take it back,
    // so the stored text holds "Use Current Profile" alone.
    userTick(p->ProfileLocation(), "Find Profile in File");
    EXPECT_EQ(lastMessage(), "It is recommended to select 'Use Current Profile' whenever possible");
    userTick(p->ProfileLocation(), "Find Profile in File", false);
    userTick(p->ProfileLocation(), "Use Current Profile");
    // Taken after the recommendation, so that saving has to add exactly one message.
    const int shown = int(dlg.messages.size());

    click(p->btnSave());
    ASSERT_EQ(dlg.messages.size(), shown + 1);
    EXPECT_EQ(lastMessage(), "My \"Lab\" source saved");
    // Code 7 follows the highest built-in code, 6. The closing "100" is three flags in a row:
    // IncludeRelativeData 1, DivideBasePairs 0, NoDelete 0.
    EXPECT_EQ(scalar("SELECT SourceCode || '|' || ShortName || '|' || ColorMe || '|' || InputType || '|' || DataType || "
                     "'|' || ProfileLocation || '|' || IncludeRelativeData || DivideBasePairs || NoDelete FROM Sources "
                     "WHERE SourceName = 'My \"Lab\"'"),
              "7|MYL|#336699|.csv;Paste|DNA Segments|Use Current Profile|100");

    // The form now shows the stored source in the place "ADD New Source" had.
    EXPECT_EQ(p->SourceList()->currentText(), "My \"Lab\"");
    EXPECT_EQ(p->SourceList()->itemText(p->SourceList()->count() - 1), "ADD New Source");
    // The form has moved from -1 to the stored code, so it now edits a stored source: the name is
    // locked while the data types stay open.
    EXPECT_EQ(p->SourceCode, 7);
    EXPECT_FALSE(p->SourceName()->isEnabled());
    EXPECT_TRUE(p->DataType()->isEnabled());
    EXPECT_EQ(rows(p->DeleteSource()), (QStringList{"Select Source to Delete", "My \"Lab\""}));
    EXPECT_EQ(app().SourceList.last().Name, "My \"Lab\"");

    // The template editor offers it.
    QStringList offered;
    // Runs while the editor is up as a modal dialog. Event_Open is called by hand to fill its
    // popups, and the texts are copied out because the editor is not at hand after the action
    // returns.
    dlg.modalScripts.push_back([&](QWidget* w) {
        auto* editor = static_cast<EditTemplate*>(w);
        editor->Event_Open();
        offered = rows(editor->SelectSource());
    });
    templates()->ContextualMenuAction(QStringLiteral("Add New Template"));
    EXPECT_TRUE(offered.contains("My \"Lab\""));
}

// Saving checks the name, the abbreviation, the colour, the input type, the data type and the
// profile location, in that order, and shows one message for the first that fails.
TEST_F(SourceSetupTest, SavingStopsAtTheFirstFailingCheck)
{
    SourceSetup* p = panel();
    choose(p->SourceList(), "ADD New Source");
    struct Step
    {
        std::function<void()> act;
        QString message;
        QWidget* focus;
    };
    // The steps build on each other: each puts right what the step before was refused for, or
    // tries another bad value in the same field. Moving one would change which check answers. A
    // null focus means that the focus is not checked.
    const QVector<Step> steps = {
        {[] {}, "Please enter a Source Name", p->SourceName()},
        {[&] { p->SourceName()->setText("ftdna"); }, "Source name ftdna already in use", p->SourceName()},
        {[&] { p->SourceName()->setText("Select Source"); }, "Source name Select Source is reserved", p->SourceName()},
        {[&] { p->SourceName()->setText("Ancestry"); },
         "Source name Ancestry is reserved: a source of that name is renamed Archived when the sources are loaded",
         p->SourceName()},
        {[&] { p->SourceName()->setText(" Lab "); }, "Please enter up to 3 characters for a source abbreviation",
         p->Shortname()},
        {[&] { p->Shortname()->setText("gm"); }, "Abbreviation gm already in use", p->Shortname()},
        {[&] { p->Shortname()->setText("LB"); }, "Please select a color other than Black for this Source",
         p->SetColor()},
        {[&] { p->SetSourceColor(QColor(1, 2, 3)); }, "Check at least 1 item in Input Type", nullptr},
        {[&] { p->SetTicked(p->InputType(), 1, true); }, "Check at least 1 item in Data Type", nullptr},
        {[&] { p->SetTicked(p->DataType(), 2, true); }, "Check at least 1 item in Profile Location", nullptr},
    };
    for (const Step& s : steps) {
        s.act();
        // Counted after the step's change and before the click, so that the message is known to
        // come from saving.
        const int before = int(dlg.messages.size());
        click(p->btnSave());
        ASSERT_EQ(dlg.messages.size(), before + 1) << s.message.toStdString();
        EXPECT_EQ(lastMessage(), s.message);
        if (s.focus)
            EXPECT_EQ(QApplication::focusWidget(), s.focus) << s.message.toStdString();
    }
    EXPECT_EQ(p->SourceName()->text(), "Lab"); // stripped, and kept after the later checks
    // Still the seven built-in rows: none of the refused attempts wrote anything.
    EXPECT_EQ(count("SELECT count(*) FROM Sources"), 7);

    // A write that fails is reported, never confirmed.
    p->SetTicked(p->ProfileLocation(), 2, true);
    // The form is complete now, so saving gets as far as the INSERT, which the trigger aborts. Its
    // text has to reach the user, and no "source saved" may follow.
    exec("CREATE TRIGGER no_insert BEFORE INSERT ON Sources BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    click(p->btnSave());
    EXPECT_FALSE(dlg.texts().join('|').contains("source saved"));
    EXPECT_TRUE(lastMessage().contains("disk full"));
    EXPECT_EQ(count("SELECT count(*) FROM Sources"), 7);
}

TEST_F(SourceSetupTest, AStoredSourceIsShownWithoutRunningTheTickHandlers)
{
    SourceSetup* p = panel();
    // The data type is stored in small letters and must still tick "DNA Segments".
    addUserSource(9, "Lab", "Relatives;dna segments");
    // No question may come up: the ticks are the program's.
    choose(p->SourceList(), "Lab");
    EXPECT_EQ(p->SourceCode, 9);
    EXPECT_TRUE(ticked(p->DataType(), "DNA Segments"));
    EXPECT_TRUE(ticked(p->DataType(), "Relatives"));
    EXPECT_FALSE(ticked(p->DataType(), "ICWs"));
    EXPECT_TRUE(ticked(p->InputType(), "Paste"));
    EXPECT_TRUE(ticked(p->ProfileLocation(), "Not Applicable"));
    EXPECT_TRUE(p->IncludeRelativeData()->isChecked());
    EXPECT_TRUE(p->DivideBasePairs()->isVisible());
    EXPECT_EQ(p->SourceName()->text(), "Lab");
    EXPECT_FALSE(p->SourceName()->isEnabled());
    EXPECT_TRUE(p->InputType()->isEnabled());
    EXPECT_EQ(p->SourceColor(), QColor(0x22, 0x44, 0x66));

    // With a leading blank the entry no longer matches, so stored entries are compared as they
    // stand apart from letter case. No LoadSources is needed: choosing a source reads its row
    // again, even when it is the one already shown.
    exec("UPDATE Sources SET DataType = ' DNA Segments' WHERE SourceCode = 9");
    choose(p->SourceList(), "Lab");
    EXPECT_FALSE(ticked(p->DataType(), "DNA Segments"));
    // The box for dividing base pairs is shown only while "DNA Segments" is ticked.
    EXPECT_FALSE(p->DivideBasePairs()->isVisible());

    // "Select Source" clears and locks everything, the colour link too.
    choose(p->SourceList(), "Select Source");
    EXPECT_EQ(p->SourceCode, -1);
    EXPECT_TRUE(p->SourceName()->text().isEmpty());
    EXPECT_FALSE(p->SetColor()->isEnabled());
    EXPECT_FALSE(p->btnSave()->isEnabled());
    EXPECT_FALSE(ticked(p->InputType(), "Paste"));
    // Covers the whole test: showing a source, showing it again and clearing the form brought up
    // no question or message.
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(SourceSetupTest, ColourChoicesAndABuiltInSourceStaysBuiltInAfterItsColourIsSaved)
{
    SourceSetup* p = panel();
    choose(p->SourceList(), "ADD New Source");
    // Opens the colour link directly, without going through name and abbreviation first.
    p->SetColor()->setEnabled(true);
    // Cancelling while black, or picking black, is refused.
    dlg.colours = {"", "#000000"};
    click(p->SetColor());
    EXPECT_EQ(lastMessage(), "Color selected cannot be black");
    click(p->SetColor());
    // One message for each of the two clicks, so the second refusal can't be mistaken for the
    // first one's text.
    EXPECT_EQ(dlg.messages.size(), 2);

    choose(p->SourceList(), "FTDNA");
    // For a built-in source the colour can be changed while the data types stay locked.
    EXPECT_TRUE(p->SetColor()->isEnabled());
    EXPECT_FALSE(p->DataType()->isEnabled());
    EXPECT_EQ(rows(p->DeleteSource()), QStringList{"Select Source to Delete"});
    const QColor stored = p->SourceColor();
    // One entry for each of the next three clicks: black, a cancel, and a usable colour.
    dlg.colours = {"#000000", "", "#0A0B0C"};
    click(p->SetColor()); // black keeps the stored colour
    EXPECT_EQ(p->SourceColor(), stored);
    click(p->SetColor()); // a cancel keeps it too, and goes on to "Save"
    EXPECT_EQ(p->SourceColor(), stored);
    EXPECT_EQ(QApplication::focusWidget(), p->btnSave());
    click(p->SetColor());
    EXPECT_FALSE(p->DataType()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), p->btnSave());
    // Nothing is stored before "Save".
    EXPECT_EQ(scalar("SELECT ColorMe FROM Sources WHERE SourceCode = 2"), "#7E0303");

    click(p->btnSave());
    EXPECT_EQ(lastMessage(), "FTDNA source saved");
    // The new colour followed by NoDelete 1: saving keeps the source built-in, so the form stays
    // locked and the removal popup stays empty.
    EXPECT_EQ(scalar("SELECT ColorMe || NoDelete FROM Sources WHERE SourceCode = 2"), "#0A0B0C1");
    EXPECT_FALSE(p->DataType()->isEnabled());
    EXPECT_EQ(rows(p->DeleteSource()), QStringList{"Select Source to Delete"});

    // And its removal is refused even when asked for directly.
    p->DeleteSource()->AddRow("FTDNA");
    // The popup doesn't offer built-in sources, so the row is made by hand, with FTDNA's code 2 as
    // its data. That takes the request past the popup to the refusal itself.
    p->DeleteSource()->setItemData(1, 2, Qt::UserRole + 5);
    p->DeleteSource()->SetListIndex(1);
    EXPECT_EQ(lastMessage(), "Preloaded Provider names may not be removed");
    EXPECT_EQ(count("SELECT count(*) FROM Sources WHERE SourceCode = 2"), 1);
}

TEST_F(SourceSetupTest, RemovingASourceTakesItsDataTemplatesAndMenuEntries)
{
    SourceSetup* p = panel();
    addUserSource(9, "Lab");
    exec("INSERT INTO Templates (Provider, DataSource, Description) VALUES ('FTDNA', 'Lab', 'Lab matches')");
    exec("INSERT INTO Relatives (Relative_Name, Data_Source) VALUES ('Cousin', 9)");
    // Reads the new relative's Id; count returns the number the query yields, here not a count of
    // rows.
    const qint64 cousin = count("SELECT max(Id) FROM Relatives");
    exec("INSERT INTO Matches (RelativeId, Chr, Match_Source) VALUES (?, 1, 9)", {cousin});
    exec("INSERT INTO MatchKeys (RelativeId, MatchKey, MatchSource) VALUES (?, 'k', 9)", {cousin});
    exec("INSERT INTO RelativeLinks (RelativeId, Data_Source, The_URL) VALUES (?, 9, 'u')", {cousin});
    // The template was inserted by SQL, so the list and the Import menu have to be rebuilt before
    // either can show it.
    templates()->UpdateTemplateList();
    // Column 2 of the template list holds the description. Made a lambda because it is asked
    // before and after the removal.
    const auto listed = [&] {
        return !templates()->TemplateModel()->findItems("Lab matches", Qt::MatchExactly, 2).isEmpty();
    };
    ASSERT_TRUE(listed());
    EXPECT_NE(MainMenuBar::Shared()->Item("Lab matches"), nullptr) << "the Import menu offers the source's template";
    // The source to be removed is also the one on the form, so the form has to let go of it.
    choose(p->SourceList(), "Lab");

    // After a "No" the popup goes back to its prompt, which lets the same row be chosen again
    // below.
    dlg.answers = {"No"};
    choose(p->DeleteSource(), "Lab");
    EXPECT_EQ(p->DeleteSource()->ListIndex(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Sources WHERE SourceCode = 9"), 1);

    dlg.answers = {"Yes"};
    choose(p->DeleteSource(), "Lab");
    // The removal gives two messages, the number of relatives and then the confirmation, so the
    // number is the last but one.
    EXPECT_EQ(dlg.messages.at(dlg.messages.size() - 2).text, "1 Relatives removed");
    EXPECT_EQ(lastMessage(), "Source and associated data removed");
    // Counts can't be negative, so a sum of 0 means that each table is empty of the source's rows.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM Sources WHERE SourceCode = 9) + (SELECT count(*) FROM Relatives) + "
                    "(SELECT count(*) FROM Matches) + (SELECT count(*) FROM MatchKeys) + (SELECT count(*) FROM "
                    "RelativeLinks) + (SELECT count(*) FROM Templates WHERE DataSource = 'Lab')"),
              0);
    EXPECT_FALSE(listed());
    EXPECT_EQ(MainMenuBar::Shared()->Item("Lab matches"), nullptr) << "no dead entry in the Import menu";
    EXPECT_EQ(p->DeleteSource()->ListIndex(), 0);
    EXPECT_EQ(rows(p->DeleteSource()), QStringList{"Select Source to Delete"});
    // The row that showed it now shows what took its place.
    EXPECT_EQ(p->SourceList()->currentText(), "ADD New Source");
    EXPECT_EQ(p->SourceCode, -1);
}

TEST_F(SourceSetupTest, RemovingASourceTakesTheProfilesKitsSoNoSecondProfileRelativeIsMade)
{
    addUserSource(9, "Lab");
    // The profile's person came in from FTDNA and is known to Lab by the kit.
    exec("INSERT INTO Relatives (Id, Relative_Name, Data_Source) VALUES (900, 'Alice', 2)");
    // The same kit is stored twice: as a key of relative 900 under Lab, and below as a kit of the
    // profile under "lab". Both must go, though the letter case of the second differs.
    exec("INSERT INTO MatchKeys (RelativeId, MatchKey, MatchSource) VALUES (900, 'K-LAB', 9)");
    exec("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order, RelativeId) VALUES (1, 'Alice', 'A', 1, 900)");
    exec("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (1, 'K-LAB', 'lab')");
    main->LoadProfileNames();
    // One relative before the removal, the number that must still hold after the database is
    // opened again.
    ASSERT_EQ(count("SELECT count(*) FROM Relatives"), 1);

    dlg.answers = {"Yes"};
    choose(panel()->DeleteSource(), "Lab");
    ASSERT_EQ(lastMessage(), "Source and associated data removed");
    EXPECT_EQ(count("SELECT count(*) FROM ProfileKeys"), 0);

    // The next start finds its person by the profile's link, not by a kit of no source.
    ASSERT_TRUE(openDatabase());
    // Only 900 is listed, so no second relative was made for the profile, and its link still leads
    // to that person.
    EXPECT_EQ(scalar("SELECT group_concat(Id) FROM Relatives"), "900");
    EXPECT_EQ(count("SELECT RelativeId FROM Profiles WHERE Id = 1"), 900);
    EXPECT_EQ(count("SELECT count(*) FROM MatchKeys"), 0);
}

TEST_F(SourceSetupTest, ProvidersAreAddedAndRemovedWithTheirTemplates)
{
    SourceSetup* p = panel();
    QLineEdit* field = p->ProviderName();

    // The button reports a blank name and puts the keyboard back in the field, whereas Return over
    // a blank field is silent.
    click(p->btnAdd());
    EXPECT_EQ(lastMessage(), "Please enter a new Menu name");
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, "  ");
    pressReturn(field); // Return over a blank field does nothing at all
    EXPECT_EQ(dlg.messages.size(), 1);

    // Outer blanks are dropped and the quotes kept, in the message and in the table alike.
    field->setText("  Lab \"One\"  ");
    click(p->btnAdd());
    EXPECT_EQ(lastMessage(), "Lab \"One\" Menu item saved");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'Lab \"One\"' AND NoDelete = 0"), 1);

    // The button and Return both refuse a name in use, whatever its letter case, but word it
    // differently: "Menu item named" here and "Provider name" below. Their messages for a saved
    // name differ as well.
    field->setText("ftdna");
    click(p->btnAdd());
    EXPECT_EQ(lastMessage(), "Menu item named ftdna already in use");
    field->setText("lab \"one\"");
    pressReturn(field);
    EXPECT_EQ(lastMessage(), "Provider name lab \"one\" already in use");
    EXPECT_TRUE(field->text().isEmpty());
    field->setText("Zed");
    pressReturn(field);
    EXPECT_EQ(lastMessage(), "Zed Added");
    // Lists just the added providers after the prompt; the built-in ones are not offered.
    EXPECT_EQ(rows(p->DeleteProvider()), (QStringList{"Select Menu Item To Delete", "Lab \"One\"", "Zed"}));
    EXPECT_EQ(p->DeleteProvider()->ListIndex(), 0);

    exec("INSERT INTO Templates (Provider, DataSource, Description) VALUES ('Zed', 'FTDNA', 'Zed file')");
    // Shows the new template in the list and the menu, so that its disappearance below means
    // something.
    templates()->UpdateTemplateList();
    EXPECT_NE(MainMenuBar::Shared()->Item("Zed file"), nullptr) << "the new provider heads its templates in the menu";
    dlg.answers = {"Yes"};
    choose(p->DeleteProvider(), "Zed");
    EXPECT_EQ(lastMessage(), "Menu item removed");
    // Both the provider and its template must be gone, as the sum is 0 only if each count is.
    EXPECT_EQ(count("SELECT (SELECT count(*) FROM Providers WHERE ProviderName = 'Zed') + (SELECT count(*) FROM "
                    "Templates WHERE Provider = 'Zed')"),
              0);
    EXPECT_TRUE(templates()->TemplateModel()->findItems("Zed file", Qt::MatchExactly, 2).isEmpty());
    EXPECT_EQ(MainMenuBar::Shared()->Item("Zed file"), nullptr);
    EXPECT_EQ(rows(p->DeleteProvider()), (QStringList{"Select Menu Item To Delete", "Lab \"One\""}));

    // Showing the Options page again reloads, and the removed one stays removed.
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    // A reload that put the provider back from a list in memory would show up here.
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'Zed'"), 0);
}

TEST_F(SourceSetupTest, HelpLinksAndHoverHelp)
{
    SourceSetup* p = panel();
    // A click on either link shows its help as a message; the blank line inside the first text has
    // to survive.
    click(p->CustomLabelAction1());
    EXPECT_TRUE(lastMessage().startsWith("Companies that process"));
    EXPECT_TRUE(lastMessage().contains("subscribers.\n\nTo add a Source"));
    click(p->CustomLabelAction2());
    EXPECT_TRUE(lastMessage().startsWith("This is used to organize templates"));

    choose(p->SourceList(), "ADD New Source");
    enter(p->SourceName());
    // Hovering over a field puts its help in the status line.
    EXPECT_EQ(status(), "Enter a Unique Source Name");
    leave(p->SourceName());
    enter(p->DivideBasePairs());
    EXPECT_EQ(status(), "Indicate if the base pairs for DNA segments need to be divided by 1,000,000");
    leave(p->DivideBasePairs());
    // Taken after the pointer has left the box, as the text to compare with: the link turns bold
    // under the pointer but leaves the status line alone.
    const QString idle = status();
    enter(p->CustomLabelAction1());
    EXPECT_EQ(status(), idle);
    EXPECT_TRUE(p->CustomLabelAction1()->font().bold());
    leave(p->CustomLabelAction1());
}

} // namespace
