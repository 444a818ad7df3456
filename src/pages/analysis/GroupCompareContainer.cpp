/*
 * Compares the relatives whose trees carry one group, working in three stages. The group is
 * whatever text the m_GrpName label holds, so that label must be set before AddRelatives fills the
 * upper list. Selecting relatives there loads their segments into the second list, and the Show
 * Line of Descent command walks their trees into the lower one. Rows carry record ids as tags, and
 * double-clicks in the two upper lists use those tags to open a relative. The walk yields to other
 * work while it runs, so m_walking and a disabled relatives list hold off a second start.
 */
#include "pages/analysis/GroupCompareContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/analysis/AnalysisData.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/AnalysisPanels.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Index of the relative id that AddLine puts in the last of a row's eleven cells. The list has
// eight headings and gives the three cells after them zero width, so this id serves banding and
// sorting without being shown.
constexpr int kRelativeIdColumn = 10;

// The line-of-descent list's look: each row in its band's colour, selected or not, and
// the text in the colour of source 0 (column 0) or black.
class BandDelegate : public ListRowDelegate
{
public:
    // The colour pointer is borrowed from the container, whose public bg it addresses. That is how
    // paint, a const method, can still report the colour it used.
    BandDelegate(AnalysisListModel* model, QColor* bg, QObject* parent)
        : ListRowDelegate(ListRowDelegate::CellText, parent), m_model(model), m_bg(bg)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Indexes the model does not count as rows have no band to look up, so they take the base
        // painting and leave the reported colour as it was.
        if (!m_model->IsRow(index.row())) {
            ListRowDelegate::paint(painter, option, index);
            return;
        }
        *m_bg = m_model->Band(index.row());
        // The fill must come before the base paint, which draws the text on top of it.
        painter->fillRect(option.rect, *m_bg);
        QStyleOptionViewItem plain = option;
        // The selected state is dropped from a copy of the option, so the base class paints the
        // row as unselected and the band colour stays visible under a selection.
        plain.state &= ~QStyle::State_Selected;
        ListRowDelegate::paint(painter, plain, index);
    }

private:
    AnalysisListModel* m_model;
    QColor* m_bg;
};

// Cell 8 is the first of the zero-width cells; AddLine writes it as an empty string.
QColor sourceZeroOrBlack(const QModelIndex& index, const AnalysisListModel* model)
{
    if (index.column() == 0)
        return Globals::ColorMe(Globals::toInt(model->Cell(index.row(), 8)));
    return app().ColorBlack;
}

// The segments in chromosome, start and end order, ties in their given order: the list's
// own sort then finds them in order. The keys are taken apart from the rows, whose numbers
// lie scattered in memory; a row without all three numbers leaves the order to that sort.
void orderByPosition(QVector<AnalysisListModel::Row>& rows)
{
    // The three sort values plus the index of the row they came from, so that sorting shifts small
    // records and leaves the rows in place until the end.
    struct Key
    {
        double chr, start, end;
        qsizetype at;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVector<double>& n = rows.at(i).numbers;
        // The numbers are indexed by column, so six entries are needed to reach column 5. NaN has
        // to be kept out because it compares false with everything and would break the strict
        // ordering std::stable_sort requires. Nothing has been moved yet, so returning here leaves
        // the rows untouched.
        if (n.size() < 6 || std::isnan(n.at(3)) || std::isnan(n.at(4)) || std::isnan(n.at(5)))
            return;
        keys.push_back({n.at(3), n.at(4), n.at(5), i});
    }
    // Chromosome decides first, then start, then end: (1, 500, 900) stands before (1, 500, 1200),
    // and both before (2, 100, 300).
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.chr != b.chr)
            return a.chr < b.chr;
        if (a.start != b.start)
            return a.start < b.start;
        return a.end < b.end;
    });
    QVector<AnalysisListModel::Row> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once among the keys, so no row is moved from twice. The moved-from rows
    // are then replaced as a whole.
    for (const Key& k : keys)
        sorted.push_back(std::move(rows[k.at]));
    rows = std::move(sorted);
}

// Compares as numbers when both cells parse, so "9" stands before "10", and otherwise falls back
// to the general cell comparison. Every path returns a value, which CompareDescendants relies on
// when it dereferences the result.
std::optional<int> numbers(const QString& a, const QString& b)
{
    double x = 0;
    double y = 0;
    const bool nx = Globals::CellNumber(a, &x);
    const bool ny = Globals::CellNumber(b, &y);
    if (nx && ny)
        return x < y ? -1 : (x > y ? 1 : 0);
    return Globals::CompareCells(a, b);
}

} // namespace

// Lays the panel out at 1230 by 560, the same size showEvent hands to the resizing kit; the two
// must stay equal for the scaling to start from the right base.
GroupCompareContainer::GroupCompareContainer(QWidget* parent) : QWidget(parent)
{
    resize(1230, 560);
    setFont(Look::georgia());
    m_GrpName = Look::PlaceLabel(this, "GrpName", {5, 1, 328, 20}, QString(), Look::georgia(true, false));
    m_Title1 = Look::PlaceLabel(this, "Title1", {318, 0, 633, 20}, QStringLiteral("Relatives Sharing Same Ahnentafel Group"),
                                Look::georgia(true, false), Qt::AlignCenter);
    m_btnClose = PlaceButton(this, "btnClose", {1165, 5, 60, 22}, QStringLiteral("Close"), QString());
    m_btnClose->TopLeft = QColor(64, 128, 128);
    m_btnClose->BottomRight = QColor(44, 88, 88);
    m_btnSegment = new CustomRadioButton(this);
    m_btnSegment->setObjectName(QStringLiteral("btnSegment"));
    m_btnSegment->setGeometry(70, 21, 266, 20);
    m_btnSegment->setFont(Look::georgia(false, true));
    m_btnSegment->setText(QStringLiteral("Relatives with Segment Data"));
    m_btnAll = new CustomRadioButton(this);
    m_btnAll->setObjectName(QStringLiteral("btnAll"));
    m_btnAll->setGeometry(385, 21, 172, 20);
    m_btnAll->setFont(Look::georgia(false, true));
    m_btnAll->setText(QStringLiteral("All Ahnentafels"));
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_btnSegment);
    choice->addButton(m_btnAll);
    // Checking a button from code does not emit clicked, so this fills no list. Code that switches
    // the choice itself has to call AddRelatives afterwards.
    m_btnSegment->setChecked(true);
    m_SegTitle = Look::PlaceLabel(this, "SegTitle", {715, 21, 429, 20},
                                  QStringLiteral("DNA Segments Shared with Associated Group"), Look::georgia(true, false),
                                  Qt::AlignCenter);

    m_relatives = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("MRCA Note")}, 2, this);
    m_RelativeListBox =
        AnalysisList::Place(this, "RelativeListBox", {0, 42, 635, 120}, m_relatives, true, QStringLiteral("20%,*"));
    ListRowDelegate::Attach(m_RelativeListBox)->setTextColor([](const QModelIndex&) { return Globals::ColorMe(qint64(0)); });
    AccessibleName::FromLabel(m_Title1, m_RelativeListBox);

    m_segments = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("Group"), QStringLiteral("Side"),
                                        QStringLiteral("Chr"), QStringLiteral("Start"), QStringLiteral("End"),
                                        QStringLiteral("cMs")},
                                       7, this);
    for (int c = 3; c <= 6; ++c)
        m_segments->setAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // This comparator receives whole rows because CompareSegments needs their numbers; the one for
    // the lines of descent passes the text cells alone.
    m_segments->setComparator([](const AnalysisListModel::Row& a, const AnalysisListModel::Row& b, int column) {
        return CompareSegments(a, b, column);
    });
    m_segments->setNumericColumns({3, 4, 5, 6});
    m_SegmentListBox = AnalysisList::Place(this, "SegmentListBox", {640, 42, 590, 120}, m_segments, true,
                                           QStringLiteral("25%,20%,7%,10%,10%,10%,*"));
    ListRowDelegate::Attach(m_SegmentListBox)->setTextColor([](const QModelIndex&) { return Globals::ColorMe(qint64(0)); });
    AccessibleName::FromLabel(m_SegTitle, m_SegmentListBox);

    // Eight headings but eleven cells: the last three have zero width below and carry data for
    // colouring, banding and sorting.
    m_descendants = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("Seq"), QStringLiteral("Ancestor"),
                                           QStringLiteral("Spouse"), QStringLiteral("Born"), QStringLiteral("Birth Place"),
                                           QStringLiteral("Died"), QStringLiteral("Death Place")},
                                          11, this);
    for (int c : {1, 4, 6})
        m_descendants->setAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_descendants->setComparator([](const AnalysisListModel::Row& a, const AnalysisListModel::Row& b, int column) {
        return CompareDescendants(a.cells, b.cells, column);
    });
    // Bands follow the relative (its id), not its shown name.
    m_descendants->SetBanded(true, kRelativeIdColumn);
    m_DescendantList = AnalysisList::Place(this, "DescendantList", {0, 165, 1230, 395}, m_descendants, false,
                                           QStringLiteral("15%,5%,15%,15%,5%,20%,5%,*,0,0,0"));
    // A view does not take ownership of a delegate set on it, so the list is made its parent and
    // deletes it.
    auto* bands = new BandDelegate(m_descendants, &bg, m_DescendantList);
    bands->setTextColor([this](const QModelIndex& index) { return sourceZeroOrBlack(index, m_descendants); });
    m_DescendantList->setItemDelegate(bands);
    m_DescendantList->setAccessibleName(QStringLiteral("Ancestral Lines"));

    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->setGeometry(955, 0, 20, 20);

    connect(m_btnSegment, &QRadioButton::clicked, this, [this] { RadioChoice_Action(); });
    connect(m_btnAll, &QRadioButton::clicked, this, [this] { RadioChoice_Action(); });
    connect(m_btnClose, &CustomButton::MouseUp, this, [this](int x, int y) { btnClose_MouseUp(x, y); });
    // The selection model belongs to the model set on the view, so this connection has to follow
    // Place. A later setModel would bring a new selection model that is not connected here.
    connect(m_RelativeListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RelativeListBox_Change(); });
    connect(m_RelativeListBox, &QTableView::doubleClicked, this, [this] { RelativeListBox_DoubleClick(); });
    connect(m_SegmentListBox, &QTableView::doubleClicked, this, [this] { SegmentListBox_DoubleClick(); });
    AnalysisPanels::ConnectMenu(
        m_RelativeListBox, this,
        [this](QMenu* menu, int x, int y) { return RelativeListBox_ConstructContextualMenu(menu, x, y); },
        [this](const QString& item) { RelativeListBox_ContextualMenuAction(item); });
}

// The kit is initialised once, on the first show; m_opened keeps later shows from taking a scaled
// layout as the base.
void GroupCompareContainer::showEvent(QShowEvent* event)
{
    if (!m_opened) {
        m_opened = true;
        m_kit->Init(this, 1230, 560);
    }
    QWidget::showEvent(event);
}

void GroupCompareContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Before the first show the kit has not been initialised, so there is nothing to scale from.
    if (m_opened)
        m_kit->SizAll(this);
}

void GroupCompareContainer::AddRelatives()
{
    // Emptied first, so a group no tree carries shows none of the last group's relatives.
    m_relatives->Clear();
    const qint64 profile = Globals::CurrentProfileId();
    // The segment radio button is passed as the filter: checked asks for relatives with segment
    // data, unchecked for all of them.
    const QVector<qint64> ids = Analysis::GroupRelatives(m_GrpName->text(), profile, m_btnSegment->isChecked());
    if (ids.isEmpty())
        return;
    QVector<AnalysisListModel::Row> rows;
    rows.reserve(ids.size());
    // The relative's id becomes the row's tag, which the segment query, the descent walk and the
    // double-click later read back. The name goes through the privacy filter before it is shown.
    for (const Analysis::RelativeInfo& r : Analysis::ReadRelatives(ids, profile))
        rows.push_back({r.id, {Globals::ToPrivitizedName(r.name), AnalysisList::NoteCell(r.note)}});
    m_relatives->AddRows(std::move(rows));
}

void GroupCompareContainer::RadioChoice_Action()
{
    AddRelatives();
}

// Gathers the segments of every selected relative into one list. An empty selection returns before
// the clear, so the segments already shown stay. With All Ahnentafels chosen the list is cleared
// and left empty.
void GroupCompareContainer::RelativeListBox_Change()
{
    const QVector<int> selected = AnalysisList::SelectedRows(m_RelativeListBox);
    if (selected.isEmpty())
        return;
    App& a = app();
    m_segments->Clear();
    a.SetPointer(App::Pointer::Wait);
    if (m_btnSegment->isChecked()) {
        QVector<qint64> ids;
        for (int r : selected)
            ids << m_relatives->Tag(r);
        QVector<AnalysisListModel::Row> rows;
        // The loop variable is a non-const reference so that the text and numbers can be moved out
        // of the temporary result, which lives until the loop ends.
        for (Analysis::SegmentRow& s : Analysis::ProfileSegments(ids, Globals::CurrentProfileId()))
            rows.push_back({s.relativeId, std::move(s.cells), std::move(s.numbers)});
        orderByPosition(rows);
        m_segments->AddRows(std::move(rows));
    }
    a.SetPointer(App::Pointer::Finger);
    m_segments->SortBy(3, Qt::AscendingOrder);
}

// Sorting by chromosome also settles ties by start and then end, so two segments on chromosome 7
// starting at 100 and 200 keep that order. Columns 0 to 2 get no ruling here and return nullopt.
std::optional<int> GroupCompareContainer::CompareSegments(const AnalysisListModel::Row& row1,
                                                          const AnalysisListModel::Row& row2, int column)
{
    if (column == 3) {
        for (int c = 3; c <= 5; ++c)
            if (const int r = AnalysisListModel::Compare(row1, row2, c))
                return r;
        return 0;
    }
    // Positions and lengths compare as numbers, so 20.0 stands before 100.0.
    if (column >= 4 && column <= 6)
        return AnalysisListModel::Compare(row1, row2, column);
    return std::nullopt;
}

// Sorting by relative orders by shown name, then id, then sequence. If ids 12 and 40 are shown
// under one name, all lines of 12 come before those of 40 instead of mixing by sequence. Columns
// other than 0 and 1 return nullopt.
std::optional<int> GroupCompareContainer::CompareDescendants(const QStringList& row1, const QStringList& row2,
                                                             int column)
{
    if (column == 0) {
        if (const int c = Globals::CompareCells(row1.value(0), row2.value(0)))
            return c;
        // One block per relative, even for two relatives shown under the same name.
        if (const int c = *numbers(row1.value(kRelativeIdColumn), row2.value(kRelativeIdColumn)))
            return c;
        return Globals::CompareCells(row1.value(1), row2.value(1));
    }
    if (column == 1)
        return Globals::CompareCells(row1.value(1), row2.value(1));
    return std::nullopt;
}

void GroupCompareContainer::ShowRelativeRecord(qint64 relativeId)
{
    Main* main = AnalysisPanels::MainWindow();
    if (!main)
        return;
    // The record is loaded before the page is switched, so the page comes up with this relative on
    // it.
    main->RelativePage()->LoadRelativeRecord(relativeId, -1);
    main->myPagePanel()->SetValue(3);
}

void GroupCompareContainer::RelativeListBox_DoubleClick()
{
    const int row = AnalysisList::SelectedIndex(m_RelativeListBox);
    if (m_relatives->IsRow(row))
        ShowRelativeRecord(m_relatives->Tag(row));
}

void GroupCompareContainer::SegmentListBox_DoubleClick()
{
    const int row = AnalysisList::SelectedIndex(m_SegmentListBox);
    // A segment row's tag is the id of the relative it is shared with, not of the segment, so this
    // opens the relative.
    if (m_segments->IsRow(row))
        ShowRelativeRecord(m_segments->Tag(row));
}

bool GroupCompareContainer::RelativeListBox_ConstructContextualMenu(QMenu* base, int, int y)
{
    // RelativeListBox_ContextualMenuAction matches the command by this exact text, so both
    // literals have to change together.
    return AnalysisPanels::AddRowItems(base, m_RelativeListBox, y, {QStringLiteral("Show Line of Descent")});
}

bool GroupCompareContainer::RelativeListBox_ContextualMenuAction(const QString& item)
{
    if (AnalysisList::SelectedIndex(m_RelativeListBox) < 0 || Globals::CurrentProfileId() < 1)
        return false;
    if (item == QLatin1String("Show Line of Descent"))
        showLineOfDescent();
    return true;
}

// Follows each selected relative's tree from the parents of the person carrying the group down
// towards the relative. In Ahnentafel numbering the parents of n are 2n and 2n+1, so halving a
// number and dropping the remainder gives the child.
void GroupCompareContainer::showLineOfDescent()
{
    // The walk yields; a second command while it runs would interleave two fills.
    if (m_walking)
        return;
    m_walking = true;
    m_RelativeListBox->setEnabled(false);
    m_descendants->Clear();
    m_lineNames.clear();
    App& a = app();
    // The group and the ids are copied before the walk, since the label or the selection could
    // change while it yields.
    const QString group = m_GrpName->text();
    QVector<qint64> ids;
    for (int r : AnalysisList::SelectedRows(m_RelativeListBox))
        ids << m_relatives->Tag(r);
    for (qint64 id : std::as_const(ids)) {
        Yield::maybe();
        // When a tree holds the group more than once, the entry with the lowest Id is the one
        // walked. A relative without the group is passed over.
        auto first = a.GetData(QStringLiteral("SELECT Sequence FROM Ahnentafel WHERE RelativeId = ? AND lower(GrpName) = "
                                              "lower(?) ORDER BY Id LIMIT 1"),
                               {id, group});
        if (!first)
            continue;
        qint64 k = 4 * first->integer(QStringLiteral("Sequence"));
        while (k > 1) {
            k = Globals::isOdd(k) ? (k - 1) / 2 : k / 2;
            if (k == 1)
                break;
            auto row = a.GetData(
                QStringLiteral("SELECT * FROM Ahnentafel WHERE RelativeId = ? AND Sequence = ? ORDER BY Id LIMIT 1"),
                {id, k});
            // A gap in the tree ends this relative's line; the lines already added stay.
            if (!row)
                break;
            AddLine(row.get());
            Yield::maybe();
        }
    }
    // Lines were added from the oldest generation down; this sort regroups them by relative and
    // sequence.
    m_descendants->SortBy(0, Qt::AscendingOrder);
    // The loops above leave by break or continue, so control gets here. An early return added
    // there would keep the list disabled and every later command ignored.
    m_RelativeListBox->setEnabled(true);
    m_walking = false;
}

void GroupCompareContainer::AddLine(const RowSet* row)
{
    if (!row || row->eof())
        return;
    App& a = app();
    const qint64 relativeId = row->integer(QStringLiteral("RelativeId"));
    const qint64 s = row->integer(QStringLiteral("Sequence"));
    // Couples sit on neighbouring numbers, the even one first: 10 pairs with 11, and 5 with 4.
    // Without a row for the partner, the spouse stays "Unknown".
    const qint64 partner = Globals::isEven(s) ? s + 1 : s - 1;
    QString spouse = QStringLiteral("Unknown");
    if (auto other = a.GetData(
            QStringLiteral("SELECT Name FROM Ahnentafel WHERE RelativeId = ? AND Sequence = ? ORDER BY Id LIMIT 1"),
            {relativeId, partner}))
        spouse = other->text(QStringLiteral("Name"));
    auto name = m_lineNames.find(relativeId);
    if (name == m_lineNames.end())
        name = m_lineNames.insert(relativeId, Globals::ToPrivitizedName(
                                                  Globals::ToRelativeField(relativeId, QStringLiteral("Relative_Name"))));
    // A year of 0 stands for no year and is shown blank.
    const auto yearText = [](qint64 y) { return y == 0 ? QString() : QString::number(y); };
    // The tag here is the tree row's Id, not the relative's, which is why the relative's id
    // travels in the last cell. The cells must follow the order of the headings.
    m_descendants->AddRow(row->integer(QStringLiteral("Id")),
                          {name.value(), QString::number(s), row->text(QStringLiteral("Name")), spouse,
                           yearText(row->integer(QStringLiteral("BirthYear"))), row->text(QStringLiteral("BirthPlace")),
                           yearText(row->integer(QStringLiteral("DeathYear"))), row->text(QStringLiteral("DeathPlace")),
                           QString(), QString(), QString::number(relativeId)});
}

// Empties the three lists before going back; without a list page the panel stays in view, emptied.
void GroupCompareContainer::btnClose_MouseUp(int, int)
{
    m_relatives->Clear();
    m_segments->Clear();
    m_descendants->Clear();
    if (RelativeListContainer* list = AnalysisPanels::ListPage())
        list->rlistPanel()->SetValue(static_cast<int>(list->LastListPage));
}
