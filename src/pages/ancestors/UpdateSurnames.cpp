/*
 * Shows the surname map as an editable table, one row for each standard surname with its spellings
 * joined by commas. Filling goes from app().MySurnames into the model; an edit goes the other way,
 * from the closing cell editor through the model's itemChanged signal to SurnameList_CellAction,
 * which replaces the database row and then has the map reloaded. Two flags steer that signal:
 * m_filling silences changes the window makes itself, and m_fromEditor marks those that arrive
 * while an editor is still handing over its text. The data role kStoredRole remembers the name a
 * row is stored under, so that a rename can find its old record.
 */
#include "pages/ancestors/UpdateSurnames.h"

#include "app/App.h"
#include "app/Database.h"
#include "platform/ResizeMyControls.h"
#include "rules/NameRules.h"
#include "rules/StandardSurnames.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

const QColor kFrame(0x40, 0x80, 0x80);
const QColor kFrameDark(0x2C, 0x58, 0x58);
const QString kDeleteEntry = QStringLiteral("Delete Entry");
const QString kDeleteAll = QStringLiteral("Delete All Entries");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");
// The standard surname a row was filled with: an edit of column 0 replaces that row.
constexpr int kStoredRole = Qt::UserRole + 7;

CustomButton* windowButton(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                           const QString& help)
{
    CustomButton* b = PlaceButton(parent, name, place, caption, help);
    b->TopLeft = kFrame;
    b->BottomRight = kFrameDark;
    return b;
}

// Marks the edits its editors hand over, so the window stores them once the editor closed.
class SurnameDelegate : public ListRowDelegate
{
public:
    // The flag belongs to the window that owns the list; the delegate just borrows the pointer, so
    // it must not outlive that window.
    SurnameDelegate(bool* fromEditor, QObject* parent) : ListRowDelegate(BothRules, parent), m_fromEditor(fromEditor) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        *m_fromEditor = true;
        // The base call writes to the model, and itemChanged is emitted before it returns. The
        // flag is therefore true for exactly the changes that come from this editor.
        ListRowDelegate::setModelData(editor, model, index);
        *m_fromEditor = false;
    }

private:
    bool* m_fromEditor;
};

} // namespace

UpdateSurnames::UpdateSurnames(QWidget* parent) : QDialog(parent)
{
    Look::SetUpDialog(this, "UpdateSurnames", QStringLiteral("Update Alternate Surname Spellings"),
                      DesignWidth, DesignHeight);

    m_Rectangle2 = new RectangleShape(this);
    m_Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    m_Rectangle2->setGeometry(0, 0, 700, 463);
    m_Rectangle2->setFillColor(QColor(0xEC, 0xEC, 0xEC));
    m_Rectangle2->setBorderWidth(5);
    m_Rectangle2->setBorderTopLeftColor(kFrame);
    m_Rectangle2->setBorderBottomRightColor(kFrame);

    m_Label2 = Look::PlaceLabel(m_Rectangle2, "Label2", {188, 11, 299, 20}, QStringLiteral("Update Alternate Surname Spelling"),
                                Look::georgia(true, false), Qt::AlignCenter);
    m_rows = new QStandardItemModel(0, 2, this);
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("Standard Surname"),
         QStringLiteral("Click below to enter alternate spellings or right click for options.")});
    m_SurnameList = Look::PlaceList(m_Rectangle2, "SurnameList", {5, 32, 690, 394}, m_rows,
                                    QAbstractItemView::SingleSelection, 25);
    m_SurnameList->setAccessibleName(QStringLiteral("Standard Surname"));
    m_SurnameList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Globals::SetColumnWidths(*m_SurnameList, QStringLiteral("25%,*"));
    m_SurnameList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With no edit triggers of its own the view opens an editor just where the clicked handler
    // below asks for one.
    m_SurnameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_SurnameList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_SurnameList->setItemDelegate(new SurnameDelegate(&m_fromEditor, m_SurnameList));

    m_NewSurname = new CustomTextField(m_Rectangle2);
    m_NewSurname->setObjectName(QStringLiteral("NewSurname"));
    m_NewSurname->setGeometry(12, 430, 175, 22);
    m_NewSurname->setPlaceholderText(QStringLiteral("Enter Surname"));
    m_NewSurname->installEventFilter(this);
    m_btnAdd = windowButton(m_Rectangle2, "btnAdd", {190, 430, 56, 22}, QStringLiteral("Add"), QString());
    m_btnClose = windowButton(m_Rectangle2, "btnClose", {608, 430, 80, 22}, QStringLiteral("Close"),
                              QStringLiteral("Close surname comparison window"));
    m_ResizeMyControls1 = new ResizeMyControls(this);

    connect(m_btnAdd, &CustomButton::MouseUp, this, &UpdateSurnames::btnAdd_MouseUp);
    connect(m_btnClose, &CustomButton::MouseUp, this, &UpdateSurnames::btnClose_MouseUp);
    connect(m_SurnameList, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.column() < 2)
            m_SurnameList->edit(index);
    });
    // Edits, list fills and the rewriting of a cell in SurnameList_CellAction can all reach this
    // signal; m_filling tells them apart, and without it a stored edit would set off another
    // store.
    connect(m_rows, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_filling)
            return;
        // Row and column are kept instead of the item, since a refill deletes the items and a
        // deferred call may run after one.
        const int row = item->row(), column = item->column();
        if (m_fromEditor) // the refill of a refused edit must wait until the editor closed
            Yield::later(this, [this, row, column] { SurnameList_CellAction(row, column); });
        else
            SurnameList_CellAction(row, column);
    });
    connect(m_SurnameList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!m_SurnameList->indexAt(at).isValid())
            return;
        auto* menu = new QMenu(this);
        if (SurnameList_ConstructContextualMenu(menu)) {
            // The action belongs to the menu, so its command text is copied out before the menu is
            // deleted. A menu closed without a choice leaves the command empty.
            QPointer<QAction> chosen = menu->exec(m_SurnameList->viewport()->mapToGlobal(at));
            const QString command = chosen ? chosen->data().toString() : QString();
            delete menu;
            if (!command.isEmpty())
                SurnameList_ContextualMenuAction(command);
            return;
        }
        delete menu;
    });
    if (app().isConnected)
        LoadMySurnames();
}

void UpdateSurnames::Event_Open()
{
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    OpenAtMainScale(this, DesignWidth, DesignHeight);
    LoadMySurnames();
}

void UpdateSurnames::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

// Watches without consuming: the event still goes on to the field. On key release the typed
// character is already in the text, which NewSurname_KeyUp relies on.
bool UpdateSurnames::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_NewSurname && event->type() == QEvent::KeyRelease)
        NewSurname_KeyUp(static_cast<QKeyEvent*>(event)->text());
    return QDialog::eventFilter(watched, event);
}

// Sorts a copy of the map by standard surname, then spelling, both ignoring case, and turns each
// run of equal standards into one row. From the pairs (Smyth, Smith), (Jonson, Jones), (Smith,
// Smith) come the rows "Jones" with "Jonson" and "Smith" with "Smith, Smyth". With no current
// profile the list stays as it is.
void UpdateSurnames::LoadMySurnames()
{
    if (Globals::CurrentProfileId() < 1)
        return;
    m_filling = true;
    m_rows->removeRows(0, m_rows->rowCount());
    QVector<std::pair<QString, QString>> pairs = app().MySurnames.entries(); // (spelling, standard)
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const int c = a.second.compare(b.second, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (int i = 0; i < pairs.size();) {
        const QString standard = pairs.at(i).second;
        QStringList spellings;
        // The comparison must ignore case just as the sort does, otherwise standards that differ
        // in case alone would split into several rows.
        while (i < pairs.size() && pairs.at(i).second.compare(standard, Qt::CaseInsensitive) == 0)
            spellings << pairs.at(i++).first;
        auto* s = new QStandardItem(standard);
        s->setData(standard, kStoredRole);
        m_rows->appendRow({s, new QStandardItem(spellings.join(QStringLiteral(", ")))});
        Yield::maybe();
    }
    m_filling = false;
}

int UpdateSurnames::selectedRow() const
{
    const QModelIndexList rows = m_SurnameList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Accepts the -1 that rowOf returns for a missing name and does nothing then.
void UpdateSurnames::scrollToRow(int row)
{
    if (row >= 0 && row < m_rows->rowCount())
        m_SurnameList->scrollTo(m_rows->index(row, 0), QAbstractItemView::PositionAtTop);
}

// Finds a row by its displayed standard surname, ignoring case: the first match, or the final one
// when last is true; -1 when there is none.
int UpdateSurnames::rowOf(const QString& standard, bool last) const
{
    int found = -1;
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        if (m_rows->item(r, 0)->text().compare(standard, Qt::CaseInsensitive) == 0) {
            found = r;
            if (!last)
                break;
        }
    }
    return found;
}

// Looks up the standard surname for the typed text before storing anything. If "Smyth" resolves to
// "Smith" and "Smith" has a row, that row is scrolled into view and nothing is saved; the field
// keeps its text so that it can be corrected.
void UpdateSurnames::btnAdd_MouseUp()
{
    const QString text = m_NewSurname->text();
    if (text.isEmpty())
        return;
    const QString cleaned = Globals::FixSurname(text);
    const QString standard = Globals::ToStdSurname(text);
    const int listed = standard.isEmpty() ? -1 : rowOf(standard, false);
    if (listed >= 0) {
        scrollToRow(listed);
        Globals::ShowMsg(this, cleaned + QStringLiteral(" surname already listed"), QString());
        return;
    }
    Globals::SaveMySurname(standard, cleaned);
    // The refill reads the map and not the table, so it has to follow the save. The row is then
    // searched by name, because sorting decides where it lands.
    LoadMySurnames();
    scrollToRow(rowOf(standard, true));
    m_NewSurname->clear();
}

void UpdateSurnames::btnClose_MouseUp()
{
    close();
}

void UpdateSurnames::NewSurname_KeyUp(const QString& key)
{
    if (key == QLatin1String("\"") && m_NewSurname->text().contains(QLatin1Char('"')))
        m_NewSurname->setText(Globals::NoDoubleQuote(m_NewSurname->text()));
}

void UpdateSurnames::SurnameList_CellAction(int row, int column)
{
    // A deferred call can arrive after the list was refilled or shortened, so the position is
    // checked again here.
    if (row < 0 || row >= m_rows->rowCount() || column < 0 || column > 1)
        return;
    App& a = app();
    QStandardItem* standardItem = m_rows->item(row, 0);
    const QString standard = standardItem->text();
    const QString former = standardItem->data(kStoredRole).toString();
    if (column == 0) {
        // Two rows with one standard surname would replace each other's record, so such a rename
        // is refused. The refill from the map, which still holds the former name, undoes the text
        // in the cell.
        for (int r = 0; r < m_rows->rowCount(); ++r) {
            if (r != row && m_rows->item(r, 0)->text().compare(standard, Qt::CaseInsensitive) == 0) {
                Globals::ShowMsg(this, standard + QStringLiteral(" is already a standard surname."), QString());
                LoadMySurnames();
                scrollToRow(row);
                return;
            }
        }
    }
    QStringList pieces = m_rows->item(row, 1)->text().split(QLatin1Char(','));
    const QString joined = Globals::ToSortedList(pieces).join(QStringLiteral(", "));
    // The row stored under the former text is replaced, all or nothing.
    DbError e;
    if (a.db && a.isConnected) {
        Transaction t(*a.db);
        e = t.beginError();
        // Deletes under the former name, as the cell already shows the new one. Renaming "Smith"
        // to "Smithe" deletes "smith" and inserts "Smithe"; a row without a former name is deleted
        // under its present one, so a record of that name is replaced and not doubled.
        if (!e.failed())
            e = a.db->exec(QStringLiteral("DELETE FROM Surnames WHERE lower(Surname) = lower(?)"),
                           {former.isEmpty() ? standard : former});
        if (!e.failed())
            a.db->insert(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES (?, ?)"), {standard, joined},
                         &e);
        if (!e.failed())
            e = t.commit();
    }
    if (e.failed())
        Globals::ShowDatabaseError(this, e);
    m_filling = true;
    m_rows->item(row, 1)->setText(joined);
    // The remembered name moves on only after success. If the change from "Smith" to "Smithe"
    // fails, the next edit of the row still looks for "Smith", the record that exists.
    if (!e.failed())
        standardItem->setData(standard, kStoredRole);
    m_filling = false;
    // Brings the map in line with the table, for later lookups and refills. The list itself is not
    // sorted again, so an edited row keeps its place until the next fill.
    a.LoadMySurnames();
}

// Each entry's text doubles as the command that SurnameList_ContextualMenuAction compares. False
// means that no row is selected, and the caller then drops the menu unshown.
bool UpdateSurnames::SurnameList_ConstructContextualMenu(QMenu* menu)
{
    if (selectedRow() < 0)
        return false;
    for (const QString& text : {kDeleteEntry, kDeleteAll, kExport}) {
        QAction* action = menu->addAction(text);
        action->setData(text);
    }
    return true;
}

bool UpdateSurnames::SurnameList_ContextualMenuAction(const QString& command)
{
    const int row = selectedRow();
    if (row < 0)
        return false;
    App& a = app();
    if (command == kDeleteEntry) {
        // The name is read from the row before the row is removed, and the map is reloaded after
        // the delete so that a refill does not bring the entry back.
        a.dbExecute(QStringLiteral("DELETE FROM Surnames WHERE lower(Surname) = lower(?)"), {m_rows->item(row, 0)->text()});
        m_rows->removeRow(row);
        a.LoadMySurnames();
        return true;
    }
    if (command == kDeleteAll) {
        if (!Globals::YesNo(this, QStringLiteral("Delete All Surnames?"),
                            QStringLiteral("Do you want to delete all of the listed surnames?"),
                            QStringLiteral("These will be repopulated when a gedcom is loaded.")))
            return false;
        a.dbExecute(QStringLiteral("Delete from Surnames"));
        // The map follows the table, so a later "Add" cannot write the entries back.
        a.LoadMySurnames();
        m_rows->removeRows(0, m_rows->rowCount());
        return true;
    }
    if (command == kExport) {
        Globals::ExportCSV(*m_SurnameList, QStringLiteral("SurnameList"));
        return true;
    }
    return false;
}
