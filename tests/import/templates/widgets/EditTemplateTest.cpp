/*
 * Checks the template editor as a user works it: choosing in five boxes, typing column numbers,
 * trying them on a test line, then saving, exporting or importing. The choices decide which fields
 * the column list offers, and the typed numbers become a "code:column" map such as "8:1;10:2" that
 * is stored with the template. Which row an editor loads comes from RowIndex of the template list,
 * so that has to be set before the editor is built. Saving, exporting and importing are judged by
 * the Templates table, the clipboard, files in the test's home directory and the recorded
 * messages.
 */
#include "ui/UiTestSupport.h"

#include "import/templates/widgets/DataTemplateContainer.h"
#include "import/templates/widgets/EditTemplate.h"
#include "shared/ListRowDelegate.h"
#include "pages/options/OptionsContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/ListGrid.h"
#include "ui/CustomControls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

// Fixture that holds one editor at a time. The tests reach its controls through accessors and
// press its buttons with real mouse clicks.
class EditTemplateTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase());
        app().SaveSources();
        // Emptied so that the rows a test appends are numbered from 0 and no built-in line gets in
        // the way.
        list()->removeRows(0, list()->rowCount());
        templates()->RowIndex = -1;
    }

    void TearDown() override
    {
        // The order matters. The editor is a child of the main window, so if the window went
        // first, Qt would delete the editor and the unique_ptr would delete it a second time. The
        // application's pointer is cleared before the object it refers to goes.
        app().EditTemplateWindow = nullptr;
        editor.reset();
        MainWindowTest::TearDown();
    }

    DataTemplateContainer* templates() const { return main->OptionsPage()->DataTemplates(); }
    QStandardItemModel* list() const { return templates()->TemplateModel(); }

    // Appends a template list row (cells in TemplateLine order) and returns its index.
    int addListRow(const QStringList& cells)
    {
        QList<QStandardItem*> row;
        for (const QString& c : cells)
            row << new QStandardItem(c);
        // Tag -1 marks the row as a built-in line and not a stored template. It sits on the first
        // cell, so the cell list must not be empty.
        row.first()->setData(-1, Globals::RowTagRole);
        // The model takes ownership of the items. The row goes to the end, so its index is the new
        // row count less one.
        list()->appendRow(row);
        return list()->rowCount() - 1;
    }

    // Opens a new editor on the list row (-1 for a new template), as the template list does.
    EditTemplate* open(qint64 row = -1)
    {
        // An editor left from an earlier call is destroyed, not closed, so no question about
        // unsaved changes comes up between the cases of a loop.
        app().EditTemplateWindow = nullptr;
        editor.reset();
        // Set before the constructor runs, because the new editor takes its row from here.
        templates()->RowIndex = row;
        editor = std::make_unique<EditTemplate>(main.get());
        app().EditTemplateWindow = editor.get();
        editor->show();
        // Lets the events caused by showing the window run, so that layout and geometry are
        // settled before a test clicks at positions.
        QApplication::processEvents();
        return editor.get();
    }

    // Row 0 is the prompt and -1 means not found, so both are refused. The assertion ends this
    // helper alone; the calling test runs on with the box unchanged.
    static void choose(CustomPopupMenu* box, const QString& text)
    {
        const int row = box->findText(text);
        ASSERT_GT(row, 0) << text.toStdString();
        box->SetListIndex(row);
    }

    // The source comes first because the input type, table and location boxes are disabled until
    // one is chosen. The provider comes last, so its rule about relative fields acts on a complete
    // set of choices.
    void chooseAll(const QString& source, const QString& inputType, const QString& table, const QString& location,
                   const QString& provider)
    {
        choose(editor->SelectSource(), source);
        choose(editor->SelectInputType(), inputType);
        choose(editor->SelectTable(), table);
        choose(editor->SelectProfileLocation(), location);
        choose(editor->SelectProvider(), provider);
    }

    // Field names in list order, taken from column 0. Column 1 holds the typed column number and
    // column 2 the test value.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < editor->DataModel()->rowCount(); ++r)
            out << editor->DataModel()->index(r, 0).data().toString();
        return out;
    }

    // The "<missing>" marker keeps a field that isn't listed apart from one that is listed with an
    // empty cell.
    QString cell(const QString& name, int column) const
    {
        const int r = static_cast<int>(names().indexOf(name));
        return r < 0 ? QStringLiteral("<missing>") : editor->DataModel()->index(r, column).data().toString();
    }

    // Writes straight to the model, without opening a cell editor. With a name that isn't listed
    // the assertion fails here and nothing is written.
    void setColumn(const QString& name, const QString& column)
    {
        const int r = static_cast<int>(names().indexOf(name));
        ASSERT_GE(r, 0) << name.toStdString();
        editor->DataModel()->setData(editor->DataModel()->index(r, 1), column);
    }

    // A complete segment template of the current profile.
    void fillSegmentTemplate(const QString& description)
    {
        // "Use Current Profile" keeps the profile fields out of the list, so the six names below
        // are all the save command asks for.
        chooseAll(QStringLiteral("23andMe"), QStringLiteral(".csv"), QStringLiteral("DNA Segments"),
                  QStringLiteral("Use Current Profile"), QStringLiteral("23andMe"));
        editor->DataDesc()->setText(description);
        editor->Instructions()->setPlainText(QStringLiteral("Step one\nStep two"));
        editor->HasHeaderRow()->setChecked(true);
        // Numbered 1 to 6 in this order, which gives the map "8:1;10:2;12:3;13:4;14:5;15:6".
        // Optional fields such as SNPs stay blank and don't appear in it.
        const char* required[] = {"Relative Key", "Relative Name", "Chromosome", "Start Point", "End Point", "cMs"};
        for (int i = 0; i < 6; ++i)
            setColumn(QString::fromLatin1(required[i]), QString::number(i + 1));
    }

    // A real click and not a direct call, so a disabled button does nothing, just as for the user.
    static void click(CustomButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The nine stored columns as text, in the order of a template line. Empty when no template has
    // exactly this description; unlike the editor's own lookup on saving, this one heeds letter
    // case.
    QStringList storedRow(const QString& description)
    {
        QStringList out;
        QueryResult r = app().db->query(
            QStringLiteral("Select Provider, DataSource, Description, InputType, DatabaseTable, Instructions, "
                           "ProfileLocation, InputColumns, HasHeaderRow from Templates where Description = ?"),
            {description});
        EXPECT_FALSE(r.failed());
        if (r.hasRows())
            for (int c = 0; c < 9; ++c)
                out << r.rows->value(c).toString();
        return out;
    }

    qint64 templateCount() { return count(QStringLiteral("Select count(*) from Templates")); }
    // An empty text when nothing was reported, so comparing it with an expected message fails
    // cleanly.
    QString lastMessage() const { return ui.messages.isEmpty() ? QString() : ui.messages.last().text; }
    QString file(const QString& name) const { return home() + QLatin1Char('/') + name; }

    std::unique_ptr<EditTemplate> editor;
};

// A new editor shows prompts at index 0 of its boxes and lets the user start with the source or
// the provider. The other three boxes wait for a source.
TEST_F(EditTemplateTest, ANewTemplateOpensOnThePromptRows)
{
    open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Add/Edit/Import Data Templates"));
    EXPECT_EQ(editor->RowIndex, -1);
    const std::pair<CustomPopupMenu*, bool> boxes[] = {{editor->SelectSource(), true},
                                                       {editor->SelectInputType(), false},
                                                       {editor->SelectTable(), false},
                                                       {editor->SelectProfileLocation(), false},
                                                       {editor->SelectProvider(), true}};
    const QStringList prompts{"Select Source", "Input Type", "Select Data Type", "Select Profile Location",
                              "Select Import Menu to Use"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(boxes[i].first->currentIndex(), 0);
        EXPECT_EQ(boxes[i].first->currentText(), prompts.at(i));
        EXPECT_EQ(boxes[i].first->isEnabled(), boxes[i].second) << prompts.at(i).toStdString();
    }
    // Entry 0 of the source list is never offered; the providers follow their list.
    const QVector<Sources>& sources = app().SourceList;
    // The prompt takes the place of the unused entry 0, so the counts are equal and box row 1 is
    // list entry 1.
    ASSERT_EQ(editor->SelectSource()->count(), sources.size());
    EXPECT_EQ(editor->SelectSource()->itemText(1), sources.at(1).Name);
    EXPECT_EQ(editor->SelectSource()->RowTag(1).toString(), sources.at(1).ShortName);
    EXPECT_EQ(editor->SelectSource()->findText(sources.at(0).Name), -1);
    // Here the prompt is added in front of the full list, so box row 1 is list entry 0. The two
    // boxes thus map rows to list entries differently.
    ASSERT_EQ(editor->SelectProvider()->count(), app().ProviderList.size() + 1);
    EXPECT_EQ(editor->SelectProvider()->itemText(1), app().ProviderList.at(0).Name);
    EXPECT_EQ(editor->DataModel()->rowCount(), 0);
    EXPECT_TRUE(editor->DataDesc()->text().isEmpty());
    EXPECT_TRUE(editor->Instructions()->toPlainText().isEmpty());
    EXPECT_FALSE(editor->HasHeaderRow()->isChecked());
    EXPECT_TRUE(editor->btnTest()->isEnabled());
    EXPECT_EQ(editor->DataModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Column"));
}

// The editor starts at 1000 by 570 and is scaled by the main window's ratio: 1.5 gives 1500 by
// 855. The tiny ratio 0.15 leaves the size as it was instead of shrinking it to 150 by 85.
TEST_F(EditTemplateTest, OpensAtTheMainWindowsScale)
{
    const struct
    {
        float ratio;
        QSize size;
    } cases[] = {{1.5f, {1500, 855}}, {0.15f, {1000, 570}}, {1.0f, {1000, 570}}};
    for (const auto& c : cases) {
        // Set before opening, since a new editor is built for each ratio and its size is read
        // right after.
        main->ResizeMyControls1()->ratio = c.ratio;
        open();
        EXPECT_EQ(editor->size(), c.size) << c.ratio;
    }
}

// The field list is a function of table, profile location, source and provider. The cases vary
// these to show what each contributes.
TEST_F(EditTemplateTest, TheColumnListOffersTheFieldsOfTheChoices)
{
    // 23andMe and GedMatch carry relative data, FTDNA and MyHeritage do not.
    const struct
    {
        const char* source;
        const char* table;
        const char* location;
        const char* provider;
        // DNA Segments start from 8 fields. Finding the profile in the file adds 2 and relative
        // data adds 10 more, hence 8, 10 and 20. GedMatch through the DNAGedcom provider gets 10,
        // because that provider removes the relative data its source would bring.
        int rows;
        const char* first;
        const char* last;
    } cases[] = {
        {"FTDNA", "ICWs", "Not Applicable", "FTDNA", 2, "Relative Key", "Relative Key 2"},
        {"23andMe", "DNA Segments", "Find Profile in File", "23andMe", 20, "Relative Key", "Total Segments"},
        {"FTDNA", "DNA Segments", "Use Current Profile", "FTDNA", 8, "Relative Key", "Side"},
        {"MyHeritage", "DNA Segments", "Find Profile in File", "MyHeritage", 10, "Relative Key", "Side"},
        {"GedMatch", "DNA Segments", "Find Profile in File", "DNAGedcom", 10, "Relative Key", "Side"},
        {"GedMatch", "Relatives", "Use Current Profile", "GedMatch", 18, "Primary Key", "User Defined"},
        {"GedMatch", "Relatives", "Find Profile in File", "GedMatch", 19, "Profile Key", "User Defined"},
        {"GedMatch", "Ahnentafel", "Not Applicable", "GedMatch", 9, "Relative Key", "Ancestor Death Place"},
        {"GedMatch", "Triangulations", "Not Applicable", "GedMatch", 6, "Relative Key", "cMs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.table + " " + c.location + " " + c.provider);
        // A fresh editor per case: once a provider has cleared the relative fields they don't come
        // back in the same window.
        open();
        chooseAll(QString::fromLatin1(c.source), QStringLiteral(".csv"), QString::fromLatin1(c.table),
                  QString::fromLatin1(c.location), QString::fromLatin1(c.provider));
        const QStringList listed = names();
        ASSERT_EQ(listed.size(), c.rows) << listed.join(',').toStdString();
        EXPECT_EQ(listed.first(), QString::fromLatin1(c.first));
        EXPECT_EQ(listed.last(), QString::fromLatin1(c.last));
    }
    open();
    chooseAll("FTDNA", ".csv", "DNA Segments", "Use Current Profile", "FTDNA");
    EXPECT_EQ(names(), QStringList({"Relative Key", "Relative Name", "Chromosome", "Start Point", "End Point", "cMs",
                                    "SNPs", "Side"}));
    // The tag on a name cell is the field's code, the left half of a pair in the column map:
    // Chromosome in column 3 is written "12:3".
    EXPECT_EQ(editor->DataModel()->index(2, 0).data(Globals::RowTagRole).toLongLong(), 12);

    open();
    chooseAll("FTDNA", ".csv", "ICWs", "Not Applicable", "FTDNA");
    EXPECT_EQ(editor->DataModel()->index(0, 0).data(Globals::RowTagRole).toLongLong(), 18);
    EXPECT_EQ(editor->DataModel()->index(1, 0).data(Globals::RowTagRole).toLongLong(), 19);
    EXPECT_EQ(editor->SelectProfileLocation()->currentText(), QStringLiteral("Not Applicable"));
    EXPECT_FALSE(editor->SelectProfileLocation()->isEnabled()) << "ICWs fix the profile location";
    choose(editor->SelectTable(), "Relatives");
    EXPECT_TRUE(editor->SelectProfileLocation()->isEnabled());
    // With Relatives, "Use Current Profile" is what removes the profile key and gives 18 fields.
    // The leftover "Not Applicable" doesn't, so there are 19.
    EXPECT_EQ(names().size(), 19) << "Not Applicable stays chosen and keeps the profile key";
}

// Follows the flag ans through one editor. It is set by the source and cleared for good by the
// DNAGedcom provider, and the list length moves between 20 and 10 with it.
TEST_F(EditTemplateTest, RelativeFieldsFollowTheSourceUntilTheProviderRuleClearsThem)
{
    open();
    chooseAll("23andMe", ".csv", "DNA Segments", "Find Profile in File", "23andMe");
    EXPECT_TRUE(editor->ans);
    EXPECT_EQ(names().size(), 20);
    // Changing the source alone rebuilds the list, in both directions, as long as the provider
    // rule has not struck.
    choose(editor->SelectSource(), "FTDNA");
    EXPECT_FALSE(editor->ans);
    EXPECT_EQ(names().size(), 10);
    choose(editor->SelectSource(), "GedMatch");
    EXPECT_EQ(names().size(), 20);
    choose(editor->SelectProvider(), "DNAGedcom");
    EXPECT_EQ(names().size(), 10);
    choose(editor->SelectProvider(), "23andMe");
    EXPECT_EQ(names().size(), 10) << "another provider brings nothing back";
    choose(editor->SelectSource(), "23andMe");
    // 23andMe set this flag at the start of the test; after the provider rule the same choice
    // leaves it false.
    EXPECT_FALSE(editor->ans);
    EXPECT_EQ(names().size(), 10) << "nor does another source";

    // A box set back to its prompt leaves the list as it was.
    setColumn("Chromosome", "4");
    // The typed "4" serves as a marker. A rebuild empties typed columns, so finding it again shows
    // that the list was left alone and did not merely end up with the same length.
    for (CustomPopupMenu* box : {editor->SelectTable(), editor->SelectSource(), editor->SelectProvider()}) {
        box->SetListIndex(0);
        EXPECT_EQ(names().size(), 10);
        EXPECT_EQ(cell("Chromosome", 1), QStringLiteral("4"));
    }
}

// The map takes the rows from top to bottom and joins code and column for those whose column
// starts with a number above zero.
TEST_F(EditTemplateTest, JoinColumnsKeepsPositiveColumnsAsTyped)
{
    open();
    chooseAll("FTDNA", ".csv", "DNA Segments", "Find Profile in File", "FTDNA");
    EXPECT_EQ(editor->JoinColumns(), QString()) << "no column given";
    setColumn("Relative Key", "3");
    setColumn("Relative Name", "0");
    setColumn("Chromosome", "");
    setColumn("Start Point", "abc");
    setColumn("End Point", "2x");
    // Zero, empty and "abc" are left out. "2x" counts by its leading 2 but is written as typed, so
    // Relative Key (code 8) and End Point (code 14) give "8:3;14:2x".
    EXPECT_EQ(editor->JoinColumns(), QStringLiteral("8:3;14:2x"));

    choose(editor->SelectTable(), "Relatives");
    EXPECT_EQ(editor->JoinColumns(), QString()) << "a rebuild drops the typed columns";
    setColumn("Secondary Key", "4");
    setColumn("User Defined", "9");
    // Several fields share code 50, so the code alone does not say which row a pair came from; the
    // pairs simply follow the order of the list.
    EXPECT_EQ(editor->JoinColumns(), QStringLiteral("50:4;50:9"));
}

TEST_F(EditTemplateTest, OpeningOnAListRowFillsTheFormAndShowsItsColumnMap)
{
    const int row = addListRow({"FTDNA", "FTDNA", "FT segments", "Paste", "DNA Segments", "Line one~Line two",
                                "Find Profile in File", "12:4;;99:7;13", "true"});
    // Of the map "12:4;;99:7;13" just the first pair is usable. The empty piece, the unknown code
    // 99 and the 13 without a column are skipped without a message.
    open(row);
    EXPECT_EQ(editor->RowIndex, row);
    EXPECT_EQ(editor->SelectSource()->currentText(), QStringLiteral("FTDNA"));
    EXPECT_EQ(editor->SelectInputType()->currentText(), QStringLiteral("Paste"));
    EXPECT_EQ(editor->SelectTable()->currentText(), QStringLiteral("DNA Segments"));
    EXPECT_EQ(editor->SelectProfileLocation()->currentText(), QStringLiteral("Find Profile in File"));
    EXPECT_EQ(editor->SelectProvider()->currentText(), QStringLiteral("FTDNA"));
    for (CustomPopupMenu* box : {editor->SelectInputType(), editor->SelectTable(), editor->SelectProfileLocation()})
        EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(editor->DataDesc()->text(), QStringLiteral("FT segments"));
    // A "~" in the list cell stands for a line break, which lets instructions of several lines fit
    // into one field.
    EXPECT_EQ(editor->Instructions()->toPlainText(), QStringLiteral("Line one\nLine two"));
    // The cell says "true" in small letters, so case is ignored. The "Yes" further down does not
    // tick the box.
    EXPECT_TRUE(editor->HasHeaderRow()->isChecked());
    // The template's own source decides the relative fields: FTDNA carries none.
    EXPECT_FALSE(editor->ans);
    ASSERT_EQ(names().size(), 10);
    // Chromosome alone carries a number; the nine other cells must be empty, so nothing of the
    // skipped pairs has landed elsewhere.
    for (const QString& n : names())
        EXPECT_EQ(cell(n, 1), n == QLatin1String("Chromosome") ? QStringLiteral("4") : QString()) << n.toStdString();
    EXPECT_TRUE(editor->DataList()->selectionModel()->isRowSelected(0, {}));

    // A later pair of code 50 lands in the first row of that code.
    const int relatives = addListRow({"GedMatch", "GedMatch", "GM relatives", ".csv", "Relatives", "x",
                                      "Find Profile in File", "26:1;50:4;50:9", "Yes"});
    // With "50:4;50:9" both pairs go to Secondary Key, the first row with code 50. The 4 is
    // overwritten by the 9, and User Defined stays blank.
    open(relatives);
    EXPECT_EQ(cell("Primary Key", 1), QStringLiteral("1"));
    EXPECT_EQ(cell("Secondary Key", 1), QStringLiteral("9"));
    EXPECT_EQ(cell("User Defined", 1), QString());
    EXPECT_FALSE(editor->HasHeaderRow()->isChecked());

    // A source the box does not list leaves it on its prompt, and the list empty.
    const int unknown = addListRow({"FTDNA", "Nowhere", "Lost", ".csv", "ICWs", "x", "Not Applicable", "18:1", "True"});
    open(unknown);
    // The rest of the form is still filled, as the description shows. Without a source there is no
    // field list, so the stored map has nowhere to go.
    EXPECT_EQ(editor->SelectSource()->currentIndex(), 0);
    EXPECT_EQ(editor->DataModel()->rowCount(), 0);
    EXPECT_EQ(editor->DataDesc()->text(), QStringLiteral("Lost"));
}

// Close, the close box and Escape ask before unsaved changes go: "No" keeps the window
// and what it holds, "Yes" closes it storing nothing. A window left as it opened, or just
// saved, closes without a question.
TEST_F(EditTemplateTest, ClosingWithUnsavedChangesAsksFirst)
{
    const QString question = QStringLiteral("Template has changed.  Do you want to close without saving?");
    // The lambdas read the editor member when they are called, so each one acts on whichever
    // editor is open at that moment.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Close", [this] { click(editor->btnClose()); }},
        {"Escape", [this] { QTest::keyClick(editor->DataDesc(), Qt::Key_Escape); }},
        {"close box", [this] { editor->close(); }},
    };
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        ui.messages.clear();
        // First pass: opened and closed untouched, so there must be no question.
        open();
        run();
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_FALSE(editor->isVisible()) << "nothing changed";

        // Every field filled but the instructions: the save refuses, the work stays.
        open();
        fillSegmentTemplate(QStringLiteral("My segments"));
        editor->Instructions()->clear();
        // A refused save must not count as saved. If it cleared the changed state, the question
        // below would not appear.
        click(editor->btnSave());
        EXPECT_EQ(lastMessage(), QStringLiteral("Please enter Template Instructions"));
        ui.messages.clear();
        ui.answers = {QStringLiteral("No")};
        run();
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first().title, QStringLiteral("Template Changed"));
        EXPECT_EQ(ui.messages.first().text, question);
        // After "No" the window is still open with its contents, so the second run below can ask
        // again.
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->DataDesc()->text(), QStringLiteral("My segments"));

        ui.messages.clear();
        ui.answers = {QStringLiteral("Yes")};
        run();
        EXPECT_EQ(ui.texts(), QStringList{question});
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(templateCount(), 0);
    }

    // A stored template opened and changed asks; saved, it closes without asking.
    const int row = addListRow({"FTDNA", "FTDNA", "FT segments", "Paste", "DNA Segments", "Steps",
                                "Find Profile in File", "12:4", "true"});
    // Filling the form from the row changes its controls, but that must not count as a change by
    // the user.
    open(row);
    ui.messages.clear();
    click(editor->btnClose());
    EXPECT_TRUE(ui.messages.isEmpty());
    open(row);
    // A number in the column list counts as a change, just like an edit in one of the form's own
    // fields.
    setColumn("Chromosome", "5");
    ui.answers = {QStringLiteral("No")};
    click(editor->btnClose());
    EXPECT_EQ(ui.texts(), QStringList{question});
    ui.messages.clear();
    // The row's map names Chromosome alone, too little for a save. Filling in the whole form lets
    // the checks pass, and the description stays the same.
    fillSegmentTemplate(QStringLiteral("FT segments"));
    click(editor->btnSave());
    EXPECT_EQ(ui.texts(), QStringList{"Template activated"});
    EXPECT_FALSE(editor->isVisible());
}

// In the column list just the number column takes typing. Names and test values are for display.
TEST_F(EditTemplateTest, OnlyColumnCellsOpenForTypingAndTypedTextCounts)
{
    open();
    chooseAll("FTDNA", ".csv", "ICWs", "Not Applicable", "FTDNA");
    QTableView* view = editor->DataList();
    const QModelIndex name = editor->DataModel()->index(0, 0);
    const QModelIndex column = editor->DataModel()->index(0, 1);
    const QModelIndex test = editor->DataModel()->index(0, 2);
    // False means that no cell was opened. ICWs list two fields, so row 5 is outside the model and
    // must be turned away, not looked up.
    EXPECT_FALSE(editor->DataList_CellClick(0, 0));
    EXPECT_FALSE(editor->DataList_CellClick(0, 2));
    EXPECT_FALSE(editor->DataList_CellClick(5, 1));
    // Item views take mouse events on their viewport, so the click goes there, at the cell's own
    // rectangle.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(name).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(test).center());
    EXPECT_EQ(view->indexWidget(name), nullptr);
    EXPECT_EQ(view->indexWidget(test), nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(column).center());
    // While a cell is being edited indexWidget returns its editor; it is null for a cell that
    // isn't open.
    QWidget* cellEditor = view->indexWidget(column);
    ASSERT_NE(cellEditor, nullptr);
    const auto* rows = qobject_cast<const ListRowDelegate*>(view->itemDelegate());
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->columnAlignment(1) & Qt::AlignRight);

    // A button pressed while the cell is still open reads what the user typed.
    QTest::keyClicks(cellEditor, QStringLiteral("7"));
    // Neither Enter nor a change of focus has closed the cell, yet the 7 is in the map, so
    // JoinColumns takes in the open editor's text.
    EXPECT_EQ(editor->JoinColumns(), QStringLiteral("18:7"));
}

// The checks stop at the first failure, so the user gets one message per attempt.
TEST_F(EditTemplateTest, TheSaveChecksComeInOrderAndStoreNothingUntilAllPass)
{
    open();
    // The steps build on each other in a single editor: each one satisfies the check that failed
    // before it and so exposes the next. Reordering the checks or the steps breaks the expected
    // messages.
    const std::pair<std::function<void()>, QString> steps[] = {
        {[] {}, "Please select Provider"},
        {[this] { choose(editor->SelectProvider(), "23andMe"); }, "Please select Source"},
        {[this] { choose(editor->SelectSource(), "23andMe"); }, "Please select Input Type"},
        {[this] { choose(editor->SelectInputType(), ".csv"); }, "Please select Data Type"},
        {[this] { choose(editor->SelectTable(), "DNA Segments"); }, "Please select Profile Location"},
        {[this] {
             choose(editor->SelectProfileLocation(), "Use Current Profile");
             // Blanks alone count as no description. The same goes for instructions made of spaces
             // and line breaks.
             editor->DataDesc()->setText(QStringLiteral("   "));
         },
         "Please enter Template Description"},
        {[this] {
             editor->DataDesc()->setText(QStringLiteral(" My segments "));
             editor->Instructions()->setPlainText(QStringLiteral(" \n "));
         },
         "Please enter Template Instructions"},
        {[this] { editor->Instructions()->setPlainText(QStringLiteral("Export the file\nthen import it")); },
         "Please enter a column # for Relative Key"},
        {[this] {
             // The same column number may serve several fields. Chromosome gets "x", which is no
             // positive number, so it is reported as if it were blank.
             for (const char* n : {"Relative Key", "Relative Name", "Start Point", "End Point", "cMs"})
                 setColumn(QString::fromLatin1(n), QStringLiteral("2"));
             setColumn("Chromosome", "x");
         },
         "Please enter a column # for Chromosome"},
    };
    for (const auto& [act, message] : steps) {
        act();
        ui.messages.clear();
        click(editor->btnSave());
        EXPECT_EQ(ui.texts(), QStringList{message});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(templateCount(), 0);
    }

    ui.messages.clear();
    setColumn("Chromosome", "3");
    // SNPs is optional, so its zero raises no message and simply leaves the field out of the map.
    setColumn("SNPs", "0");
    click(editor->btnSave());
    EXPECT_EQ(ui.texts(), QStringList{"Template activated"});
    EXPECT_FALSE(editor->isVisible());
    // The description keeps its outer blanks although the check ignores them, and the instructions
    // are stored with a real line break. The header box was never ticked, hence "0".
    EXPECT_EQ(storedRow(" My segments "),
              QStringList({"23andMe", "23andMe", " My segments ", ".csv", "DNA Segments", "Export the file\nthen import it",
                           "Use Current Profile", "8:2;10:2;12:3;13:2;14:2;15:2", "0"}));
}

// The description identifies a template, whatever its letter case, so saving under a known one
// must not leave two.
TEST_F(EditTemplateTest, SavingReplacesTheTemplateOfTheSameDescriptionIgnoringCase)
{
    exec(QStringLiteral("Insert into Templates (Id, Provider, Description) values (5, 'Old', 'my SEGMENTS'), "
                        "(6, 'Other', 'Else')"));
    open();
    fillSegmentTemplate(QStringLiteral("My Segments"));
    click(editor->btnSave());
    EXPECT_EQ(lastMessage(), QStringLiteral("Template activated"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates where lower(Description) = 'my segments'")), 1);
    // Id 5 is gone, so the old row was removed and a new one inserted. Code that keeps a
    // template's Id across a save would lose track of it.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates where Id = 5")), 0);
    EXPECT_EQ(storedRow("My Segments").value(8), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("Select Provider from Templates where Id = 6")), QStringLiteral("Other"));
}

// Replacing a template takes a delete and an insert. When the insert fails, the old row has to be
// there still.
TEST_F(EditTemplateTest, AFailedInsertKeepsTheStoredTemplateAndTheEditorOpen)
{
    // Inserted before the trigger exists, as the trigger would refuse this row too.
    exec(QStringLiteral("Insert into Templates (Id, Provider, Description) values (5, 'Old', 'My Segments')"));
    ASSERT_TRUE(app().dbExecute(QStringLiteral("Create Temp Trigger NoNewTemplates Before Insert On Templates "
                                               "Begin Select Raise(Abort, 'refused'); End")));
    open();
    fillSegmentTemplate(QStringLiteral("My Segments"));
    click(editor->btnSave());
    ASSERT_EQ(ui.messages.size(), 1);
    // The beginning alone is compared, because the rest is the database's own error text.
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Add/Edit/Import Data Templates Database Error: ")))
        << lastMessage().toStdString();
    // The window stays open, so the user's input isn't lost with the failed save.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("Select Provider from Templates where Id = 5")), QStringLiteral("Old"));
    EXPECT_EQ(templateCount(), 1);
}

// Exported fields are joined with "|" and nothing escapes it, so one inside a field would shift
// all the fields after it when the line is read back.
TEST_F(EditTemplateTest, ASeparatorInAFieldIsRefusedOnSaveAndExport)
{
    const std::pair<std::function<void()>, QString> cases[] = {
        {[this] { editor->DataDesc()->setText(QStringLiteral("A|B")); },
         "Please remove \"|\" from Template Description"},
        {[this] { editor->Instructions()->setPlainText(QStringLiteral("Pick 1 | 2")); },
         "Please remove \"|\" from Template Instructions"},
        {[this] { setColumn("Chromosome", "3|4"); }, "Please remove \"|\" from the column # for Chromosome"},
        {[this] { editor->SelectProvider()->setEditText(QStringLiteral("My|Menu")); },
         "Please remove \"|\" from Provider"},
    };
    for (const auto& [spoil, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        open();
        fillSegmentTemplate(QStringLiteral("Piped"));
        // Applied after the form is complete, so the separator is the sole reason left to refuse.
        // "3|4" begins with a number and passes the check for a missing column; setEditText gives
        // the provider box a text that its list doesn't hold.
        spoil();
        ui.messages.clear();
        click(editor->btnSave());
        EXPECT_EQ(ui.texts(), QStringList{message});
        EXPECT_EQ(templateCount(), 0);

        // A known text on the clipboard shows that the export stopped before copying anything, and
        // not just before the file dialog.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        ui.messages.clear();
        click(editor->btnExportTemplate());
        EXPECT_EQ(ui.texts(), QStringList{message});
        EXPECT_TRUE(ui.fileRequests.isEmpty()) << "no file dialog";
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }
}

// The test button rewrites the line by rules that depend on the source, splits it, and puts the
// field at each typed column number into the Test column.
TEST_F(EditTemplateTest, TheTestFillsTestValuesFromTheRewrittenLine)
{
    open();
    click(editor->btnTest());
    EXPECT_EQ(lastMessage(), QStringLiteral("Test line is empty"));

    chooseAll("23andMe", ".csv", "ICWs", "Not Applicable", "23andMe");
    // Put there as an old test value, to see whether a column number beyond the end of the line
    // clears it.
    editor->DataModel()->setData(editor->DataModel()->index(1, 2), QStringLiteral("earlier"));
    setColumn("Relative Key", "3");
    setColumn("Relative Key 2", "9");
    // Tabs become field breaks; the first " / " and " vs " are 23andMe's own separators.
    editor->TestLine()->setText(QStringLiteral("Ann / Bob vs Cy\tDee / Eve"));
    click(editor->btnTest());
    // The tab and the first " / " become "~" and the first " vs " becomes a comma. Both signs
    // break fields, so the line reads Ann, Bob, Cy, "Dee / Eve", and column 3 is Cy. Column 9 does
    // not exist.
    EXPECT_EQ(editor->TestLine()->text(), QStringLiteral("Ann~Bob,Cy~Dee / Eve"));
    EXPECT_EQ(cell("Relative Key", 2), QStringLiteral("Cy"));
    EXPECT_EQ(cell("Relative Key 2", 2), QStringLiteral("earlier")) << "a column beyond the line keeps its value";
    // The rewritten line is written back to the box, so pressing again works on the result and
    // replaces the next " / ".
    click(editor->btnTest());
    EXPECT_EQ(editor->TestLine()->text(), QStringLiteral("Ann~Bob,Cy~Dee~Eve")) << "one more on each press";

    // Quotes keep a comma inside a field.
    choose(editor->SelectSource(), "FTDNA");
    choose(editor->SelectTable(), "ICWs");
    setColumn("Relative Key", "1");
    setColumn("Relative Key 2", "2");
    editor->TestLine()->setText(QStringLiteral("\"Doe, Jane\",17"));
    click(editor->btnTest());
    // Two fields, not three: the comma within the quotes belongs to the name, and the quotes
    // themselves are dropped.
    EXPECT_EQ(cell("Relative Key", 2), QStringLiteral("Doe, Jane"));
    EXPECT_EQ(cell("Relative Key 2", 2), QStringLiteral("17"));

    // GEDmatch lines lose every comma before they are split.
    choose(editor->SelectSource(), "GedMatch");
    choose(editor->SelectTable(), "ICWs");
    setColumn("Relative Key", "2");
    editor->TestLine()->setText(QStringLiteral("A,1 - B,2"));
    click(editor->btnTest());
    // The commas go first and " - " then becomes the break, so "A,1 - B,2" turns into "A1~B2" and
    // column 2 is B2.
    EXPECT_EQ(editor->TestLine()->text(), QStringLiteral("A1~B2"));
    EXPECT_EQ(cell("Relative Key", 2), QStringLiteral("B2"));

    // A line that is only a profile link becomes empty and disables the button.
    ui.messages.clear();
    // Given in capitals to show that the profile link is recognised whatever its letter case.
    editor->TestLine()->setText(EditTemplate::ProfileLinkPrefix().toUpper());
    click(editor->btnTest());
    EXPECT_TRUE(editor->TestLine()->text().isEmpty());
    EXPECT_FALSE(editor->btnTest()->isEnabled());
    EXPECT_EQ(ui.texts(), QStringList{"Test line is empty"});
}

// The file and the clipboard get different lines. The file adds the source's short name, which an
// import needs to create an unknown source.
TEST_F(EditTemplateTest, ExportWritesTenFieldsAndCopiesNine)
{
    open();
    fillSegmentTemplate(QStringLiteral("Seg: A/B"));
    const QString path = file(QStringLiteral("segments.txt"));
    // Answers the file dialog with this path; an empty string stands for a cancelled dialog.
    ui.files = {path};
    click(editor->btnExportTemplate());
    ASSERT_EQ(ui.fileRequests.size(), 1);
    // A colon becomes " - " and the blank after it stays, hence the two spaces before A. The slash
    // becomes "_".
    EXPECT_EQ(ui.fileRequests.first().suggestedName, QStringLiteral("Seg -  A_B"));
    EXPECT_EQ(ui.fileRequests.first().title, QStringLiteral("Save Import Data Template"));
    // The short name "23" is the second of ten fields, the line break in the instructions is
    // written as "~", and the ticked header box gives "True".
    EXPECT_EQ(readFile(path), QStringLiteral("23andMe|23|23andMe|Seg: A/B|.csv|DNA Segments|Step one~Step two|"
                                             "Use Current Profile|8:1;10:2;12:3;13:4;14:5;15:6|True"));
    // The same line without the short name, which leaves the nine fields that a built-in template
    // line has.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("23andMe|23andMe|Seg: A/B|.csv|DNA Segments|Step one~Step two|Use Current Profile|"
                             "8:1;10:2;12:3;13:4;14:5;15:6|True"));
    EXPECT_EQ(ui.texts(), QStringList{"Data template saved"});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(templateCount(), 0) << "an export stores nothing";

    // Unchosen boxes write their prompts and an empty short name; a cancel writes nothing.
    open();
    ui.messages.clear();
    ui.files = {QString()};
    click(editor->btnExportTemplate());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(editor->isVisible());
    // The clipboard is filled although the dialog was cancelled, and the checks for a complete
    // template don't apply to an export. Description, instructions and column map are empty here,
    // which gives the doubled separators.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Select Import Menu to Use|Select Source||Input Type|"
                                                                   "Select Data Type||Select Profile Location||False"));
}

TEST_F(EditTemplateTest, SuggestedFileNamesHoldOnlyWhatAFileNameCan)
{
    // The listed characters turn into one "_" apiece, tab and line break included; the colon is
    // the exception with " - ". Blanks and dots are kept.
    const std::pair<QString, QString> cases[] = {
        {"Seg: A", "Seg -  A"},
        {"a/b\\c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {QStringLiteral("tab\there\nnew"), "tab_here_new"},
        {"Plain name.csv", "Plain name.csv"},
    };
    for (const auto& [description, name] : cases)
        EXPECT_EQ(EditTemplate::SuggestedFileName(description), name) << description.toStdString();
}

// Export and import have to be each other's inverse. An optional field is filled as well, so more
// than the required columns makes the trip.
TEST_F(EditTemplateTest, AnExportedFileImportsAsTheSameTemplate)
{
    open();
    fillSegmentTemplate(QStringLiteral("Round trip"));
    setColumn("SNPs", "7");
    const QString path = file(QStringLiteral("round.txt"));
    ui.files = {path};
    // Export comes before save, because a successful save closes the editor.
    click(editor->btnExportTemplate());
    click(editor->btnSave());
    const QStringList saved = storedRow("Round trip");
    ASSERT_EQ(saved.size(), 9);
    const qint64 providers = count(QStringLiteral("Select count(*) from Providers"));
    const qint64 sources = count(QStringLiteral("Select count(*) from Sources"));

    open();
    ui.messages.clear();
    ui.files = {path};
    click(editor->btnImportTemplate());
    EXPECT_EQ(ui.texts(), QStringList{"Template activated"});
    EXPECT_FALSE(editor->isVisible());
    // The import replaced the stored template of the same description, so all nine columns must
    // match those the editor had saved, line break in the instructions included.
    EXPECT_EQ(storedRow("Round trip"), saved);
    EXPECT_EQ(templateCount(), 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Providers")), providers) << "known names add nothing";
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Sources")), sources);
}

// An import stores the template at once, without a press of the save button, and creates the
// provider and source it names when they are new.
TEST_F(EditTemplateTest, ImportAddsAProviderAndSourceItDoesNotKnow)
{
    const qint64 providers = count(QStringLiteral("Select count(*) from Providers"));
    const qint64 sources = count(QStringLiteral("Select count(*) from Sources"));
    const QString path = file(QStringLiteral("new.txt"));
    writeFile(path, "NewCo|NC|New Source|Imported ICWs|Paste|ICWs|Do this~Then that|Not Applicable|18:2;19:3;29:4|TRUE\n");
    open();
    ui.files = {path};
    click(editor->btnImportTemplate());
    EXPECT_EQ(ui.texts(), QStringList{"Template activated"});
    // Code 29 is no field of the ICWs list, so "29:4" is dropped. "TRUE" is read without regard to
    // case, and the line break that ends the file does not spoil the last field.
    EXPECT_EQ(storedRow("Imported ICWs"), QStringList({"NewCo", "New Source", "Imported ICWs", "Paste", "ICWs",
                                                      "Do this\nThen that", "Not Applicable", "18:2;19:3", "1"}));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Providers")), providers + 1);
    // NoDelete = 0 marks the entry as one the user added; the same holds for the new source below.
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Providers where ProviderName = 'NewCo' and NoDelete = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Sources")), sources + 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Sources where SourceName = 'New Source' and ShortName = 'NC' "
                                   "and IncludeRelativeData = 0 and DivideBasePairs = 1 and NoDelete = 0")),
              1);
    // The lists in memory must grow along with the tables, since a newly opened editor fills its
    // boxes from them.
    EXPECT_EQ(app().ProviderList.last().Name, QStringLiteral("NewCo"));
    EXPECT_EQ(app().SourceList.last().ShortName, QStringLiteral("NC"));
    EXPECT_GT(app().SourceList.last().SourceCode, 0);

    // A newly opened editor offers the source with its short name.
    open();
    const int row = editor->SelectSource()->findText(QStringLiteral("New Source"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(editor->SelectSource()->RowTag(row).toString(), QStringLiteral("NC"));

    // Known names in other letter cases are chosen, not added.
    writeFile(path, "ftdna|x|ftdna|Case test|.CSV|icws|x|not applicable|18:1;19:2|False");
    ui.messages.clear();
    ui.files = {path};
    click(editor->btnImportTemplate());
    EXPECT_EQ(ui.texts(), QStringList{"Template activated"});
    // Stored in the spelling of the boxes, not of the file: "ftdna" becomes "FTDNA" and ".CSV"
    // becomes ".csv". The file's short name "x" adds no source, because the source name is known
    // already.
    EXPECT_EQ(storedRow("Case test"),
              QStringList({"FTDNA", "FTDNA", "Case test", ".csv", "ICWs", "x", "Not Applicable", "18:1;19:2", "0"}));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Providers")), providers + 1);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Sources")), sources + 1);
}

// Three outcomes: a cancelled dialog changes nothing, a file with the wrong number of fields ends
// the editor, and a readable but incomplete template is left in the form.
TEST_F(EditTemplateTest, ImportRefusesFilesItCannotStore)
{
    const QString path = file(QStringLiteral("bad.txt"));

    // A cancelled dialog leaves the editor as it was.
    open();
    editor->DataDesc()->setText(QStringLiteral("Typed"));
    ui.files = {QString()};
    click(editor->btnImportTemplate());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->DataDesc()->text(), QStringLiteral("Typed"));

    // A nine-field line is no template file: the editor ends, asking first for what was typed.
    writeFile(path, "FTDNA|FTDNA|Nine|.csv|ICWs|x|Not Applicable|18:1;19:2|True");
    ui.files = {path};
    ui.answers = {QStringLiteral("Yes")};
    click(editor->btnImportTemplate());
    // The description "Typed" from the cancelled import still counts as an unsaved change, so the
    // question follows the error message. Answering "Yes" lets the editor close.
    EXPECT_EQ(ui.texts(), (QStringList{"Invalid template file",
                                       "Template has changed.  Do you want to close without saving?"}));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(templateCount(), 0);

    // A template the save command would refuse stays in the editor for the user to finish.
    const std::pair<QByteArray, QString> cases[] = {
        {"FTDNA|FT|FTDNA|No key 2|.csv|ICWs|x|Not Applicable|18:1|True", "Please enter a column # for Relative Key 2"},
        {"FTDNA|FT|FTDNA|No type|.xls|ICWs|x|Not Applicable|18:1;19:2|True", "Please select Input Type"},
        {"Select Import Menu to Use|FT|FTDNA|Prompt|.csv|ICWs|x|Not Applicable|18:1;19:2|True",
         "Please select Provider"},
    };
    // Counted beforehand, because the last case names the provider box's prompt as its provider,
    // and that text must not end up in the table.
    const qint64 providers = count(QStringLiteral("Select count(*) from Providers"));
    for (const auto& [content, message] : cases) {
        // A new editor per case, so that a value left over from the previous file can't satisfy a
        // check. In the second case ".xls" is not among the input types, which leaves that box on
        // its prompt.
        open();
        writeFile(path, content);
        ui.messages.clear();
        ui.files = {path};
        click(editor->btnImportTemplate());
        EXPECT_EQ(ui.texts(), QStringList{message});
        EXPECT_TRUE(editor->isVisible());
        // The imported values fill the form, yet the editor still counts as working on a new
        // template and not on a row of the list.
        EXPECT_EQ(editor->RowIndex, -1);
        EXPECT_EQ(editor->SelectSource()->currentText(), QStringLiteral("FTDNA"));
        EXPECT_EQ(templateCount(), 0);
    }
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Providers")), providers) << "a prompt is no provider";
}

} // namespace
