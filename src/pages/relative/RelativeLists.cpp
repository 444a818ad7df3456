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
#include "pages/relatives_list/RelativeListModel.h"
#include "pages/segments/MatchListBox.h"
#include "platform/FitText.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/Search.h"
#include "ui/ItemListModel.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/ShownResult.h"
#include "ui/TabContainer.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int SortKeyRole = Qt::UserRole + 7;

// The rows a fill finds reach the relatives list, the merge candidates and, while this page
// is not shown, the Relative List page in one notification when the fill ends, however it
// ends: a list told of each of 20,000 rows keeps input waiting while the accessibility
// bridge is on.
auto holdLists(ItemListModel* relatives, CandidateModel* candidates)
{
    Main* main = dynamic_cast<Main*>(app().mainSeam());
    RelativeListContainer* list = main ? main->DetailedList() : nullptr;
    QPointer<RelativeListModel> detailed = list ? list->Model() : nullptr;
    relatives->Hold();
    candidates->Hold();
    if (detailed)
        detailed->Hold();
    return qScopeGuard([relatives, candidates, detailed] {
        relatives->Release();
        candidates->Release();
        if (detailed)
            detailed->Release();
    });
}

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

// A cell of a list filled by criterion: its tag and sort key are kept as members and the
// cell is not editable, so 20,000 rows do not cost four stored values each. A value set
// later through setData takes precedence, as on any item.
class ListedItem : public QStandardItem
{
public:
    ListedItem(const QString& text, qint64 id = -1, const QString& key = {})
        : QStandardItem(text), m_id(id), m_key(key)
    {
    }

    QVariant data(int role) const override
    {
        QVariant stored = QStandardItem::data(role);
        if (stored.isValid())
            return stored;
        switch (role) {
        case Qt::UserRole - 1: // the item's flags
            return static_cast<int>(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                                    Qt::ItemIsDropEnabled);
        case Globals::RowTagRole:
            return m_id >= 0 ? QVariant(m_id) : QVariant();
        case SortKeyRole:
            return m_key.isNull() ? QVariant() : QVariant(m_key);
        default:
            return stored;
        }
    }

    void multiData(QModelRoleDataSpan roles) const override
    {
        for (QModelRoleData& r : roles)
            r.setData(data(r.role()));
    }

    QStandardItem* clone() const override { return new ListedItem(text(), m_id, m_key); }

private:
    qint64 m_id;
    QString m_key;
};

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
    PageTab::MarkCurrent({std::begin(tabs), std::end(tabs)}, page);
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

std::function<void()> RelativeContainer::ShownNow()
{
    const qint64 shown = RelativeId;
    const int tab = m_aPagePanel->Value();
    // The list's criterion by its text, which another database's sources may list in
    // another row; a search while its rows are listed.
    const QString criterion = m_ShowRelativeList->ListIndex() > 0 ? listCriterion() : QString();
    const std::optional<SearchShown> search =
        m_searchShown && m_searchShown->generation == m_fillGeneration ? m_searchShown : std::nullopt;
    const ChosenRows listed(m_RelativeList);
    const qint64 notesPage = m_RelativeResearch->NotesId;
    // The tabs' lists; a list whose choice fills another comes before it.
    const std::function<void()> rows =
        rowsShownNow({m_SourceList, m_RelativeAncestorList, m_CommonSurnameList, m_ConnectionList,
                      m_mrca->MatchList(), m_ahnentafel->RelativeListBox()});
    const std::function<void()> overlap = m_mrca->OverlapShownNow();
    const std::function<void()> merge = m_merge->ShownNow();
    const QString hint = search ? HintShown() : QString();
    return [=, this] {
        if (!app().isConnected)
            return;
        // The list fills here only while the page is shown (else its rows go to the
        // Relatives list page); its row chosen again opens no relative, the one shown stays.
        if (pageShown() && (search || !criterion.isEmpty())) {
            if (search) {
                m_Search->setText(search->shown);
                const QScopedValueRollback searched(m_searchText, search->text);
                const QScopedValueRollback on(app().SearchOn, true);
                LoadSearchResults(search->kind);
                keepHint(hint);
            } else if (const int row = m_ShowRelativeList->findText(criterion); row > 0) {
                const QSignalBlocker quiet(m_ShowRelativeList);
                m_ShowRelativeList->SetListIndex(row);
                ShowRelativeList_Change();
            }
            const QScopedValueRollback again(m_choosingAgain, true);
            listed.chooseIn(m_RelativeList);
        }
        // A restored database is read afresh: the same relative where it has one.
        if (shown >= 0 && RelativeId != shown && Globals::ToRelative(shown))
            LoadRelativeRecord(shown, -1);
        // Its research-notes page by its id; the newest where the database opened has not
        // that page. Reading the notes puts the keyboard there; the user stays where they were.
        if (notesPage >= 0 && RelativeId == shown && m_RelativeResearch->NotesId != notesPage) {
            const QPointer<QWidget> focus = QApplication::focusWidget();
            m_RelativeResearch->LoadNotes(notesPage);
            if (focus && QApplication::focusWidget() != focus)
                focus->setFocus();
        }
        if (tab >= 0 && m_aPagePanel->Value() != tab)
            SetTabs(tab);
        rows();
        overlap();
        if (RelativeId == shown)
            merge();
    };
}

void RelativeContainer::keepHint(const QString& hint)
{
    if (!hint.isEmpty() && m_searchShown && m_searchShown->generation == m_fillGeneration)
        m_hint = {hint, m_fillGeneration};
}

QString RelativeContainer::HintShown() const
{
    return m_hint.generation == m_fillGeneration ? m_hint.text : QString();
}

void RelativeContainer::OnPageChange()
{
    if (RelativeId == -1 && app().Options)
        LoadRelativeRecord(app().Options->LastRelativeId, -1);
    else
        // Other pages' commands may have written the shown relative meanwhile.
        RefreshStoredFields();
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
    if (row < 0 || m_choosingAgain)
        return;
    SelectedRelative = row;
    HoverHelp::showIdle();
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
        keepHint(QStringLiteral("Press ESC to return to full list"));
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
    m_relatives->Clear();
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
    // The rows come after the page's kit fitted the popup to its scaled place.
    FitText::Fit(popup);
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
    // The query names the columns in this order.
    enum { cId, cName, cEmail, cSource, cStatus, cDate };
    const bool names = sameText(criterion, kIdenticalNames);
    const bool emails = sameText(criterion, kIdenticalEmails);
    const bool fresh = sameText(criterion, QStringLiteral("New Relatives")) ||
                       sameText(criterion, QStringLiteral("New Relatives with Surnames"));
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 newDays = app().Options ? app().Options->ShowNewDays : 0;
    QHash<QString, qint64> days;
    // The rows are read in one pass and listed together, after the last check that no newer
    // fill has started: a list of 20,000 relatives costs one model change, not one per row.
    QVector<ListedRelative> rows;
    const qint64 read = Globals::StreamRows(sql, params, [&](const StreamRow& r) {
        ListedRelative row{r.integer(cId), r.text(cName), r.text(cEmail), r.text(cSource)};
        if (fresh) {
            if (r.integer(cStatus) != 0)
                return;
            const QString date = r.text(cDate);
            auto age = days.constFind(date);
            if (age == days.cend())
                age = days.insert(date, Globals::DaysApart(date, now));
            if (*age > newDays)
                return;
        }
        rows.append(std::move(row));
    });
    if (read < 0)
        return true;
    if (names || emails) {
        // The identical lists compare each row with its two neighbours in the query's order.
        const auto key = [emails](const ListedRelative& r) -> const QString& { return emails ? r.email : r.name; };
        QVector<ListedRelative> kept;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString& k = key(rows.at(i));
            if ((emails && k.isEmpty()) ||
                !((i > 0 && sameText(k, key(rows.at(i - 1)))) || (i + 1 < rows.size() && sameText(k, key(rows.at(i + 1))))))
                continue;
            kept.append(rows.at(i));
        }
        rows = std::move(kept);
    }
    Yield::maybe();
    // A newer fill may have started in a yield: its list is not ours to add to.
    if (generation != m_fillGeneration)
        return false;
    addRelativeListRows(rows);
    return generation == m_fillGeneration;
}

void RelativeContainer::addRelativeListRows(const QVector<ListedRelative>& rows)
{
    if (rows.isEmpty())
        return;
    if (!pageShown()) {
        // Each relative as the Relatives list page builds it, listed even without DNA.
        QVector<qint64> ids;
        ids.reserve(rows.size());
        for (const ListedRelative& r : rows)
            ids << r.id;
        mainWindow().DetailedList()->AddRelativeListRows(ids, true);
        return;
    }
    const bool emails = sameText(listCriterion(), kIdenticalEmails);
    const bool offer = RelativeRecord && !RelativeRecord->eof() && RelativeId >= 0;
    const QString shownEmail = offer ? RelativeRecord->text(QStringLiteral("Contact_Email")) : QString();
    // Without the privacy filter a candidate shows the name the list shows, so both lists
    // share one sort; the filter draws each shown name anew, the candidates' too.
    const bool privacy = app().Options && app().Options->Privatize;
    const bool shared = !emails && !privacy;
    const qsizetype count = rows.size();
    QVector<QString> texts(count), keys(count);
    QVector<CandidateModel::Row> candidates;
    for (qsizetype i = 0; i < count; ++i) {
        const ListedRelative& r = rows.at(i);
        texts[i] = emails ? r.email : Globals::ToPrivitizedName(r.name);
        keys[i] = texts.at(i).toCaseFolded();
        if (!shared && offer && r.id != RelativeId && (!emails || Globals::ContainsCommonEmail(r.email, shownEmail)))
            candidates.append(CandidateModel::MakeRow(r.id, Globals::ToPrivitizedName(r.name), r.source));
    }
    // The list's own sort (stable, by the folded text), made before the rows go in: the
    // first four letters decide most comparisons without reading the texts.
    QVector<std::pair<quint64, int>> order(count);
    for (qsizetype i = 0; i < count; ++i) {
        quint64 prefix = 0;
        const QString& k = keys.at(i);
        for (int c = 0; c < 4; ++c)
            prefix = (prefix << 16) | (c < k.size() ? k.at(c).unicode() : 0);
        order[i] = {prefix, static_cast<int>(i)};
    }
    std::sort(order.begin(), order.end(), [&keys](const std::pair<quint64, int>& a, const std::pair<quint64, int>& b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (const int c = keys.at(a.second).compare(keys.at(b.second)); c != 0)
            return c < 0;
        return a.second < b.second;
    });
    const int first = m_relatives->rowCount();
    const auto put = [&] {
        for (qsizetype i = 0; i < count; ++i) {
            const int at = order.at(i).second;
            const ListedRelative& r = rows.at(at);
            m_relatives->setItem(first + static_cast<int>(i), 0, new ListedItem(texts.at(at), r.id, keys.at(at)));
            m_relatives->setItem(first + static_cast<int>(i), 1, new ListedItem(r.source));
            if (shared && offer && r.id != RelativeId)
                candidates.append({r.id, texts.at(at), r.source, keys.at(at)});
        }
    };
    if (first == 0) {
        // An empty list takes the whole fill in one reset, so the views (and the
        // accessibility bridge watching them) hear of it once.
        m_relatives->ResetWith([&] {
            m_relatives->insertRows(0, static_cast<int>(count));
            put();
        });
    } else {
        m_relatives->insertRows(first, static_cast<int>(count));
        {
            // The rows are announced once above; their items go in without a change signal each.
            const QSignalBlocker quiet(m_relatives);
            put();
        }
        Q_EMIT m_relatives->dataChanged(m_relatives->index(first, 0),
                                        m_relatives->index(first + static_cast<int>(count) - 1, 1));
    }
    // Shared candidates come in the list's order, which is their own sort.
    if (!shared)
        CandidateModel::SortRows(candidates, Qt::AscendingOrder);
    m_merge->AddMergeListRows(std::move(candidates));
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
    // Only the columns the list and its row tests read.
    const QString columns = QStringLiteral("Select Id, Relative_Name, Contact_Email, Data_Source, Status, Status_Date "
                                           "from Relatives ");
    const QString all = columns + QStringLiteral("where ");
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
            sql = all + QStringLiteral("Lower(Relative_Name) NOT LIKE '%private%' ORDER BY Lower(Relative_Name), Id");
            params.clear();
        } else if (sameText(criterion, kIdenticalEmails)) {
            sql = columns + QStringLiteral("Order By Lower(Contact_Email), Id");
            params.clear();
        } else if (RelativeStatus >= 0 && Globals::ToStatusName(RelativeStatus) != QLatin1String("None")) {
            sql = all + mine + QStringLiteral(" and Status = ?");
            params << RelativeStatus;
        }
    }
    if (!sql.isEmpty() && !fillFromQuery(sql, params, criterion, generation))
        return;
    // The rows and the candidates went in sorted: the list shows its sort column without
    // sorting again.
    m_RelativeList->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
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
    m_relatives->Append({name, source});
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
    keepHint(QStringLiteral("Press ESC to Exit Search List"));
    // The list changes away from the keyboard, which stays on the search: readers hear
    // how many rows are left there.
    const int rows = m_relatives->rowCount();
    AccessibleControls::TellShown(m_Search, rows == 1 ? QStringLiteral("1 relative listed")
                                                      : QStringLiteral("%1 relatives listed").arg(rows));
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
    m_searchShown = {kind, text, m_Search->text(), generation};
    SortRelativeList();
    m_merge->SortCandidates();
    ScrollRelatives();
    a.SetPointer(App::Pointer::Finger);
}

void RelativeContainer::fillFromIds(const QVector<qint64>& ids, quint64 generation)
{
    const auto shown = holdLists(m_relatives, m_merge->Candidates());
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
            if (generation != m_fillGeneration)
                return;
            AddSearchRow(rows.get());
            Yield::maybe();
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
