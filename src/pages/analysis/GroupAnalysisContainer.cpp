/*
 * Shows which group names the trees of the chosen relatives share, and the couples behind the
 * selected name. LoadRelatives gathers names and entries into Grp and GrpData, two parallel lists
 * in which the same index belongs together, sorts them by name and drops repeats. LoadGroupNames
 * then counts the runs of equal names into the group list. Selecting a group there fills the
 * relatives list through GetGrpRelatives, and from both lists the user can go on to the comparison
 * or the Relative page. Closing empties the data and returns to the page kept in LastPage.
 */
#include "pages/analysis/GroupAnalysisContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/AnalysisPanels.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QTableView>

#include <numeric>

namespace {

bool sameText(const QString& a, const QString& b)
{
    // Folding maps each code unit to one, so texts of different lengths never compare
    // equal: the length check spares the folding of most of a long list.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Reorders both lists by the order of indices.
void reorder(QStringList* groups, QVector<Analysis::GroupEntry>* entries, const QVector<int>& order)
{
    // Both lists are rebuilt from the same indices, so a name never parts from its entry. The
    // order may leave indices out, and those pairs are dropped: {2, 0} on three pairs keeps the
    // third and the first. Callers use this to sort and to remove repeats.
    QStringList g;
    QVector<Analysis::GroupEntry> e;
    g.reserve(order.size());
    e.reserve(order.size());
    for (int i : order) {
        g << groups->at(i);
        e << entries->at(i);
    }
    *groups = std::move(g);
    *entries = std::move(e);
}

// The identity order 0 to n-1, which the callers sort in place of the lists themselves.
QVector<int> indices(qsizetype n)
{
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

} // namespace

GroupAnalysisContainer::GroupAnalysisContainer(QWidget* parent) : QWidget(parent)
{
    // The design size; showEvent passes the same two numbers to the resizing kit.
    resize(1230, 560);
    setFont(Look::georgia());
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->setGeometry(1129, 50, 20, 20);

    // Seven columns with six headings: the last holds the source code, is hidden by the width "0"
    // and supplies the name's colour and the tie-break for notes.
    m_relatives = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("Paternal Match"),
                                         QStringLiteral("Maternal Match"), QStringLiteral("Gen"),
                                         QStringLiteral("Status"), QStringLiteral("MRCA Note")},
                                        7, this);
    m_relatives->setAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    m_relatives->setComparator([](const AnalysisListModel::Row& a, const AnalysisListModel::Row& b, int column) {
        return CompareRelativeRows(a.cells, b.cells, column);
    });
    m_RelativeListBox = AnalysisList::Place(this, "RelativeListBox", {0, 0, 1029, 560}, m_relatives, true,
                                            QStringLiteral("17%,16%,16%,5%,8%,*,0"));
    // The model is still empty, so this sets the arrow without moving rows. Later fills keep the
    // order of Grp, and the first click on this heading turns to ascending.
    m_RelativeListBox->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // No label captions the analysis lists: each is named after what it lists.
    m_RelativeListBox->setAccessibleName(QStringLiteral("Group Analysis Relatives"));
    ListRowDelegate::Attach(m_RelativeListBox)->setTextColor([this](const QModelIndex& index) {
        // The code is read from the same row's hidden cell at paint time, so the colour stays with
        // the relative after a sort.
        if (index.column() == 0)
            return Globals::ColorMe(Globals::toInt(m_relatives->Cell(index.row(), 6)));
        return app().ColorBlack;
    });

    m_groups = new AnalysisListModel({QStringLiteral("Ahnentafel Group Name"), QStringLiteral("#")}, 2, this);
    m_groups->setAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_groups->setComparator([](const AnalysisListModel::Row& a, const AnalysisListModel::Row& b,
                               int column) -> std::optional<int> {
        // The count goes to CompareCells; names are declined, which leaves them to the model's
        // text comparison ignoring case.
        if (column == 1)
            return Globals::CompareCells(a.cells.value(1), b.cells.value(1));
        return std::nullopt;
    });
    m_GroupList = AnalysisList::Place(this, "GroupList", {1030, 0, 200, 524}, m_groups, false, QStringLiteral("90%,*"));
    ListRowDelegate::Attach(m_GroupList);
    m_GroupList->setAccessibleName(QStringLiteral("Ahnentafel Groups"));

    m_btnClose = PlaceButton(this, "btnClose", {1070, 535, 120, 22}, QStringLiteral("Close"), QString());
    m_btnClose->TopLeft = QColor(0x40, 0x80, 0x80);
    m_btnClose->BottomRight = QColor(0x2C, 0x58, 0x58);

    // Connected after Place, because a view gets its selection model when its model is set.
    connect(m_GroupList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { GroupList_Change(); });
    connect(m_GroupList, &QTableView::doubleClicked, this, [this] { GroupList_DoubleClick(); });
    connect(m_RelativeListBox, &QTableView::doubleClicked, this, [this] { RelativeListBox_DoubleClick(); });
    AnalysisPanels::ConnectMenu(
        m_RelativeListBox, this,
        [this](QMenu* menu, int x, int y) { return RelativeListBox_ConstructContextualMenu(menu, x, y); },
        [this](const QString& item) { RelativeListBox_ContextualMenuAction(item); });
    AnalysisPanels::ConnectMenu(
        m_GroupList, this, [this](QMenu* menu, int x, int y) { return GroupList_ConstructContextualMenu(menu, x, y); },
        [this](const QString& item) { GroupList_ContextualMenuAction(item); });
    connect(m_btnClose, &CustomButton::MouseUp, this, [this](int x, int y) { btnClose_MouseUp(x, y); });
}

void GroupAnalysisContainer::showEvent(QShowEvent* event)
{
    // The kit is set up at the first showing; until then resizeEvent leaves the controls alone.
    if (!m_opened) {
        m_opened = true;
        m_kit->Init(this, 1230, 560);
    }
    QWidget::showEvent(event);
}

void GroupAnalysisContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_opened)
        m_kit->SizAll(this);
}

void GroupAnalysisContainer::sortByGroup()
{
    // Folded once, so the sort compares plain texts.
    QStringList folded;
    folded.reserve(Grp.size());
    for (const QString& g : std::as_const(Grp))
        folded << g.toCaseFolded();
    QVector<int> order = indices(Grp.size());
    // Stable, so entries of one name keep the order they had before. Equal names end up side by
    // side, which the counting in LoadGroupNames relies on.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return folded.at(a) < folded.at(b); });
    reorder(&Grp, &GrpData, order);
}

void GroupAnalysisContainer::LoadRelatives(const QVector<qint64>& relativeIds, bool profileGroupsOnly)
{
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    ProfileOnly = profileGroupsOnly;
    m_relatives->Clear();
    // Has to run before CollectGroups, which gets the profile's names as its filter. Outside this
    // mode the list may still hold names from an earlier call, so ProfileOnly is passed along with
    // it.
    if (ProfileOnly)
        LoadProfileGroups();
    Grp.clear();
    GrpData.clear();
    Analysis::CollectGroups(relativeIds, ProfileOnly, ProfileGroups, &Grp, &GrpData);
    sortByGroup();
    // Each repeated pair once: an id given several times counts once.
    QSet<QString> seen;
    QVector<int> keep;
    for (int i = 0; i < Grp.size(); ++i) {
        // The separator keeps neighbouring fields apart: without it "ab" and "c" would give the
        // same key as "a" and "bc". The generation is part of the key, so a couple found at two
        // generations passes here as two entries.
        const QString key = Grp.at(i).toLower() + QChar(0x1F) + QString::number(GrpData.at(i).relativeId) + QChar(0x1F) +
                            GrpData.at(i).father.toLower() + QChar(0x1F) + GrpData.at(i).mother.toLower() + QChar(0x1F) +
                            QString::number(GrpData.at(i).generation);
        if (!seen.contains(key)) {
            seen.insert(key);
            keep << i;
        }
    }
    // keep is ascending, so the sort by name survives and the first of equal pairs is the one that
    // stays.
    reorder(&Grp, &GrpData, keep);
    LoadGroupNames();
    // The lists are filled before the panel appears; the page shown until now is kept for Close.
    LastPage = AnalysisPanels::ShowAnalysis(1);
    a.SetPointer(App::Pointer::Finger);
}

void GroupAnalysisContainer::LoadProfileGroups()
{
    ProfileGroups.clear();
    const qint64 profile = Globals::CurrentProfileId();
    // Without a current profile the list stays empty.
    if (profile < 1)
        return;
    auto rows = app().GetData(QStringLiteral("SELECT GrpName FROM ProfileAhnentafel WHERE ProfileId = ?"), {profile});
    for (; rows && !rows->eof(); rows->next()) {
        const QString name = rows->text(QStringLiteral("GrpName"));
        if (!name.isEmpty())
            ProfileGroups << name;
    }
    // Sorted ignoring case, with names that differ only in case left in the order they were read.
    std::stable_sort(ProfileGroups.begin(), ProfileGroups.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void GroupAnalysisContainer::LoadGroupNames()
{
    // Keeps GroupList_Change from reacting to selection changes while the rows are replaced.
    m_filling = true;
    m_groups->Clear();
    // The profile mode skips this step, so there a couple counts once for each generation it
    // stands at.
    if (!ProfileOnly && !Grp.isEmpty()) {
        // A relative counts once per couple, whatever the places its tree holds it.
        // The entries' fields as their text orders them, folded once.
        struct Key
        {
            QString id, father, mother, generation;
        };
        QVector<Key> keys;
        keys.reserve(GrpData.size());
        // Ids and generations are compared as decimal texts, so "10" comes before "9". After the
        // final stable sort the entries within a group still follow this order.
        for (const Analysis::GroupEntry& e : std::as_const(GrpData))
            keys.push_back({QString::number(e.relativeId), e.father.toCaseFolded(), e.mother.toCaseFolded(),
                            QString::number(e.generation)});
        QVector<int> order = indices(Grp.size());
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const Key& x = keys.at(a);
            const Key& y = keys.at(b);
            if (x.id != y.id)
                return x.id < y.id;
            if (x.father != y.father)
                return x.father < y.father;
            if (x.mother != y.mother)
                return x.mother < y.mother;
            // Decides which entry of a couple survives: for generations 5 and 10 the text "10"
            // sorts first, so that entry stays.
            return x.generation < y.generation;
        });
        reorder(&Grp, &GrpData, order);
        QVector<bool> removed(Grp.size(), false);
        // Entries are marked here and dropped afterwards, so each one is compared with its
        // original neighbour. Of three equal ones in a row the second and third are marked and the
        // first stays. Neither the generation nor the group name is compared.
        for (qsizetype i = Grp.size() - 1; i >= 1; --i) {
            const Analysis::GroupEntry& e = GrpData.at(i);
            const Analysis::GroupEntry& before = GrpData.at(i - 1);
            if (e.relativeId == before.relativeId && sameText(e.father, before.father) &&
                sameText(e.mother, before.mother))
                removed[i] = true;
        }
        QVector<int> keep;
        for (int i = 0; i < Grp.size(); ++i)
            if (!removed.at(i))
                keep << i;
        reorder(&Grp, &GrpData, keep);
        // The sort by entry scattered the names; the runs below need equal names next to each
        // other again.
        sortByGroup();
    }
    QVector<AnalysisListModel::Row> rows;
    for (qsizetype i = 0; i < Grp.size();) {
        // The run of one name covers i up to, but not including, end.
        qsizetype end = i + 1;
        while (end < Grp.size() && sameText(Grp.at(end), Grp.at(i)))
            ++end;
        const qint64 count = end - i;
        // The run holds every entry of the name, so its relatives are counted here.
        const auto twoRelatives = [&] {
            // Comparing with the first entry is enough: if no id differs from it, the run has one
            // relative.
            for (qsizetype j = i + 1; j < end; ++j)
                if (GrpData.at(j).relativeId != GrpData.at(i).relativeId)
                    return true;
            return false;
        };
        // The number shown counts entries, not relatives. Ids 4, 4, 9 give a row with 3, while 4,
        // 4 give none, as one relative alone shares nothing. In the profile mode a single entry is
        // listed too. The tag is -1 because a group row stands for no relative.
        if (ProfileOnly || (count > 1 && twoRelatives()))
            rows.push_back({-1, {Grp.at(i), QString::number(count)}});
        i = end;
    }
    m_groups->AddRows(std::move(rows));
    m_filling = false;
}

qint64 GroupAnalysisContainer::UniqueRelatives(const QString& groupName) const
{
    // Counts relatives where the list's number counts entries: ids 4, 4, 9 give 2.
    QSet<qint64> ids;
    for (qsizetype i = 0; i < Grp.size(); ++i)
        if (sameText(Grp.at(i), groupName))
            ids.insert(GrpData.at(i).relativeId);
    return ids.size();
}

void GroupAnalysisContainer::GetGrpRelatives(const QString& groupName)
{
    // Cleared first, so a name without entries leaves an empty list and not the previous group's
    // rows.
    m_relatives->Clear();
    // These point into GrpData, which must not change until the rows are built.
    QVector<const Analysis::GroupEntry*> entries;
    QVector<qint64> ids;
    QSet<qint64> seen;
    for (qsizetype i = 0; i < Grp.size(); ++i)
        if (sameText(Grp.at(i), groupName)) {
            const Analysis::GroupEntry& e = GrpData.at(i);
            entries << &e;
            // The id is asked for once, while entries keeps all couples of the relative, so one
            // relative can fill several rows.
            if (!seen.contains(e.relativeId)) {
                seen.insert(e.relativeId);
                ids << e.relativeId;
            }
        }
    if (entries.isEmpty())
        return;
    QHash<qint64, Analysis::RelativeInfo> info;
    for (const Analysis::RelativeInfo& r : Analysis::ReadRelatives(ids, Globals::CurrentProfileId()))
        if (r.found)
            info.insert(r.id, r);
    QHash<qint64, QString> shown;
    QVector<AnalysisListModel::Row> rows;
    rows.reserve(entries.size());
    for (const Analysis::GroupEntry* e : std::as_const(entries)) {
        const auto it = info.constFind(e->relativeId);
        // Entries whose relative was not found are left out, so this list can be shorter than the
        // group's number.
        if (it == info.cend())
            continue;
        // The display name is made once per relative and reused, so all rows of a relative show
        // the same one.
        auto name = shown.find(e->relativeId);
        if (name == shown.end())
            name = shown.insert(e->relativeId, Globals::ToPrivitizedName(it->name));
        // The cells follow the column order of the constructor. The source code must stay at index
        // 6, where the colour and the comparison read it.
        rows.push_back({e->relativeId,
                        {name.value(), e->father, e->mother, QString::number(e->generation),
                         Globals::ToStatusName(it->status), AnalysisList::NoteCell(it->note),
                         QString::number(it->source)}});
    }
    m_relatives->AddRows(std::move(rows));
}

std::optional<int> GroupAnalysisContainer::CompareRelativeRows(const QStringList& row1, const QStringList& row2,
                                                               int column)
{
    if (column == 5) {
        // Equal notes, such as the many empty ones, are ordered by the source code in the hidden
        // column.
        const int c = Globals::CompareCells(row1.value(5), row2.value(5));
        return c != 0 ? c : Globals::CompareCells(row1.value(6), row2.value(6));
    }
    if (column == 6)
        return Globals::CompareCells(row1.value(6), row2.value(6));
    return std::nullopt;
}

void GroupAnalysisContainer::GroupList_Change()
{
    if (m_filling)
        return;
    const int row = AnalysisList::SelectedIndex(m_GroupList);
    // When the selection is cleared the relatives of the last group stay on view.
    if (row < 0 || row >= m_groups->RowCount())
        return;
    GetGrpRelatives(m_groups->Cell(row, 0));
}

void GroupAnalysisContainer::compareGroup()
{
    const int row = AnalysisList::SelectedIndex(m_GroupList);
    if (row < 0 || row >= m_groups->RowCount())
        return;
    // The 1 is the list page LoadRelatives opens, so closing the comparison comes back to this
    // panel.
    AnalysisPanels::OpenComparison(m_groups->Cell(row, 0), 1);
}

void GroupAnalysisContainer::GroupList_DoubleClick()
{
    compareGroup();
}

void GroupAnalysisContainer::ShowRelativeRecord(const QString& listName)
{
    AnalysisPanels::OpenSelectedOnRelativePage(m_RelativeListBox, m_relatives, listName);
}

void GroupAnalysisContainer::RelativeListBox_DoubleClick()
{
    ShowRelativeRecord(QString());
}

bool GroupAnalysisContainer::RelativeListBox_ConstructContextualMenu(QMenu* base, int, int y)
{
    return AnalysisPanels::AddRowItems(base, m_RelativeListBox, y,
                                       {QStringLiteral("Merge Selected Relatives"), QStringLiteral("-"),
                                        QStringLiteral("Open the Relative's page"),
                                        QStringLiteral("Export Displayed Data to .csv file")});
}

bool GroupAnalysisContainer::RelativeListBox_ContextualMenuAction(const QString& item)
{
    const int row = AnalysisList::SelectedIndex(m_RelativeListBox);
    // Without a selected row or a current profile no action runs, and false tells the caller so.
    if (row < 0 || Globals::CurrentProfileId() < 1)
        return false;
    if (item == QLatin1String("Open the Relative's page")) {
        ShowRelativeRecord(QString());
    } else if (item == QLatin1String("Export Displayed Data to .csv file")) {
        const int group = AnalysisList::SelectedIndex(m_GroupList);
        // With no group selected the proposed name is the fixed text "xxx".
        AnalysisPanels::Export(*m_RelativeListBox, group >= 0 ? m_groups->Cell(group, 0) : QStringLiteral("xxx"));
    } else if (item == QLatin1String("Merge Selected Relatives")) {
        // Has to come first: it empties the Relative page's list, and would wipe the rows added
        // below if it ran after them. It opens the first selected relative, which the merge panel
        // keeps.
        ShowRelativeRecord(QString());
        if (Main* main = AnalysisPanels::MainWindow()) {
            RelativeContainer* page = main->RelativePage();
            page->ShowRelativeList()->SetListIndex(0);
            const QVector<int> selected = AnalysisList::SelectedRows(m_RelativeListBox);
            // The ids are copied out before the loop, so the loop no longer depends on this list's
            // rows or selection.
            QVector<qint64> tags;
            for (int r : selected)
                tags << m_relatives->Tag(r);
            for (qint64 id : std::as_const(tags)) {
                // An id whose record cannot be had is passed over and the others still go in.
                if (auto record = Globals::ToRelative(id))
                    page->AddRelativeListRow(record.get());
                Yield::maybe();
            }
            QTableView* candidates = page->MergeRelatives()->MergeFromList();
            // Preselects the first candidate, if there is one.
            if (candidates->model() && candidates->model()->rowCount() > 0)
                candidates->selectRow(0);
            page->SetTabs(3);
        }
    }
    app().SetPointer(App::Pointer::Finger);
    return true;
}

bool GroupAnalysisContainer::GroupList_ConstructContextualMenu(QMenu* base, int, int y)
{
    return AnalysisPanels::AddRowItems(base, m_GroupList, y, {QStringLiteral("Compare Group Relatives")});
}

bool GroupAnalysisContainer::GroupList_ContextualMenuAction(const QString& item)
{
    // The same conditions as for the relatives list: a selected row and a current profile.
    if (AnalysisList::SelectedIndex(m_GroupList) < 0 || Globals::CurrentProfileId() < 1)
        return false;
    if (item == QLatin1String("Compare Group Relatives"))
        compareGroup();
    app().SetPointer(App::Pointer::Finger);
    return true;
}

void GroupAnalysisContainer::btnClose_MouseUp(int, int)
{
    Grp.clear();
    GrpData.clear();
    // A model reset drops the selection without a selectionChanged signal, so GroupList_Change
    // does not run and the relatives are cleared separately.
    m_groups->Clear();
    m_relatives->Clear();
    // LastPage is the value ShowAnalysis gave in LoadRelatives; a negative one leaves the main
    // window's page as it is.
    AnalysisPanels::CloseAnalysis(LastPage);
}
