// The DNA Comparison tab's overlapping list: its displays, handlers, menu and commands.
#include "pages/relative/MRCAContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/templates/DataTemplate.h"
#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "pages/relative/OverlapListRules.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/MatchListBox.h"
#include "rules/TriangulationRules.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/SelectBy.h"
#include "ui/ShownPage.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace Mode = Globals::eSelectBy;
// The panel's own MatchList columns share some of these names and win inside its members,
// so the overlapping list's columns are written qualified there.
using namespace OverlapList;

namespace {

// The list's rows as texts; removing every row (as the Relative page does when it shows
// another relative) empties it in one reset.
class OverlapListModel : public TextListModel
{
public:
    using TextListModel::TextListModel;
    // Accepts just the removal that starts at row 0 and covers the whole list. A partial one, such
    // as 2 of 5 rows, returns false and changes nothing.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row != 0 || count < rows())
            return false;
        clear();
        return true;
    }
};

// Turns the rows built by the OverlapList functions into model rows. The tag becomes text, which
// is why readers of a row tag call toLongLong on it, and the cells are moved out of the by-value
// argument rather than copied.
QVector<TextListModel::Row> listRows(QVector<OverlapList::Row> rows)
{
    QVector<TextListModel::Row> out;
    out.reserve(rows.size());
    for (OverlapList::Row& r : rows)
        out.append({QString::number(r.tag), std::move(r.cells), {}});
    return out;
}

RelativeContainer* relativePage()
{
    return mainWindow().RelativePage();
}

// Gives -1 when the Relative page does not exist, so callers can pass the result on as an id
// without testing the page first.
qint64 shownRelative()
{
    return relativePage() ? relativePage()->RelativeId : -1;
}

// Empty when the page or its name label is missing; the text comes from the label, not from the
// database.
QString shownName()
{
    return relativePage() && relativePage()->RelativeName() ? relativePage()->RelativeName()->text() : QString();
}

const QString kWarning = QStringLiteral("Warning:  This may have unintended results so backup before using.");
// Serves both as the command text that OverlapRunCommand compares and as the step text kept in
// m_mutualSteps. OverlapShownNow replays a step by running this text again, so it has to stay
// equal to the menu entry.
const QString kMutualStep = QStringLiteral("Show Mutually ICW for Selected");

} // namespace

// Builds the list and joins its callbacks to the handlers below. The member pointer is set early
// because the handlers, OverlappingSegmentList_Open and SetColumnWidths reach the list through it.
void MRCAContainer::CreateOverlappingList(QWidget* parent)
{
    auto* model = new OverlapListModel(ColumnCount);
    model->setHeadings(Headings());
    auto* list = new MatchListBox(model, parent);
    m_OverlappingSegmentList = list;
    list->setObjectName(QStringLiteral("OverlappingSegmentList"));
    // Design place inside the panel; the parent may be one of the panel's frames.
    const QPoint origin = parent == this ? QPoint() : parent->mapTo(this, QPoint(0, 0));
    // The design position is given in panel coordinates, so the parent's own offset is taken off.
    // With a parent frame at (400, 150) in the panel, the list is placed at (15, 8) inside that
    // frame.
    list->setGeometry(QRect(QPoint(415, 158) - origin, QSize(601, 350)));
    list->setFont(Look::georgia());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->setDefaultSectionSize(22);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list->setToolTip(QStringLiteral("Double Click to move to selected relative record or right click for menu"));
    list->setAccessibleName(QStringLiteral("Overlapping Segments"));
    list->setFocusPolicy(Qt::StrongFocus);
    list->setSortingEnabled(true);

    list->cellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return OverlappingSegmentList_CellBackgroundPaint(g, row, column, cell);
    };
    list->cellTextPaint = [this](int row, int column, QColor& color, QFont& font) {
        OverlappingSegmentList_CellTextPaint(row, column, color, font);
    };
    list->cellClick = [this](int row, int column) { return OverlappingSegmentList_CellClick(row, column); };
    list->cellAction = [this](int row, int column, const QString& text) {
        // The cell shows what the store returns; the model's cell is set here first.
        m_OverlappingSegmentList->listModel()->setCell(row, column, text);
        OverlappingSegmentList_CellAction(row, column);
    };
    list->doubleClick = [this] { OverlappingSegmentList_DoubleClick(); };
    list->constructContextualMenu = [this](QMenu* base, const QPoint& at) {
        return OverlappingSegmentList_ConstructContextualMenu(base, at.x(), at.y());
    };
    list->contextualMenuAction = [this](QAction* item) { return OverlappingSegmentList_ContextualMenuAction(item); };
    model->compareRows = [this](int row1, int row2, int column, int& result) {
        return OverlappingSegmentList_CompareRows(row1, row2, column, result);
    };
    // Bound to the selection model the list has now. A Qt view gets a new selection model with
    // setModel, so giving the list another model later would need this connection made again.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OverlappingSegmentList_Change(); });
    OverlappingSegmentList_Open();
    SetColumnWidths(NoteOn);
}

// --- the handlers ---

void MRCAContainer::OverlappingSegmentList_Open()
{
    MatchListModel* m = m_OverlappingSegmentList->listModel();
    m->setColumnAlignment(OverlapList::ColSide, Qt::AlignHCenter | Qt::AlignVCenter);
    // Counts on the columns from ColChr to ColCMs standing next to each other in OverlapList; a
    // text column put between them would be right-aligned too.
    for (int c = OverlapList::ColChr; c <= OverlapList::ColCMs; ++c)
        m->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m->setColumnAlignment(ColRelationship, Qt::AlignLeft | Qt::AlignVCenter);
    m->setColumnAlignment(OverlapList::ColSource, Qt::AlignLeft | Qt::AlignVCenter);
}

// Two kinds of row are filled purple: the shown relative's own, and those whose ColMutual is not
// "-1", which ShowAllICWs gives to relatives chosen for a mutual step. The rest get the shared row
// background. False is returned for a row outside the list, where nothing is painted.
bool MRCAContainer::OverlappingSegmentList_CellBackgroundPaint(QPainter& g, int row, int, const QRect& cell)
{
    const MatchListBox& list = *m_OverlappingSegmentList;
    if (row < 0 || row >= list.RowCount())
        return false;
    if (list.Cell(row, ColMutual) != QLatin1String("-1") || list.RowTag(row).toLongLong() == shownRelative()) {
        g.fillRect(cell, app().ColorPurple);
        return true;
    }
    Globals::PaintBackground(list, row, g, cell);
    return true;
}

// The text colour follows the number at the start of the source cell, and a selected row is bold.
// The relative's name is underlined when the tree cell reads "true", whatever its letter case.
void MRCAContainer::OverlappingSegmentList_CellTextPaint(int row, int column, QColor& color, QFont& font)
{
    const MatchListBox& list = *m_OverlappingSegmentList;
    if (row < 0 || row >= list.RowCount())
        return;
    if (list.Selected(row))
        font.setBold(true);
    color = Globals::ColorMe(Text::leadingNumber(list.Cell(row, OverlapList::ColSource)));
    if (column == ColRelative && list.Cell(row, ColTree).toLower() == QLatin1String("true"))
        font.setUnderline(true);
}

// Side and group are the two editable columns. The row is selected before its editor opens, so the
// selection and the note in the status line belong to the row being edited.
bool MRCAContainer::OverlappingSegmentList_CellClick(int row, int column)
{
    if (row < 0 || row >= m_OverlappingSegmentList->RowCount())
        return false;
    if (column != OverlapList::ColSide && column != OverlapList::ColGroup)
        return false;
    m_OverlappingSegmentList->SetListIndex(row);
    m_OverlappingSegmentList->EditCell(row, column);
    return true;
}

// Where an edit is stored depends on the display. With Mode::AllICW the row tag is a relative's id
// and the relative's side or family group is written; otherwise the segment named in ColSegmentId
// is. The setters return the value to show, and that goes back into the cell, so the text may
// differ from what was typed.
void MRCAContainer::OverlappingSegmentList_CellAction(int row, int column)
{
    MatchListBox& list = *m_OverlappingSegmentList;
    if (row < 0 || row >= list.RowCount() || column >= ColumnCount)
        return;
    const QString text = list.Cell(row, column);
    const qint64 tag = list.RowTag(row).toLongLong();
    if (SelectBy == Mode::AllICW) {
        if (column == OverlapList::ColSide) {
            list.listModel()->setCell(row, column, Globals::SetRelativeSide(tag, text.toUpper()));
        } else if (column == OverlapList::ColGroup) {
            const QString stored = Globals::SetRelativeField(tag, QStringLiteral("FamilyGroup"), text, -1);
            list.listModel()->setCell(row, column, Globals::NoQuote(stored));
            // The relative being edited may be the one open on the page, whose group field would
            // otherwise keep showing the old value.
            if (tag == shownRelative() && relativePage())
                relativePage()->UpdateFamilyGroup(list.Cell(row, column));
        }
        return;
    }
    if (column != OverlapList::ColSide && column != OverlapList::ColGroup)
        return;
    // The segment id is read before the cell is written or any list is read again, since
    // LoadMatches below may replace the rows that hold it.
    const qint64 segment = static_cast<qint64>(Text::leadingNumber(list.Cell(row, ColSegmentId)));
    if (column == OverlapList::ColSide)
        list.listModel()->setCell(row, column, Globals::SetMatchSide(segment, text.toUpper()));
    else
        list.listModel()->setCell(row, column, Globals::SetMatchGroup(segment, text));
    // The edited segment's side and group may also show in MatchList, so that list is read again;
    // -1 makes it select its first row.
    LoadMatches(shownRelative(), -1);
}

// Shows the selected row's note in the main window's status line and empties the line when no row
// is selected.
void MRCAContainer::OverlappingSegmentList_Change()
{
    const int row = m_OverlappingSegmentList->ListIndex();
    if (mainWindow().Status())
        mainWindow().Status()->setText(row >= 0 ? m_OverlappingSegmentList->Cell(row, ColNote) : QString());
}

// Decides the order just for start, end and cM, through the shared list comparison. For other
// columns, or a row out of range, it returns false and leaves result untouched.
bool MRCAContainer::OverlappingSegmentList_CompareRows(int row1, int row2, int column, int& result) const
{
    const MatchListBox& list = *m_OverlappingSegmentList;
    const int n = list.RowCount();
    if (row1 < 0 || row1 >= n || row2 < 0 || row2 >= n || column >= ColumnCount)
        return false;
    if (column != OverlapList::ColStart && column != OverlapList::ColEnd && column != OverlapList::ColCMs)
        return false;
    result = Globals::ListboxSort(*list.model(), row1, row2, column);
    return true;
}

// Opens the selected row's relative on the Relative page. The search field is set last, because
// its text is taken from the name label after the new record has been loaded.
void MRCAContainer::OverlappingSegmentList_DoubleClick()
{
    const int row = m_OverlappingSegmentList->ListIndex();
    RelativeContainer* page = relativePage();
    if (row < 0 || row >= m_OverlappingSegmentList->RowCount() || !page)
        return;
    page->SelectedRelative = -1;
    page->LoadRelativeRecord(m_OverlappingSegmentList->RowTag(row).toLongLong(), -1);
    page->Search()->setText(page->RelativeName()->text());
}

// --- MatchList, as the commands read and select it ---

int MRCAContainer::OverlapMatchListIndex() const
{
    const QTableView* list = MatchList();
    if (!list || !list->selectionModel())
        return -1;
    int first = -1;
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first < list->model()->rowCount() ? first : -1;
}

// The segment id is the tag stored on the row's first cell. A row out of range, including the -1
// of OverlapMatchListIndex, gives -1.
qint64 MRCAContainer::OverlapMatchListSegment(int row) const
{
    const QAbstractItemModel* m = MatchList()->model();
    return row >= 0 && row < m->rowCount() ? m->index(row, 0).data(Globals::RowTagRole).toLongLong() : -1;
}

// Columns here are those of MRCAContainer::MatchColumn, not of OverlapList. An empty text is
// returned outside the list, which SetSideGroup relies on when no segment is selected.
QString MRCAContainer::OverlapMatchListCell(int row, int column) const
{
    const QAbstractItemModel* m = MatchList()->model();
    if (row < 0 || row >= m->rowCount() || column >= m->columnCount())
        return {};
    return m->index(row, column).data().toString();
}

// Selects a MatchList row for a command and sees to it that the overlapping list belongs to that
// segment. A row out of range clears the selection, so a remembered -1 can be passed back to
// restore "nothing selected".
void MRCAContainer::OverlapSelectMatchRow(int row)
{
    QTableView* list = MatchList();
    if (row < 0 || row >= list->model()->rowCount()) {
        list->clearSelection();
        return;
    }
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The panel's selection handling refills the list for the segment; where it has not
    // (the segment shown already, or a panel without that handling), fill it here.
    if (SelectBy == Mode::AllICW)
        SelectBy = Mode::ICW;
    const qint64 segment = OverlapMatchListSegment(row);
    // Comparing the ids avoids a second fill when the selection handler has already listed this
    // segment. HideList and ProfilesICW are left as they are, because they do not depend on the
    // segment.
    if (m_overlapSegment != segment &&
        (SelectBy == Mode::Overlapping || SelectBy == Mode::Triangulations || SelectBy == Mode::ICW))
        ShowRelatives(SelectBy);
}

// --- the displays ---

void MRCAContainer::SetColumnWidths(bool flag)
{
    NoteOn = flag;
    const bool calc = app().Options && app().Options->CalcRelationship;
    TheColumnWidths = Widths(flag, SelectBy, calc);
    Globals::SetColumnWidths(*m_OverlappingSegmentList, TheColumnWidths);
}

// Collects the ids behind both lists and compares their number with the rows still stored. With 12
// different segment ids listed and 11 stored, the lists are read again; when both counts match,
// nothing is touched and the selection stays.
void MRCAContainer::StoredRowsDeleted()
{
    const qint64 relative = shownRelative();
    if (relative < 0)
        return;
    // A relative deleted in bulk (a clean-up) leaves the page as a deleted one does.
    if (Globals::StoredRowCount(QStringLiteral("Relatives"), {relative}) == 0) {
        relativePage()->ForgetRelative(relative);
        return;
    }
    QVector<qint64> segments, relatives;
    for (int row = 0; row < m_MatchList->RowCount(); ++row)
        segments << m_MatchList->RowTag(row).toLongLong();
    const MatchListBox& overlap = *m_OverlappingSegmentList;
    // Rows of the profiles themselves carry no id.
    for (int row = 0; row < overlap.RowCount(); ++row) {
        // What a row stands for depends on the display: the lists of relatives and profiles are
        // checked by row tag against Relatives, the segment lists by ColSegmentId against Matches.
        const bool ofRelatives = SelectBy == Mode::AllICW || SelectBy == Mode::ProfilesICW;
        const qint64 id = ofRelatives ? overlap.RowTag(row).toLongLong()
                                      : static_cast<qint64>(Text::leadingNumber(overlap.Cell(row, ColSegmentId)));
        if (id > 0)
            (ofRelatives ? relatives : segments) << id;
    }
    // Repeats must go before counting. Ids 5, 5 and 8 with both records stored would otherwise
    // compare 2 stored rows with 3 ids and force a needless reload.
    for (QVector<qint64>* ids : {&segments, &relatives}) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    if (Globals::StoredRowCount(QStringLiteral("Matches"), segments) == segments.size() &&
        Globals::StoredRowCount(QStringLiteral("Relatives"), relatives) == relatives.size())
        return;
    // The segment id is taken from the selection before the list is replaced, so the same segment
    // can be selected again.
    LoadMatches(relative, SelectedSegmentId());
    if (m_MatchList->RowCount() == 0)
        ClearMatchForm();
}

// Switches the display and fills the list by the matching route: profiles, nothing, relatives in
// common, or rows for the selected segment. Without a current profile even the mode stays
// unchanged. The three displays that do not belong to a segment set m_overlapSegment to -1, so a
// segment chosen later is not mistaken for one already listed.
void MRCAContainer::ShowRelatives(qint64 mode)
{
    if (!mainWindow().CurrentProfile)
        return;
    // Set before the widths and the fill, since SetColumnWidths, ShowAllICWs and the edit handler
    // read the mode from this member and not from the argument.
    SelectBy = mode;
    SetColumnWidths(NoteOn);
    MatchListModel* model = m_OverlappingSegmentList->listModel();
    if (mode == Mode::ProfilesICW) {
        m_overlapSegment = -1;
        model->clear();
        std::optional<QVector<OverlapList::Row>> rows = ProfileRows(shownRelative());
        // No result leaves the list empty under its previous title; the title changes once there
        // are rows to set.
        if (!rows)
            return;
        m_OverlappingSegmentList->textModel()->setRows(listRows(std::move(*rows)));
        SegmentsLabel()->setText(QStringLiteral("Profiles ICW ") + shownName());
        return;
    }
    if (mode == Mode::HideList) {
        m_overlapSegment = -1;
        model->clear();
        SegmentsLabel()->setText(QStringLiteral("Right click to set Relative's Display Option"));
        return;
    }
    if (mode == Mode::AllICW) {
        m_overlapSegment = -1;
        ShowAllICWs();
        return;
    }
    const int row = OverlapMatchListIndex();
    // The rows stay as they were, but the mode has been kept, so OverlapSelectMatchRow can fill a
    // segment display as soon as a segment is chosen.
    if (row < 0)
        return;
    const qint64 segment = OverlapMatchListSegment(row);
    const std::unique_ptr<RowSet> match = Globals::GetMatch(segment);
    if (!match)
        return;
    // Recorded after the segment has been read, so a segment that could not be read does not count
    // as listed.
    m_overlapSegment = segment;
    LoadOverlappingSegments(match->integer(QStringLiteral("ProfileId")), match->integer(QStringLiteral("Chr")),
                            match->real(QStringLiteral("Start_Point")), match->real(QStringLiteral("End_Point")), mode);
}

// Captures the mode, the mutual steps and the chosen rows by value, and returns a call that
// rebuilds them after the lists have been read again. Nothing is read from the database until that
// call runs.
std::function<void()> MRCAContainer::OverlapShownNow()
{
    const qint64 mode = SelectBy;
    // The steps count only while the list still has the tags that the last step left, in the same
    // order; after another change of the rows an empty list of steps is captured.
    const QVector<ListingStep> steps =
        mode == Mode::AllICW && OverlapListedTags() == m_mutualListed ? m_mutualSteps : QVector<ListingStep>();
    const ChosenRows chosen(m_OverlappingSegmentList);
    return [=, this] {
        // A segment's list follows the segment chosen again.
        if (mode == Mode::AllICW || mode == Mode::ProfilesICW) {
            // Without this, ShowAllICWs would take one more mutual step. The plain list of
            // partners has to come first, and the steps are then applied to it in turn.
            MutuallyICW = false;
            ShowRelatives(mode);
        }
        replayListingSteps(
            steps, m_OverlappingSegmentList,
            [this](qint64 relativeId) { return static_cast<int>(OverlapListedTags().indexOf(relativeId)); },
            [this](const QString& text) {
                // OverlapRunCommand returns true for a mutual step even if ShowAllICWs stopped
                // early, so success is judged by m_mutualSteps having grown. The steps replayed
                // are the captured copy, which the rebuild does not clear.
                const qsizetype taken = m_mutualSteps.size();
                if (m_overlapCommandRunning || !OverlapRunCommand(text))
                    return false;
                return m_mutualSteps.size() > taken;
            });
        chosen.chooseIn(m_OverlappingSegmentList);
    };
}

// Drops the state of the mutual steps, empties the list and puts the prompt in the title before it
// looks for rows. When there are no options or no rows, that empty list with its prompt is what
// remains.
void MRCAContainer::LoadOverlappingSegments(qint64 profileId, qint64 chr, double start, double end, qint64 mode)
{
    MutualrIds.clear();
    MutuallyICWs.clear();
    MutuallyICW = false;
    TextListModel* model = m_OverlappingSegmentList->textModel();
    model->clear();
    SegmentsLabel()->setText(QStringLiteral("Right click to set Relative's Display Option"));
    if (!app().Options)
        return;
    SegmentFill fill = SegmentRows(profileId, chr, start, end, mode, shownRelative(), shownName(), *app().Options);
    if (!fill.anyRows)
        return;
    btnCalc()->setVisible(fill.showCalc);
    SegmentsLabel()->setText(fill.title);
    model->setRows(listRows(std::move(fill.rows)));
    // The rows come ordered by start; the heading shows the sort column and its direction,
    // and a reversed direction of that column holds.
    QHeaderView* header = m_OverlappingSegmentList->horizontalHeader();
    // A list sorted by start, descending, stays descending for the next segment. After a sort by
    // another column, such as cM, the new rows are shown by start, ascending.
    const Qt::SortOrder order = header->sortIndicatorSection() == OverlapList::ColStart ? header->sortIndicatorOrder()
                                                                           : Qt::AscendingOrder;
    {
        // With sorting enabled, a change of the indicator makes the view sort. The rows are in
        // ascending order already, so the signal is held back and the sort below runs for the
        // descending case alone.
        const QSignalBlocker quiet(header);
        header->setSortIndicator(OverlapList::ColStart, order);
    }
    if (order == Qt::DescendingOrder)
        model->sort(OverlapList::ColStart, order);
}

// Fills the list in one of two ways, chosen by MutuallyICW. When false, it lists the shown
// relative's partners and forgets earlier steps. When true, it narrows the rows now listed to
// those also in common with the selected one, so repeated steps keep shrinking the list.
void MRCAContainer::ShowAllICWs()
{
    SetColumnWidths(NoteOn);
    // This list belongs to the relative as a whole, so no segment stays selected beside it.
    MatchList()->clearSelection();
    btnCalc()->setVisible(false);
    const Main& main = mainWindow();
    if (!main.CurrentProfile || !app().Options)
        return;
    const QString profileName = main.CurrentProfile->ProfileName;
    SegmentsLabel()->setText(MutuallyICW ? QStringLiteral("Relatives Mutually ICW ") + profileName +
                                               QStringLiteral(" and Selected Relatives")
                                         : QStringLiteral("Relatives ICW ") + profileName + QStringLiteral(" and ") +
                                               shownName());
    MatchListBox& list = *m_OverlappingSegmentList;
    QVector<qint64> ids;
    if (!MutuallyICW) {
        MutualrIds.clear();
        MutuallyICWs.clear();
        ids = ReadInCommonIds(shownRelative());
        std::sort(ids.begin(), ids.end());
        list.textModel()->setRows(listRows(AllICWRows(ids, main.CurrentProfile->Id, MutualrIds, *app().Options)));
    } else {
        // A step needs a selected relative: without one nothing changes.
        const int row = list.ListIndex();
        if (row < 0 || row >= list.RowCount())
            return;
        const qint64 sel = list.RowTag(row).toLongLong();
        MutualrIds.append(sel);
        // Each row's relative, read once for the listed set and the rows kept.
        const TextListModel& m = *list.textModel();
        QVector<qint64> tags(m.rows());
        QHash<qint64, int> rowOf;
        rowOf.reserve(tags.size());
        // Runs from the last row to the first because insert replaces an earlier entry: if a tag
        // stands in rows 5 and 2, the map ends with row 2, the first of them.
        for (int r = m.rows() - 1; r >= 0; --r) {
            tags[r] = m.tag(r).toLongLong();
            rowOf.insert(tags.at(r), r);
        }
        const QVector<qint64> inCommon = ReadInCommonIds(sel);
        if (MutuallyICWs.isEmpty()) {
            // The listed relatives are the rows: kept are sel's partners that have one.
            MutuallyICWs = tags;
            for (qint64 id : inCommon)
                if (rowOf.contains(id))
                    ids.append(id);
        } else {
            // Reached after a step that stopped at the message below: it leaves MutuallyICWs
            // filled with the tags of the rows still listed, while a completed step empties it.
            ids = MutualStep(inCommon, MutuallyICWs);
        }
        // A single id left is taken to mean that the selected relative shares nobody with the
        // others listed. The message names it, and the rows and the recorded steps stay as they
        // were.
        if (ids.size() == 1) {
            Globals::ShowMsg(&mainWindow(), list.Cell(row, ColRelative) + QStringLiteral(" is not ICW with others listed"),
                             QString());
            return;
        }
        MutuallyICWs = ids;
        // Every id kept is a listed relative: its row is taken as listed, with its place
        // among the chosen relatives, largest share first.
        QVector<OverlapList::Row> kept;
        kept.reserve(MutuallyICWs.size());
        const QString minusOne = QStringLiteral("-1");
        for (qint64 id : std::as_const(MutuallyICWs)) {
            const auto found = rowOf.constFind(id);
            if (found == rowOf.cend())
                continue;
            OverlapList::Row keep{id, m.row(*found).cells};
            const qsizetype mutual = MutualrIds.indexOf(id);
            // The first relative chosen gets "0", the second "1", and rows not chosen get "-1".
            // The background painter uses this text to colour the chosen ones purple.
            QString place = mutual < 0 ? minusOne : QString::number(mutual);
            // A row that keeps its place text keeps sharing its cells with the listed row.
            if (keep.cells.at(ColMutual) != place)
                keep.cells[ColMutual] = std::move(place);
            kept.append(std::move(keep));
        }
        SortLargestShareFirst(kept);
        list.textModel()->setRows(listRows(std::move(kept)));
    }
    // Every completed step starts the next from the rows then listed.
    MutuallyICWs.clear();
    // The step is recorded after its rows are in the list, so a step that stopped early is not
    // replayed later. The plain list starts the record anew.
    if (MutuallyICW)
        m_mutualSteps.append({kMutualStep, MutualrIds.last()});
    else
        m_mutualSteps.clear();
    // Taken from the list itself after the fill, because OverlapShownNow compares it with the
    // listed tags to tell whether the steps still apply.
    m_mutualListed = OverlapListedTags();
    // The rows come largest share first, as the numeric sort of that column puts them.
    const QSignalBlocker quiet(list.horizontalHeader());
    list.horizontalHeader()->setSortIndicator(OverlapList::ColCMs, Qt::DescendingOrder);
}

// Writes the side and group of one MatchList segment to the segments in the overlapping list.
// Skipped are rows without a segment id, segments that name an MRCA on either side and those
// stored with side "B". With a source of "P", a listed "M" segment without an MRCA becomes "P",
// unless undeterminedOnly limits the change to rows showing "?".
void MRCAContainer::SetSideGroup(int matchRow, bool undeterminedOnly)
{
    const QString side = OverlapMatchListCell(matchRow, MRCAContainer::ColSide);
    // Only a source segment with a definite side is carried over.
    if (side.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0 &&
        side.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0)
        return;
    const QString group = Globals::NoQuote(OverlapMatchListCell(matchRow, MRCAContainer::ColGroup));
    const MatchListBox& list = *m_OverlappingSegmentList;
    for (int i = 0; i < list.RowCount(); ++i) {
        const QString id = list.Cell(i, ColSegmentId);
        if (id.isEmpty())
            continue;
        const std::unique_ptr<RowSet> match =
            app().GetData(QStringLiteral("Select * from Matches where Id = ?"), {id.toLongLong()});
        if (!match)
            continue;
        if (!match->text(QStringLiteral("Maternal_MRCA")).trimmed().isEmpty() ||
            !match->text(QStringLiteral("Paternal_MRCA")).trimmed().isEmpty())
            continue;
        if (match->text(QStringLiteral("Side")).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            continue;
        // This looks at the side shown in the list, while the tests above use the stored record.
        // The cells are not updated in this loop; the caller fills the list again afterwards.
        if (undeterminedOnly && list.Cell(i, OverlapList::ColSide) != QLatin1String("?"))
            continue;
        const DbError e = app().db->exec(QStringLiteral("UPDATE Matches SET Side = ?, Grp = ? WHERE Id = ?"),
                                         {side, group, match->integer(QStringLiteral("Id"))});
        // Each segment is updated by its own statement, so a failure ends the loop without undoing
        // the rows written before it here.
        if (e.failed()) {
            Globals::myDatabaseException(QStringLiteral("MRCAContainer"), e, false);
            return;
        }
        Yield::maybe();
    }
}

// --- the menu ---

bool MRCAContainer::OverlappingSegmentList_ConstructContextualMenu(QMenu* base, int, int)
{
    MenuInputs in;
    in.listHasRows = m_OverlappingSegmentList->RowCount() > 0;
    in.segmentSelected = OverlapMatchListIndex() >= 0;
    in.matchListHasRows = MatchList()->model()->rowCount() > 0;
    in.selectBy = SelectBy;
    in.noteOn = NoteOn;
    // A named std::function is needed because the lambda calls itself for submenus.
    const std::function<void(QMenu*, const QVector<MenuEntry>&)> fill = [&](QMenu* menu,
                                                                           const QVector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            if (e.text == QLatin1String("-")) {
                menu->addSeparator();
            } else if (!e.items.isEmpty()) {
                fill(menu->addMenu(e.text), e.items);
            } else {
                QAction* a = menu->addAction(e.text);
                // The action carries its command as text, and OverlapRunCommand picks the work by
                // comparing that text. Rewording an entry in Menu therefore means changing the
                // comparison as well.
                a->setData(e.text);
            }
        }
    };
    fill(base, Menu(in));
    return true;
}

// Runs one command at a time. The long commands call Yield::maybe, so a second one chosen
// meanwhile is dropped here and reported as handled. The flag is cleared by a destructor, which
// covers each way out of the command, exceptions included.
bool MRCAContainer::OverlappingSegmentList_ContextualMenuAction(QAction* item)
{
    if (!item || m_overlapCommandRunning)
        return true;
    m_overlapCommandRunning = true;
    struct Done
    {
        bool& running;
        ~Done() { running = false; }
    } done{m_overlapCommandRunning};
    return OverlapRunCommand(item->data().toString());
}

QVector<qint64> MRCAContainer::OverlapListedTags() const
{
    QVector<qint64> ids;
    for (int r = 0; r < m_OverlappingSegmentList->RowCount(); ++r)
        ids.append(m_OverlappingSegmentList->RowTag(r).toLongLong());
    return ids;
}

// Finds the command by its text, ignoring letter case. False comes from commands that were
// declined or had nothing to work on; a text that matches no command does nothing and returns
// true.
bool MRCAContainer::OverlapRunCommand(const QString& text)
{
    const auto is = [&](const char* command) { return text.compare(QLatin1String(command), Qt::CaseInsensitive) == 0; };
    if (is("Delete All ICWs & Triangulations for this Relative"))
        return OverlapDeleteTriangulations();
    if (is("Show Group")) {
        // Changes the widths alone. The rows already hold the cells of both layouts, so nothing is
        // read again.
        SetColumnWidths(false);
        return true;
    }
    if (is("Show MRCA Note")) {
        SetColumnWidths(true);
        return true;
    }
    if (is("Mark Side/Family Group for Displayed Relatives"))
        return OverlapMarkRelatives();
    if (is("Compare Ahnentafel Surnames") || is("Compare Ahnentafel Groups") || is("Compare Profile Groups"))
        return OverlapAnalysis(text);
    if (is("Mark side and group for All DNA Segments with Side of '?'") ||
        is("Mark side and group for All DNA Segments") || is("Mark side and group for Displayed Relatives"))
        return OverlapMarkSegments(text);
    if (is("Show ICW Profiles")) {
        SegmentsLabel()->setText(QStringLiteral("Profiles ICW ") + shownName());
        m_OverlappingSegmentList->listModel()->clear();
        ShowRelatives(Mode::ProfilesICW);
        return true;
    }
    if (is("Export Displayed Data to .csv file")) {
        Globals::ExportCSV(*m_OverlappingSegmentList, QStringLiteral("xxx"));
        return true;
    }
    if (is("Add Triangulations from GedMatch Tier 1 Segment Search"))
        return OverlapImportTier1();
    const struct
    {
        const char* text;
        qint64 mode;
    } displays[] = {{"Hide Relative List", Mode::HideList},
                    {"Show ICW Relatives on Selected Segment", Mode::ICW},
                    {"Show Triangulations", Mode::Triangulations},
                    {"Show Overlapping Relatives", Mode::Overlapping}};
    for (const auto& d : displays)
        if (is(d.text)) {
            ShowRelatives(d.mode);
            return true;
        }
    const bool mutualStep = text.compare(kMutualStep, Qt::CaseInsensitive) == 0;
    if (is("Show All ICW Relatives") || mutualStep) {
        // Must be set before ShowRelatives, since ShowAllICWs chooses by it between a fresh list
        // and a further step. The plain command thereby also discards the steps taken so far.
        MutuallyICW = mutualStep;
        ShowRelatives(Mode::AllICW);
        return true;
    }
    if (is("Copy List to Clipboard")) {
        QVector<QStringList> rows;
        const TextListModel* m = m_OverlappingSegmentList->textModel();
        for (int r = 0; r < m->rows(); ++r)
            rows.append(m->row(r).cells);
        Globals::ToClipboard(ListCopyText(SegmentsLabel()->text(), DNAComparison()->text(), rows));
        return true;
    }
    if (is("Copy DNA Segments used in Triangulations to Clipboard")) {
        const std::optional<QString> copy = TriangulationCopyText(shownRelative(), shownName());
        if (!copy) {
            Globals::ShowMsg(&mainWindow(), QStringLiteral("None Found"), QString());
            return false;
        }
        Globals::ToClipboard(*copy);
        return true;
    }
    return true;
}

// Hands the listed relatives to one of the analysis pages. The command text also sets the flag for
// the group analysis: "Compare Profile Groups" passes true and "Compare Ahnentafel Groups" passes
// false.
bool MRCAContainer::OverlapAnalysis(const QString& text)
{
    const QVector<qint64> ids = OverlapListedTags();
    RelativeListContainer* list = mainWindow().DetailedList();
    if (ids.isEmpty() || !list)
        return false;
    if (text.compare(QLatin1String("Compare Ahnentafel Surnames"), Qt::CaseInsensitive) == 0)
        list->SurnameAnalysis()->LoadSurnames(ids);
    else
        list->GroupAnalysis()->LoadRelatives(ids, Globals::Contains(text, QStringLiteral("Profile")));
    return true;
}

// Copies the selected row's side and family group to the listed relatives, except those with the
// status MRCA. The side is stored in RelativeToProfile, for the current profile, while the group
// is stored with the relative itself. Both values are read before the question is asked, so what
// is confirmed is what gets written.
bool MRCAContainer::OverlapMarkRelatives()
{
    MatchListBox& list = *m_OverlappingSegmentList;
    const int selected = list.ListIndex();
    const Main& main = mainWindow();
    // Both values come from the selected row: without one nothing changes.
    if (selected < 0 || !main.CurrentProfile)
        return false;
    const QString side = list.Cell(selected, OverlapList::ColSide);
    const QString group = list.Cell(selected, OverlapList::ColGroup);
    if (!Globals::YesNo(&mainWindow(), QStringLiteral("Set Side/Family Group"),
                        QStringLiteral("Set Side to ") + side + QStringLiteral(" and Family Group to ") + group +
                            QStringLiteral(" for all displayed Relatives?"),
                        QStringLiteral("Relatives having a MRCA status will be skipped.")))
        return false;
    // A command: the window's input waits for its end, so neither the profile nor the
    // relatives listed can change under the loop.
    const Yield::Busy command(QStringLiteral("Mark Side/Family Group for Displayed Relatives"));
    const qint64 profile = main.CurrentProfile->Id;
    list.setEnabled(false);
    for (int r = 0; r < list.RowCount(); ++r) {
        if (list.Cell(r, ColStatus).compare(QLatin1String("MRCA"), Qt::CaseInsensitive) != 0) {
            const qint64 id = list.RowTag(r).toLongLong();
            // A relative without a record for this profile is passed over completely, so its group
            // is not changed either.
            if (const std::unique_ptr<RowSet> summary = Globals::ToProfileToRelative(id, profile)) {
                const DbError e = app().db->exec(QStringLiteral("UPDATE RelativeToProfile SET Side = ? WHERE Id = ?"),
                                                 {side, summary->integer(QStringLiteral("Id"))});
                // The group is written only after the side was stored, so one relative does not
                // end up with a new group and its old side. A failure is reported and the loop
                // goes on with the next row.
                if (e.failed())
                    Globals::myDatabaseException(QStringLiteral("MRCAContainer"), e, false);
                else
                    Globals::SetRelativeField(id, QStringLiteral("FamilyGroup"), group, -1);
            }
        }
        Yield::maybe();
    }
    list.setEnabled(true);
    // The relative shown may be among those marked: its group field shows the stored one.
    if (RelativeContainer* page = relativePage())
        page->RefreshStoredFields();
    ShowRelatives(SelectBy);
    return true;
}

// Handles three commands. For the displayed relatives, the selected segment's side and group go to
// the rows now listed. The other two go through the relative's segments one by one and mark the
// rows listed for each, with the "'?'" in the command text limiting the change to undetermined
// sides.
bool MRCAContainer::OverlapMarkSegments(const QString& text)
{
    const bool displayed = text.compare(QLatin1String("Mark side and group for Displayed Relatives"),
                                        Qt::CaseInsensitive) == 0;
    const bool undetermined = Globals::Contains(text, QStringLiteral("'?'"));
    const QString question =
        displayed      ? QStringLiteral("Set the side and group for displayed DNA segments?")
        : undetermined ? QStringLiteral("Set the M/P side and group for this Relative's DNA segments with a '?' for side?")
                       : QStringLiteral("Set the M/P side and group for All of this Relative's DNA segments?");
    if (!Globals::YesNo(this, QStringLiteral("Set side and group?"), question, kWarning))
        return false;
    // A command: the relative shown and its segments stay while their rows are marked.
    const Yield::Busy command(text);
    if (displayed) {
        // With no segment selected the index is -1, the side read for it is empty, and
        // SetSideGroup returns without writing.
        SetSideGroup(OverlapMatchListIndex(), false);
    } else {
        const int remembered = OverlapMatchListIndex();
        m_OverlappingSegmentList->setEnabled(false);
        for (int r = 0; r < MatchList()->model()->rowCount(); ++r) {
            // The selection has to come first: it refills the segment displays for row r, and
            // SetSideGroup then works on whatever rows are listed.
            OverlapSelectMatchRow(r);
            SetSideGroup(r, undetermined);
            Yield::maybe();
        }
        m_OverlappingSegmentList->setEnabled(true);
        // Returns to the segment that was selected before the loop, or clears the selection if
        // there was none.
        OverlapSelectMatchRow(remembered);
    }
    ShowRelatives(SelectBy);
    return true;
}

// Removes the relative's links where it is stored as either partner, since a row in Triangulations
// names two relatives. The second delete runs only if the first succeeded, and its error or the
// first one's is handed back to the transaction.
bool MRCAContainer::OverlapDeleteTriangulations()
{
    if (!Globals::YesNo(&mainWindow(), QStringLiteral("Delete ICWs"),
                        QStringLiteral("Do you want to delete all ICWs and Triangulations for this Relative?"),
                        QStringLiteral("Please backup first.")))
        return false;
    const qint64 relative = shownRelative();
    // Both sides or neither: a half-done delete would leave the links one way only.
    Globals::InOneTransaction(QStringLiteral("Delete ICWs"), [relative](Database& db) {
        DbError e = db.exec(QStringLiteral("Delete from Triangulations where RelativeId1 = ?"), {relative});
        if (!e.failed())
            e = db.exec(QStringLiteral("Delete from Triangulations where RelativeId2 = ?"), {relative});
        return e;
    });
    // The segment may have been listed with links that are now deleted. Forgetting it makes the
    // next selection of the same segment fill the list again.
    m_overlapSegment = -1;
    LoadMRCABox();
    return true;
}

// Lets the user paste the search results, then describes them to the general import through a
// DataTemplate built here and starts it. The relative's id goes along in ImportRelativeId. After a
// successful paste the method returns true even if the import does not start.
bool MRCAContainer::OverlapImportTier1()
{
    Main& main = mainWindow();
    const qint64 relative = shownRelative();
    const QString name = Globals::ToRelativeField(relative, QStringLiteral("Relative_Name"));
    if (!Globals::YesNo(this, QStringLiteral("Load GedMatch Segment Search?"),
                        QStringLiteral("Load GedMatch Tier 1 Segment Search data as Triangulations for ") + name,
                        kWarning))
        return false;
    main.isCSV = false;
    // The paste window reshapes a pasted GEDmatch page by the import's source.
    const QString previousSource = main.MatchSource;
    main.MatchSource = QStringLiteral("GedMatch");
    if (!main.ImportLines(QStringLiteral("Relative's Triangulation Data"))) {
        // A cancelled paste must not leave the source changed for a later import, so the earlier
        // value is put back.
        main.MatchSource = previousSource;
        return false;
    }
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    auto t = std::make_shared<DataTemplate>();
    t->DatabaseTable = QStringLiteral("Triangulations");
    t->DataSource = QStringLiteral("GedMatch");
    t->Description = QStringLiteral("Relative's Tier 1 Segment Search");
    t->HasHeaderRow = false;
    // The highest field used here, the 6 in the last pair, is also the value of
    // ImportMinimumColumnCount below, so the two have to be changed together.
    t->InputColumns = QStringLiteral("21:1;22:3;23:4;24:5;25:6");
    t->InputType = QStringLiteral("Paste");
    t->Provider = QStringLiteral("GedMatch");
    t->ProfileLocation = QStringLiteral("Not Applicable");
    t->Instructions = QStringLiteral("Paste Relative's Tier 1 Segment Search results in box");
    main.CurrentTemplate = t;
    main.MatchSource = QStringLiteral("GedMatch");
    // The largest mapped field: the reshaped page's six-field lines pass.
    main.ImportMinimumColumnCount = 6;
    main.ImportRelativeId = relative;
    main.ImportType = 12; // Globals::eImportType::RelativeTriangulations
    a.AddToLog(QString(), t->Provider + QStringLiteral(": ") + t->Description, App::eLogFile::Header);
    main.ProgressSetup(main.Lines.size());
    // The wait pointer is reset here only when the import fails to start; after a successful start
    // this method leaves it on.
    if (!main.StartImport())
        a.SetPointer(App::Pointer::Finger);
    return true;
}
