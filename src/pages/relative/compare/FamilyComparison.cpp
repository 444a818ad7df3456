// The Family Comparison tab of the Relative page: the relative's ancestors, the surnames
// the relative shares with the current profile's pedigree, and for a chosen surname the
// profile's ancestors who may be the connection, with their event summaries.

#include "pages/relative/RelativeContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "rules/StandardSurnames.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

// Every fill of a list takes a new number; a fill still yielding when a newer one started
// drops what it read instead of adding it to the newer rows.
quint64 ancestorFill = 0;
// Each list has its own counter, so refilling one does not cancel a fill of another that is
// waiting in a yield.
quint64 commonFill = 0;
quint64 connectionFill = 0;

// The selected row of the list, or -1 when nothing is selected. The handlers below act on this
// row, so they need no index passed in.
int selectedRow(const QTableView* list)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The tab's lists: striped rows without a selection colour, the selected row in bold, and
// the text black or, in the possible connections, in the colour of the ancestor's side.
class CompareDelegate : public ListRowDelegate
{
public:
    explicit CompareDelegate(QTableView* list) : ListRowDelegate(BothRules, list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The stripe has to be painted before the text, which would otherwise be covered.
        if (index.row() >= 0 && index.row() < index.model()->rowCount())
            painter->fillRect(option.rect, Globals::RowBackground(index.row(), false));
        // QStyledItemDelegate::paint calls the virtual initStyleOption, so the bold font set below
        // reaches the drawing.
        QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        ListRowDelegate::initStyleOption(option, index);
        if (const auto* list = qobject_cast<const QTableView*>(option->widget)) {
            const int selected = selectedRow(list);
            // With a selection, bold is set or cleared for every cell painted; without one, the
            // font stays as the base class left it.
            if (selected >= 0)
                option->font.setBold(selected == index.row());
        }
    }
};

// A generation cell sorts as a number, so generation 2 comes before 10.
class GenerationItem : public QStandardItem
{
public:
    using QStandardItem::QStandardItem;
    // QStandardItemModel::sort compares items through this operator, so the override is all that
    // is needed to change the order of the generation column. The other columns hold plain items
    // and compare by their data.
    bool operator<(const QStandardItem& other) const override
    {
        return Globals::CompareCells(text(), other.text()) < 0;
    }
};

using Rows = QList<QList<QStandardItem*>>;

// After a yield: true when a newer fill of the list started, and the rows read are dropped.
bool overtaken(quint64 fill, quint64 latest, Rows* listed)
{
    // Until appendAll hands them to a model, the items belong to nobody but the fill that made
    // them. A fill that gives up must therefore delete them here, and its caller must return at
    // once without touching the model.
    if (fill == latest)
        return false;
    for (const auto& row : *listed)
        qDeleteAll(row);
    listed->clear();
    return true;
}

// The model takes ownership of the items, so the rows must not be deleted afterwards. Callers come
// here only when the last check with overtaken has passed.
void appendAll(QStandardItemModel* model, const Rows& listed)
{
    for (const auto& row : listed)
        model->appendRow(row);
}

// A read-only item that has no owner until it is put into a model.
QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// A year of 0 or below counts as unknown and shows as an empty cell.
QString yearText(qint64 year)
{
    return year > 0 ? QString::number(year) : QString();
}

// Shows the menu of items at the point of the list and returns the chosen item's text.
QString chooseFromMenu(QTableView* list, const QPoint& at, const QStringList& items)
{
    // exec blocks until the menu closes. The item's text travels as the action's data, so the
    // answer does not depend on how the menu displays it. An empty answer means that nothing was
    // chosen.
    QMenu menu(list);
    for (const QString& item : items)
        menu.addAction(item)->setData(item);
    const QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
    return chosen ? chosen->data().toString() : QString();
}

// The ancestor of a possible connection: its pedigree row's event summary; false when the
// row is gone or could not be read.
bool eventSummary(const QStandardItemModel* connections, int row, QString* summary)
{
    // The pedigree row's Id is kept in the first column under RowTagRole, put there by
    // CommonSurnameList_Change. The summary is read from the database on each call, and *summary
    // is left untouched when the answer is false.
    const auto ancestor = app().GetData(QStringLiteral("Select * From ProfileAhnentafel Where Id = ?"),
                                        {connections->index(row, 0).data(Globals::RowTagRole)});
    if (!ancestor || ancestor->eof())
        return false;
    *summary = ancestor->text(QStringLiteral("Event_Summary"));
    return true;
}

} // namespace

// Needs the models to be set on the three views already: a view gets a new selection model with
// each setModel, and the connections made here would stay with the old one. Selecting a common
// surname fills the possible connections, and selecting one of those fills the summary.
void RelativeContainer::SetUpFamilyComparison()
{
    for (QTableView* list : {m_RelativeAncestorList, m_CommonSurnameList, m_ConnectionList}) {
        QAbstractItemDelegate* shared = list->itemDelegate();
        list->setItemDelegate(new CompareDelegate(list));
        // A view does not own its delegate, so replacing it does not free the old one. It is
        // deleted only once the new one is in place, so the view never points to a deleted object.
        delete shared;
    }
    // The cast holds because the loop above has just given this list a CompareDelegate. Column 2
    // carries the side as text, "0" or "1", written by CommonSurnameList_Change.
    static_cast<ListRowDelegate*>(m_ConnectionList->itemDelegate())->setTextColor([](const QModelIndex& index) {
        const qint64 side = Globals::toInt(index.sibling(index.row(), 2).data().toString());
        App& a = app();
        return side == 0 ? a.ColorPaternal : side == 1 ? a.ColorMaternal : a.ColorBlack;
    });
    Globals::SetColumnWidths(*m_RelativeAncestorList, QStringLiteral("30%,0,7%,27%,7%,*"));
    Globals::SetColumnWidths(*m_ConnectionList, QStringLiteral("15%,*,0"));
    m_ConnectionList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_ConnectionList->horizontalHeader()->setSectionsClickable(true);
    connect(m_ConnectionList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* header = m_ConnectionList->horizontalHeader();
        const Qt::SortOrder order = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicator(column, order);
        // Sorting moves whole rows, and the Id tag moves with its item, so eventSummary still
        // finds the right ancestor after any sort.
        m_connections->sort(column, order);
    });

    connect(m_CommonSurnameList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { CommonSurnameList_Change(); });
    connect(m_ConnectionList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ConnectionList_Change(); });
    connect(m_ConnectionList, &QAbstractItemView::doubleClicked, this, [this] { ConnectionList_DoubleClick(); });
    for (QTableView* list : {m_CommonSurnameList, m_ConnectionList})
        list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_CommonSurnameList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QStringList items;
        CommonSurnameList_ConstructContextualMenu(&items);
        const QString chosen = chooseFromMenu(m_CommonSurnameList, at, items);
        if (!chosen.isEmpty())
            CommonSurnameList_ContextualMenuAction(chosen);
    });
    connect(m_ConnectionList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QStringList items;
        // Empty space below the rows is passed on as row -1. Both the answer and the item list are
        // checked, since a selection without a row under the pointer gives true with no items.
        const QModelIndex under = m_ConnectionList->indexAt(at);
        if (!ConnectionList_ConstructContextualMenu(under.isValid() ? under.row() : -1, &items) || items.isEmpty())
            return;
        const QString chosen = chooseFromMenu(m_ConnectionList, at, items);
        if (!chosen.isEmpty())
            ConnectionList_ContextualMenuAction(chosen);
    });
}

void RelativeContainer::LoadRelativeAncestors()
{
    // The number is taken before the early returns, so an older fill still yielding is cancelled
    // even when there is no relative to show.
    const quint64 fill = ++ancestorFill;
    m_ancestors->removeRows(0, m_ancestors->rowCount());
    if (RelativeId < 0)
        return;
    const auto rows =
        app().GetData(QStringLiteral("Select * from Ahnentafel where RelativeId = ? Order By Surname"), {RelativeId});
    if (!rows)
        return;
    Rows listed;
    for (; !rows->eof(); rows->next()) {
        const QString name = rows->text(QStringLiteral("Name"));
        const QString surname = rows->text(QStringLiteral("Surname"));
        // Entries without a name or surname, and those named just "Private" in any case, say
        // nothing useful for a comparison and are left out.
        if (!name.isEmpty() && !surname.isEmpty() && name.compare(QLatin1String("Private"), Qt::CaseInsensitive) != 0)
            listed.append({cell(name), cell(surname), cell(yearText(rows->integer(QStringLiteral("BirthYear")))),
                           cell(rows->text(QStringLiteral("BirthPlace"))),
                           cell(yearText(rows->integer(QStringLiteral("DeathYear")))),
                           cell(rows->text(QStringLiteral("DeathPlace")))});
        // Events may run here and start this function again, for instance for another relative.
        // That is why the rows are collected in listed and reach the model only after the loop.
        Yield::maybe();
        if (overtaken(fill, ancestorFill, &listed))
            return;
    }
    appendAll(m_ancestors, listed);
}

// Fills the common list from a comma-separated text, keeping the surnames found by isSurnameFound
// and, when only one side is asked for, those of that side. Without a current profile the list
// stays as it is.
void RelativeContainer::LoadCommonSurnames(const QString& surnames, bool paternal, bool maternal)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    const quint64 fill = ++commonFill;
    m_common->removeRows(0, m_common->rowCount());
    QStringList listed;
    for (const QString& part : surnames.split(QLatin1Char(','))) {
        const QString surname = Globals::ToTitleCase(part.trimmed());
        bool list = Globals::isSurnameFound(surname);
        // With both sides wanted the side does not matter, and the query for each surname is
        // saved.
        if (list && !(paternal && maternal)) {
            // The side is the first pedigree row's by number, so the answer does not hang on
            // the order the database happens to return.
            const auto first = app().GetData(QStringLiteral("Select isPaternal, isMaternal from ProfileAhnentafel where "
                                                            "ProfileId = ? and lower(Surname) = lower(?) Order By Seq, Id "
                                                            "Limit 1"),
                                             {profile, surname});
            // Only the first row decides. If it is marked paternal and not maternal, the surname
            // is missing from the maternal list even if a later row is maternal.
            list = first && ((first->boolean(QStringLiteral("isMaternal")) && maternal) ||
                             (first->boolean(QStringLiteral("isPaternal")) && paternal));
        }
        if (list)
            listed << surname;
        Yield::maybe();
        // Only strings have been collected so far, so there is nothing to delete. The cells are
        // created after the last yield.
        if (fill != commonFill)
            return;
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& surname : listed)
        m_common->appendRow(cell(surname));
}

// These texts are also what CommonSurnameList_ContextualMenuAction compares with, so a changed
// wording must be changed in both places.
bool RelativeContainer::CommonSurnameList_ConstructContextualMenu(QStringList* items) const
{
    *items = {QStringLiteral("Show All Surnames in Common"), QStringLiteral("Show Maternal Surnames in Common"),
              QStringLiteral("Show Paternal Surnames in Common"), QStringLiteral("Copy Common Surnames to Clipboard")};
    return true;
}

bool RelativeContainer::CommonSurnameList_ContextualMenuAction(const QString& item)
{
    if (item.isEmpty())
        return false;
    // The source is the relative's full surname text, not the list on show. Switching from the
    // maternal to the paternal view therefore does not lose surnames that the first filter
    // removed.
    const QString surnames = m_SurnameList->toPlainText();
    if (item == QLatin1String("Show All Surnames in Common")) {
        m_lblCommon->setText(QStringLiteral("Surnames in Common"));
        LoadCommonSurnames(surnames, true, true);
    } else if (item == QLatin1String("Show Maternal Surnames in Common")) {
        m_lblCommon->setText(QStringLiteral("Maternal Surnames ICW"));
        LoadCommonSurnames(surnames, false, true);
    } else if (item == QLatin1String("Show Paternal Surnames in Common")) {
        m_lblCommon->setText(QStringLiteral("Paternal Surnames ICW"));
        LoadCommonSurnames(surnames, true, false);
    } else if (item == QLatin1String("Copy Common Surnames to Clipboard")) {
        // Copies the list as it stands, so after a maternal or paternal filter only those surnames
        // are copied.
        QString text = m_RelativeName->text() + QStringLiteral("'s Common Surnames") + App::CRLF();
        for (int r = 0; r < m_common->rowCount(); ++r)
            text += m_common->index(r, 0).data().toString() + App::CRLF();
        Globals::ToClipboard(text);
    }
    return true;
}

void RelativeContainer::CommonSurnameList_Change()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    // Taken before the selection is looked at, so clearing the selection also stops a fill that is
    // still yielding.
    const quint64 fill = ++connectionFill;
    m_connections->removeRows(0, m_connections->rowCount());
    const int row = selectedRow(m_CommonSurnameList);
    if (row < 0 || row >= m_common->rowCount())
        return;
    // Read before the first yield, because the common list may be refilled while events run.
    const QString surname = m_common->index(row, 0).data().toString();
    Rows listed;
    // One query for each spelling given by ToAltSurnames, so ancestors recorded under a variant of
    // the surname are found too. The yield comes after a spelling, not after each row.
    for (const QString& spelling : Globals::ToAltSurnames(surname)) {
        const auto rows = app().GetData(QStringLiteral("Select * from ProfileAhnentafel where ProfileId = ? and "
                                                       "lower(Surname) = lower(?)"),
                                        {profile, spelling});
        for (; rows && !rows->eof(); rows->next()) {
            auto* generation = new GenerationItem(rows->text(QStringLiteral("Generation")));
            generation->setEditable(false);
            generation->setData(rows->integer(QStringLiteral("Id")), Globals::RowTagRole);
            // A row marked as both paternal and maternal counts as paternal, and one with neither
            // mark gets "1". The text colour set in SetUpFamilyComparison depends on these two
            // values.
            listed.append({generation, cell(rows->text(QStringLiteral("Name"))),
                           cell(rows->boolean(QStringLiteral("isPaternal")) ? QStringLiteral("0") : QStringLiteral("1"))});
        }
        Yield::maybe();
        if (overtaken(fill, connectionFill, &listed))
            return;
    }
    appendAll(m_connections, listed);
    // The rows arrive grouped by spelling, and the sort merges them by generation. The indicator
    // is then set to match, since the header may still show the column the user sorted by last.
    m_connections->sort(0, Qt::AscendingOrder);
    m_ConnectionList->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    // Brings the first of the relative's own ancestors with this surname to the top of their list.
    // The comparison uses the standard spelling, which is not necessarily the one selected;
    // without a match the list does not move.
    const QString standard = Globals::ToStdSurname(surname);
    for (int r = 0; r < m_ancestors->rowCount(); ++r) {
        if (m_ancestors->index(r, 1).data().toString().compare(standard, Qt::CaseInsensitive) == 0) {
            m_RelativeAncestorList->scrollTo(m_ancestors->index(r, 0), QAbstractItemView::PositionAtTop);
            break;
        }
    }
}

void RelativeContainer::ConnectionList_Change()
{
    const int row = selectedRow(m_ConnectionList);
    if (row < 0 || row >= m_connections->rowCount())
        return;
    m_Summary->clear();
    QString summary;
    if (!eventSummary(m_connections, row, &summary))
        return;
    // The pair CRLF has to be replaced before the single CR. The other way round, "a", CR, LF, "b"
    // would become two line breaks and show an empty line. U+2029 is the Unicode paragraph
    // separator.
    summary.replace(App::CRLF(), App::LF()).replace(App::CR(), App::LF()).replace(QChar(0x2029), QLatin1Char('\n'));
    QString shown;
    for (const QString& line : summary.split(QLatin1Char('\n'))) {
        // Residence lines are left out of the summary box only. The double click and the clipboard
        // copy give the whole summary.
        if (!Globals::StartsWith(line, QStringLiteral("- Residence")))
            shown += line + App::CRLF();
    }
    m_Summary->setPlainText(shown);
}

void RelativeContainer::ConnectionList_DoubleClick()
{
    // Works on the selected row rather than on the index the signal carries, which this handler
    // does not receive.
    const int row = selectedRow(m_ConnectionList);
    QString summary;
    if (row < 0 || !eventSummary(m_connections, row, &summary))
        return;
    Globals::ShowMsg(app().mainWidget(), summary, QString());
}

// False means no menu at all, because nothing is selected. True with an empty list means that the
// pointer is not over a row; the caller shows no menu then either.
bool RelativeContainer::ConnectionList_ConstructContextualMenu(int rowUnderPointer, QStringList* items) const
{
    items->clear();
    if (selectedRow(m_ConnectionList) < 0)
        return false;
    if (rowUnderPointer >= 0)
        *items << QStringLiteral("Copy Possible Connections to Clipboard");
    return true;
}

bool RelativeContainer::ConnectionList_ContextualMenuAction(const QString& item)
{
    if (selectedRow(m_ConnectionList) < 0)
        return false;
    if (item != QLatin1String("Copy Possible Connections to Clipboard"))
        return true;
    QString text = m_RelativeName->text() + QStringLiteral("'s Possible Connections") + App::CRLF() + App::CRLF();
    // Copies every row of the list, not just the selected one, in the order shown. A row whose
    // summary cannot be read still gives its name.
    for (int r = 0; r < m_connections->rowCount(); ++r) {
        text += m_connections->index(r, 1).data().toString() + App::CRLF();
        QString summary;
        if (eventSummary(m_connections, r, &summary))
            text += summary;
        text += App::CRLF();
        Yield::maybe();
    }
    Globals::ToClipboard(text);
    return true;
}
