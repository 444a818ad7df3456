/*
 * Builds the DNA confirmation report for the parents of one pedigree entry. AddGroups must run
 * first: it sets GrpName, the key of the stored narrative and of the relative query, and GrpNames,
 * the groups accepted in the lower list. Selecting a relative in the upper list then fills the
 * lower one, with overlapping segments or, while isfromArchived is set, with relatives in common.
 * The lower list's menu writes the selected rows into the narrative editor as report sections, and
 * the editor loads, saves and deletes that text through storedRow.
 */
#include "pages/ancestors/ConfirmAncestors.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/AnalysisPanels.h"
#include "pages/relative/RelativeContainer.h"
#include "rules/Ancestors.h"
#include "rules/SegmentRules.h"
#include "rules/TriangulationRules.h"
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
#include "ui/PagePanel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>
#include <bit>

namespace {

// Both strings lay out the same eight columns of the lower list. Segment mode gives the last one,
// MRCA Note, no width; family mode gives Side to cMs none and leaves the rest of the line to the
// note.
const QString kSegmentWidths = QStringLiteral("25%, 20%, 7%, 10%, 10%, 10%,*,0");
const QString kFamilyWidths = QStringLiteral("25%, 20%, 0, 0, 0, 0, 0,*");
const QString kSegTitle = QStringLiteral("DNA Segments Shared with Associated Groups");
const QString kAddRelatives = QStringLiteral("Add Selected Relatives to Report");
const QString kAddSegments = QStringLiteral("Add Selected DNA Segments to Report");
const QString kAddComments = QStringLiteral("Add Comments Section to Report");
// The two status numbers are compared with Relatives.Status and the source number with
// MatchKeys.MatchSource, so the two fives have nothing to do with each other.
constexpr qint64 kStatusMrca = 5;
constexpr qint64 kStatusNoTree = 13;
constexpr qint64 kSourceArchived = 5;
const QString kEol = QStringLiteral("\n");

// The wait pointer while a list fills, the pointing hand when it is done.
struct WaitPointer
{
    WaitPointer() { app().SetPointer(App::Pointer::Wait); }
    // Done in the destructor so that early returns end the wait too. The hand is set outright; the
    // pointer shown before is not remembered.
    ~WaitPointer() { app().SetPointer(App::Pointer::Finger); }
};

QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1);
}

// Whether a comes before b in the pre-order of the pedigree below a common root: a number
// before its ancestors, the father's side (2s) before the mother's (2s + 1).
bool preOrderLess(quint64 a, quint64 b)
{
    // The bit width of an Ahnentafel number is its generation: 1 has width 1, 2 and 3 have width
    // 2, 4 to 7 width 3. Shifting right by the difference in width brings the deeper number down
    // to its descendant in the other one's generation.
    const int la = std::bit_width(a);
    const int lb = std::bit_width(b);
    if (la <= lb) {
        const quint64 head = b >> (lb - la);
        // Equal heads mean that a lies on b's line of descent and goes first if it is the nearer
        // one: for 5 and 10 the head is 5, so 5 precedes 10. Two equal numbers give false, as
        // std::sort requires.
        return a != head ? a < head : la < lb;
    }
    const quint64 head = a >> (la - lb);
    // For 9 and 5 the head is 9 >> 1 = 4, and 4 < 5 puts 9 first although it is the larger number.
    // A head equal to b means a is an ancestor of b and comes after it.
    return head < b;
}

bool inSubtree(quint64 s, quint64 root)
{
    // Example: 22 has width 5 and root 5 has width 3, and 22 >> 2 = 5, so 22 is an ancestor of 5;
    // 24 >> 2 = 6 is not. The root counts as part of its own subtree. It must be at least 1, since
    // a root of 0 would match everything.
    const int ls = std::bit_width(s);
    const int lr = std::bit_width(root);
    return ls >= lr && (s >> (ls - lr)) == root;
}

// The tag of each selected row, in row order.
QVector<qint64> selectedTags(const QTableView* list, const AnalysisListModel* model)
{
    QVector<qint64> tags;
    for (int r : AnalysisList::SelectedRows(list)) {
        tags << model->Tag(r);
        Yield::maybe();
    }
    return tags;
}

} // namespace

// Collects the group names a segment may carry to support this couple: first those on the line
// from n down towards the profile person, then those of the ancestors of both parents. For n = 5
// the line gives entries 5 and 2; entry 1 is left out because the loop ends there. Repeated names
// stay in the list, empty ones are dropped at the end.
QStringList ConfirmGroupNames(qint64 n, const QHash<qint64, QString>& groups)
{
    QStringList names;
    for (qint64 k = n; k > 1; k /= 2) // the odd number's child is (k - 1) / 2, the same integer half
        names << groups.value(k);
    // Stays 0 for an empty pedigree, so both roots below are passed over.
    qint64 maxSeq = 0;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        maxSeq = qMax(maxSeq, it.key());
    // Each couple's ancestors up to the largest number, in the order a walk father-first
    // meets them; only numbers the pedigree holds can carry a name, so only those are visited.
    if (n >= 1 && n < (qint64(1) << 61)) {
        // The bound on n keeps 2n + 1 within the signed 64-bit range. For n = 5 and a pedigree
        // holding 10, 11, 20, 21 and 22, the father's root yields 10, 20, 21 and the mother's then
        // 11, 22.
        for (const qint64 root : {2 * n, 2 * n + 1}) {
            if (root > maxSeq)
                continue;
            QVector<quint64> seqs;
            for (auto it = groups.cbegin(); it != groups.cend(); ++it)
                if (it.key() >= root && it.key() <= maxSeq && inSubtree(quint64(it.key()), quint64(root)))
                    seqs << quint64(it.key());
            // A hash hands out its keys in no set order; the sort gives the father-first order.
            std::sort(seqs.begin(), seqs.end(), preOrderLess);
            for (quint64 s : std::as_const(seqs))
                names << groups.value(qint64(s));
        }
    }
    // Runs backwards so that a removal does not shift the entries still to be looked at.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        if (names.at(i).isEmpty())
            names.removeAt(i);
    return names;
}

ConfirmAncestors::ConfirmAncestors(QWidget* parent)
    : NarrativeWindow(QStringLiteral("Ancestors Confirmation Information"), 1280, 720, NarrativeKind::Report(), parent)
{
    setObjectName(QStringLiteral("ConfirmAncestors"));
    placeFrame();
    QWidget* f = Rectangle16();
    placeKit({960, 8, 20, 20});

    m_relatives = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("MRCA Note")}, 2, this);
    m_RelativeListBox = Look::PlaceList(f, "RelativeListBox", {689, 82, 585, 241}, m_relatives,
                                        QAbstractItemView::ExtendedSelection, 20);
    m_btnCancel = placeButton("btnCancel", {1193, 695, 81, 22}, QStringLiteral("Close"), QString(),
                              [this] { btnCancel_MouseUp(); });
    placeNarrative({7, 8, 678, 685});
    // Handed over as a callback because the title is made from the group and the two names, which
    // are blank until AddGroups has run.
    editor().addTitle = [this] { AddNarrativeTitle(); };
    m_PaternalAncestorName = Look::PlaceLabel(f, "PaternalAncestorName", {932, 7, 170, 22}, QString(), Look::georgia(),
                                              Qt::AlignCenter);
    m_MaternalAncestorName = Look::PlaceLabel(f, "MaternalAncestorName", {1104, 8, 170, 22}, QString(), Look::georgia(),
                                              Qt::AlignCenter);
    m_GrpTitle = Look::PlaceLabel(f, "GrpTitle", {689, 10, 231, 20}, QString(), Look::georgia(true, false), Qt::AlignCenter);

    // One model serves both modes. Segment rows fill the first seven columns; family rows fill
    // Relative, Group and MRCA Note and leave the others empty.
    m_segments = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("Group"), QStringLiteral("Side"),
                                        QStringLiteral("Chr"), QStringLiteral("Start"), QStringLiteral("End"),
                                        QStringLiteral("cMs"), QStringLiteral("MRCA Note")},
                                       8, this);
    // Chr, Start, End and cMs. Compared as text, chromosome "10" would come before "2".
    m_segments->setNumericColumns({3, 4, 5, 6});
    m_segments->setComparator([](const AnalysisListModel::Row& a, const AnalysisListModel::Row& b, int column) {
        return SegmentListBox_CompareRows(a, b, column);
    });
    m_SegmentListBox = Look::PlaceList(f, "SegmentListBox", {689, 352, 585, 341}, m_segments,
                                       QAbstractItemView::ExtendedSelection, 20);
    for (QTableView* list : {m_RelativeListBox, m_SegmentListBox}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setShowGrid(false);
        list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        list->horizontalHeader()->setStretchLastSection(true);
        // All text in the colour of source 0 (black without one), on the list's row backgrounds.
        ListRowDelegate::Attach(list)->setTextColor([](const QModelIndex&) { return Globals::ColorMe(qint64(0)); });
        connect(list, &QTableView::doubleClicked, this, [this, list] { ListBox_DoubleClick(list); });
    }
    Globals::SetColumnWidths(*m_RelativeListBox, QStringLiteral("20%,*"));
    // Sorted by heading clicks on the segment list only; no sort column at first.
    m_SegmentListBox->horizontalHeader()->setSortIndicatorShown(true);
    // Has to come before setSortingEnabled, which sorts at once by whatever column the indicator
    // names; -1 names none.
    m_SegmentListBox->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_SegmentListBox->setSortingEnabled(true);
    setSegmentWidths(kSegmentWidths);

    m_SegTitle = Look::PlaceLabel(f, "SegTitle", {689, 327, 581, 22}, kSegTitle, Look::georgia(true, false), Qt::AlignCenter);
    AccessibleName::FromLabel(m_SegTitle, m_SegmentListBox);
    // Saves through btnSave_MouseUp, which writes its outcome into the Msg label placed next.
    m_btnSave = placeButton("btnSave", {541, 695, 144, 22}, QStringLiteral("Save Narrative"), QString(),
                            [this] { btnSave_MouseUp(); });
    m_Msg = Look::PlaceLabel(f, "Msg", {689, 695, 502, 22}, QString(), Look::georgia(true, true), Qt::AlignCenter);

    m_btnDNASegment = new CustomRadioButton(f);
    m_btnDNASegment->setObjectName(QStringLiteral("btnDNASegment"));
    m_btnDNASegment->setGeometry(707, 55, 186, 20);
    m_btnDNASegment->setFont(Look::georgia());
    m_btnDNASegment->setText(QStringLiteral("DNA Segment Relatives"));
    m_btnDNASegment->Help = QStringLiteral("Select Relatives with DNA Segment Data");
    m_btnDNASegment->setToolTip(m_btnDNASegment->Help);
    m_btnFamilyGroup = new CustomRadioButton(f);
    m_btnFamilyGroup->setObjectName(QStringLiteral("btnFamilyGroup"));
    m_btnFamilyGroup->setGeometry(905, 55, 172, 20);
    m_btnFamilyGroup->setFont(Look::georgia());
    m_btnFamilyGroup->setText(QStringLiteral("Family Group Relatives"));
    m_btnFamilyGroup->Help = QStringLiteral("Display Relatives with Associated Family Group");
    m_btnFamilyGroup->setToolTip(m_btnFamilyGroup->Help);
    // The group makes the two modes exclude each other.
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_btnDNASegment);
    modes->addButton(m_btnFamilyGroup);
    m_btnDNASegment->setChecked(true);
    m_MRCAOnly = new CustomCheckBox(f);
    m_MRCAOnly->setObjectName(QStringLiteral("MRCAOnly"));
    m_MRCAOnly->setGeometry(1114, 55, 149, 20);
    m_MRCAOnly->setFont(Look::georgia());
    m_MRCAOnly->setText(QStringLiteral("MRCA Status Only"));
    m_MRCAOnly->setChecked(true);
    m_MRCAOnly->setFocusPolicy(Qt::StrongFocus);
    // Shown in family-group mode only, where DisplayICWRelatives reads it; the segment query has
    // the status test built in.
    m_MRCAOnly->hide();
    m_GrpTitle1 = Look::PlaceLabel(f, "GrpTitle1", {689, 35, 575, 20},
                                   QStringLiteral("Relatives Sharing Same MRCA Group/Family Group"),
                                   Look::georgia(true, false), Qt::AlignCenter);
    AccessibleName::FromLabel(m_GrpTitle1, m_RelativeListBox);
    m_btnDelete = placeButton("btnDelete", {7, 695, 144, 22}, QStringLiteral("Delete Narrative"), QString(),
                              [this] { btnDelete_MouseUp(); });
    // This button and the five after it get empty handlers here. wireFormatButtons follows once
    // all six members are set.
    m_btnLeft = placeButton("btnLeft", {286, 695, 75, 22}, QStringLiteral("Left"), QStringLiteral("Align selected text left"),
                            [] {});
    m_btnCenter = placeButton("btnCenter", {362, 695, 75, 22}, QStringLiteral("Center"),
                              QStringLiteral("Center selected text"), [] {});
    m_btnRight = placeButton("btnRight", {437, 695, 75, 22}, QStringLiteral("Right"),
                             QStringLiteral("Align selected text right"), [] {});
    m_btnUnderline = placeButton("btnUnderline", {244, 695, 30, 22}, QStringLiteral("U"),
                                 QStringLiteral("Change selected text underlining"), [] {});
    m_btnItilac = placeButton("btnItilac", {213, 695, 30, 22}, QStringLiteral("I"), QStringLiteral("Change selected text Itilac"),
                              [] {});
    m_btnBold = placeButton("btnBold", {182, 695, 30, 22}, QStringLiteral("B"), QStringLiteral("Change selected text bolding"),
                            [] {});
    wireFormatButtons();

    // The connection belongs to the selection model the list has now. Giving the list another
    // model later would replace that object and leave this connection behind.
    connect(m_RelativeListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RelativeListBox_Change(); });
    // The clicked signal answers to the user and not to setChecked, so checking a mode button from
    // code does not refill the lists.
    connect(m_btnDNASegment, &QRadioButton::clicked, this, [this] { btnDNASegment_Action(); });
    connect(m_btnFamilyGroup, &QRadioButton::clicked, this, [this] { btnFamilyGroup_Action(); });
    connect(m_MRCAOnly, &QCheckBox::clicked, this, [this] { MRCAOnly_Action(); });
    AnalysisPanels::ConnectMenu(
        m_SegmentListBox, this, [this](QMenu* menu, int x, int y) { return SegmentListBox_ConstructContextualMenu(menu, x, y); },
        [this](const QString& item) { SegmentListBox_ContextualMenuAction(item); });
    for (QLabel* l : {m_PaternalAncestorName, m_MaternalAncestorName})
        l->installEventFilter(this);
}

ConfirmAncestors::~ConfirmAncestors() = default;

void ConfirmAncestors::closeEvent(QCloseEvent* event)
{
    App& a = app();
    // The application's pointer is cleared only while it still means this window; a newer report
    // that has taken the place keeps it.
    if (a.ConfirmAncestorsWindow == this)
        a.ConfirmAncestorsWindow = nullptr;
    NarrativeWindow::closeEvent(event);
}

bool ConfirmAncestors::eventFilter(QObject* watched, QEvent* event)
{
    // The key release is acted on and then still passed to the base class, which decides whether
    // the label receives it.
    if (event->type() == QEvent::KeyRelease) {
        const QString key = static_cast<QKeyEvent*>(event)->text();
        if (watched == m_PaternalAncestorName)
            PaternalAncestorName_KeyUp(key);
        else if (watched == m_MaternalAncestorName)
            MaternalAncestorName_KeyUp(key);
    }
    return NarrativeWindow::eventFilter(watched, event);
}

void ConfirmAncestors::setSegmentWidths(const QString& widths)
{
    Globals::SetColumnWidths(*m_SegmentListBox, widths);
}

QString ConfirmAncestors::noteCell(qint64 relativeId) const
{
    // DisplayICWRelatives makes the same note text inside its own query, to spare a lookup per
    // relative. A change to how notes are chosen must be made in both places.
    return AnalysisList::NoteCell(Globals::GetProfileMRCANote(Globals::CurrentProfileId(), relativeId));
}

// --- groups, relatives and segments ---

QString ConfirmAncestors::ReturnGrpName(qint64 seq)
{
    // The lowest Id wins when a number is stored twice, the same choice AddGroups makes. The
    // result is lower case, and empty when there is no such entry.
    auto rows = app().GetData(
        QStringLiteral("SELECT GrpName FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq = ? ORDER BY Id LIMIT 1"),
        {Globals::CurrentProfileId(), seq});
    return rows ? rows->text(QStringLiteral("GrpName")).toLower() : QString();
}

// The argument is the number of the couple's child, so the father is entry 2n and the mother 2n +
// 1. The order of steps matters: GrpName has to be set before LoadNarrative and AddRelatives,
// which both look things up by it.
void ConfirmAncestors::AddGroups(qint64 n)
{
    WaitPointer wait;
    // The pedigree's group names, read once: the first row of each number, as ReturnGrpName reads it.
    QHash<qint64, QString> groups;
    app().StreamData(QStringLiteral("SELECT Seq, GrpName FROM ProfileAhnentafel WHERE ProfileId = ? ORDER BY Id"),
                     {Globals::CurrentProfileId()}, [&](const StreamRow& r) {
                         const qint64 seq = r.integer(0);
                         // Rows arrive by ascending Id, so keeping the first one met settles
                         // duplicates in favour of the lowest Id.
                         if (!groups.contains(seq))
                             groups.insert(seq, r.text(1).toLower());
                         return true;
                     });
    // Empty when entry n does not exist or has no group name.
    GrpName = groups.value(n);
    // The parts around each hyphen are put in title case separately for the heading. GrpName
    // itself stays lower case, which the query in AddRelatives depends on.
    QStringList parts = GrpName.split(QLatin1Char('-'));
    for (QString& p : parts)
        p = Globals::ToTitleCase(p);
    m_GrpTitle->setText(parts.join(QLatin1Char('-')));
    // The test keeps 2n and 2n + 1 from overflowing; beyond it both names are left blank.
    m_PaternalAncestorName->setText(n < (qint64(1) << 61) ? Globals::ReturnAncestorName(2 * n) : QString());
    m_MaternalAncestorName->setText(n < (qint64(1) << 61) ? Globals::ReturnAncestorName(2 * n + 1) : QString());
    LoadNarrative();
    GrpNames = ConfirmGroupNames(n, groups);
    AddRelatives();
}

void ConfirmAncestors::AddRelatives()
{
    // Puts the segment layout back, as family-group mode may have changed it.
    setSegmentWidths(kSegmentWidths);
    const qint64 profile = Globals::CurrentProfileId();
    // The status test runs in the query; the relative's first segment (the lowest row Id)
    // decides its place, whatever order the query's plan reads the rows in.
    QVector<qint64> ids;
    // Example: relative 7 has segments in rows 30 and 12, and relative 9 has one in row 20.
    // Relative 7 ends up with 12 and is listed before 9, even if row 30 was read first.
    QHash<qint64, QPair<qint64, QString>> first; // relative: its first segment row, its name
    // lower() is applied to the stored group alone, because GrpName is lower case already. The
    // join yields a row per segment, so the callback has to bring them down to one entry per
    // relative.
    app().StreamData(QStringLiteral("SELECT m.RelativeId, r.Relative_Name, m.Id FROM Matches m JOIN Relatives r ON r.Id = "
                                    "m.RelativeId WHERE m.ProfileId = ? AND lower(m.Grp) = ? AND r.Status = ?"),
                     {profile, GrpName, kStatusMrca}, [&](const StreamRow& r) {
                         const qint64 id = r.integer(0);
                         const qint64 row = r.integer(2);
                         auto it = first.find(id);
                         if (it == first.end()) {
                             first.insert(id, {row, r.text(1)});
                             ids << id;
                         } else if (row < it->first) {
                             it->first = row;
                         }
                         return true;
                     });
    std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return first.value(a).first < first.value(b).first; });
    // The names and notes are worked out after the stream has ended, and the rows then go into the
    // list in a single step.
    m_relatives->Clear();
    QVector<AnalysisListModel::Row> rows;
    rows.reserve(ids.size());
    for (qint64 id : std::as_const(ids)) {
        rows.push_back({id, {Globals::ToInitialsLastName(first.value(id).second), noteCell(id)}, {}});
        Yield::maybe();
    }
    m_relatives->AddRows(std::move(rows));
}

std::optional<int> ConfirmAncestors::SegmentListBox_CompareRows(const AnalysisListModel::Row& row1,
                                                                const AnalysisListModel::Row& row2, int column)
{
    // Gives no answer for columns other than Chr.
    if (column != 3)
        return std::nullopt;
    // Rows on one chromosome are ordered by start and then by end. Two segments on chromosome 3
    // starting at 10.0 and 25.5 tie on Chr, and the start decides.
    for (int c : {3, 4, 5}) {
        const int r = AnalysisListModel::Compare(row1, row2, c);
        if (r != 0)
            return r;
    }
    return 0;
}

void ConfirmAncestors::sortSegments(int column)
{
    QHeaderView* h = m_SegmentListBox->horizontalHeader();
    // Keeps the direction if the list is already sorted by this column; a newly chosen column
    // begins ascending.
    const Qt::SortOrder order = h->sortIndicatorSection() == column ? h->sortIndicatorOrder() : Qt::AscendingOrder;
    {
        // Moving the indicator makes the header signal the view, which would start a sort of its
        // own. With the signal held back, the SortBy call below is the one sort made.
        const QSignalBlocker block(h);
        h->setSortIndicator(column, order);
    }
    m_segments->SortBy(column, order);
}

void ConfirmAncestors::RelativeListBox_Change()
{
    // Filling the list yields along the way, and a selection change may arrive then. It is
    // ignored, so two fills cannot mix their rows.
    if (m_filling)
        return;
    // With nothing selected the method leaves before the list is cleared, so the rows of the last
    // selection stay in view.
    const int selected = AnalysisList::SelectedIndex(m_RelativeListBox);
    if (selected < 0 || selected >= m_relatives->RowCount())
        return;
    m_filling = true;
    m_segments->Clear();
    {
        WaitPointer wait;
        // The mode chosen by the two radio buttons decides what a selected relative brings up.
        if (isfromArchived) {
            DisplayICWRelatives();
        } else {
            const qint64 profile = Globals::CurrentProfileId();
            const qint64 relative = m_relatives->Tag(selected);
            // A set in lower case, so that each row read below costs one lookup and case does not
            // matter.
            QSet<QString> groups;
            for (const QString& g : std::as_const(GrpNames))
                groups.insert(g.toLower());
            struct Segment
            {
                qint64 chr;
                double start, end;
            };
            // The relative's own segments are read whole before any overlap query starts. They are
            // taken whatever their group; the group test is made on the segments found to overlap
            // them.
            QVector<Segment> own;
            app().StreamData(QStringLiteral("SELECT Chr, Start_Point, End_Point FROM Matches WHERE ProfileId = ? AND "
                                            "RelativeId = ?"),
                             {profile, relative}, [&](const StreamRow& r) {
                                 own.push_back({r.integer(0), r.real(1), r.real(2)});
                                 return true;
                             });
            QVector<AnalysisListModel::Row> rows;
            // The overlap test of ToOverlappingSegments with the status test inside the query.
            const QString overlap = QStringLiteral(
                "SELECT r.Relative_Name, m.Grp, m.Side, m.Chr, m.Start_Point, m.End_Point, m.cMs, m.RelativeId FROM "
                "Matches m JOIN Relatives r ON r.Id = m.RelativeId WHERE m.ProfileId = ? AND m.Chr = ? AND "
                "m.Start_Point < ? AND m.End_Point > ? AND r.Status = ?");
            for (const Segment& s : std::as_const(own)) {
                // The other segment must start before this one's end and end after its start,
                // which is why the end bound is passed first. With bounds of 10 and 20, a segment
                // from 15 to 30 overlaps (15 < 20 and 30 > 10), while one from 20 to 25 does not,
                // as 20 < 20 fails.
                app().StreamData(overlap,
                                 {profile, s.chr, Globals::OverlapBound(s.end), Globals::OverlapBound(s.start), kStatusMrca},
                                 [&](const StreamRow& r) {
                                     // The overlapping segment's group has to be one of GrpNames:
                                     // on the line down from the couple's child or among the
                                     // ancestors of either parent. The row is tagged with the
                                     // relative's Id, which double-clicks and report sections use
                                     // later.
                                     const QString grp = r.text(1);
                                     if (groups.contains(grp.toLower()))
                                         rows.push_back({r.integer(7),
                                                         {Globals::ToInitialsLastName(r.text(0)), grp, r.text(2),
                                                          QString::number(r.integer(3)), oneDecimal(r.real(4)),
                                                          oneDecimal(r.real(5)), oneDecimal(r.real(6)), QString()},
                                                         {}});
                                     return true;
                                 });
                Yield::maybe();
            }
            m_segments->AddRows(std::move(rows));
            // By chromosome, then start, then end, through SegmentListBox_CompareRows.
            sortSegments(3);
            m_filling = false;
            return;
        }
    }
    // Reached in family-group mode only, since the segment branch has sorted and returned by now.
    const int column = m_segments->SortColumn();
    if (column >= 0)
        sortSegments(column);
    m_filling = false;
}

void ConfirmAncestors::ListBox_DoubleClick(QTableView* list)
{
    const int row = AnalysisList::SelectedIndex(list);
    if (row < 0)
        return; // a double-click beside the rows selects nothing
    // Both lists hold an AnalysisListModel directly, which the cast depends on; a proxy model in
    // between would break it. Rows of both lists carry the relative's Id as their tag, so one
    // handler serves the two.
    const auto* model = static_cast<const AnalysisListModel*>(list->model());
    ShowRelativeRecord(model->Tag(row));
}

void ConfirmAncestors::ShowRelativeRecord(qint64 relativeId)
{
    // The record is loaded before the page is switched to. Without a main window both steps fall
    // away, yet this window is still hidden.
    if (Main* main = AnalysisPanels::MainWindow()) {
        if (RelativeContainer* page = main->RelativePage())
            page->LoadRelativeRecord(relativeId, -1);
        if (PagePanel* panel = main->myPagePanel())
            panel->SetValue(Main::RelativeIndex);
    }
    // Kept with its contents: the main window's Ancestors tab shows it again.
    hide();
}

void ConfirmAncestors::btnDNASegment_Action()
{
    m_MRCAOnly->hide();
    m_relatives->Clear();
    m_segments->Clear();
    // From here on a selected relative brings up overlapping segments, and the menu offers the
    // segment section again.
    isfromArchived = false;
    // CommonICWRelatives may have changed the title.
    m_SegTitle->setText(kSegTitle);
    AddRelatives();
}

// --- family-group mode ---

void ConfirmAncestors::readProfileRelatives()
{
    // Held as a set because each candidate relative is tested for membership.
    const QVector<qint64> list = Globals::GetProfileRelatives(Globals::CurrentProfileId(), false);
    m_profileRelatives = QSet<qint64>(list.cbegin(), list.cend());
}

// Switches to family-group mode and lists the relatives of the current profile whose family group
// equals the report's title, ignoring case. Each must have MRCA status and at least one MatchKeys
// row.
void ConfirmAncestors::btnFamilyGroup_Action()
{
    WaitPointer wait;
    m_relatives->Clear();
    m_segments->Clear();
    setSegmentWidths(kFamilyWidths);
    m_MRCAOnly->show();
    // Read anew each time the mode is entered, so the set fits the profile that is current now.
    readProfileRelatives();
    // Sends later selections to DisplayICWRelatives and takes the segment section off the menu.
    isfromArchived = true;
    QVector<QPair<qint64, QString>> found;
    app().StreamData(QStringLiteral("SELECT r.Id, r.Relative_Name FROM Relatives r WHERE lower(r.FamilyGroup) = lower(?) "
                                    "AND r.Status = ? AND EXISTS (SELECT 1 FROM MatchKeys k WHERE k.RelativeId = r.Id)"),
                     {m_GrpTitle->text(), kStatusMrca}, [&](const StreamRow& r) {
                         found.push_back({r.integer(0), r.text(1)});
                         return true;
                     });
    QVector<AnalysisListModel::Row> rows;
    for (const auto& [id, name] : std::as_const(found)) {
        if (m_profileRelatives.contains(id))
            rows.push_back({id, {Globals::ToInitialsLastName(name), noteCell(id)}, {}});
        Yield::maybe();
    }
    m_relatives->AddRows(std::move(rows));
}

// Returns the relatives in common with all the selected ones, by intersecting their ICW lists one
// after another. Lists {3, 5, 8}, {5, 8, 9} and {2, 8} first give {5, 8} and then {8}. The result
// is in ascending order of Id and without repeats; an empty selection gives an empty result and
// leaves the title alone.
QVector<qint64> ConfirmAncestors::CommonICWRelatives()
{
    const QVector<qint64> selected = selectedTags(m_RelativeListBox, m_relatives);
    if (selected.isEmpty())
        return {};
    m_SegTitle->setText(selected.size() == 1 ? QStringLiteral("Family Group ICW Relatives")
                                             : QStringLiteral("Family Group Relatives Mutually ICW Each Other"));
    QVector<qint64> r = Globals::ToICW(selected.first());
    // std::set_intersection needs both inputs sorted, so the first list is sorted here and each
    // further one in the loop.
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    for (int i = 1; i < selected.size(); ++i) {
        QVector<qint64> t = Globals::ToICW(selected.at(i));
        std::sort(t.begin(), t.end());
        QVector<qint64> both;
        std::set_intersection(r.cbegin(), r.cend(), t.cbegin(), t.cend(), std::back_inserter(both));
        both.erase(std::unique(both.begin(), both.end()), both.end());
        r = std::move(both);
        Yield::maybe();
    }
    // A fallback for an empty set; normally btnFamilyGroup_Action has filled it.
    if (m_profileRelatives.isEmpty())
        readProfileRelatives();
    // ToICW is asked about a relative and not about a profile, so relatives outside the current
    // profile are taken out here.
    r.erase(std::remove_if(r.begin(), r.end(), [&](qint64 id) { return !m_profileRelatives.contains(id); }), r.end());
    return r;
}

// Fills the lower list with the common relatives that pass the family-group, status and archived
// tests. It does not clear the list, so both callers do that first.
void ConfirmAncestors::DisplayICWRelatives()
{
    WaitPointer wait;
    m_MRCAOnly->show();
    const QVector<qint64> ids = CommonICWRelatives();
    const qint64 profile = Globals::CurrentProfileId();
    QSet<QString> groups;
    for (const QString& g : std::as_const(GrpNames))
        groups.insert(g.toLower());
    struct Candidate
    {
        QString name, family;
        qint64 status = 0;
        bool archived = false;
        QString note;
    };
    // Family group, status and "Archived" key of the whole set, a few hundred ids a query.
    QHash<qint64, Candidate> read;
    constexpr int kChunk = 500;
    // For 1200 ids this makes three queries, of 500, 500 and 200. With no ids it makes none, so
    // the IN list is never empty. The ids are written into the text as decimal numbers, while
    // source and profile are bound; ?2 is numbered so that one value serves both subqueries.
    for (int from = 0; from < ids.size(); from += kChunk) {
        QStringList list;
        for (int i = from; i < ids.size() && i < from + kChunk; ++i)
            list << QString::number(ids.at(i));
        // The note as Globals::GetProfileMRCANote makes it: the profile's own note when it
        // is marked specific, else the relative's short note.
        app().StreamData(QStringLiteral("SELECT r.Id, r.Relative_Name, r.FamilyGroup, r.Status, EXISTS (SELECT 1 FROM "
                                        "MatchKeys k WHERE k.RelativeId = r.Id AND k.MatchSource = ?1), r.Short_Note, "
                                        "(SELECT p.Specific_Note FROM RelativeToProfile p WHERE p.ProfileId = ?2 AND "
                                        "p.RelativeId = r.Id ORDER BY p.Id LIMIT 1), (SELECT p.MRCA_Note FROM "
                                        "RelativeToProfile p WHERE p.ProfileId = ?2 AND p.RelativeId = r.Id ORDER BY "
                                        "p.Id LIMIT 1) FROM Relatives r WHERE r.Id IN (%1)")
                             .arg(list.join(QLatin1Char(','))),
                         {kSourceArchived, profile}, [&](const StreamRow& r) {
                             // Column 6 is null when the profile has no note row for this
                             // relative, and the short note is used then. A leading "~" marks the
                             // profile's own note.
                             const bool specific = !r.isNull(6) && RowSet::booleanOf(QVariant(r.text(6)));
                             const QString note = specific ? QLatin1Char('~') + r.text(7) : r.text(5);
                             read.insert(r.integer(0), {r.text(1), r.text(2), r.integer(3), r.boolean(4),
                                                        AnalysisList::NoteCell(note)});
                             return true;
                         });
    }
    const bool mrcaOnly = m_MRCAOnly->isChecked();
    QVector<AnalysisListModel::Row> rows;
    // Walks the sorted ids and not the hash, so the rows are built in a fixed order. An id without
    // a Relatives row is passed over.
    for (qint64 id : ids) {
        const auto it = read.constFind(id);
        if (it == read.cend())
            continue;
        const Candidate& c = *it;
        // The family group must be one of the accepted groups and the relative must have the
        // archived key. With the box checked only MRCA status passes; unchecked, all but
        // kStatusNoTree do.
        if (!groups.contains(c.family.toLower()) || (mrcaOnly && c.status != kStatusMrca) || c.status == kStatusNoTree
            || !c.archived)
            continue;
        // The family group goes in the Group column and the note in the eighth; the five empty
        // texts between keep the note in the column that kFamilyWidths gives room to.
        rows.push_back({id, {Globals::ToInitialsLastName(c.name), c.family, {}, {}, {}, {}, {}, c.note}, {}});
        Yield::maybe();
    }
    m_segments->AddRows(std::move(rows));
    // Blocked for the same reason as in sortSegments: the header would otherwise have the view
    // sort as well.
    const QSignalBlocker block(m_SegmentListBox->horizontalHeader());
    m_SegmentListBox->horizontalHeader()->setSortIndicator(2, m_SegmentListBox->horizontalHeader()->sortIndicatorOrder());
    m_segments->SortBy(2, m_SegmentListBox->horizontalHeader()->sortIndicatorOrder());
}

void ConfirmAncestors::MRCAOnly_Action()
{
    // The check box is read while the rows are built, so a change of it means a full refill.
    m_segments->Clear();
    if (AnalysisList::SelectedIndex(m_RelativeListBox) < 0)
        return; // no selection: the list stays empty and its title as it is
    DisplayICWRelatives();
}

// --- report sections ---

bool ConfirmAncestors::SegmentListBox_ConstructContextualMenu(QMenu* menu, int, int y)
{
    // Family rows hold no chromosome, start or end, so the segment section is offered in segment
    // mode only.
    QStringList items{kAddRelatives};
    if (!isfromArchived)
        items << kAddSegments;
    items << QStringLiteral("-") << kAddComments;
    return AnalysisPanels::AddRowItems(menu, m_SegmentListBox, y, items);
}

QVector<int> ConfirmAncestors::selectedSegmentRows() const
{
    return AnalysisList::SelectedRows(m_SegmentListBox);
}

bool ConfirmAncestors::SegmentListBox_ContextualMenuAction(const QString& item)
{
    const QVector<int> selected = selectedSegmentRows();
    // The sections are written from the selected rows for the current profile. Without either
    // nothing is appended, and this goes for the comments heading as well.
    if (selected.isEmpty() || Globals::CurrentProfileId() < 1)
        return false;
    NarrativeEditor& e = editor();
    if (item == kAddComments) {
        e.Append(kEol + QStringLiteral("Comments") + kEol);
        e.BoldAndCenter(true);
    } else if (item == kAddRelatives) {
        // The heading follows the mode the rows were listed in.
        e.Append((isfromArchived ? QStringLiteral("Family Group Relatives Mutually ICW Each Other")
                                 : QStringLiteral("Triangulated Relatives"))
                 + kEol);
        e.BoldAndCenter(true);
        e.Append(kEol);
        // The profile person's own line to the couple comes first, so that each relative's line
        // below can be compared with it.
        AddProfileAncestors();
        // The rows are read before the blocks yield: a click meanwhile may fill the list anew.
        QVector<ListedRelative> chosen;
        // Cell 1 holds the segment's group or the family group, depending on the mode;
        // appendRelativeBlock falls back on it.
        for (int row : selected)
            chosen.push_back({m_segments->Tag(row), m_segments->Cell(row, 0), m_segments->Cell(row, 1)});
        for (const ListedRelative& relative : std::as_const(chosen)) {
            appendRelativeBlock(relative);
            Yield::maybe();
        }
        e.Append(kEol);
    } else if (item == kAddSegments) {
        e.Append(QStringLiteral("Triangulated DNA Segments") + kEol);
        e.BoldAndCenter(true);
        const QString t = App::Tab();
        e.Append(kEol + QStringLiteral("Name") + t + t + QStringLiteral("Group") + t + t + QStringLiteral("Side") + t
                 + QStringLiteral("Chr") + t + QStringLiteral("Start") + t + QStringLiteral("End") + t
                 + QStringLiteral("cMs") + t + QStringLiteral("Comments"));
        // Makes the column headings bold before any segment line is added.
        Boldit();
        // The lines are read from the list whole before any is appended: they cost no yield.
        QStringList lines;
        for (int row : selected) {
            QString line = kEol + Globals::ToInitialsLastName(m_segments->Cell(row, 0)) + t;
            // Starts at 1 because the name is already in the line. The last column, MRCA Note, is
            // empty for segment rows and falls under the Comments heading.
            for (int c = 1; c < m_segments->columnCount(); ++c)
                line += m_segments->Cell(row, c) + t;
            lines << line;
        }
        for (const QString& line : std::as_const(lines))
            e.Append(line);
        e.Append(kEol);
    }
    return true;
}

// Writes a relative's name and note, then the relative's own line of descent from the shared
// couple, read from that person's Ahnentafel.
void ConfirmAncestors::appendRelativeBlock(const ListedRelative& relative)
{
    NarrativeEditor& e = editor();
    const qint64 id = relative.id;
    e.Append(Globals::ToInitialsLastName(relative.name) + App::Tab() + Globals::ToRelativeNote(id) + kEol);
    App& a = app();
    // The report's group is looked for first. If the relative's tree lacks it, the group shown on
    // the selected row is tried, ignoring case.
    auto start = a.GetData(QStringLiteral("SELECT * FROM Ahnentafel WHERE RelativeId = ? AND GrpName = ? ORDER BY Id LIMIT 1"),
                           {id, GrpName});
    if (!start)
        start = a.GetData(QStringLiteral("SELECT * FROM Ahnentafel WHERE RelativeId = ? AND lower(GrpName) = lower(?) "
                                         "ORDER BY Id LIMIT 1"),
                          {id, relative.group});
    // Without a starting entry the block consists of the name line alone.
    if (!start)
        return;
    FormatLine(*start);
    // Halving steps from a parent to the child. A start at 22 prints 22, 11, 5 and 2 and stops at
    // 1, the relative, who is already named at the head of the block. The line also ends at the
    // first number the tree does not hold.
    for (qint64 s = start->integer(QStringLiteral("Sequence")); s > 1;) {
        s /= 2; // the child of s: (s - 1) / 2 for an odd s, s / 2 for an even one
        if (s == 1)
            break;
        auto next = a.GetData(QStringLiteral("SELECT * FROM Ahnentafel WHERE RelativeId = ? AND Sequence = ? ORDER BY Id LIMIT 1"),
                              {id, s});
        if (!next)
            break;
        FormatLine(*next);
        Yield::maybe();
    }
    e.Append(kEol);
}

void ConfirmAncestors::AddProfileAncestors()
{
    // With no main window or no profile loaded this part of the report is left out without a
    // message.
    Main* main = AnalysisPanels::MainWindow();
    if (!main || !main->CurrentProfile)
        return;
    NarrativeEditor& e = editor();
    const qint64 profile = main->CurrentProfile->Id;
    e.Append(Globals::ToInitialsLastName(main->CurrentProfile->ProfileName) + App::Tab() + QStringLiteral("KLN Profile Person")
             + kEol);
    App& a = app();
    // The number given to AddGroups is not kept, so the start is found again by group name; of
    // several entries with that name the lowest Id is taken.
    auto start = a.GetData(QStringLiteral("SELECT * FROM ProfileAhnentafel WHERE ProfileId = ? AND lower(GrpName) = lower(?) "
                                          "ORDER BY Id LIMIT 1"),
                           {profile, GrpName});
    if (!start)
        return;
    FormatLine1(*start);
    // The same walk as in appendRelativeBlock, over the profile's pedigree: a start at 12 prints
    // 12, 6 and 3.
    for (qint64 s = start->integer(QStringLiteral("Seq")); s > 1;) {
        s /= 2;
        if (s == 1)
            break;
        auto next = a.GetData(QStringLiteral("SELECT * FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq = ? ORDER BY Id LIMIT 1"),
                              {profile, s});
        if (!next)
            break;
        FormatLine1(*next);
        Yield::maybe();
    }
    e.Append(kEol);
}

void ConfirmAncestors::FormatLine(const RowSet& row)
{
    const QString t = App::Tab();
    // This table holds the years as numbers, so they are printed as they are: two tabs, the name,
    // then for example "(1850-1920)".
    editor().Append(t + t + row.text(QStringLiteral("Name")) + QStringLiteral(" (")
                    + QString::number(row.integer(QStringLiteral("BirthYear"))) + QStringLiteral("-")
                    + QString::number(row.integer(QStringLiteral("DeathYear"))) + QStringLiteral(") ") + kEol);
}

void ConfirmAncestors::FormatLine1(const RowSet& row)
{
    const QString t = App::Tab();
    // The profile's pedigree holds dates and not years, so ToYear reduces them, and the stored
    // name is rearranged by ReformatName.
    editor().Append(t + t + Globals::ReformatName(row.text(QStringLiteral("Name"))) + QStringLiteral(" (")
                    + Globals::ToYear(row.text(QStringLiteral("Birth_Date"))) + QStringLiteral("-")
                    + Globals::ToYear(row.text(QStringLiteral("Death_Date"))) + QStringLiteral(") ") + kEol);
}

// --- the stored report ---

NarrativeRow ConfirmAncestors::storedRow() const
{
    // Describes the one narrative record that load, save and delete all work on; sharing it keeps
    // them on the same row. The key is the group name, ignoring case, with no profile in it, so
    // profiles with the same couple group share one narrative. GrpName must be set before this is
    // called.
    NarrativeRow r;
    r.table = QStringLiteral("Narratives");
    r.textColumn = QStringLiteral("Narrative");
    r.where = QStringLiteral("lower(GrpName) = lower(?)");
    r.params = {GrpName};
    r.insertColumns = {QStringLiteral("GrpName")};
    r.insertValues = {GrpName};
    r.tag = QStringLiteral("ConfirmAncestors/Save");
    return r;
}

void ConfirmAncestors::LoadNarrative()
{
    editor().Load(storedRow());
}

void ConfirmAncestors::btnSave_MouseUp()
{
    QString refusal;
    // Save can fail without giving a reason, and the message label then keeps its former text.
    if (editor().Save(storedRow(), &refusal))
        m_Msg->setText(QStringLiteral("Narrative Saved"));
    else if (!refusal.isEmpty())
        m_Msg->setText(refusal);
}

void ConfirmAncestors::btnDelete_MouseUp()
{
    editor().Delete(storedRow());
}

void ConfirmAncestors::AddNarrativeTitle()
{
    // The title is three lines: the group, the couple's names and a fixed caption. Each is
    // appended and then formatted before the next is added, so the formatting calls must stay
    // between the appends.
    NarrativeEditor& e = editor();
    e.Append(m_GrpTitle->text() + kEol);
    e.BoldAndCenter(false);
    e.Append(Globals::ReformatName(m_PaternalAncestorName->text()) + QStringLiteral(" and ")
             + Globals::ReformatName(m_MaternalAncestorName->text()) + kEol);
    e.BoldAndCenter(false);
    e.Append(QStringLiteral("DNA Confirmation") + kEol);
    e.BoldAndCenter(false);
    e.Append(kEol);
}

void ConfirmAncestors::Boldit()
{
    editor().Boldit();
}

void ConfirmAncestors::ReformatNarrative(const QString& text)
{
    editor().ReformatNarrative(text);
}

void ConfirmAncestors::btnCancel_MouseUp()
{
    // AncestorWindows::MayReplaceConfirmAncestors asks the same question in the same words when
    // another report is to take this one's place, so the two texts should be changed together.
    closeAsked(QStringLiteral("Narrative Changed"),
               QStringLiteral("Narrative has changed.  Do you want to close without saving?"));
}
