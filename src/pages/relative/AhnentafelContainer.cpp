/*
 * Shows one relative's stored ancestor entries as an editable list and writes changes back.
 * LoadListBox fills the model from the Ahnentafel table; each row carries the entry's Id as its
 * tag, by which edits and deletions find the stored entry. An edit goes from the delegate through
 * the model's onEdited to RelativeListBox_CellAction, which stores it and puts the resulting value
 * back in the cell. The name shown may be privacy-filtered, so each row also keeps the unfiltered
 * name, which SaveAhnentafel writes. The relative is that of the enclosing RelativeContainer;
 * without such a page the id is -1 and the list loads empty.
 */
#include "pages/relative/AhnentafelContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/ahnentafel/AhnentafelListModel.h"
#include "pages/relative/ahnentafel/TreeWork.h"
#include "platform/ResizeMyControls.h"
#include "records/Ahnentafel.h"
#include "rules/Groups.h"
#include "rules/PedigreeRules.h"
#include "rules/SegmentRules.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("Ahnentafel");

// A year of zero or less counts as none and gives an empty cell: 1850 is shown as 1850, 0 as
// nothing.
QString yearText(qint64 year)
{
    return year > 0 ? QString::number(year) : QString();
}

} // namespace

// Hands a finished edit over as coming from the editor, so it is stored once the editor
// has closed.
class AhnentafelRowDelegate : public ListRowDelegate
{
public:
    AhnentafelRowDelegate(AhnentafelContainer* tab, QObject* parent) : ListRowDelegate(BothRules, parent)
    {
        setTextColor([tab](const QModelIndex& index) { return tab->RelativeListBox_CellTextColor(index.row(), index.column()); });
    }

    // The flag has to cover the whole base call, because the model reports the edit while the
    // value is being written. It is lowered again at once, so that an edit reported from anywhere
    // else is stored without delay.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* rows = qobject_cast<AhnentafelListModel*>(model);
        if (rows)
            rows->fromEditor = true;
        ListRowDelegate::setModelData(editor, model, index);
        if (rows)
            rows->fromEditor = false;
    }
};

AhnentafelContainer::AhnentafelContainer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AhnentafelContainer"));
    resize(DesignWidth, DesignHeight);
    m_AhnentafelBox = new RectangleShape(this);
    m_AhnentafelBox->setObjectName(QStringLiteral("AhnentafelBox"));
    m_AhnentafelBox->setGeometry(0, 0, DesignWidth, DesignHeight);
    m_AhnentafelBox->setBorderWidth(5);
    m_AhnentafelBox->setFillColor(QColor(0xA5, 0xD6, 0xC6));
    m_AhnentafelBox->setBorderTopLeftColor(QColor(0x40, 0x80, 0x80));
    m_AhnentafelBox->setBorderBottomRightColor(QColor(0xAA, 0xD5, 0xD5));
    // The kit is a direct child of the panel, so the page's own kit scales the panel as a
    // whole and leaves its controls to this one.
    m_ResizeMyControls1 = new ResizeMyControls(this);
    m_ResizeMyControls1->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_ResizeMyControls1->setGeometry(20, 20, 20, 20);
    m_ResizeMyControls1->setVisible(false);

    m_rows = new AhnentafelListModel(this);
    m_RelativeListBox = Look::PlaceList(m_AhnentafelBox, "RelativeListBox", QRect(0, 0, 1012, 504), m_rows,
                                        QAbstractItemView::SingleSelection, 20);
    m_RelativeListBox->setAccessibleName(QStringLiteral("Ahnentafel"));
    m_RelativeListBox->setShowGrid(true);
    m_RelativeListBox->setGridStyle(Qt::DotLine);
    m_RelativeListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_RelativeListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_RelativeListBox->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_RelativeListBox->horizontalHeader()->setStretchLastSection(false);
    m_RelativeListBox->horizontalHeader()->setSortIndicatorShown(false);
    m_RelativeListBox->setSortingEnabled(true);
    m_RelativeListBox->setItemDelegate(new AhnentafelRowDelegate(this, m_RelativeListBox));
    m_RelativeListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // One width for each of the nine cells of a row, in their order; the last, which the rows
    // built here leave empty, gets 0.
    Globals::SetColumnWidths(*m_RelativeListBox, QStringLiteral("4%,20%,8%,5%,22%,5%,22%,*,0"));

    m_rows->onEdited = [this](int row, int column) {
        // An edit handed over by the list's editor is stored once the editor has closed.
        if (m_rows->fromEditor) {
            // Row and column are copied, since the call runs after this one has returned. The list
            // may have become shorter by then, which the range check in RelativeListBox_CellAction
            // catches.
            Yield::later(this, [this, row, column] { RelativeListBox_CellAction(row, column); });
            return;
        }
        RelativeListBox_CellAction(row, column);
    };
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    connect(m_RelativeListBox, &QAbstractItemView::clicked, this, &AhnentafelContainer::RelativeListBox_CellClick);
    connect(m_RelativeListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto menu = std::make_unique<QMenu>(this);
        RelativeListBox_ConstructContextualMenu(menu.get());
        // For a list view the requested position is relative to the viewport, so it is mapped from
        // there and not from the view, which also holds the header.
        QPointer<QAction> chosen = menu->exec(m_RelativeListBox->viewport()->mapToGlobal(at));
        // The text is copied out before the menu is destroyed, because the actions die with it.
        // The menu is gone before the command starts, which may open windows or reload the list. A
        // dismissed menu gives an empty text and runs nothing.
        const QString item = chosen ? chosen->data().toString() : QString();
        menu.reset();
        if (!item.isEmpty())
            RelativeListBox_ContextualMenuAction(item);
    });
}

AhnentafelContainer::~AhnentafelContainer() = default;

void AhnentafelContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt holds back the resize event of a hidden widget until it is shown, so the resize in the
    // constructor does not get here before the kit exists.
    m_ResizeMyControls1->SizAll(this);
}

RelativeContainer* AhnentafelContainer::relativePage() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* page = qobject_cast<RelativeContainer*>(w))
            return page;
    return nullptr;
}

qint64 AhnentafelContainer::relativeId() const
{
    const RelativeContainer* page = relativePage();
    return page ? page->RelativeId : -1;
}

void AhnentafelContainer::setWait(bool wait)
{
    app().SetPointer(wait ? App::Pointer::Wait : App::Pointer::Finger);
}

// The index is checked against the model, so callers can use any result other than -1 without a
// range check of their own.
int AhnentafelContainer::SelectedRow() const
{
    const QItemSelectionModel* sel = m_RelativeListBox->selectionModel();
    if (!sel)
        return -1;
    const QModelIndexList rows = sel->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    return row >= 0 && row < m_rows->rowCount() ? row : -1;
}

// --- the list ---

void AhnentafelContainer::AddARow(qint64 seq, const QString& name, const QString& surname, qint64 born,
                                  const QString& birthPlace, qint64 died, const QString& deathPlace,
                                  const QString& groupName, qint64 rowId, bool bold)
{
    // Appends to the model only; nothing is stored until SaveAhnentafel runs. Unlike LoadListBox,
    // this puts the name into the cell unfiltered.
    AhnentafelListModel::Row row;
    row.cells = {QString::number(seq), name,       surname,   yearText(born), birthPlace, yearText(died),
                 deathPlace,           groupName, QString()};
    row.storedName = name;
    row.tag = rowId;
    row.bold = bold;
    row.nameBold = bold;
    m_rows->append(std::move(row));
}

void AhnentafelContainer::LoadListBox()
{
    // Cleared first, so that a missing page or a relative without a tree leaves an empty list and
    // not the rows of the previous one.
    m_rows->clear();
    const qint64 id = relativeId();
    if (id < 0 || !Globals::hasAhnentafel(id))
        return;
    // One read straight from the statement: the list of a large tree costs little more
    // than its query.
    QVector<AhnentafelListModel::Row> rows;
    // The reader takes columns by position, 0 for Sequence up to 9 for isBold, so a change to the
    // select list has to be made in the indexes below too. Id as the second sort key gives entries
    // with the same number a fixed order.
    Globals::StreamRows(QStringLiteral("SELECT Sequence, Name, Surname, BirthYear, BirthPlace, DeathYear, DeathPlace, "
                                       "GrpName, Id, isBold FROM Ahnentafel WHERE RelativeId = ? ORDER BY Sequence, Id"),
                        {id}, [&](const StreamRow& r) {
                            AhnentafelListModel::Row row;
                            row.storedName = r.text(1);
                            row.cells = {QString::number(r.integer(0)), Globals::ToPrivitizedName(row.storedName),
                                         r.text(2), yearText(r.integer(3)), r.text(4), yearText(r.integer(5)),
                                         r.text(6), r.text(7), QString()};
                            row.tag = r.integer(8);
                            row.bold = r.boolean(9);
                            row.nameBold = row.bold;
                            rows << std::move(row);
                        });
    m_rows->setRows(std::move(rows));
    // The query's order is the ascending order of "#": the heading shows it without a sort.
    const QSignalBlocker quiet(m_RelativeListBox->horizontalHeader());
    m_RelativeListBox->horizontalHeader()->setSortIndicator(AhnentafelListModel::ColSeq, Qt::AscendingOrder);
}

// Writes the whole list for one relative. It has to run inside a transaction, since the delete and
// the writes after it belong together. The reported flag tells the caller that a message has
// already been shown, so that the user does not see two.
DbError AhnentafelContainer::storeRows(Database& db, bool deleteFirst, bool* reported)
{
    const qint64 id = m_pasteRelative >= 0 ? m_pasteRelative : relativeId();
    if (id < 0)
        return DbError{21, QStringLiteral("no relative is shown")};
    if (deleteFirst) {
        const DbError e = db.exec(QStringLiteral("DELETE FROM Ahnentafel WHERE RelativeId = ?"), {id});
        if (e.failed())
            return e;
    }
    // From the last row to the first: a row removed on the way does not shift the ones ahead.
    for (int r = m_rows->rowCount() - 1; r >= 0; --r) {
        // Numbers of six or more characters are dropped from the list and not stored: 99999 stays,
        // 100000 goes.
        if (m_rows->cell(r, AhnentafelListModel::ColSeq).size() >= 6) {
            m_rows->removeRowAt(r);
            continue;
        }
        Ahnentafel entry;
        entry.Seq = m_rows->number(r);
        entry.Name = m_rows->row(r).storedName;
        entry.Surname = m_rows->cell(r, AhnentafelListModel::ColSurname);
        entry.Born = Text::leadingInteger(m_rows->cell(r, AhnentafelListModel::ColBorn));
        entry.BirthPlace = m_rows->cell(r, AhnentafelListModel::ColBirthPlace);
        entry.Died = Text::leadingInteger(m_rows->cell(r, AhnentafelListModel::ColDied));
        entry.DeathPlace = m_rows->cell(r, AhnentafelListModel::ColDeathPlace);
        // A result of zero or more becomes the row's tag, so that later edits reach the stored
        // entry. A negative one stops the run only if it comes with a message; otherwise the loop
        // goes on with the next row.
        const qint64 stored = entry.AddtoDatabase(id);
        if (stored >= 0) {
            m_rows->setTag(r, stored);
        } else if (!entry.ErrMsg.isEmpty()) {
            if (reported)
                *reported = true; // the record has shown its failure
            return DbError{1, entry.ErrMsg};
        }
    }
    return {};
}

bool AhnentafelContainer::SaveAhnentafel(bool deleteFirst)
{
    App& a = app();
    if (!a.db || !a.isConnected || relativeId() < 0)
        return false;
    bool reported = false;
    const DbError e =
        Globals::RunInOneTransaction(*a.db, [&](Database& db) { return storeRows(db, deleteFirst, &reported); });
    if (!e.failed())
        return true;
    if (!reported)
        Globals::myDatabaseException(kTitle, e, false);
    LoadListBox(); // the tags of the rolled-back rows name nothing
    return false;
}

// One click opens the editor, except in the number column: the number gives a person's place in
// the tree and is not typed over here.
void AhnentafelContainer::RelativeListBox_CellClick(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_rows->rowCount() || index.column() == AhnentafelListModel::ColSeq)
        return;
    m_RelativeListBox->edit(index);
}

void AhnentafelContainer::RelativeListBox_CellAction(int row, int column)
{
    if (row < 0 || row >= m_rows->rowCount() || column < 0 || column >= AhnentafelListModel::ColumnCount)
        return;
    // Field names by column. The null entries are the number and the last column, for which no
    // edit is stored.
    static const char* const kColumns[] = {nullptr,      "Name",      "Surname", "BirthYear", "BirthPlace",
                                           "DeathYear", "DeathPlace", "GrpName", nullptr};
    const char* field = kColumns[column];
    if (!field)
        return;
    const qint64 id = m_rows->row(row).tag;
    const QString typed = m_rows->cell(row, column);
    // The value handed back replaces the typed one in the cell. Empty text back for a non-empty
    // entry marks a failed write, whereas clearing a name gives empty text on both sides and does
    // empty the stored name.
    const QString written = Globals::SetAhnentafelField(id, QLatin1String(field), typed);
    switch (column) {
    case AhnentafelListModel::ColName:
        // A failed write keeps the stored name; the cell is left empty until the next load.
        if (!(written.isEmpty() && !typed.isEmpty()))
            m_rows->setStoredName(row, written);
        m_rows->setCell(row, column, Globals::ToPrivitizedName(Globals::NoQuote(written)));
        break;
    case AhnentafelListModel::ColBorn:
    case AhnentafelListModel::ColDied:
        m_rows->setCell(row, column, written);
        break;
    default:
        m_rows->setCell(row, column, Globals::NoQuote(written));
        break;
    }
}

QColor AhnentafelContainer::RelativeListBox_CellTextColor(int row, int column) const
{
    App& a = app();
    if (row < 0 || row >= m_rows->rowCount() || column != AhnentafelListModel::ColName)
        return a.ColorBlack;
    const QString side = Globals::isSideorX(m_rows->number(row), false);
    if (side == QLatin1String("P"))
        return a.ColorPaternal;
    if (side == QLatin1String("M"))
        return a.ColorMaternal;
    return a.ColorBlack;
}

// --- the lists of the relative ---

void AhnentafelContainer::UpdateLists(qint64 relativeId)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    const DbError e = TreeWork::UpdateLists(*a.db, relativeId);
    if (e.failed())
        Globals::ShowDatabaseError(e);
}

void AhnentafelContainer::UpdateLists(const QVector<qint64>& relativeIds)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    qsizetype next = 0;
    DbError failure;
    QElapsedTimer clock;
    // A batch of relatives per transaction, about a fifth of a second each, the running
    // command's progress shown between batches; a failed relative's statement changed
    // nothing, so the batch up to it is kept. Outside a command nothing yields: the window's
    // input could open another database under the loop.
    while (next < relativeIds.size() && !failure.failed()) {
        {
            Transaction batch(*a.db);
            failure = batch.beginError();
            clock.start();
            // The time is checked before each relative, not during one, so a slow one can run past
            // the 200 ms. The counter moves on before the result is known, so a failing relative
            // is included in the progress.
            while (!failure.failed() && next < relativeIds.size() && clock.elapsed() < 200)
                failure = TreeWork::UpdateLists(*a.db, relativeIds.at(next++));
            const DbError committed = batch.commit();
            if (!failure.failed())
                failure = committed;
        }
        // The block above has ended and its transaction with it, so none is open here while the
        // progress is shown.
        Yield::progress(next, relativeIds.size());
    }
    if (failure.failed())
        Globals::ShowDatabaseError(failure);
}

// --- entries by number ---

void AhnentafelContainer::AddSequence(qint64 sequence, qint64 childId)
{
    App& a = app();
    const qint64 id = relativeId();
    if (id < 0 || sequence < 1 || !a.db)
        return;
    std::unique_ptr<RowSet> child;
    if (childId >= 0) {
        child = a.GetData(QStringLiteral("Select * from Ahnentafel where Id = ?"), {childId});
        if (!child)
            return;
    } else if (sequence != 1) {
        return; // a father or a mother needs its child
    }
    // A result here means that the number is taken. The existing entry is kept and the user is
    // told, so this method does not put two people under one number of the same tree.
    if (a.GetData(QStringLiteral("Select Id from Ahnentafel where RelativeId = ? and Sequence = ?"), {id, sequence})) {
        Globals::ShowMsg(this,
                         QStringLiteral("Ahnentafel is already present for sequence # ") + QString::number(sequence) +
                             QStringLiteral(".  Delete first or make changes to existing item."),
                         QString());
        return;
    }
    QString name, surname;
    if (sequence == 1) {
        // The stored name, never the privacy-filtered title the page shows.
        name = Globals::ToRelativeField(id, QStringLiteral("Relative_Name"));
        // The surname is what follows the last blank: Mary Ann Smith gives Smith, and a name of
        // one word is used whole.
        const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
        surname = blank >= 0 ? name.mid(blank + 1) : name;
    } else {
        // The parent's real name is not known yet, so the entry is labelled from its child. Below
        // John Smith at number 5, number 10 becomes "John Smith, father" and number 11 "John
        // Smith, mother". The surname stays empty. The child is present at this point, because a
        // number above 1 without one has already returned.
        name = child->text(QStringLiteral("Name")) +
               (Globals::isEven(sequence) ? QStringLiteral(", father") : QStringLiteral(", mother"));
    }
    child.reset();
    DbError e;
    a.db->insert(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthPlace, DeathPlace) "
                                "VALUES (?, ?, ?, ?, '', '')"),
                 {id, sequence, name, surname}, &e);
    if (e.failed()) {
        Globals::ShowDatabaseError(e);
        return;
    }
    LoadListBox();
}

// --- pruning and display ---

bool AhnentafelContainer::RemoveAncestors(bool keepSelected)
{
    const int selected = SelectedRow();
    if (selected < 0)
        return true;
    const qint64 s = m_rows->number(selected);
    // The Ids are collected before anything is deleted, from the rows now in the list. For number
    // 3 the entries 6, 7, 12 and 13 are among those taken. The model is not touched here, so the
    // callers reload it afterwards.
    QVector<qint64> ids;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (Globals::IsAncestorOf(m_rows->number(r), s))
            ids << m_rows->row(r).tag;
    if (!keepSelected)
        ids << m_rows->row(selected).tag;
    return Globals::InOneTransaction(kTitle, [&](Database& db) { return TreeWork::DeleteEntries(db, ids); });
}

void AhnentafelContainer::ShowAncestors()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    setWait(true);
    const qint64 s = m_rows->number(selected);
    // Takes rows out of the model only; the database keeps them and LoadListBox brings them back.
    m_rows->keepRows([&](int r) { return r == selected || Globals::IsAncestorOf(m_rows->number(r), s); });
    m_rows->setAllNameBold(false);
    setWait(false);
}
