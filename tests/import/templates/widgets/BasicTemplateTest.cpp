/*
 * Tests the quick start box of the options page, where one radio button per company box picks an
 * import method and the activate button stores the built-in templates of that method. The box
 * reads its lines from BuiltinTemplates of the template list, asks before it replaces anything,
 * writes to the Templates table and has the list reloaded. The tests queue the answer in
 * ui.answers before they activate, then compare the database, the list model, the messages and the
 * keyboard focus.
 */
#include "../../../ui/ReaderCall.h"
#include "../../../ui/UiTestSupport.h"

#include "import/templates/BuiltinTemplates.h"
#include "import/templates/widgets/BasicTemplate.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/OptionsContainer.h"
#include "shared/ListGrid.h"
#include "ui/CustomControls.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Only provider, source and description vary. The input columns 18:1;19:2 are the same in each
// line, so a test can tell a built-in line from a row it inserted with other columns.
QString line(const QString& provider, const QString& source, const QString& description)
{
    return QStringList{provider,         source,     description, QStringLiteral(".csv"), QStringLiteral("ICWs"),
                       QStringLiteral("Do this"), QStringLiteral("Not Applicable"), QStringLiteral("18:1;19:2"),
                       QStringLiteral("True")}
        .join(QLatin1Char('|'));
}

// Replaces the built-in templates by seven short lines, chosen so that a match on the provider
// alone or on the source alone would pick too many. The list is opened before its box is fetched
// and its lines are replaced.
class QuickStartTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase());
        list = main->OptionsPage()->DataTemplates();
        list->Open();
        box = list->BasicBox();
        list->BuiltinTemplates = {
            line(QStringLiteral("MyHeritage"), QStringLiteral("MyHeritage"), QStringLiteral("1. Relative List")),
            line(QStringLiteral("DNAGedcom"), QStringLiteral("Archived"), QStringLiteral("1: Ancestry Matches")),
            line(QStringLiteral("Pedigree Thief"), QStringLiteral("MyHeritage"), QStringLiteral("PT ICWs")),
            line(QStringLiteral("dnagedcom"), QStringLiteral("MYHERITAGE"), QStringLiteral("3. ICW Data")),
            line(QStringLiteral("MyHeritage"), QStringLiteral("MyHeritage"), QStringLiteral("2. DNA Segments")),
            line(QStringLiteral("DNAGedcom"), QStringLiteral("MyHeritage"), QStringLiteral("4. Triangulation Data")),
            line(QStringLiteral("DNAGedcom"), QStringLiteral("GedMatch"), QStringLiteral("1. GedMatch Matches")),
        };
    }

    // Sorted by the database, so an expected list has to be in the same order. A null row set
    // gives an empty list.
    QStringList stored()
    {
        QStringList out;
        auto rows = app().GetData(QStringLiteral("Select Description from Templates order by Description"));
        for (; rows && !rows->eof(); rows->next())
            out << rows->text(QStringLiteral("Description"));
        return out;
    }

    // The names come in the order of RadioButtons(), not in the order of the clicks, so expected
    // lists follow the layout of the boxes.
    QStringList checked() const
    {
        QStringList out;
        for (CustomRadioButton* b : box->RadioButtons())
            if (b->isChecked())
                out << b->objectName();
        return out;
    }

    // Both are set in SetUp from the main window's pages; the fixture does not delete them.
    DataTemplateContainer* list = nullptr;
    BasicTemplate* box = nullptr;
};

TEST_F(QuickStartTest, EachCompanyBoxHoldsOneChoice)
{
    const std::pair<QGroupBox*, QStringList> groups[] = {
        {box->GroupBox2(), {"btn23", "btn23DG", "btn529"}},
        {box->GroupBox3(), {"btnFTDNA", "btnFTDG"}},
        {box->GroupBox4(), {"btnGenesisBasic", "btnGenesisTier1", "btnMHDGC"}},
        {box->GroupBox6(), {"btnMH", "btnMHDC", "btnMHPT"}},
    };
    // findChildren returns the buttons in child order, so this comparison fixes their order in the
    // box as well as their membership.
    for (const auto& [group, names] : groups) {
        QStringList inside;
        for (auto* b : group->findChildren<CustomRadioButton*>())
            inside << b->objectName();
        EXPECT_EQ(inside, names) << group->title().toStdString();
    }
    // 3 + 2 + 3 + 3 buttons in the four boxes, so none stands outside them.
    EXPECT_EQ(box->RadioButtons().size(), 11);

    box->btnGenesisBasic()->click();
    box->btnGenesisTier1()->click();
    EXPECT_EQ(checked(), QStringList({"btnGenesisTier1"}));
    box->btnMHDGC()->click();
    EXPECT_EQ(checked(), QStringList({"btnMHDGC"}));
    // One click in each of three other boxes leaves the choice in GroupBox4 alone: four buttons
    // are checked, one per box.
    box->btn529()->click();
    box->btnFTDG()->click();
    box->btnMHPT()->click();
    EXPECT_EQ(checked(), QStringList({"btn529", "btnFTDG", "btnMHDGC", "btnMHPT"}));

    // Clear empties every box, though a box's checked button cannot be unchecked alone.
    box->btnClear_MouseUp(0, 0);
    EXPECT_TRUE(checked().isEmpty());
    box->btnMH()->click();
    box->btnMHDC()->click();
    EXPECT_EQ(checked(), QStringList({"btnMHDC"})) << "the boxes still exclude after Clear";
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(QuickStartTest, ControlsCarryTheirCaptionsAndHelp)
{
    EXPECT_EQ(box->size(), QSize(484, 560));
    EXPECT_EQ(box->btnMHDC()->text(), QStringLiteral("DNAGedcom Client"));
    EXPECT_EQ(box->btnMHDC()->Help, QStringLiteral("Data is being collected and downloaded via the DNAGedcom Client"));
    // The accessible name has to equal the visible text, so a screen reader speaks what is shown.
    for (CustomRadioButton* b : box->RadioButtons()) {
        EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
        EXPECT_FALSE(b->Help.isEmpty()) << b->objectName().toStdString();
    }
    for (CustomButton* b : {box->btnClear(), box->btnActivateTemplates()})
        EXPECT_EQ(b->accessibleName(), b->Caption);
    EXPECT_EQ(box->btnActivateTemplates()->Caption, QStringLiteral("Activate Data Templates"));
    EXPECT_EQ(box->btnClear()->toolTip(), QStringLiteral("Clear basic import selections"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box->Label1())->text(QAccessible::Name),
              QStringLiteral("Basic Quick Start Template Selection"));

    // The marks of a row stand under the heading words of the kinds the method collects.
    const QString words = box->Label22()->text().section(QLatin1Char('\n'), 1);
    const QString marks = box->GroupBox6()->findChild<QLabel*>(QStringLiteral("Label40"))->text();
    // Marks and heading words are matched by character position, so both texts must have the same
    // length before they are compared.
    ASSERT_EQ(marks.size(), words.size());
    QStringList under;
    // For a mark at position i, the last blank at or before i ends the previous word, and the text
    // after it up to the next blank is the heading. With the words "Match ICW" and a mark at 7,
    // the blank is at 5 and the result is "ICW". Without a blank before it, lastIndexOf gives -1
    // and the word starts at 0.
    for (qsizetype i = 0; i < marks.size(); ++i)
        if (marks.at(i) == QLatin1Char('x'))
            under << words.mid(words.lastIndexOf(QLatin1Char(' '), i) + 1).section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(under, QStringList({"Triangulation", "ICW"}));
}

TEST_F(QuickStartTest, ActivateAnsweredNoChangesNothing)
{
    box->btnMH()->click();
    list->UpdateTemplateList();
    // A private mark on a model item. It would be lost if the list were filled with new items, so
    // finding it afterwards shows that No stopped the command before the reload.
    list->TemplateModel()->item(0, 0)->setData(true, Qt::UserRole + 9);
    ui.answers = {QStringLiteral("No")};
    box->btnActivateTemplates_MouseUp(0, 0);
    // Just the question: after No the closing message is not shown.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().title, QStringLiteral("Replace Existing Templates?"));
    EXPECT_EQ(ui.messages.first().text,
              QStringLiteral("Do you want to replace data import templates named the same as the ones selected?"));
    EXPECT_EQ(ui.messages.first().informative,
              QStringLiteral("If yes, all templates of the same description will be replaced with the ones selected."));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(list->TemplateModel()->item(0, 0)->data(Qt::UserRole + 9).isValid()) << "the list was not reloaded";
    EXPECT_EQ(checked(), QStringList({"btnMH"}));
}

TEST_F(QuickStartTest, ActivateStoresTheTemplatesOfTheChosenPairsOnce)
{
    // An edited template of a chosen description goes back to the built-in line.
    exec(QStringLiteral("Insert into Templates (Provider, DataSource, Description, InputColumns, HasHeaderRow) "
                        "values ('Mine', 'Mine', '3. ICW Data', '1:1', 0)"));
    // This method takes the pairs MyHeritage/MyHeritage and DNAGedcom/MyHeritage. Of the seven
    // lines four match, among them the one spelled dnagedcom/MYHERITAGE.
    box->btnMHDC()->click();
    // The second round finds all four descriptions already stored and must replace them, not add
    // to them.
    for (int round = 0; round < 2; ++round) {
        ui.answers = {QStringLiteral("Yes")};
        ui.messages.clear();
        box->btnActivateTemplates_MouseUp(0, 0);
        // Provider and source match without regard to case; "Archived" and the other pairs stay out.
        EXPECT_EQ(stored(), QStringList({"1. Relative List", "2. DNA Segments", "3. ICW Data", "4. Triangulation Data"}))
            << "round " << round;
        // The question and the closing message.
        ASSERT_EQ(ui.messages.size(), 2);
        EXPECT_EQ(ui.messages.at(1).text, QStringLiteral("Templates added.  Use Import Data in Top Menu to import data.  "
                                                         "Use the Chrome Browser for copy/paste."));
        EXPECT_TRUE(ui.messages.at(1).informative.isEmpty());
    }
    // The row inserted above had 1:1, so this value shows that the built-in line took its place.
    EXPECT_EQ(scalar(QStringLiteral("Select InputColumns from Templates where Description = '3. ICW Data'")),
              QStringLiteral("18:1;19:2"));
    EXPECT_EQ(checked(), QStringList({"btnMHDC"}));
    // The template list shows what is stored.
    QStringList black;
    // A tag above 0 marks a list row that is stored in the database; column 2 holds the
    // description. The list has an order of its own, so the names are sorted before they are
    // compared with stored().
    for (int r = 0; r < list->TemplateModel()->rowCount(); ++r)
        if (list->TemplateModel()->index(r, 0).data(Globals::RowTagRole).toLongLong() > 0)
            black << list->TemplateModel()->index(r, 2).data().toString();
    black.sort();
    EXPECT_EQ(black, stored());

    // Nothing chosen: nothing written, but the list is reloaded and the message shown.
    box->btnClear_MouseUp(0, 0);
    // Emptied first, so a template written without a choice would be seen.
    exec(QStringLiteral("Delete from Templates"));
    ui.answers = {QStringLiteral("Yes")};
    ui.messages.clear();
    box->btnActivateTemplates_MouseUp(0, 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(ui.messages.size(), 2);
    // With no stored templates the list has one row for each built-in line.
    EXPECT_EQ(list->TemplateModel()->rowCount(), list->BuiltinTemplates.size());
}

// After the command the focus must be on the widget that had it before, although Yes reloads the
// list. Both ways of pressing the button are run with both answers.
TEST_F(QuickStartTest, ActivateGivesTheKeyboardBackWhereTheUserWas)
{
    // This description is not among the built-in lines, so activating leaves the row in place and
    // it can be followed through the reloads.
    exec(QStringLiteral("Insert into Templates (Provider, DataSource, Description, InputColumns, HasHeaderRow) "
                        "values ('Mine', 'Mine', 'My Own', '1:1', 0)"));
    // The page has to be on the screen in an active window, because a hidden widget cannot take
    // the keyboard focus.
    main->OptionsPage()->SetTabs(OptionsContainer::TemplateTab);
    showMain();
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    activate(main.get());
    box->btnMH()->click();
    QTableView* templates = list->TemplateList();
    const auto tagOf = [&](int row) { return templates->model()->index(row, 0).data(Globals::RowTagRole).toLongLong(); };
    int mine = -1;
    for (int r = 0; r < templates->model()->rowCount(); ++r)
        if (tagOf(r) > 0)
            mine = r;
    ASSERT_GE(mine, 0);
    // The row is remembered by its tag, as its number can change when templates are added and the
    // list is reloaded.
    const qint64 tag = tagOf(mine);

    // On the button (a key pressed it), or on a row of the list (a reader pressed the button);
    // each answer of the question.
    for (const bool onRow : {false, true})
        for (const char* answer : {"Yes", "No"}) {
            SCOPED_TRACE(std::string(onRow ? "row, " : "button, ") + answer);
            QWidget* user = onRow ? static_cast<QWidget*>(templates) : box->btnActivateTemplates();
            user->setFocus(Qt::TabFocusReason);
            if (onRow) {
                // Looks the row up again in each round; the first round with Yes has already added
                // templates to the list.
                const int at = [&] {
                    for (int r = 0; r < templates->model()->rowCount(); ++r)
                        if (tagOf(r) == tag)
                            return r;
                    return -1;
                }();
                templates->setCurrentIndex(templates->model()->index(at, 0));
            }
            ui.answers = {QLatin1String(answer)};
            if (onRow) {
                // The command is posted and then run by processEvents, so the focus stays on the
                // list instead of moving to the button.
                ReaderCall::post([&] { box->btnActivateTemplates_MouseUp(0, 0); });
                QApplication::processEvents();
            } else {
                QTest::keyClick(box->btnActivateTemplates(), Qt::Key_Space);
            }
            // The queued answer is used up only when the question is asked; without this check a
            // command that did nothing would pass the focus test.
            EXPECT_TRUE(ui.answers.empty()) << "the command asked nothing";
            EXPECT_EQ(QApplication::focusWidget(), user);
            if (onRow)
                EXPECT_EQ(tagOf(templates->currentIndex().row()), tag);
            EXPECT_TRUE(box->btnActivateTemplates()->isEnabled());
        }
}

// Runs the eleven methods on the real built-in lines and lists the descriptions each one has to
// store. A built-in line that no method reaches makes the last loop fail unless its source is
// Archived, so a new template also needs an entry here.
TEST_F(QuickStartTest, EachMethodActivatesItsBuiltinTemplatesAndTogetherAllButTheArchivedOnes)
{
    list->BuiltinTemplates = BuiltinTemplates::Lines(true);
    const std::pair<CustomRadioButton*, QStringList> methods[] = {
        {box->btn529(), {"Load FIA Matches with Profile Id as Key"}},
        {box->btn23(), {"Aggregate Download"}},
        {box->btn23DG(), {"1: 23andMe: Load RF file", "2: 23andMe: Load FIA file"}},
        {box->btnFTDNA(),
         {"1: Create Relative Records via the Family Finder Matches File",
          "2: Import Chromosome Browser data via the Chromosome Browser File"}},
        {box->btnFTDG(),
         {"1: FTDNA Family Finder Matches File", "2: FTDNA Chromosome Browser File", "3: FTDNA ICW File",
          "4. Family Finder Trees"}},
        {box->btnGenesisBasic(),
         {"1: One-To-Many DNA Comparison Results", "2: Autosomal 1-to-1 Comparison",
          "3: People Who Match Both Kits (ICW)"}},
        {box->btnGenesisTier1(),
         {"1: Segment Search (Tier 1)", "2: Triangulation (Tier 1)", "3: Autosomal One-to-One Comparison (Optional)",
          "4: One-To-Many DNA Comparison Result (Optional)"}},
        {box->btnMHDC(),
         {"1. MyHeritage Relative List", "2. MyHeritage DNA Segments", "3. MyHeritage ICW Data",
          "4. MyHeritage Triangulation Data"}},
        {box->btnMHPT(),
         {"1. MyHeritage Relative List", "2. MyHeritage DNA Segments", "MyHeritage ICWs",
          "MyHeritage Triangulations"}},
        {box->btnMHDGC(), {"1. GedMatch Matches (Relative Data)", "2. GedMatch Chromosome Browser Data"}},
        {box->btnMH(), {"1. MyHeritage Relative List", "2. MyHeritage DNA Segments"}},
    };
    QStringList all;
    for (const auto& [button, descriptions] : methods) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Emptied before each method, or the templates of the method before would be counted as
        // well.
        exec(QStringLiteral("Delete from Templates"));
        box->btnClear_MouseUp(0, 0);
        button->click();
        ui.answers = {QStringLiteral("Yes")};
        box->btnActivateTemplates_MouseUp(0, 0);
        // stored() is sorted by description while the table above follows the steps of each
        // method, so a sorted copy is compared.
        QStringList expected = descriptions;
        expected.sort();
        EXPECT_EQ(stored(), expected);
        all << descriptions;
    }
    // The lists hold 29 descriptions. The relative list and the segments of MyHeritage each appear
    // in three methods, so four repeats drop out and 25 remain.
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 25);
    // Together the methods cover every built-in template but the archived ones.
    for (const QString& l : std::as_const(list->BuiltinTemplates))
        EXPECT_EQ(all.contains(l.section(QLatin1Char('|'), 2, 2)), l.section(QLatin1Char('|'), 1, 1) != "Archived")
            << l.toStdString();
}

} // namespace
