// The Segments page: its controls, its loading and its filters.
#include "pages/segments/SegmentContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/segments/ChromosomeStrips.h"
#include "pages/segments/MatchListBox.h"
#include "platform/ResizeMyControls.h"
#include "rules/Groups.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Shapes.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The design widths of the strips, chromosomes 1 to 22 and X.
constexpr int StripWidths[23] = {524, 511, 425, 409, 388, 368, 346, 319, 307, 297, 295, 291,
                                 255, 239, 227, 207, 187, 181, 153, 151, 121, 127, 335};
// The right-hand panel's left edge: its children's design places are the page's less it.
constexpr int MapLeft = 687;

const QString kFalsePositive = QStringLiteral("False_Positive_Region");

CustomCheckBox* box(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                    const QString& help)
{
    auto* b = new CustomCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFont(Look::georgia());
    b->setText(caption);
    b->Help = help;
    b->setChecked(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->setAttribute(Qt::WA_TranslucentBackground);
    return b;
}

CustomPopupMenu* popup(QWidget* parent, const char* name, const QRect& place)
{
    auto* p = new CustomPopupMenu(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->setFont(Look::georgia());
    return p;
}

RectangleShape* frame(QWidget* parent, const char* name, const QRect& place, const QColor& fill)
{
    return PlaceFrame(parent, name, place, fill, QColor(64, 128, 128), QColor(170, 213, 213));
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

SegmentContainer::SegmentContainer(QWidget* parent) : QWidget(parent)
{
    resize(1240, 570);
    setFont(Look::georgia());

    m_Rectangle2 = frame(this, "Rectangle2", {0, 0, 687, 570}, QColor(218, 218, 218));
    QWidget* left = m_Rectangle2;

    m_SegmentList = new ::MatchListBox(ColumnCount, left);
    m_SegmentList->setObjectName(QStringLiteral("SegmentList"));
    m_SegmentList->setGeometry(5, 34, 677, 531);
    m_SegmentList->setFont(Look::georgia());
    m_SegmentList->setToolTip(QStringLiteral("Click to Edit Segment"));
    m_SegmentList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_SegmentList->setFocusPolicy(Qt::StrongFocus);
    m_SegmentList->setAccessibleName(QStringLiteral("Segment List"));
    m_SegmentList->verticalHeader()->setDefaultSectionSize(25);
    m_SegmentList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_SegmentList->listModel()->setHeadings({QStringLiteral("Group"), QStringLiteral("* "), QStringLiteral("Chr"),
                                             QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Male MRCA"),
                                             QStringLiteral("Female MRCA"), QStringLiteral("Side"),
                                             QStringLiteral("isStatic"), QStringLiteral("isConfirmed"),
                                             QStringLiteral("Color"), QStringLiteral("Notes"), QString(), QString()});
    m_SegmentList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_SegmentList->setSortingEnabled(true);
    Globals::SetColumnWidths(*m_SegmentList, QStringLiteral("20%,0,7%,7%,7%,28%,*,0,0,0,0,0,0,0"));
    for (int c : {int(ColChr), int(ColStart), int(ColEnd)})
        m_SegmentList->listModel()->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_SegmentList->cellTextPaint = [this](int row, int column, QColor& color, QFont& font) {
        SegmentList_CellTextPaint(row, column, color, font);
    };
    m_SegmentList->listModel()->compareRows = [this](int a, int b, int column, int& result) {
        return SegmentList_CompareRows(a, b, column, result);
    };
    m_SegmentList->constructContextualMenu = [this](QMenu* base, const QPoint& at) {
        return SegmentList_ConstructContextualMenu(base, at.x(), at.y());
    };
    m_SegmentList->contextualMenuAction = [this](QAction* item) { return SegmentList_ContextualMenuAction(item); };
    m_SegmentList->doubleClick = [this] { SegmentList_DoubleClick(); };

    m_kit = new ResizeMyControls(left);
    m_kit->setGeometry(662, 12, 20, 20);

    m_btnM = box(left, "btnM", {166, 9, 90, 22}, QStringLiteral("Maternal"), QStringLiteral("Select Maternal Map Segments"));
    m_btnP = box(left, "btnP", {90, 9, 75, 22}, QStringLiteral("Paternal"), QStringLiteral("Select Paternal Map Segments"));
    m_btnPerm = box(left, "btnPerm", {285, 9, 95, 22}, QStringLiteral("Permanent"),
                    QStringLiteral("Display permanent map segments"));
    m_btnTemp = box(left, "btnTemp", {380, 9, 95, 22}, QStringLiteral("Temporary"),
                    QStringLiteral("Display temporary map segments"));

    m_ShowGroup = popup(left, "ShowGroup", {482, 8, 195, 25});
    m_ShowGroup->setEditable(true);
    m_ShowGroup->setInsertPolicy(QComboBox::NoInsert);
    m_ShowGroup->setCompleter(nullptr);
    m_ShowGroup->setFocusPolicy(Qt::StrongFocus);
    m_ShowGroup->AddRow(QStringLiteral("Show All Groups"));
    m_ShowGroup->setAccessibleName(QStringLiteral("Show Group"));

    m_btnChr = popup(left, "btnChr", {10, 8, 67, 22});
    m_btnChr->setAccessibleName(QStringLiteral("Chromosome"));

    m_SegmentMap = frame(this, "SegmentMap", {MapLeft, 0, 553, 570}, QColor(255, 255, 255));
    m_SegmentMap->hide();
    QWidget* right = m_SegmentMap;

    m_Label8 = Look::PlaceLabel(right, "Label8", {1062 - MapLeft, 190, 150, 20}, QStringLiteral("Segment Map"),
                                Look::georgia(true, false), Qt::AlignCenter);
    // The page's tab bears "Segment Map" as its name; the heading is told apart from it.
    m_Label8->setAccessibleName(QStringLiteral("Segment Map heading"));
    m_GroupListBox = new ::MatchListBox(2, right);
    m_GroupListBox->setObjectName(QStringLiteral("GroupListBox"));
    m_GroupListBox->setGeometry(1062 - MapLeft, 276, 150, 256);
    m_GroupListBox->setFont(Look::georgia());
    m_GroupListBox->setToolTip(QStringLiteral("Select Group to Display"));
    m_GroupListBox->setAccessibleName(QStringLiteral("Group List"));
    m_GroupListBox->horizontalHeader()->hide();
    m_GroupListBox->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_GroupListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The swatch keeps its 10 pixels and the name takes the rest, so a chosen row has
    // nothing to scroll sideways to.
    Globals::SetColumnWidths(*m_GroupListBox, QStringLiteral("10,*"));
    m_GroupListBox->cellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return GroupListBox_CellBackgroundPaint(g, row, column, cell);
    };
    m_GroupListBox->cellTextPaint = [this](int row, int column, QColor& color, QFont& font) {
        GroupListBox_CellTextPaint(row, column, color, font);
    };
    connect(m_GroupListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_filling)
            GroupListBox_Change();
        m_GroupListBox->viewport()->update();
    });
    m_Label9 = Look::PlaceLabel(right, "Label9", {1063 - MapLeft, 255, 150, 20}, QStringLiteral("Group List"),
                                Look::georgia(true, false), Qt::AlignCenter);

    for (qint64 chr = 1; chr <= 20; ++chr)
        new ChrSegmentContainer(this, chr, right,
                                {695 - MapLeft, static_cast<int>(10 + 24 * (chr - 1)), StripWidths[chr - 1], 24});
    for (qint64 chr : {23, 22, 21})
        new ChrSegmentContainer(this, chr, right,
                                {695 - MapLeft, static_cast<int>(10 + 24 * (chr - 1)), StripWidths[chr - 1], 24});

    m_numGenerations = popup(right, "numGenerations", {1062 - MapLeft, 214, 150, 22});
    m_numGenerations->AddRow(QStringLiteral("All Generations"));
    m_numGenerations->setAccessibleName(QStringLiteral("Generations"));

    m_btnDeleteAll = new CustomBevelButton(right);
    m_btnDeleteAll->setObjectName(QStringLiteral("btnDeleteAll"));
    m_btnDeleteAll->setGeometry(1063 - MapLeft, 539, 149, 22);
    m_btnDeleteAll->setFont(Look::georgia());
    m_btnDeleteAll->setText(QStringLiteral("Delete All Segments"));

    // Tab moves among the chromosome popup, the group list, the generations and the button.
    m_btnChr->setFocusPolicy(Qt::StrongFocus);
    m_GroupListBox->setFocusPolicy(Qt::StrongFocus);
    m_numGenerations->setFocusPolicy(Qt::StrongFocus);
    m_btnDeleteAll->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(m_btnChr, m_GroupListBox);
    setTabOrder(m_GroupListBox, m_numGenerations);
    setTabOrder(m_numGenerations, m_btnDeleteAll);

    for (CustomCheckBox* b : {m_btnM, m_btnP, m_btnPerm, m_btnTemp})
        connect(b, &QCheckBox::toggled, this, &SegmentContainer::btnChr_Change);
    connect(m_btnChr, &CustomPopupMenu::Change, this, &SegmentContainer::btnChr_Change);
    connect(m_ShowGroup, &CustomPopupMenu::Change, this, [this] {
        if (!m_filling)
            ShowGroup_Change();
    });
    connect(m_ShowGroup->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString typed = m_ShowGroup->currentText();
        if (m_ShowGroup->findText(typed, Qt::MatchFixedString) < 0)
            ShowGroup_Typed(typed);
    });
    connect(m_numGenerations, &CustomPopupMenu::Change, this, &SegmentContainer::numGenerations_Change);
    connect(m_btnDeleteAll, &QPushButton::clicked, this, &SegmentContainer::btnDeleteAll_Action);

    btnChr_Open();
    numGenerations_Open();

    // The strips' sides come after the panel's own controls in the Tab order, top to bottom.
    // Qt orders only controls that take the focus; a side takes it once it has bars.
    QVector<ChrSegmentContainer*> strips = ChrSegmentContainers;
    std::stable_sort(strips.begin(), strips.end(),
                     [](const ChrSegmentContainer* a, const ChrSegmentContainer* b) { return a->y() < b->y(); });
    QWidgetList sides;
    for (ChrSegmentContainer* strip : std::as_const(strips))
        sides << strip->Paternal() << strip->Maternal();
    QVector<Qt::FocusPolicy> policies;
    for (QWidget* side : std::as_const(sides)) {
        policies << side->focusPolicy();
        side->setFocusPolicy(Qt::TabFocus);
    }
    QWidget* before = m_btnDeleteAll;
    for (QWidget* side : std::as_const(sides)) {
        QWidget::setTabOrder(before, side);
        before = side;
    }
    for (qsizetype i = 0; i < sides.size(); ++i)
        sides.at(i)->setFocusPolicy(policies.at(i));

    // Open.
    m_kit->Init(this, 1240, 570);
    CurrentGroup.clear();
}

void SegmentContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

ChrSegmentContainer* SegmentContainer::ChrSegmentContainerOf(qint64 chromosome) const
{
    for (ChrSegmentContainer* s : ChrSegmentContainers)
        if (s->Chr == chromosome)
            return s;
    return nullptr;
}

MapSegmentPtr SegmentContainer::SegmentOfRow(int row) const
{
    if (row < 0 || row >= m_SegmentList->RowCount())
        return nullptr;
    bool ok = false;
    const int index = m_SegmentList->textModel()->row(row).extra.toInt(&ok);
    return ok && index >= 0 && index < MapSegments.size() ? MapSegments.at(index) : nullptr;
}

SegmentContainer::Busy::Busy(SegmentContainer& page)
    : m_page(page), m_left(page.m_Rectangle2->isEnabled()), m_right(page.m_SegmentMap->isEnabled())
{
    if (QWidget* focus = QApplication::focusWidget(); focus && page.isAncestorOf(focus))
        m_focus = focus;
    page.m_Rectangle2->setEnabled(false);
    page.m_SegmentMap->setEnabled(false);
}

SegmentContainer::Busy::~Busy()
{
    m_page.m_Rectangle2->setEnabled(m_left);
    m_page.m_SegmentMap->setEnabled(m_right);
    // Qt drops the focus of a control it disables; without it the next Tab would start
    // from the window's first control. A bar the rebuild took away keeps none, and a focus
    // the user moved meanwhile stays where it went.
    if (m_focus && !QApplication::focusWidget() && m_focus->isVisible() && m_focus->isEnabled())
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

// --- loading ---

SegmentContainer::DrawnFrom SegmentContainer::drawnFromNow() const
{
    DrawnFrom d;
    d.source = Globals::MapSource::now();
    d.profile = Globals::CurrentProfileId();
    d.generations = m_numGenerations->currentIndex();
    d.groups = CurrentGroup;
    return d;
}

bool SegmentContainer::MapCurrent() const
{
    return m_drawn && m_drawn->source.isValid() && *m_drawn == drawnFromNow();
}

std::function<void()> SegmentContainer::ShownNow()
{
    const QString group = m_ShowGroup->currentIndex() > 0 ? m_ShowGroup->currentText() : QString();
    const std::function<void()> rows = rowsShownNow({m_GroupListBox, m_SegmentList});
    return [this, group, rows] {
        if (!group.isEmpty() && m_ShowGroup->currentText() != group)
            if (const int row = m_ShowGroup->findText(group, Qt::MatchFixedString); row > 0)
                m_ShowGroup->SetListIndex(row);
        rows();
    };
}

void SegmentContainer::OnPageChange()
{
    if (!m_loading && MapCurrent())
        return;
    LoadSegmentMap();
}

void SegmentContainer::OnProfileChange()
{
    ClearMap();
    // The map's load fills the segment list as well, once it has the profile's groups;
    // without a profile it leaves the list to be emptied here.
    LoadSegmentMap();
    if (Globals::CurrentProfileId() < 1)
        LoadSegments();
}

void SegmentContainer::LoadSegmentMap()
{
    // The strips yield while they select; a request that arrives then (a click, a filter)
    // runs once when this rebuild is done, never inside it.
    if (m_loading) {
        m_loadAgain = true;
        return;
    }
    m_loading = true;
    const Busy busy(*this);
    // Also when no page change asked for it (a resize, a filter): the strips' reads may
    // take seconds on a disk that stalls.
    const Yield::ReadsAside reads(this, [this] {
        if (isVisible())
            LoadSegmentMap();
    });
    App& a = app();
    do {
        m_loadAgain = false;
        a.SetPointer(App::Pointer::Wait);
        if (!FirstTimeThru)
            ClearMap();
        if (Globals::CurrentProfileId() < 1)
            break;
        // Taken before the selection: what is written meanwhile (but the selection's own
        // widenings, which change no map) is drawn at the next visit.
        DrawnFrom from = drawnFromNow();
        MapSegments.clear();
        // A failed selection is told once for the whole map, never stamped as drawn, and
        // the strips after it are not read: the next visit reads them all again.
        Globals::MapReadFailures failures;
        for (ChrSegmentContainer* strip : std::as_const(ChrSegmentContainers)) {
            strip->AddMapSegments();
            if (failures.failed())
                break;
            MapSegments += strip->MapSegments;
            Yield::maybe();
            // Seconds of selection on a heavy profile: the window is put on the screen whole
            // now and then meanwhile, as during any long read, not only the strips drawn.
            Yield::answer();
        }
        if (failures.failed()) {
            MapSegments.clear();
            for (ChrSegmentContainer* strip : std::as_const(ChrSegmentContainers))
                strip->ClearMap();
        }
        LoadGroupList();
        LoadSegments();
        FirstTimeThru = false;
        if (failures.failed()) {
            m_drawn.reset();
            failures.tell();
            continue;
        }
        // The group list just chosen is the page's own: a visit compares it with what it is then.
        from.groups = CurrentGroup;
        m_drawn = std::move(from);
    } while (m_loadAgain);
    m_loading = false;
    a.SetPointer(App::Pointer::Finger);
#ifdef __GLIBC__
    // A redraw frees the last map's tens of thousands of small records and list rows after
    // the new ones were made: the allocator keeps what they held, and each redraw left the
    // program tens of MB larger. Handed back here, the program's size stays as at the first.
    malloc_trim(0);
#endif
}

void SegmentContainer::ClearMap()
{
    m_drawn.reset();
    for (ChrSegmentContainer* strip : std::as_const(ChrSegmentContainers))
        strip->ClearMap();
}

void SegmentContainer::ForgetDatabase()
{
    ClearMap();
    MapSegments.clear();
    CurrentSegment.reset();
    CurrentGroup.clear();
    grpList.clear();
    GrpIndx = 0;
    m_filling = true;
    m_SegmentList->listModel()->clear();
    m_GroupListBox->listModel()->clear();
    m_ShowGroup->RemoveAllRows();
    m_ShowGroup->AddRow(QStringLiteral("Show All Groups"));
    m_ShowGroup->setCurrentIndex(0);
    m_filling = false;
}

void SegmentContainer::LoadSegments()
{
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    const int chrIndex = m_btnChr->currentIndex();
    const int groupIndex = m_ShowGroup->currentIndex();
    const QString groupText = m_ShowGroup->currentText();
    const bool m = m_btnM->isChecked(), p = m_btnP->isChecked();
    const bool perm = m_btnPerm->isChecked(), temp = m_btnTemp->isChecked();
    QVector<TextListModel::Row> rows;
    std::vector<std::pair<qint64, double>> keys; // chromosome and start, as the row shows them
    for (int i = 0; i < MapSegments.size(); ++i) {
        const MapSegment& s = *MapSegments.at(i);
        if (s.Grp.compare(kFalsePositive, Qt::CaseInsensitive) == 0)
            continue;
        const bool isM = s.Side.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
        const bool isP = s.Side.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
        if (!CurrentGroup.isEmpty()) {
            if (!CurrentGroup.contains(s.Grp, Qt::CaseInsensitive))
                continue;
            GrpIndx = 0;
        } else {
            bool listed = groupIndex != 0 ? s.Grp.compare(groupText, Qt::CaseInsensitive) == 0
                                          : (p && isP) || (m && isM);
            if (chrIndex > 0 && chrIndex != s.Chr)
                listed = false;
            if ((!perm && s.isPermanent) || (!temp && !s.isPermanent) || (!p && isP) || (!m && isM))
                listed = false;
            if (!listed)
                continue;
        }
        TextListModel::Row row;
        row.tag = QString::number(s.Id);
        row.extra = i;
        row.cells = QStringList{s.Grp,
                                QString::number(s.Generation),
                                QString::number(s.Chr),
                                QString::number(s.StartPoint, 'f', 1),
                                QString::number(s.EndPoint, 'f', 1),
                                s.PaternalMRCA,
                                s.MaternalMRCA,
                                s.Side,
                                yesNo(s.isPermanent),
                                yesNo(s.isConfirmed),
                                Globals::ColorToText(s.SegmentColor()),
                                s.Notes,
                                QString::number(s.Layer),
                                QString()};
        keys.emplace_back(s.Chr, row.cells.at(ColStart).toDouble());
        rows << std::move(row);
    }
    // Sorted by chromosome, then start, as the list's comparison orders a sort on column 2:
    // both cells are numbers, compared as the list shows them. Done here on numbers read
    // once per row (a heavy profile's tens of thousands of rows, read at each comparison,
    // held the window most of a second), then shown as the list's sort.
    std::vector<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QVector<TextListModel::Row> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted << std::move(rows[i]);
    m_SegmentList->textModel()->setRows(std::move(sorted));
    {
        const QSignalBlocker block(m_SegmentList->horizontalHeader());
        m_SegmentList->horizontalHeader()->setSortIndicator(ColChr, Qt::AscendingOrder);
    }
    a.SetPointer(App::Pointer::Finger);
}

void SegmentContainer::LoadGroupList()
{
    if (!CurrentGroup.isEmpty())
        return;
    QStringList gathered;
    for (ChrSegmentContainer* strip : std::as_const(ChrSegmentContainers)) {
        for (SegmentControl* bar : std::as_const(strip->PaternalSegments))
            if (bar->mSegment)
                gathered << bar->mSegment->Grp;
        for (SegmentControl* bar : std::as_const(strip->MaternalSegments))
            if (bar->mSegment)
                gathered << bar->mSegment->Grp;
    }
    // Joined at a character no name holds, so a name with a comma stays one entry.
    const QString separator(QChar(0x1f));
    grpList = Globals::ToUniqueSortedList(gathered.join(separator), separator);
    CurrentGroup.clear();
    const bool limited = m_numGenerations->currentIndex() > 0;
    QVector<TextListModel::Row> rows;
    rows << TextListModel::Row{QString(), {QString(), QStringLiteral("Show All")}, {}};
    for (const QString& name : std::as_const(grpList)) {
        rows << TextListModel::Row{QString(), {QString(), name}, {}};
        if (limited)
            CurrentGroup << name;
    }
    m_filling = true;
    m_GroupListBox->textModel()->setRows(std::move(rows));
    if (!limited) {
        m_ShowGroup->RemoveAllRows();
        m_ShowGroup->AddRow(QStringLiteral("Show All Groups"));
        for (const QString& name : std::as_const(grpList))
            m_ShowGroup->AddRow(name);
        if (m_ShowGroup->currentIndex() != GrpIndx && GrpIndx >= 0 && GrpIndx < m_ShowGroup->count())
            m_ShowGroup->setCurrentIndex(static_cast<int>(GrpIndx));
    }
    m_filling = false;
}

// --- the list's look and order ---

void SegmentContainer::SegmentList_CellTextPaint(int row, int, QColor& color, QFont& font)
{
    if (row < 0 || row >= m_SegmentList->RowCount())
        return;
    const App& a = app();
    const QString side = m_SegmentList->Cell(row, ColSide);
    color = side == QLatin1String("M") ? a.ColorMaternal : side == QLatin1String("P") ? a.ColorPaternal : a.ColorBlack;
    font.setBold(m_SegmentList->Cell(row, ColPermanent) == QLatin1String("True"));
    if (m_SegmentList->Cell(row, ColLayer) == QLatin1String("-1")) {
        color = a.ColorBlack;
        font.setUnderline(true);
    }
}

bool SegmentContainer::SegmentList_CompareRows(int row1, int row2, int column, int& result) const
{
    const int last = m_SegmentList->RowCount() - 1;
    if (row1 < 0 || row2 < 0 || row1 > last || row2 > last || column >= ColumnCount)
        return false;
    const QAbstractItemModel& model = *m_SegmentList->listModel();
    const auto by = [&](std::initializer_list<int> columns) {
        for (int c : columns) {
            result = Globals::ListboxSort(model, row1, row2, c);
            if (result != 0)
                return;
        }
    };
    if (column == ColChr) {
        by({ColChr, ColStart});
        return true;
    }
    if (column == ColGroup || column == ColSide) {
        by({column, ColChr, ColStart});
        return true;
    }
    return false;
}

// --- the group list ---

bool SegmentContainer::GroupListBox_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    if (row < 0 || row >= m_GroupListBox->RowCount())
        return false;
    const App& a = app();
    if (column == 0) {
        g.fillRect(cell, row == 0 ? a.ColorBlack : Globals::GetGroupColor(m_GroupListBox->Cell(row, 1), 30));
        return true;
    }
    if (column == 1 && !m_GroupListBox->Selected(row)) {
        g.fillRect(cell, row % 2 == 0 ? a.ColorLightGrey : a.ColorWhite);
        return true;
    }
    // A selected row keeps the list's selection background.
    return false;
}

void SegmentContainer::GroupListBox_CellTextPaint(int row, int, QColor&, QFont& font)
{
    if (row >= 0 && row < m_GroupListBox->RowCount())
        font.setBold(row == m_GroupListBox->FirstSelected());
}

void SegmentContainer::selectGroupRows(const QVector<int>& rows)
{
    m_filling = true;
    m_GroupListBox->clearSelection();
    QItemSelection selection;
    for (int r : rows)
        selection.select(m_GroupListBox->listModel()->index(r, 0), m_GroupListBox->listModel()->index(r, 1));
    m_GroupListBox->selectionModel()->select(selection, QItemSelectionModel::Select);
    m_filling = false;
}

// --- the filters ---

void SegmentContainer::btnChr_Open()
{
    m_btnChr->RemoveAllRows();
    m_btnChr->AddRow(QStringLiteral("Chr"));
    for (int n = 1; n <= 22; ++n)
        m_btnChr->AddRow(QString::number(n));
    m_btnChr->AddRow(QStringLiteral("X"));
    m_btnChr->SetListIndex(0);
}

void SegmentContainer::numGenerations_Open()
{
    m_numGenerations->RemoveAllRows();
    m_numGenerations->AddRow(QStringLiteral("All Generations"));
    m_numGenerations->AddRow(QStringLiteral("1 Generation"));
    for (int n = 2; n <= 20; ++n)
        m_numGenerations->AddRow(QString::number(n) + QStringLiteral(" Generations"));
    m_numGenerations->SetListIndex(0);
}

void SegmentContainer::btnChr_Change()
{
    CurrentGroup.clear();
    if (!FirstTimeThru)
        LoadSegments();
}

void SegmentContainer::ShowGroup_Change()
{
    if (FirstTimeThru)
        return;
    CurrentGroup.clear();
    GrpIndx = m_ShowGroup->currentIndex();
    if (GrpIndx == 0) {
        // As if the user picked "Show All" in the group list.
        selectGroupRows({0});
        GroupListBox_Change();
        return;
    }
    CurrentGroup << m_ShowGroup->currentText();
    FirstTimeThru = true;
    m_numGenerations->SetListIndex(0);
    FirstTimeThru = false;
    LoadSegmentMap();
}

void SegmentContainer::ShowGroup_Typed(const QString& text)
{
    if (FirstTimeThru || text.trimmed().isEmpty())
        return;
    CurrentGroup = QStringList{text};
    FirstTimeThru = true;
    m_numGenerations->SetListIndex(0);
    FirstTimeThru = false;
    LoadSegmentMap();
}

void SegmentContainer::numGenerations_Change()
{
    if (FirstTimeThru)
        return;
    CurrentGroup.clear();
    LoadSegmentMap();
}

void SegmentContainer::GroupListBox_Change()
{
    if (FirstTimeThru)
        return;
    const int first = m_GroupListBox->FirstSelected();
    if (first < 0 || first >= m_GroupListBox->RowCount())
        return;
    CurrentGroup.clear();
    if (first != 0) {
        for (int r = 1; r < m_GroupListBox->RowCount(); ++r)
            if (m_GroupListBox->Selected(r))
                CurrentGroup << m_GroupListBox->Cell(r, 1);
    } else {
        FirstTimeThru = true;
        m_numGenerations->SetListIndex(0);
        m_ShowGroup->SetListIndex(0);
        FirstTimeThru = false;
    }
    // The combo shows the choice; its entries and its selected index stay.
    m_filling = true;
    if (CurrentGroup.size() == 1)
        m_ShowGroup->setEditText(CurrentGroup.first());
    else if (CurrentGroup.size() > 1)
        m_ShowGroup->setEditText(QStringLiteral("Multiple Selected"));
    m_filling = false;
    LoadSegmentMap();
}
