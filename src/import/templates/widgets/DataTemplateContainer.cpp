/*
 * Shows saved and built-in import templates in one sorted list and runs the right-click commands
 * on it. The sign of the tag in a row's first column tells the two kinds apart: a saved row
 * carries its positive database Id, a built-in row its line index negated. Menu commands change
 * the Templates table or open the editor and then reload the whole list, rather than patching
 * single rows. Because the long loops yield to other events, flags block a second command and
 * postpone an overlapping reload.
 */
#include "import/templates/widgets/DataTemplateContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/BuiltinTemplates.h"
#include "import/templates/DataTemplate.h"
#include "import/templates/TemplateLine.h"
#include "import/templates/TemplateWriter.h"
#include "import/templates/widgets/BasicTemplate.h"
#include "import/templates/widgets/EditTemplate.h"
#include "pages/options/OptionsContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/ListRowDelegate.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "gate/Yield.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace {

// These texts serve both as menu labels and as command keys: ContextualMenuAction compares against
// the same constants, so a rewording here keeps the two in step.
const QString kAddNew = QStringLiteral("Add New Template");
const QString kEditSelected = QStringLiteral("Edit Selected Template");
const QString kShowAdvanced = QStringLiteral("Show Advanced Template Options");
const QString kShowBasic = QStringLiteral("Show Basic Template Options");
const QString kActivateAll = QStringLiteral("Activate All Templates");
const QString kActivateSelected = QStringLiteral("Activate Selected Template");
const QString kRemoveAll = QStringLiteral("Remove All Templates");
const QString kRemoveSelected = QStringLiteral("Remove Selected Templates");

// The rank of a row in provider, source, description order, the key the "Menu Item"
// column sorts by.
constexpr int SortRankRole = Qt::UserRole + 2;

// The template list's model. Its first column sorts by provider, then source, then
// description, each compared as the program's lists compare cells; the other columns keep
// the model's own text order.
class TemplateListModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    void sort(int column, Qt::SortOrder order) override
    {
        // A click on another column's header takes this path and needs no ranks.
        if (column != 0) {
            QStandardItemModel::sort(column, order);
            return;
        }
        const int rows = rowCount();
        QVector<int> ordered(rows);
        std::iota(ordered.begin(), ordered.end(), 0);
        // The first of the three columns that differs decides; 0 means that provider, source and
        // description all compare equal.
        const auto compare = [this](int a, int b) {
            for (int c = 0; c < 3; ++c)
                if (const int r = Globals::ListboxSort(*this, a, b, c))
                    return r;
            return 0;
        };
        // Sorts row numbers, not rows, so the model stays unchanged while its cells are being
        // compared.
        std::stable_sort(ordered.begin(), ordered.end(), [&](int a, int b) { return compare(a, b) < 0; });
        // Equal rows share a rank, so the model's stable sort keeps them as they were.
        int rank = 0;
        // Walks the rows in sorted order and raises the rank where a row differs from the one
        // before. Rows 4, 0 and 2, of which the first two are equal, get ranks 0, 0 and 1.
        for (int i = 0; i < rows; ++i) {
            if (i > 0 && compare(ordered.at(i - 1), ordered.at(i)) != 0)
                ++rank;
            item(ordered.at(i), 0)->setData(rank, SortRankRole);
        }
        // The model's own sort moves the rows and keeps the selection with them.
        const int role = sortRole();
        // The rank is the sort key for this one call. The former role is put back afterwards,
        // since the other columns sort by it.
        setSortRole(SortRankRole);
        QStandardItemModel::sort(0, order);
        setSortRole(role);
    }
};

QLabel* caption(QWidget* parent, const char* name, const QRect& place, const QString& text, bool bold, bool italic)
{
    return Look::PlaceLabel(parent, name, place, text, Look::georgia(bold, italic), Qt::AlignCenter);
}

RectangleShape* box(QWidget* parent, const char* name, const QRect& place)
{
    return PlaceFrame(parent, name, place, QColor(236, 236, 236), QColor(64, 128, 128), QColor(170, 213, 213));
}

// Stores the text as the action's data too, which is what showContextMenu reads back as the
// command.
QAction* addCommand(QMenu* menu, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

} // namespace

DataTemplateContainer::DataTemplateContainer(QWidget* parent) : QWidget(parent)
{
    resize(DesignWidth, DesignHeight);
    m_kit = new ResizeMyControls(this);

    m_leftBox = box(this, "LeftBox", {0, 0, 494, 570});
    m_BasicBox = new BasicTemplate(m_leftBox);
    m_BasicBox->setObjectName(QStringLiteral("BasicBox"));
    m_BasicBox->setGeometry(5, 5, 484, 560);
    m_AdvancedBox = new SourceSetup(m_leftBox);
    m_AdvancedBox->setObjectName(QStringLiteral("AdvancedBox"));
    // Shares the place of BasicBox, so just one of the two may be visible at a time; the basic
    // panel is shown first.
    m_AdvancedBox->setGeometry(5, 5, 484, 560);
    m_AdvancedBox->hide();

    m_rightBox = box(this, "RightBox", {495, 0, 545, 570});
    m_title = caption(this, "TitleCaption", {503, 10, 526, 20}, QStringLiteral("Import Data Templates"), true, false);
    m_hint = caption(this, "HintCaption", {589, 31, 356, 20}, QStringLiteral("Right click on list for Options"), false,
                     true);

    // Nine columns, one for each cell of a template row. Three are seen; the rest are hidden
    // further down and carry the remaining values for the editor.
    m_model = new TemplateListModel(0, 9, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Menu Item"), QStringLiteral("Data Source"),
                                        QStringLiteral("Description"), QString(), QString(), QString(), QString(),
                                        QString(), QString()});
    // Editing is reached through the menu; a double click does nothing.
    m_TemplateList = Look::PlaceList(this, "TemplateList", {503, 53, 528, 510}, m_model,
                                     QAbstractItemView::ExtendedSelection, 22);
    // The shared row look; the text keeps the colour each row was given (grey for the
    // built-in templates not saved yet), also while selected.
    ListRowDelegate::Attach(m_TemplateList, ListRowDelegate::BothRules)->setTextColor([](const QModelIndex& index) {
        // A cell without a brush of its own falls back to black.
        const QVariant brush = index.data(Qt::ForegroundRole);
        return brush.isValid() ? brush.value<QBrush>().color() : app().ColorBlack;
    });
    m_TemplateList->setAccessibleName(m_title->text());
    m_TemplateList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int c = 3; c < 9; ++c)
        m_TemplateList->setColumnHidden(c, true);
    // Lets a click on a header sort the list. Rows appended later are not sorted in by themselves,
    // which is why a reload ends with a sort of its own.
    m_TemplateList->setSortingEnabled(true);
    m_TemplateList->sortByColumn(0, Qt::AscendingOrder);
    m_TemplateList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_TemplateList, &QWidget::customContextMenuRequested, this, &DataTemplateContainer::showContextMenu);
    fitColumns();
}

// Runs its body once, from the first show or the first reload, whichever comes first. The kit gets
// its base size before SizAll is called here, and the built-in lines are loaded before a reload
// reads them.
void DataTemplateContainer::Open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_kit->Init(this, DesignWidth, DesignHeight);
    // The leading :: reaches the namespace of that name; without it the member on the left would
    // be found instead.
    BuiltinTemplates = ::BuiltinTemplates::Lines(app().Delta);
    m_kit->SizAll(this);
    fitColumns();
}

void DataTemplateContainer::showEvent(QShowEvent* event)
{
    Open();
    QWidget::showEvent(event);
}

void DataTemplateContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
    // Follows the resizing, because the column widths are shares of the list's new width.
    fitColumns();
}

// Widths "20%,20%,*": the description takes what the first two leave.
void DataTemplateContainer::fitColumns()
{
    Globals::SetColumnWidths(*m_TemplateList, QStringLiteral("20%,20%,*"));
}

// --- the list ---

void DataTemplateContainer::UpdateTemplateList()
{
    Open();
    // The loops yield; a reload asked for meanwhile runs once this one is done, so the list
    // always ends up showing what the table holds.
    if (m_reloading) {
        // Just a flag, not a count: several requests during one pass lead to a single further
        // pass.
        m_reloadAgain = true;
        return;
    }
    m_reloading = true;
    m_TemplateList->setEnabled(false);
    do {
        // Cleared at the start of the pass, so a request that arrives while it yields is seen by
        // the loop condition.
        m_reloadAgain = false;
        // Removes the rows but keeps the column headers, which clear() would drop as well.
        m_model->removeRows(0, m_model->rowCount());
        // With no row set the saved part is skipped and the built-in templates are still listed.
        if (const std::unique_ptr<RowSet> saved = app().GetData(QStringLiteral("Select * from Templates"))) {
            for (saved->first(); !saved->eof(); saved->next()) {
                AddSavedTemplates(*saved);
                Yield::maybe();
            }
        }
        // A copy: the lines do not change, but the loop must not depend on that.
        const QStringList lines = BuiltinTemplates;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            AddBuiltinTemplates(lines.at(i), i);
            Yield::maybe();
        }
    } while (m_reloadAgain);
    // Sorts once, after the last pass, and returns the list to provider order even if the user had
    // sorted by another column.
    m_TemplateList->sortByColumn(0, Qt::AscendingOrder);
    m_TemplateList->setEnabled(true);
    m_reloading = false;
    mainWindow().AddImportMenu();
}

// Appends one row at the end. The cells must not be empty, since the tag goes on the first item;
// readers of the tag therefore ask column 0.
void DataTemplateContainer::addRow(qint64 tag, const QStringList& cells, bool builtin)
{
    const QBrush text(builtin ? app().ColorGrey : app().ColorBlack);
    QList<QStandardItem*> row;
    row.reserve(cells.size());
    for (const QString& cell : cells) {
        auto* item = new QStandardItem(cell);
        item->setEditable(false);
        item->setForeground(text);
        row << item;
    }
    row.first()->setData(tag, Globals::RowTagRole);
    m_model->appendRow(row);
}

void DataTemplateContainer::AddSavedTemplates(const RowSet& row)
{
    // The cells follow the field order of a built-in line, because both kinds of row share the
    // same columns.
    const DataTemplate t(&row);
    addRow(t.Id,
           {t.Provider, t.DataSource, t.Description, t.InputType, t.DatabaseTable, t.Instructions, t.ProfileLocation,
            t.InputColumns, t.HasHeaderRow ? QStringLiteral("True") : QStringLiteral("False")},
           false);
}

// Adds a grey row unless a saved template already has this description. A line that cannot be
// split brings up a message and is left out, and the reload goes on with the next.
void DataTemplateContainer::AddBuiltinTemplates(const QString& line, qint64 index)
{
    const std::optional<QStringList> fields = TemplateLines::split(line, TemplateLines::LineFields);
    if (!fields) {
        Globals::ShowMsg(this, QStringLiteral("Invalid Template"), QString());
        return;
    }
    // Letter case counts: only a saved template of exactly this description stands for it.
    if (app().GetData(QStringLiteral("Select Id from Templates where Description = ? limit 1"), {fields->at(2)}))
        return;
    addRow(-index, *fields, true);
}

// The selection model reports cells, not rows, so a row can come up several times. Cells in rows
// 5, 5, 2 and 2 give the result 2, 5.
QVector<int> DataTemplateContainer::selectedRowsTopDown() const
{
    QVector<int> rows;
    const int count = m_model->rowCount();
    for (const QModelIndex& i : m_TemplateList->selectionModel()->selectedIndexes())
        if (i.row() >= 0 && i.row() < count && !rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Returns the topmost selected row whatever the order of clicking, or -1 when nothing is selected.
int DataTemplateContainer::FirstSelectedRow() const
{
    const QVector<int> rows = selectedRowsTopDown();
    return rows.isEmpty() ? -1 : rows.first();
}

// --- the right-click menu ---

QMenu* DataTemplateContainer::ConstructContextualMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("TemplateListMenu"));
    const bool selected = FirstSelectedRow() >= 0;
    addCommand(menu, kAddNew);
    if (selected) {
        addCommand(menu, kEditSelected);
        menu->addSeparator();
    }
    // isVisibleTo asks whether the box would show if this panel did, so the right entry is offered
    // even while the panel itself is hidden.
    addCommand(menu, m_BasicBox->isVisibleTo(this) ? kShowAdvanced : kShowBasic);
    menu->addSeparator();
    addCommand(menu, kActivateAll);
    if (selected) {
        addCommand(menu, kActivateSelected);
        menu->addSeparator();
        addCommand(menu, kRemoveAll);
        addCommand(menu, kRemoveSelected);
    }
    return menu;
}

void DataTemplateContainer::showContextMenu(const QPoint& at)
{
    QMenu* menu = ConstructContextualMenu(this);
    QPointer<QAction> chosen = menu->exec(m_TemplateList->viewport()->mapToGlobal(at));
    // The command is copied out before the menu is deleted, since the menu owns its actions.
    // Dismissing the menu gives no action and so an empty command, which is ignored.
    const QString command = chosen ? chosen->data().toString() : QString();
    delete menu;
    if (!command.isEmpty())
        ContextualMenuAction(command);
}

void DataTemplateContainer::ContextualMenuAction(const QString& command)
{
    // The loops below yield; a second command meanwhile would work on a list being rebuilt.
    if (m_commandRunning || m_reloading)
        return;
    m_commandRunning = true;
    m_TemplateList->setEnabled(false);
    // The destructor runs on every way out of this method, including the early returns below, so
    // the list cannot stay disabled after a cancelled question.
    struct Done
    {
        DataTemplateContainer* panel;
        ~Done()
        {
            panel->m_commandRunning = false;
            panel->m_TemplateList->setEnabled(true);
        }
    } done{this};

    if (command == kShowAdvanced) {
        m_BasicBox->hide();
        m_AdvancedBox->show();
    } else if (command == kShowBasic) {
        m_AdvancedBox->hide();
        m_BasicBox->show();
    } else if (command == kAddNew) {
        // -1 stands for a new template and not for a row of the list.
        OpenEditTemplate(-1);
    } else if (command == kEditSelected) {
        const int row = FirstSelectedRow();
        if (row >= 0)
            OpenEditTemplate(row);
    } else if (command == kActivateSelected) {
        const int row = FirstSelectedRow();
        if (row < 0)
            return;
        const qint64 tag = m_model->index(row, 0).data(Globals::RowTagRole).toLongLong();
        // A saved row is active already.
        if (tag <= 0 && -tag < BuiltinTemplates.size())
            Globals::AddTemplateToDatabase(BuiltinTemplates.at(-tag));
        UpdateTemplateList();
    } else if (command == kActivateAll) {
        // Commands: another database opened between two writes would take the rest.
        const Yield::Busy busy(command);
        const QStringList lines = BuiltinTemplates;
        for (const QString& line : lines) {
            Globals::AddTemplateToDatabase(line);
            Yield::maybe();
        }
        UpdateTemplateList();
        Globals::ShowMsg(this, QStringLiteral("Templates added.  Use Import Data in Top Menu to import data."),
                         QString());
    } else if (command == kRemoveAll) {
        if (!Globals::YesNo(QStringLiteral("Remove Active Templates?"),
                            QStringLiteral("Do you want to remove all active existing data import templates?"),
                            QStringLiteral("If yes, all templates will be deactivated and those not supported by the "
                                           "app will be permanently removed.")))
            return;
        // Empties the table only. After the reload the built-in templates are listed again in
        // grey, while a saved one whose description matches no built-in line is gone.
        app().dbExecute(QStringLiteral("Delete from Templates"));
        UpdateTemplateList();
    } else if (command == kRemoveSelected) {
        const QVector<int> rows = selectedRowsTopDown();
        if (rows.isEmpty())
            return;
        // The tags are read first: nothing below changes the list until the reload.
        const Yield::Busy busy(command);
        QVector<qint64> ids;
        for (int row : rows)
            ids << m_model->index(row, 0).data(Globals::RowTagRole).toLongLong();
        for (qint64 id : std::as_const(ids)) {
            // Built-in rows in the selection are passed over: of the tags 12, 0 and -3 just 12 is
            // deleted.
            if (id > 0)
                app().dbExecute(QStringLiteral("Delete from Templates where Id = ?"), {id});
            Yield::maybe();
        }
        UpdateTemplateList();
    }
}

// --- the editor ---

void DataTemplateContainer::OpenEditTemplate(qint64 rowIndex)
{
    // Accepts -1 or an existing row. With an empty list the upper limit is itself -1, so adding a
    // new template still works.
    if (rowIndex > m_model->rowCount() - 1 || rowIndex < -1)
        return;
    App& a = app();
    RowIndex = rowIndex;
    if (a.EditTemplateWindow)
        Globals::ShutDown(a.EditTemplateWindow);
    // The editor reads RowIndex and the row's cells when it is made.
    auto* editor = new EditTemplate(&mainWindow());
    // The editor may be destroyed while it is shown; the guard is then null and no second deletion
    // is asked for.
    QPointer<EditTemplate> guard(editor);
    a.EditTemplateWindow = editor;
    Globals::ShowWindow(editor);
    a.EditTemplateWindow = nullptr;
    if (guard)
        guard->deleteLater();
    // Reset so that no row number outlives the editor; the reload that follows may put another
    // template at that place.
    RowIndex = -1;
    mainWindow().OptionsPage()->DataTemplates()->UpdateTemplateList();
}
