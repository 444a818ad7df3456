/*
 * Drives the template list panel against an opened test database and checks what it lists, how it
 * sorts, what its menu offers and what the menu commands do to the Templates table. The list
 * merges two inputs: the "|"-joined lines in BuiltinTemplates, shown grey until saved, and the
 * stored rows, shown black. A row's tag tells them apart: a positive tag is a stored Id, while
 * zero or below is minus the line's index. Tests save rows directly by SQL, so they must call
 * UpdateTemplateList before reading the list. The last test repeats the cycle with the real
 * built-in lines on panels of its own.
 */
#include "../../../ui/UiTestSupport.h"

#include "import/templates/BuiltinTemplates.h"
#include "import/templates/widgets/BasicTemplate.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "import/templates/widgets/EditTemplate.h"
#include "import/sources/widgets/SourceSetup.h"
#include "pages/options/OptionsContainer.h"
#include "shared/ListGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

namespace {

// Joins nine fields in the order of the list's columns; the five between description and header
// are fixed. For example, line("FTDNA", "FTDNA", "Matches File") gives "FTDNA|FTDNA|Matches
// File|.csv|Relatives|Step one~Step two|Use Current Profile|26:1;27:2|True".
QString line(const QString& provider, const QString& source, const QString& description,
             const QString& header = QStringLiteral("True"))
{
    return QStringList{provider, source, description, QStringLiteral(".csv"), QStringLiteral("Relatives"),
                       QStringLiteral("Step one~Step two"), QStringLiteral("Use Current Profile"),
                       QStringLiteral("26:1;27:2"), header}
        .join(QLatin1Char('|'));
}

// One list row as the test reads it: tag, the nine cells, and whether it is drawn grey.
struct Row
{
    // Positive for a stored template, where it is the row's Id. Zero or negative for a built-in
    // line, where minus the tag is its index in BuiltinTemplates.
    qint64 tag;
    QStringList cells;
    bool grey;
};

// Fixture with an open database and three short built-in lines, so that row positions and tags can
// be worked out by hand.
class TemplateListTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase());
        panel = main->OptionsPage()->DataTemplates();
        // Open loads the real built-in lines, so it has to come before the assignment below, which
        // replaces them with the three test lines.
        panel->Open();
        panel->BuiltinTemplates = {
            line(QStringLiteral("FTDNA"), QStringLiteral("FTDNA"), QStringLiteral("Matches File")),
            line(QStringLiteral("23andMe"), QStringLiteral("23andMe"), QStringLiteral("Aggregate Download")),
            line(QStringLiteral("DNAGedcom"), QStringLiteral("MyHeritage"), QStringLiteral("3. ICW Data"),
                 QStringLiteral("False")),
        };
    }

    // Inserts a template behind the panel's back; the list shows it after the next reload. The
    // fixed values differ from those of line(), so a stored row can't be mistaken for a built-in
    // one with the same description. Returns the new row's Id, relying on a new row getting the
    // highest Id in the table.
    qint64 save(const QString& provider, const QString& source, const QString& description, int header = 1)
    {
        exec(QStringLiteral("Insert into Templates (Provider, DataSource, Description, InputType, DatabaseTable, "
                            "Instructions, ProfileLocation, InputColumns, HasHeaderRow) values (?, ?, ?, 'Paste', "
                            "'ICWs', 'mine', 'Not Applicable', '18:1', ?)"),
             {provider, source, description, header});
        return count(QStringLiteral("Select max(Id) from Templates"));
    }

    // Reads the model rather than the view, so hidden columns are included and the rows come in
    // their current sort order.
    QVector<Row> rows() const
    {
        QVector<Row> out;
        const QStandardItemModel* m = panel->TemplateModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            Row row{m->index(r, 0).data(Globals::RowTagRole).toLongLong(), {}, false};
            for (int c = 0; c < m->columnCount(); ++c)
                row.cells << m->index(r, c).data().toString();
            // A cell without a foreground yields a default brush, whose colour is black, so a row
            // that was never coloured reads as not grey. The first cell stands for the whole row.
            row.grey = m->index(r, 0).data(Qt::ForegroundRole).value<QBrush>().color() == app().ColorGrey;
            out << row;
        }
        return out;
    }

    // Column 2 holds the description, which the tests use as the name of a row.
    QStringList descriptions() const
    {
        QStringList out;
        for (const Row& r : rows())
            out << r.cells.at(2);
        return out;
    }

    // Exact, case-sensitive lookup that returns the first match, or -1 when the row is not listed.
    // Positions change with each reload or sort, so look them up again instead of keeping them.
    int rowOf(const QString& description) const { return static_cast<int>(descriptions().indexOf(description)); }

    // Replaces the selection. The rows are added one by one in the order given, which lets a test
    // select a lower row before a higher one and check that the order of selecting doesn't matter.
    void select(std::initializer_list<int> listRows)
    {
        QItemSelectionModel* s = panel->TemplateList()->selectionModel();
        s->clearSelection();
        for (int r : listRows)
            s->select(panel->TemplateModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The menu's items, "-" for a separator; each item's data must be its text.
    QStringList menuItems()
    {
        // The unique_ptr owns the menu and deletes it on return, so the texts are copied out and
        // no action pointer leaves this function.
        std::unique_ptr<QMenu> menu(panel->ConstructContextualMenu(nullptr));
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                out << QStringLiteral("-");
                continue;
            }
            // The tests hand these same texts to ContextualMenuAction, so an item whose data
            // differed from its text would run another command than the one checked.
            EXPECT_EQ(a->data().toString(), a->text());
            out << a->text();
        }
        return out;
    }

    // Marks the list as it is now, to tell whether a command reloaded it.
    void mark() { panel->TemplateModel()->item(0, 0)->setData(true, Qt::UserRole + 9); }
    // A reload puts new items in the model, and the mark set on the old first item goes with it.
    // Both functions need at least one row. Sorting between the two calls could also move the
    // marked item off row 0 and look like a reload.
    bool reloaded() const { return !panel->TemplateModel()->item(0, 0)->data(Qt::UserRole + 9).isValid(); }

    // Counts stored templates, not list rows: grey rows have no record in the table.
    qint64 templates() { return count(QStringLiteral("Select count(*) from Templates")); }

    DataTemplateContainer* panel = nullptr;
};

// Covers how the two inputs are merged: which built-in lines stay visible, what tag and colour a
// row gets, and what becomes of a malformed line.
TEST_F(TemplateListTest, ReloadListsUnsavedBuiltinTemplatesGreyAndSavedOnesBlack)
{
    panel->UpdateTemplateList();
    QVector<Row> listed = rows();
    ASSERT_EQ(listed.size(), 3);
    // Sorted by provider; each grey row carries minus its line's index and the line's fields.
    EXPECT_EQ(descriptions(), QStringList({"Aggregate Download", "3. ICW Data", "Matches File"}));
    // The order is 23andMe, DNAGedcom, FTDNA, whose lines sit at index 1, 2 and 0. Index 0 gives
    // tag 0, so a test for "built-in" has to be tag <= 0, not tag < 0.
    const qint64 tags[] = {-1, -2, 0};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(listed.at(r).tag, tags[r]);
        EXPECT_TRUE(listed.at(r).grey);
        // Negating the tag gives the index back, and the nine cells joined again must equal the
        // source line, so no field is lost or changed on the way into the list.
        EXPECT_EQ(listed.at(r).cells.join(QLatin1Char('|')), panel->BuiltinTemplates.at(-tags[r]));
    }

    // A saved template of exactly a built-in description hides its grey row whatever its
    // other fields; one that differs in letter case only does not.
    const qint64 aggregate = save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("Aggregate Download"));
    const qint64 lower = save(QStringLiteral("Zed"), QStringLiteral("Zed"), QStringLiteral("matches file"), 0);
    panel->UpdateTemplateList();
    listed = rows();
    // Three built-in rows less the hidden "Aggregate Download" plus two saved ones make four. The
    // saved copy sorts under its own provider "Mine", so it moves from first to third place.
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(descriptions(), QStringList({"3. ICW Data", "Matches File", "Aggregate Download", "matches file"}));
    EXPECT_EQ(listed.at(2).tag, aggregate);
    EXPECT_FALSE(listed.at(2).grey);
    EXPECT_EQ(listed.at(2).cells, QStringList({"Mine", "Other", "Aggregate Download", "Paste", "ICWs", "mine",
                                               "Not Applicable", "18:1", "True"}));
    EXPECT_EQ(listed.at(3).tag, lower);
    // HasHeaderRow is stored as 0 or 1 and shown as "False" or "True", the same words the built-in
    // lines use.
    EXPECT_EQ(listed.at(3).cells.at(8), QStringLiteral("False"));
    EXPECT_TRUE(listed.at(1).grey);
    EXPECT_EQ(listed.at(1).tag, 0);
    EXPECT_TRUE(ui.messages.isEmpty());

    // A line without nine fields is reported at every reload and listed nowhere.
    panel->BuiltinTemplates << QStringLiteral("A|B|Broken|.csv");
    panel->UpdateTemplateList();
    panel->UpdateTemplateList();
    // One message per reload, two in all: the bad line stays in BuiltinTemplates and is checked
    // again each time.
    EXPECT_EQ(ui.texts(), QStringList({"Invalid Template", "Invalid Template"}));
    EXPECT_EQ(rows().size(), 4);
    // Reloading refills the same model, so the view and any pointer to the model stay valid.
    EXPECT_EQ(panel->TemplateList()->model(), panel->TemplateModel());
}

// Column 0 sorts by a combined key of provider, source and description, while the description
// column sorts by its own text. The six lines are chosen so that numbers, letter case and ties
// each decide a position.
TEST_F(TemplateListTest, MenuItemHeadingSortsByProviderSourceAndDescriptionOtherHeadingsByTheirText)
{
    panel->BuiltinTemplates = {
        line(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("2")),
        line(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("b")),
        line(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("c")),
        line(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("a")),
        line(QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("B")),
        line(QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("1")),
    };
    panel->UpdateTemplateList();
    // Numbers first and by value; texts without regard to case; ties by source, then description.
    EXPECT_EQ(descriptions(), QStringList({"1", "B", "a", "c", "b", "2"}));

    QTableView* list = panel->TemplateList();
    EXPECT_TRUE(list->isSortingEnabled());
    QHeaderView* header = list->horizontalHeader();
    EXPECT_EQ(panel->TemplateModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Menu Item"));
    EXPECT_EQ(panel->TemplateModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data Source"));
    EXPECT_EQ(panel->TemplateModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Description"));
    // The last six columns are hidden but remain in the model, so their values can still be read
    // from the row.
    for (int c = 3; c < 9; ++c)
        EXPECT_TRUE(list->isColumnHidden(c)) << c;

    // What a click on a heading does: the "Description" heading orders by that text alone.
    select({rowOf(QStringLiteral("c"))});
    list->sortByColumn(2, Qt::AscendingOrder);
    // Unlike column 0, this order heeds letter case: capital "B" comes before "a". The numbers
    // still lead.
    EXPECT_EQ(descriptions(), QStringList({"1", "2", "B", "a", "b", "c"}));
    // "c" stood at row 3 before the sort and stands at row 5 after it, so the selection is tied to
    // the item and not to the row number.
    EXPECT_EQ(panel->FirstSelectedRow(), 5) << "the selection moves with its row";
    list->sortByColumn(0, Qt::DescendingOrder);
    // The exact reverse of the ascending order, which means the tie-breaks by source and
    // description are reversed too.
    EXPECT_EQ(descriptions(), QStringList({"2", "b", "c", "a", "B", "1"}));
    list->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(descriptions(), QStringList({"1", "B", "a", "c", "b", "2"}));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
}

// The menu depends on two things, whether a row is selected and which of the two option boxes is
// showing. Switching boxes must not touch the list.
TEST_F(TemplateListTest, MenuOffersWhatTheSelectionAndTheShownBoxAllow)
{
    panel->UpdateTemplateList();
    EXPECT_EQ(menuItems(), QStringList({"Add New Template", "Show Advanced Template Options", "-",
                                        "Activate All Templates"}));
    select({1});
    EXPECT_EQ(menuItems(),
              QStringList({"Add New Template", "Edit Selected Template", "-", "Show Advanced Template Options", "-",
                           "Activate All Templates", "Activate Selected Template", "-", "Remove All Templates",
                           "Remove Selected Templates"}));

    // isHidden asks whether the box itself was hidden. isVisible would also be false when a parent
    // window isn't shown.
    EXPECT_FALSE(panel->BasicBox()->isHidden());
    EXPECT_TRUE(panel->AdvancedBox()->isHidden());
    mark();
    panel->ContextualMenuAction(QStringLiteral("Show Advanced Template Options"));
    EXPECT_TRUE(panel->BasicBox()->isHidden());
    EXPECT_FALSE(panel->AdvancedBox()->isHidden());
    EXPECT_EQ(panel->BasicBox()->geometry(), panel->AdvancedBox()->geometry());
    // No reload took place, so the selection made above still stands and the menu below is again
    // the long one, with the switch entry at index 3.
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(menuItems().at(3), QStringLiteral("Show Basic Template Options"));
    panel->ContextualMenuAction(QStringLiteral("Show Basic Template Options"));
    EXPECT_FALSE(panel->BasicBox()->isHidden());
    EXPECT_TRUE(panel->AdvancedBox()->isHidden());

    // An unknown text falls through without a reload, a window or a message.
    panel->ContextualMenuAction(QStringLiteral("No Such Command"));
    EXPECT_FALSE(reloaded());
    EXPECT_TRUE(ui.modalWindows.isEmpty());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// One template is stored per command, however many rows are selected, and a row that is already
// stored is left alone.
TEST_F(TemplateListTest, ActivateSelectedStoresTheFirstSelectedBuiltinRowOnly)
{
    panel->UpdateTemplateList();
    // The first selected row counts, whichever was selected first.
    select({rowOf(QStringLiteral("Matches File")), rowOf(QStringLiteral("Aggregate Download"))});
    panel->ContextualMenuAction(QStringLiteral("Activate Selected Template"));
    ASSERT_EQ(templates(), 1);
    // In SQL, joining with a null gives null, so this comparison also fails if any of the nine
    // columns was left unset. The "~" in the instructions is stored as it stands in the line, and
    // "True" becomes 1.
    EXPECT_EQ(scalar(QStringLiteral("Select Provider || '|' || DataSource || '|' || Description || '|' || InputType || "
                                    "'|' || DatabaseTable || '|' || Instructions || '|' || ProfileLocation || '|' || "
                                    "InputColumns || '|' || HasHeaderRow from Templates")),
              QStringLiteral("23andMe|23andMe|Aggregate Download|.csv|Relatives|Step one~Step two|Use Current "
                             "Profile|26:1;27:2|1"));
    const qint64 id = count(QStringLiteral("Select Id from Templates"));
    const int row = rowOf(QStringLiteral("Aggregate Download"));
    // Guards the at(row) calls below, which must not be given -1.
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows().at(row).tag, id);
    EXPECT_FALSE(rows().at(row).grey);
    // Still three rows: the stored template takes the place of its grey row instead of being added
    // beside it.
    EXPECT_EQ(rows().size(), 3);

    // A saved row is active already: nothing is stored again.
    select({row});
    panel->ContextualMenuAction(QStringLiteral("Activate Selected Template"));
    EXPECT_EQ(templates(), 1);
    // The same Id as before shows that the stored row was not replaced by a new one either.
    EXPECT_EQ(count(QStringLiteral("Select Id from Templates")), id);

    // The line at index 0 has tag 0 and is stored like any other.
    select({rowOf(QStringLiteral("Matches File"))});
    panel->ContextualMenuAction(QStringLiteral("Activate Selected Template"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates where Description = 'Matches File'")), 1);

    // Without a selection the command does nothing.
    panel->TemplateList()->clearSelection();
    // Marked after the selection is cleared, so that what follows tests the command alone.
    mark();
    panel->ContextualMenuAction(QStringLiteral("Activate Selected Template"));
    EXPECT_FALSE(reloaded());
    EXPECT_EQ(templates(), 2);
}

// Stored templates sharing a built-in description are replaced, while those with a description of
// their own survive.
TEST_F(TemplateListTest, ActivateAllStoresEveryLineAnewAndSaysSo)
{
    // An edited copy of a built-in template goes back to the built-in line.
    const qint64 edited = save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("3. ICW Data"));
    const qint64 custom = save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("My own"));
    panel->UpdateTemplateList();
    panel->ContextualMenuAction(QStringLiteral("Activate All Templates"));
    // Three built-in lines plus "My own" make four; the edited copy of "3. ICW Data" is gone, or
    // there would be five.
    EXPECT_EQ(templates(), 4);
    EXPECT_EQ(scalar(QStringLiteral("Select Provider from Templates where Description = '3. ICW Data'")),
              QStringLiteral("DNAGedcom"));
    // A higher Id means the line went in as a new row and the old row was not updated in place.
    EXPECT_GT(count(QStringLiteral("Select Id from Templates where Description = '3. ICW Data'")), edited);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates where Id = ?"), {custom}), 1);
    EXPECT_EQ(ui.texts(), QStringList({"Templates added.  Use Import Data in Top Menu to import data."}));
    EXPECT_EQ(ui.messages.first().buttons, QStringList({"Okay"}));
    EXPECT_TRUE(ui.messages.first().informative.isEmpty());
    const QVector<Row> listed = rows();
    ASSERT_EQ(listed.size(), 4);
    for (const Row& r : listed) {
        // Tags above zero throughout: with a stored template for every built-in line, no grey row
        // remains.
        EXPECT_GT(r.tag, 0) << r.cells.at(2).toStdString();
        EXPECT_FALSE(r.grey);
    }
}

TEST_F(TemplateListTest, RemoveAllAsksAndYesBringsEveryBuiltinRowBack)
{
    save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("Aggregate Download"));
    save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("My own"));
    panel->UpdateTemplateList();
    // The menu offers the remove commands when something is selected, so a row is selected as it
    // would be in use.
    select({0});

    mark();
    ui.answers = {QStringLiteral("No")};
    panel->ContextualMenuAction(QStringLiteral("Remove All Templates"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().title, QStringLiteral("Remove Active Templates?"));
    EXPECT_EQ(ui.messages.first().text,
              QStringLiteral("Do you want to remove all active existing data import templates?"));
    EXPECT_EQ(ui.messages.first().informative,
              QStringLiteral("If yes, all templates will be deactivated and those not supported by the app will be "
                             "permanently removed."));
    EXPECT_EQ(templates(), 2);
    // Answering "No" ends the command before the reload as well as before the delete.
    EXPECT_FALSE(reloaded());

    ui.answers = {QStringLiteral("Yes")};
    panel->ContextualMenuAction(QStringLiteral("Remove All Templates"));
    EXPECT_EQ(templates(), 0);
    const QVector<Row> listed = rows();
    // "My own" has no built-in line behind it and disappears for good. The other saved template
    // gives way to its grey row, so the list is back to the three lines.
    ASSERT_EQ(listed.size(), 3);
    for (const Row& r : listed)
        EXPECT_TRUE(r.grey && r.tag <= 0);
}

// Works on stored rows by their Id. Grey rows in the selection are passed over, and no question is
// asked.
TEST_F(TemplateListTest, RemoveSelectedDeletesTheSelectedSavedTemplatesWithoutAsking)
{
    const qint64 mine = save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("My own"));
    const qint64 aggregate = save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("Aggregate Download"));
    const qint64 kept = save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("Kept"));
    panel->UpdateTemplateList();

    // Grey rows alone delete nothing, but the list is reloaded.
    select({rowOf(QStringLiteral("Matches File")), rowOf(QStringLiteral("3. ICW Data"))});
    // Differs from activating without a selection: here the list is rebuilt even though nothing
    // was deleted.
    mark();
    panel->ContextualMenuAction(QStringLiteral("Remove Selected Templates"));
    EXPECT_EQ(templates(), 3);
    EXPECT_TRUE(reloaded());

    // The reload above made new rows, so the positions are looked up again. The mix includes
    // "Matches File" with tag 0, which must not be taken for an Id.
    select({rowOf(QStringLiteral("My own")), rowOf(QStringLiteral("Matches File")),
            rowOf(QStringLiteral("Aggregate Download"))});
    panel->ContextualMenuAction(QStringLiteral("Remove Selected Templates"));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates where Id in (?, ?)"), {mine, aggregate}), 0);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates where Id = ?"), {kept}), 1);
    // The built-in line whose saved copy went is grey again.
    const int row = rowOf(QStringLiteral("Aggregate Download"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(rows().at(row).grey);
    // A template without a built-in line leaves no row behind.
    EXPECT_EQ(rowOf(QStringLiteral("My own")), -1);
}

// RowIndex is how the panel tells the editor which row to load. It holds a row just while the
// editor is open and is -1 at other times.
TEST_F(TemplateListTest, TheEditorOpensModallyOnTheRowAndTheListReloadsWhenItCloses)
{
    panel->UpdateTemplateList();
    // With three rows the last valid index is 2, so 3 is refused before any window opens.
    panel->OpenEditTemplate(3);
    EXPECT_TRUE(ui.modalWindows.isEmpty()) << "no row 3";
    EXPECT_EQ(panel->RowIndex, -1);

    // A widget on the stack stands in for an editor that is still open. The command may close it
    // but must not delete it.
    QWidget stale;
    stale.show();
    app().EditTemplateWindow = &stale;
    select({2, 1});
    // A value RowIndex does not take here, so a script that never ran can't pass for one that saw
    // -1.
    qint64 during = -5;
    // The script runs while the editor is open, the one moment at which RowIndex and
    // EditTemplateWindow can be seen set.
    ui.modalScripts.push_back([&](QWidget* w) {
        during = panel->RowIndex;
        EXPECT_NE(qobject_cast<EditTemplate*>(w), nullptr);
        EXPECT_EQ(app().EditTemplateWindow.data(), w);
        EXPECT_EQ(w->parentWidget(), main.get());
        // The editor saves a template of its own.
        save(QStringLiteral("Mine"), QStringLiteral("Other"), QStringLiteral("Saved in the editor"));
    });
    panel->ContextualMenuAction(QStringLiteral("Edit Selected Template"));
    ASSERT_EQ(ui.modalWindows.size(), 1);
    EXPECT_FALSE(stale.isVisible()) << "a left-over editor is closed first";
    EXPECT_EQ(during, 1) << "the first selected row";
    EXPECT_EQ(panel->RowIndex, -1);
    EXPECT_TRUE(app().EditTemplateWindow.isNull());
    // The row was inserted during the modal phase, so finding it here proves that the list was
    // reloaded after the editor closed.
    EXPECT_GE(rowOf(QStringLiteral("Saved in the editor")), 0);

    // A new template: -1 whatever is selected.
    ui.modalScripts.push_back([&](QWidget*) { during = panel->RowIndex; });
    panel->ContextualMenuAction(QStringLiteral("Add New Template"));
    EXPECT_EQ(ui.modalWindows.size(), 2);
    // The variable still held 1 from the first editor, so -1 can come from the second script
    // alone.
    EXPECT_EQ(during, -1);
}

using BuiltinTemplateListTest = MainWindowTest;

// Uses the plain window fixture because the real built-in lines are wanted here, not the three
// test lines. One full cycle runs for each setting of the Delta switch.
TEST_F(BuiltinTemplateListTest, EveryBuiltinTemplateCanBeActivatedAndRemovedAgain)
{
    ASSERT_TRUE(openDatabase());
    struct Case
    {
        bool delta;
        int lines;
        // Minus the index of one known line: it stands at index 4 of 25 lines, or at index 7 of
        // 28.
        qint64 familyFinderTag;
    };
    for (const Case& c : {Case{false, 25, -4}, Case{true, 28, -7}}) {
        SCOPED_TRACE(c.delta ? "Delta on" : "Delta off");
        // Both rounds share one database and one message log. The log is cleared here, and the
        // table is emptied by the remove command that ends a round.
        ui.messages.clear();
        // The lines are taken as the switch stands when the panel opens.
        app().Delta = c.delta;
        DataTemplateContainer panel;
        EXPECT_TRUE(panel.BuiltinTemplates.isEmpty());
        panel.Open();
        // The switch is flipped before the second Open to show that the lines loaded by the first
        // one are kept.
        app().Delta = !c.delta;
        panel.Open();
        EXPECT_EQ(panel.BuiltinTemplates, BuiltinTemplates::Lines(c.delta));

        panel.UpdateTemplateList();
        // Kept across the reloads below, which works because the model object stays the same.
        const QStandardItemModel* m = panel.TemplateModel();
        ASSERT_EQ(m->rowCount(), c.lines);
        qint64 lowest = 0;
        int familyFinder = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            const qint64 tag = m->index(r, 0).data(Globals::RowTagRole).toLongLong();
            lowest = std::min(lowest, tag);
            if (m->index(r, 2).data().toString() == QLatin1String("1: FTDNA Family Finder Matches File")) {
                EXPECT_EQ(tag, c.familyFinderTag);
                ++familyFinder;
            }
        }
        EXPECT_EQ(familyFinder, 1);
        // Tags run from 0 down to minus the last index, so 25 lines end at -24. A skipped or
        // unreadable line at the end would raise this minimum.
        EXPECT_EQ(lowest, -(c.lines - 1));

        panel.ContextualMenuAction(QStringLiteral("Activate All Templates"));
        EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates")), c.lines);
        ASSERT_EQ(m->rowCount(), c.lines);
        for (int r = 0; r < m->rowCount(); ++r)
            EXPECT_GT(m->index(r, 0).data(Globals::RowTagRole).toLongLong(), 0) << r;
        EXPECT_EQ(ui.texts(), QStringList({"Templates added.  Use Import Data in Top Menu to import data."}));

        panel.TemplateList()->selectRow(0);
        ui.answers = {QStringLiteral("Yes")};
        panel.ContextualMenuAction(QStringLiteral("Remove All Templates"));
        EXPECT_EQ(count(QStringLiteral("Select count(*) from Templates")), 0);
        // The stored rows are gone, and the list is as long as before because the grey rows are
        // back.
        EXPECT_EQ(m->rowCount(), c.lines);
    }
}

} // namespace
