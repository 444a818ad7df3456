/*
 * Lists the surnames found in the trees of several relatives and, for a chosen one, the ancestors
 * who bear it. LoadSurnames fills Surnames and SurnameIds, two parallel lists in which equal
 * positions belong together, so they must be sorted and cleared as a pair. The display type
 * decides which names DisplayType_Change takes from them for the right-hand list, and selecting a
 * name there makes GetSurnameRelatives fill the main table. Closing drops the collected data and
 * returns to the page kept in LastPage.
 */
#include "pages/analysis/SurnameAnalysisContainer.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/analysis/AnalysisData.h"
#include "pages/analysis/AnalysisList.h"
#include "pages/analysis/AnalysisPanels.h"
#include "platform/ResizeMyControls.h"
#include "rules/StandardSurnames.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace {

const QString kTag = QStringLiteral("SurnameAnalysisContainer.LoadSurnames");

} // namespace

SurnameAnalysisContainer::SurnameAnalysisContainer(QWidget* parent) : QWidget(parent)
{
    resize(1230, 560);
    setFont(Look::georgia());
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));

    // Seven headings but ten cells; the last three get zero width. Cell 7 holds a text for the
    // status line, cell 8 the number that colours the relative's name, and cell 9 the group named
    // in the status line when cell 7 is empty.
    m_relatives = new AnalysisListModel({QStringLiteral("Relative"), QStringLiteral("Ancestor"), QStringLiteral("Born"),
                                         QStringLiteral("Birth Place"), QStringLiteral("Died"),
                                         QStringLiteral("Death Place"), QStringLiteral("Group")},
                                        10, this);
    m_relatives->setComparator([](const AnalysisListModel::Row& a, const AnalysisListModel::Row& b, int column) {
        return CompareRows(a.cells, b.cells, column);
    });
    m_RelativeListBox = AnalysisList::Place(this, "RelativeListBox", {0, 0, 1029, 560}, m_relatives, false,
                                            QStringLiteral("15%,15%,5%,22%,5%,22%,*,0,0,0"));
    // No label captions the analysis lists: each is named after what it lists.
    m_RelativeListBox->setAccessibleName(QStringLiteral("Surname Analysis Relatives"));
    ListRowDelegate* rowLook = ListRowDelegate::Attach(m_RelativeListBox);
    rowLook->setTextColor([this](const QModelIndex& index) {
        if (index.column() == 0)
            return Globals::ColorMe(Globals::toInt(m_relatives->Cell(index.row(), 8)));
        return app().ColorBlack;
    });

    m_DisplayType = new CustomPopupMenu(this);
    m_DisplayType->setObjectName(QStringLiteral("DisplayType"));
    m_DisplayType->setGeometry(1030, 0, 200, 22);
    m_DisplayType->setFont(Look::georgia());
    m_DisplayType->setPlaceholderText(QStringLiteral("Display Type"));

    m_surnames = new AnalysisListModel({QStringLiteral("Select Surname")}, 1, this);
    m_SurnameList = AnalysisList::Place(this, "SurnameList", {1030, 20, 200, 504}, m_surnames, false,
                                        QStringLiteral("*"));
    // Names keep the order in which addSurnameRows receives them; header clicks do not reorder
    // this list.
    m_SurnameList->setSortingEnabled(false);
    m_SurnameList->setAccessibleName(QStringLiteral("Surnames"));
    ListRowDelegate::Attach(m_SurnameList);

    m_btnClose = PlaceButton(this, "btnClose", {1070, 535, 120, 22}, QStringLiteral("Close"), QString());
    m_btnClose->TopLeft = QColor(64, 128, 128);
    m_btnClose->BottomRight = QColor(44, 88, 88);

    // Filled before the Change signal is connected, so setting up the choices does not run
    // DisplayType_Change.
    DisplayType_Open();
    connect(m_DisplayType, &CustomPopupMenu::Change, this, &SurnameAnalysisContainer::DisplayType_Change);
    connect(m_SurnameList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SurnameList_Change(); });
    connect(m_RelativeListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RelativeListBox_Change(); });
    connect(m_RelativeListBox, &QTableView::doubleClicked, this, [this] { RelativeListBox_DoubleClick(); });
    AnalysisPanels::ConnectMenu(
        m_RelativeListBox, this,
        [this](QMenu* menu, int x, int y) { return RelativeListBox_ConstructContextualMenu(menu, x, y); },
        [this](const QString& item) { RelativeListBox_ContextualMenuAction(item); });
    connect(m_btnClose, &CustomButton::MouseUp, this, [this](int x, int y) { btnClose_MouseUp(x, y); });
}

void SurnameAnalysisContainer::showEvent(QShowEvent* event)
{
    // Initialises the kit on the first show alone, from the size the constructor laid the controls
    // out at.
    if (!m_opened) {
        m_opened = true;
        m_kit->Init(this, 1230, 560);
    }
    QWidget::showEvent(event);
}

void SurnameAnalysisContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_opened)
        m_kit->SizAll(this);
}

// Old entries are removed first, so a repeated call does not double them. DisplayType_Change
// compares the chosen text with these literals, so they must match there, and LoadSurnames counts
// on Common Surnames being at index 0.
void SurnameAnalysisContainer::DisplayType_Open()
{
    m_DisplayType->RemoveAllRows();
    m_DisplayType->AddRow(QStringLiteral("Common Surnames"));
    m_DisplayType->AddRow(QStringLiteral("Profile Surnames"));
    m_DisplayType->AddRow(QStringLiteral("All Surnames"));
    m_DisplayType->SetListIndex(0);
}

void SurnameAnalysisContainer::addSurnameRows(const QStringList& names)
{
    QVector<AnalysisListModel::Row> rows;
    rows.reserve(names.size());
    // A surname row stands for no single record, so its tag is -1; SurnameList_Change works from
    // the text in cell 0 instead.
    for (const QString& n : names)
        rows.push_back({-1, {n}});
    m_surnames->AddRows(std::move(rows));
}

// Rebuilds the surname list from the collected names under the chosen rule. With nothing collected
// it returns before the clear and changes nothing.
void SurnameAnalysisContainer::DisplayType_Change()
{
    if (Surnames.isEmpty())
        return;
    // Clearing and refilling can change the selection; while this flag is set SurnameList_Change
    // ignores that, so no relatives are looked up halfway through.
    m_filling = true;
    m_surnames->Clear();
    const QString rule = m_DisplayType->currentText();
    // Common surnames are worked out from the names together with their ids, so the distinct list
    // is not computed for that rule. The test below therefore has to let that rule through with an
    // empty list.
    const QStringList distinct =
        rule == QLatin1String("Common Surnames") ? QStringList() : Analysis::DistinctSurnames(Surnames);
    if (!distinct.isEmpty() || rule == QLatin1String("Common Surnames")) {
        if (rule == QLatin1String("All Surnames")) {
            addSurnameRows(distinct);
        } else if (rule == QLatin1String("Profile Surnames")) {
            QStringList names;
            for (const QString& s : distinct)
                if (Globals::isProfileSurname(s))
                    names << s;
            addSurnameRows(names);
        } else if (rule == QLatin1String("Common Surnames")) {
            addSurnameRows(Analysis::CommonSurnames(Surnames, SurnameIds));
        }
    }
    m_filling = false;
}

void SurnameAnalysisContainer::SurnameList_Change()
{
    if (m_filling)
        return;
    const int row = AnalysisList::SelectedIndex(m_SurnameList);
    // The index is checked at both ends before the cell is read: negative means nothing is
    // selected, and the upper bound guards against an index beyond the current rows.
    if (row < 0 || row >= m_surnames->RowCount())
        return;
    GetSurnameRelatives(m_surnames->Cell(row, 0));
}

// Needs at least two relatives; with fewer it returns at once and leaves any earlier analysis in
// place.
void SurnameAnalysisContainer::LoadSurnames(const QVector<qint64>& relativeIds)
{
    if (relativeIds.size() < 2)
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    const bool collected = Analysis::CollectSurnames(relativeIds, &Surnames, &SurnameIds, kTag);
    // A collection that does not complete puts the pointer back and leaves the current page
    // showing.
    if (!collected) {
        a.SetPointer(App::Pointer::Finger);
        return;
    }
    // Both lists are reordered together, so the id at position i still belongs to the surname at
    // position i. This has to precede the display choice below, which reads them.
    Analysis::SortSurnamePairs(&Surnames, &SurnameIds);
    m_DisplayType->SetListIndex(0);
    // The returned page is kept for btnClose_MouseUp, which hands it to CloseAnalysis.
    LastPage = AnalysisPanels::ShowAnalysis(2);
    a.SetPointer(App::Pointer::Finger);
}

void SurnameAnalysisContainer::GetSurnameRelatives(const QString& surname)
{
    // Cleared before the lookup, so a surname with no matches leaves an empty table and not the
    // previous surname's relatives.
    m_relatives->Clear();
    const QVector<Analysis::SurnameRow> found =
        Analysis::SurnameRelatives(surname, Surnames, SurnameIds, Globals::CurrentProfileId());
    if (found.isEmpty())
        return;
    QVector<AnalysisListModel::Row> rows;
    rows.reserve(found.size());
    // The tag is the relative's id, so several rows can share one tag when a relative has several
    // ancestors of this name.
    for (const Analysis::SurnameRow& r : found)
        rows.push_back({r.relativeId, r.cells});
    m_relatives->AddRows(std::move(rows));
    m_relatives->SortBy(0, Qt::AscendingOrder);
}

// Ties in the first two columns are settled by the column to the right: rows of one relative
// follow the ancestor's name, and equal ancestors follow the birth year. A row too short for the
// column compares as an empty cell. Other columns return nullopt.
std::optional<int> SurnameAnalysisContainer::CompareRows(const QStringList& row1, const QStringList& row2, int column)
{
    if (column == 0 || column == 1) {
        const int c = Globals::CompareCells(row1.value(column), row2.value(column));
        if (c != 0)
            return c;
        return Globals::CompareCells(row1.value(column + 1), row2.value(column + 1));
    }
    return std::nullopt;
}

void SurnameAnalysisContainer::RelativeListBox_Change()
{
    const int row = AnalysisList::SelectedIndex(m_RelativeListBox);
    if (row < 0)
        return;
    // The row's own text in cell 7 takes precedence; the family group is the fallback.
    QString text = m_relatives->Cell(row, 7);
    if (text.isEmpty())
        text = QStringLiteral("Family Group:  ") + m_relatives->Cell(row, 9);
    if (MainWindowSeam* seam = app().mainSeam())
        seam->setStatus(text);
}

void SurnameAnalysisContainer::ShowRelativeRecord(const QString& listName)
{
    AnalysisPanels::OpenSelectedOnRelativePage(m_RelativeListBox, m_relatives, listName);
}

void SurnameAnalysisContainer::RelativeListBox_DoubleClick()
{
    ShowRelativeRecord(QString());
}

bool SurnameAnalysisContainer::RelativeListBox_ConstructContextualMenu(QMenu* base, int, int y)
{
    // These literals are the keys RelativeListBox_ContextualMenuAction compares against, so a
    // changed caption has to be changed there too.
    return AnalysisPanels::AddRowItems(base, m_RelativeListBox, y,
                                       {QStringLiteral("Open the Relative's page"),
                                        QStringLiteral("Compare Group Relatives"),
                                        QStringLiteral("Export Displayed Data to .csv file")});
}

bool SurnameAnalysisContainer::RelativeListBox_ContextualMenuAction(const QString& item)
{
    const int row = AnalysisList::SelectedIndex(m_RelativeListBox);
    // Every command needs a selected row and a current profile. Past this check the result is
    // true, even for a text that matches no command.
    if (row < 0 || Globals::CurrentProfileId() < 1)
        return false;
    if (item == QLatin1String("Open the Relative's page")) {
        ShowRelativeRecord(QString());
    } else if (item == QLatin1String("Export Displayed Data to .csv file")) {
        const int surname = AnalysisList::SelectedIndex(m_SurnameList);
        // Without a chosen surname the list's own name is proposed.
        AnalysisPanels::Export(*m_RelativeListBox,
                               surname >= 0 ? m_surnames->Cell(surname, 0) : QStringLiteral("xxx"));
    } else if (item == QLatin1String("Compare Group Relatives")) {
        // Cell 6 is the visible Group column of the selected row, so the comparison opens for that
        // ancestor's group.
        AnalysisPanels::OpenComparison(m_relatives->Cell(row, 6), 2);
    }
    app().SetPointer(App::Pointer::Finger);
    return true;
}

void SurnameAnalysisContainer::btnClose_MouseUp(int, int)
{
    // With the collected names gone, a later change of display type returns at once until
    // LoadSurnames has run again.
    Surnames.clear();
    SurnameIds.clear();
    m_surnames->Clear();
    m_relatives->Clear();
    AnalysisPanels::CloseAnalysis(LastPage);
}
