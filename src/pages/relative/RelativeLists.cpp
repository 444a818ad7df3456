// The Relative page's frame: its tabs, the history of the relatives viewed, and the
// narrow list of relatives with its criteria and quick search.

#include "pages/relative/RelativeContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/NotesContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/Search.h"
#include "shared/TextFunctions.h"
#include "shared/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/TabContainer.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int SortKeyRole = Qt::UserRole + 7;

void setStatus(const QString& text)
{
    if (QLabel* status = mainWindow().Status())
        status->setText(text);
}

bool pageShown()
{
    const PagePanel* panel = mainWindow().myPagePanel();
    return !panel || panel->Value() == Main::RelativeIndex;
}

const QString kIdenticalNames = QStringLiteral("Relatives with Identical Names");
const QString kIdenticalEmails = QStringLiteral("Relatives with Identical Emails");

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// --- tabs and history ---

void RelativeContainer::SetTabs(qint64 page)
{
    App& a = app();
    TabContainer* tabs[] = {m_btnAbout, m_btnCompare, m_btnDNACompare, m_btnMergePage, m_btnAhnentafel};
    const auto colour = [](TabContainer* tab, const QColor& c) {
        QPalette pal = tab->lblCaption()->palette();
        pal.setColor(QPalette::WindowText, c);
        tab->lblCaption()->setPalette(pal);
    };
    for (TabContainer* tab : tabs)
        colour(tab, a.NotSelectedColor);
    if (page >= 0 && page <= 4) {
        colour(tabs[page], a.SelectedColor);
        m_aPagePanel->SetValue(static_cast<int>(page));
    }
    m_Search->setFocus();
}

void RelativeContainer::btnAbout_MouseUp()
{
    SetTabs(0);
    m_RelativeResearch->SetNotesFocus();
}

void RelativeContainer::btnCompare_MouseUp()
{
    SetTabs(1);
}

void RelativeContainer::btnDNACompare_MouseUp()
{
    SetTabs(2);
}

void RelativeContainer::btnMergePage_MouseUp()
{
    SetTabs(3);
}

void RelativeContainer::btnAhnentafel_MouseUp()
{
    SetTabs(4);
    m_ahnentafel->LoadListBox();
    if (isLocked)
        setStatus(QStringLiteral("Ahnentafel is locked to prevent changes of data by Imports."));
}

void RelativeContainer::UpDown(bool goBack)
{
    // The relative on show stands last; with none on show (it was deleted) every entry is
    // one to go to.
    const auto reachable = [this] {
        const bool shownLast = !LastRelative.isEmpty() && LastRelative.last() == RelativeId;
        return LastRelative.size() >= (shownLast ? 2 : 1);
    };
    if (!reachable())
        return;
    CheckForChange(false);
    App& a = app();
    qint64 target = -1;
    while (reachable()) {
        const bool shownLast = LastRelative.last() == RelativeId;
        const qint64 candidate =
            !goBack ? LastRelative.first() : shownLast ? LastRelative.at(LastRelative.size() - 2) : LastRelative.last();
        // Relatives removed elsewhere (the Relatives list, a clean-up, a source removal)
        // leave the history here instead of being shown.
        const QueryResult found = a.Query(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {candidate});
        if (found.failed())
            return;
        if (!found.hasRows()) {
            dropFromHistory(candidate);
            continue;
        }
        target = candidate;
        if (goBack && shownLast)
            LastRelative.prepend(LastRelative.takeLast());
        break;
    }
    if (target < 0)
        return;
    a.SetPointer(App::Pointer::Wait);
    m_Search->clear();
    RelativeStatus = -1;
    LoadRelativeRecord(target, -1);
    a.SetPointer(App::Pointer::Finger);
}

void RelativeContainer::btnGoBack_MouseUp()
{
    UpDown(true);
}

void RelativeContainer::btnGoForward_MouseUp()
{
    UpDown(false);
}

void RelativeContainer::OnPageChange()
{
    if (RelativeId == -1 && app().Options)
        LoadRelativeRecord(app().Options->LastRelativeId, -1);
}

void RelativeContainer::UpdateRelativeList(const RowSet* record)
{
    if (RelativeId < 0 || !record)
        return;
    if (RelativeListContainer* list = mainWindow().DetailedList())
        list->RefreshRelativeRow(RelativeId, record);
}

// --- the list's rows ---

int RelativeContainer::selectedListRow() const
{
    const QModelIndexList rows = m_RelativeList->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& i : rows)
        if (first < 0 || i.row() < first)
            first = i.row();
    return first < m_relatives->rowCount() ? first : -1;
}

void RelativeContainer::RelativeList_Change()
{
    const int row = selectedListRow();
    if (row < 0)
        return;
    SelectedRelative = row;
    setStatus(HoverHelp::idleText());
    m_aPagePanel->setEnabled(true);
    m_btnSave->setEnabled(true);
    m_mrca->ClearMatchList();
    LoadRelativeRecord(m_relatives->index(row, 0).data(Globals::RowTagRole).toLongLong(), -1);
    SelectedRelative = -1;
}

void RelativeContainer::ScrollRelatives()
{
    if (SelectedRelative < 0 || SelectedRelative >= m_relatives->rowCount())
        return;
    m_RelativeList->selectRow(static_cast<int>(SelectedRelative));
}

QColor RelativeContainer::RelativeListRowColor(int row) const
{
    if (row < 0 || row >= m_relatives->rowCount())
        return {};
    const bool selected = m_RelativeList->selectionModel()->isRowSelected(row, {});
    if (selected)
        return Globals::RowBackground(row, true);
    if (row > 0 && sameText(m_relatives->index(row, 0).data().toString(), m_relatives->index(row - 1, 0).data().toString()))
        return app().ColorYellow;
    return Globals::RowBackground(row, false);
}

bool RelativeContainer::RelativeList_ConstructContextualMenu(int rowUnderPointer, QStringList* items) const
{
    items->clear();
    if (selectedListRow() < 0)
        return false;
    if (rowUnderPointer < 0 || rowUnderPointer >= m_relatives->rowCount())
        return true;
    *items = {QStringLiteral("Remove Selected from List"), QStringLiteral("Search for Relative Name"),
              QStringLiteral("Copy Relative Names to Clipboard")};
    return true;
}

bool RelativeContainer::RelativeList_ContextualMenuAction(const QString& item)
{
    if (item == QLatin1String("Remove Selected from List")) {
        QVector<int> rows;
        for (const QModelIndex& i : m_RelativeList->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int row : rows) {
            m_relatives->removeRow(row);
            Yield::maybe();
        }
    } else if (item == QLatin1String("Search for Relative Name")) {
        const int row = selectedListRow();
        if (row < 0)
            return true;
        // The search runs on the stored name; the field shows the name as listed.
        const qint64 id = m_relatives->index(row, 0).data(Globals::RowTagRole).toLongLong();
        const QString shown = m_relatives->index(row, 0).data().toString();
        QString stored = Globals::ToRelativeField(id, QStringLiteral("Relative_Name"));
        if (stored.isEmpty())
            stored = shown;
        m_Search->setText(shown);
        setStatus(QStringLiteral("Press ESC to return to full list"));
        App& a = app();
        a.SearchOn = true;
        m_searchText = stored;
        LoadRelatives();
        m_searchText.clear();
        a.SearchOn = false;
    } else if (item == QLatin1String("Copy Relative Names to Clipboard")) {
        QString text;
        for (int row = 0; row < m_relatives->rowCount(); ++row) {
            text += m_relatives->index(row, 0).data().toString() + App::CRLF();
            Yield::maybe();
        }
        Globals::ToClipboard(text);
    }
    return true;
}

void RelativeContainer::clearRelativeList()
{
    m_relatives->removeRows(0, m_relatives->rowCount());
}

void RelativeContainer::SortRelativeList()
{
    m_relatives->sort(0, Qt::AscendingOrder);
    m_RelativeList->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
}

// --- the criteria ---

QString RelativeContainer::listCriterion() const
{
    return m_ShowRelativeList->ListIndex() >= 0 ? m_ShowRelativeList->currentText() : QString();
}

void RelativeContainer::LoadRelativeListOptions()
{
    CustomPopupMenu* popup = m_ShowRelativeList;
    const QSignalBlocker quiet(popup);
    popup->RemoveAllRows();
    const auto separator = [popup] {
        popup->insertSeparator(popup->count());
        popup->setItemText(popup->count() - 1, QStringLiteral("-"));
    };
    popup->AddRow(QStringLiteral("Hide Relative List"));
    popup->AddRow(QStringLiteral("Show All Relatives"));
    separator();
    for (qint64 code = 0;; ++code) {
        const QString name = Globals::ToStatusName(code);
        if (name == QLatin1String("None"))
            break;
        popup->AddRow(name);
    }
    separator();
    const QVector<Sources>& sources = app().SourceList;
    for (qsizetype i = 1; i < sources.size(); ++i)
        popup->AddRow(sources.at(i).Name);
    popup->AddRow(QStringLiteral("Merged List"));
    separator();
    popup->AddRow(QStringLiteral("New Relatives"));
    popup->AddRow(QStringLiteral("New Relatives with Surnames"));
    separator();
    popup->AddRow(kIdenticalNames);
    popup->AddRow(kIdenticalEmails);
    popup->setCurrentIndex(0);
}

void RelativeContainer::ShowRelativeList_Change()
{
    if (app().SearchOn)
        return;
    m_Search->clear();
    m_btnSearchSelection->SetListIndex(0);
    const int row = m_ShowRelativeList->ListIndex();
    RelativeStatus = row - 3;
    if (listCriterion() == QLatin1String("-"))
        return;
    if (row == 0) {
        ++m_fillGeneration;
        clearRelativeList();
        return;
    }
    LoadRelatives();
}

void RelativeContainer::LoadRelatives()
{
    App& a = app();
    if (!a.AppLoaded)
        return;
    if (m_Search->text().isEmpty() && m_searchText.isEmpty() && m_ShowRelativeList->ListIndex() == 0)
        return;
    if (a.SearchOn)
        LoadSearchResults(m_btnSearchSelection->ListIndex() >= 0 ? m_btnSearchSelection->currentText() : QString());
    else
        LoadRelativesList();
}

bool RelativeContainer::isNewRelative(const RowSet& row) const
{
    if (row.integer(QStringLiteral("Status")) != 0)
        return false;
    const qint64 days = Globals::DaysApart(row.text(QStringLiteral("Status_Date")), QDateTime::currentDateTime());
    return days <= (app().Options ? app().Options->ShowNewDays : 0);
}

bool RelativeContainer::fillFromQuery(const QString& sql, const QVariantList& params, const QString& criterion,
                                      quint64 generation)
{
    const auto rows = app().GetData(sql, params);
    if (!rows)
        return true;
    const bool names = sameText(criterion, kIdenticalNames);
    const bool emails = sameText(criterion, kIdenticalEmails);
    const bool fresh = sameText(criterion, QStringLiteral("New Relatives")) ||
                       sameText(criterion, QStringLiteral("New Relatives with Surnames"));
    // The identical lists compare each row with its two neighbours in the query's order.
    QStringList keys;
    if (names || emails) {
        const QString column = names ? QStringLiteral("Relative_Name") : QStringLiteral("Contact_Email");
        keys.reserve(rows->rowCount());
        for (rows->first(); !rows->eof(); rows->next())
            keys << rows->text(column);
        rows->first();
    }
    for (int i = 0; !rows->eof(); rows->next(), ++i) {
        bool accepted = true;
        if (fresh) {
            accepted = isNewRelative(*rows);
        } else if (names || emails) {
            const QString& key = keys.at(i);
            accepted = !(emails && key.isEmpty()) &&
                       ((i > 0 && sameText(key, keys.at(i - 1))) || (i + 1 < keys.size() && sameText(key, keys.at(i + 1))));
        }
        if (accepted)
            AddSearchRow(rows.get());
        Yield::maybe();
        if (generation != m_fillGeneration)
            return false;
    }
    return true;
}

void RelativeContainer::LoadRelativesList()
{
    App& a = app();
    const qint64 profile = Globals::CurrentProfileId();
    if (!a.AppLoaded || profile < 1)
        return;
    const quint64 generation = ++m_fillGeneration;
    clearRelativeList();
    m_merge->ResetMergeForm();
    a.SetPointer(App::Pointer::Wait);

    const QString criterion = listCriterion();
    // Every list but the two identical ones holds the current profile's relatives only:
    // one query with the profile's membership as its condition.
    const QString mine = QStringLiteral("Id IN (Select RelativeId from RelativeToProfile where ProfileId = ?)");
    const QString all = QStringLiteral("Select * from Relatives where ");
    QString sql;
    QVariantList params{profile};
    const int row = m_ShowRelativeList->ListIndex();
    if (row == 1) {
        sql = all + mine;
    } else if (row > 1) {
        const QVector<Sources>& sources = a.SourceList;
        for (qsizetype i = 1; i < sources.size(); ++i) {
            if (sameText(criterion, sources.at(i).Name)) {
                sql = all + mine + QStringLiteral(" and Data_Source = ?");
                params << sources.at(i).SourceCode;
                break;
            }
        }
        if (!sql.isEmpty()) {
            // a source's relatives
        } else if (sameText(criterion, QStringLiteral("Merged List"))) {
            sql = all + mine + QStringLiteral(" and Data_Source = 0");
        } else if (sameText(criterion, QStringLiteral("New Relatives"))) {
            sql = all + mine + QStringLiteral(" and Status = 0");
        } else if (sameText(criterion, QStringLiteral("New Relatives with Surnames"))) {
            sql = all + mine + QStringLiteral(" and Status = 0 and length(Surname_List) > 0");
        } else if (sameText(criterion, kIdenticalNames)) {
            // Case variants of a name sort as neighbours.
            sql = QStringLiteral("Select * from Relatives where Lower(Relative_Name) NOT LIKE '%private%' "
                                 "ORDER BY Lower(Relative_Name), Id");
            params.clear();
        } else if (sameText(criterion, kIdenticalEmails)) {
            sql = QStringLiteral("Select * from Relatives Order By Lower(Contact_Email), Id");
            params.clear();
        } else if (RelativeStatus >= 0 && Globals::ToStatusName(RelativeStatus) != QLatin1String("None")) {
            sql = all + mine + QStringLiteral(" and Status = ?");
            params << RelativeStatus;
        }
    }
    if (!sql.isEmpty() && !fillFromQuery(sql, params, criterion, generation))
        return;
    SortRelativeList();
    m_merge->SortCandidates();
    ScrollRelatives();
    a.SetPointer(App::Pointer::Finger);
}

void RelativeContainer::AddRelativeListRow(const RowSet* row)
{
    if (!row || row->eof())
        return;
    if (!pageShown()) {
        mainWindow().DetailedList()->AddRelativeListRow(row, true);
        return;
    }
    const bool emails = sameText(listCriterion(), kIdenticalEmails);
    const qint64 id = row->integer(QStringLiteral("Id"));
    auto* name = new QStandardItem(emails ? row->text(QStringLiteral("Contact_Email"))
                                          : Globals::ToPrivitizedName(row->text(QStringLiteral("Relative_Name"))));
    name->setData(id, Globals::RowTagRole);
    name->setData(name->text().toCaseFolded(), SortKeyRole);
    name->setEditable(false);
    auto* source = new QStandardItem(row->text(QStringLiteral("Data_Source")));
    source->setEditable(false);
    m_relatives->appendRow({name, source});
    if (!RelativeRecord || RelativeRecord->eof() || RelativeId < 0)
        return;
    if (emails && !Globals::ContainsCommonEmail(row->text(QStringLiteral("Contact_Email")),
                                                RelativeRecord->text(QStringLiteral("Contact_Email"))))
        return;
    m_merge->AddMergeListRow(*row, RelativeId);
}

// --- the quick search ---

void RelativeContainer::Search_KeyUp(const QString& key)
{
    if (key == App::Quotes() && m_Search->text().contains(QLatin1Char('"')))
        m_Search->setText(Globals::NoDoubleQuote(m_Search->text()));
    if (key == App::CR())
        SearchForIt();
}

void RelativeContainer::btnSearch_Action()
{
    SearchForIt();
}

void RelativeContainer::btnSearchSelection_Open()
{
    const QSignalBlocker quiet(m_btnSearchSelection);
    m_btnSearchSelection->RemoveAllRows();
    for (const QString& kind : Globals::RelativeSearchField())
        m_btnSearchSelection->AddRow(kind);
    m_btnSearchSelection->setCurrentIndex(-1);
}

void RelativeContainer::SearchForIt()
{
    QString text = m_Search->text();
    text.remove(App::LF());
    text.remove(App::CR());
    if (text != m_Search->text())
        m_Search->setText(text);
    if (text.isEmpty())
        return;
    App& a = app();
    a.SearchOn = true;
    SelectedRelative = -1;
    RelativeStatus = -1;
    LoadRelatives();
    setStatus(QStringLiteral("Press ESC to Exit Search List"));
    a.SearchOn = false;
}

void RelativeContainer::LoadSearchResults(const QString& kind)
{
    App& a = app();
    if (!a.AppLoaded)
        return;
    const quint64 generation = ++m_fillGeneration;
    clearRelativeList();
    const QString text = m_searchText.isEmpty() ? m_Search->text() : m_searchText;
    if (text.isEmpty() && m_ShowRelativeList->ListIndex() == 0)
        return;
    a.SetPointer(App::Pointer::Wait);
    fillFromIds(Globals::SearchByKind(kind, text), generation);
    if (generation != m_fillGeneration)
        return;
    SortRelativeList();
    m_merge->SortCandidates();
    ScrollRelatives();
    a.SetPointer(App::Pointer::Finger);
}

void RelativeContainer::fillFromIds(const QVector<qint64>& ids, quint64 generation)
{
    // The found relatives' rows in blocks rather than one query per relative.
    constexpr int block = 500;
    for (qsizetype start = 0; start < ids.size(); start += block) {
        const QVector<qint64> part = ids.mid(start, block);
        QStringList marks;
        QVariantList params;
        for (qint64 id : part) {
            marks << QStringLiteral("?");
            params << id;
        }
        const auto rows = app().GetData(QStringLiteral("Select * from Relatives where Id IN (") +
                                            marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                        params);
        // The order does not matter: every caller sorts the list afterwards.
        for (; rows && !rows->eof(); rows->next()) {
            AddSearchRow(rows.get());
            Yield::maybe();
            if (generation != m_fillGeneration)
                return;
        }
    }
}

void RelativeContainer::AddSearchRow(const RowSet* row)
{
    if (pageShown())
        AddRelativeListRow(row);
    else if (row && !row->eof())
        mainWindow().DetailedList()->AddRelativeListRow(row, true);
}

void RelativeContainer::ResetSearchSelection()
{
    m_btnSearchSelection->SetListIndex(0);
    if (RelativeListContainer* list = mainWindow().DetailedList())
        list->btnSearchSelection()->SetListIndex(0);
}

void RelativeContainer::SearchSelection(const QString& key, const QString& text)
{
    if (!app().AppLoaded)
        return;
    const quint64 generation = ++m_fillGeneration;
    clearRelativeList();
    m_merge->ResetMergeForm();
    fillFromIds(Globals::SearchResults(key, text, false, {}), generation);
    if (generation == m_fillGeneration)
        SortRelativeList();
}
