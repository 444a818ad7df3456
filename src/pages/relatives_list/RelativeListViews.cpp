// The Relatives list's other listings: the quick search, the in-common-with views and the
// relationship message; opening a relative; detaching one from the profile.
#include "pages/relatives_list/RelativeListContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "rules/TriangulationRules.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/Search.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/ShownResult.h"

#include <QSet>

#include <algorithm>

namespace {

// Fills the list from a search or from the relatives shared with the selected one, opens or
// removes a relative, and builds the relationship message. Both kinds of fill gather ids first and
// hand them to RefillWithIds, whose true result lets the caller record what the list now shows.
// Those records carry m_fillGeneration, so a later fill outdates them. Reads may yield to other
// events, so the search compares its generation again before it lists what it found.
void setStatus(const QString& text)
{
    if (MainWindowSeam* seam = app().mainSeam())
        seam->setStatus(text);
}

// Kept in one place so that the status line and the hint stored with the fill use the same words.
QString searchHint()
{
    return QStringLiteral("Press ESC to Exit Search List");
}

// Parent for the message boxes; null when there is no main window.
QWidget* mainWidget()
{
    MainWindowSeam* seam = app().mainSeam();
    return seam ? seam->widget() : nullptr;
}

} // namespace

// --- the quick search ---

void RelativeListContainer::SearchForIt()
{
    QString text = m_Search->text();
    // Breaks are removed, not replaced by a space: "Ann", a line feed and "Lee" become "AnnLee".
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    text.remove(QChar(0x2029));
    // The cleaned text must go back into the box, because LoadSearchResults reads the box again
    // and not this copy.
    m_Search->setText(text);
    // An empty search leaves the rows, the selectors and the status as they are.
    if (text.isEmpty())
        return;
    showSearch(m_btnSearchSelection->currentText());
    setStatus(searchHint());
    // The list changes away from the keyboard, which stays on the search: readers hear
    // how many rows are left there.
    const int rows = m_model->RowCount();
    AccessibleControls::TellShown(m_Search, rows == 1 ? QStringLiteral("1 relative listed")
                                                      : QStringLiteral("%1 relatives listed").arg(rows));
}

void RelativeListContainer::showSearch(const QString& kind)
{
    App& a = app();
    // The flag goes up before the three selectors are reset and comes down after the load, so code
    // run by those changes can tell that a search is under way.
    a.SearchOn = true;
    m_SourceList->SetListIndex(0);
    m_btnSelectSide->SetListIndex(0);
    m_btnStatusSelect->SetListIndex(0);
    // The new generation outdates a fill still running and any hint recorded earlier, before the
    // rows go.
    ++m_fillGeneration;
    m_model->Clear();
    // The rows listed are the search's until the next fill.
    if (LoadSearchResults(kind)) {
        // The generation is read after the load, so the record belongs to the fill that reached
        // the list even if loading moved the counter on.
        m_searchShown = {kind, m_Search->text(), m_fillGeneration};
        m_hint = {searchHint(), m_fillGeneration};
    }
    a.SearchOn = false;
}

// True only when the rows found were listed; false before the program is loaded, when a newer fill
// overtook the search, or when the refill reports failure.
bool RelativeListContainer::LoadSearchResults(const QString& searchKind)
{
    App& a = app();
    if (!a.AppLoaded)
        return false;
    ClearList();
    const QString text = m_Search->text();
    a.SetPointer(App::Pointer::Wait);
    // Taken after ClearList, so that a step of the counter made there does not count as a newer
    // fill.
    const quint64 generation = m_fillGeneration;
    const QVector<qint64> ids = Globals::SearchByKind(searchKind, text);
    // The search's reads yield: a newer fill started meanwhile keeps the list.
    if (isStale(generation))
        return false;
    const bool listed = RefillWithIds(ids, true);
    a.SetPointer(App::Pointer::Finger);
    return listed;
}

// The hint is never cleared when the list changes; it simply stops being answered once its
// generation is stale.
QString RelativeListContainer::HintShown() const
{
    return !m_hint.text.isEmpty() && !isStale(m_hint.generation) ? m_hint.text : QString();
}

// --- the in-common-with views ---

void RelativeListContainer::ShowRelativesICW(bool showAll, bool mutual)
{
    // Without mutual, the ids are those in common with the selected relative; with it they come
    // from triangulations, or, when MutuallyICW is set, from narrowing a set that is kept from
    // step to step.
    const int row = SelectedIndex();
    if (row < 0)
        return;
    const QString name = m_model->CellText(row, 0);
    const QString hint = QStringLiteral("Relatives in common with ") + name;
    setStatus(hint);
    const qint64 id = m_model->Tag(row);
    QVector<qint64> ids;
    DbError e;
    if (!mutual) {
        ids = Globals::ToICW(id, &e);
    } else if (!MutuallyICW) {
        ids = Globals::toTriangulations(id, -1, &e);
    } else {
        const QVector<qint64> icw = Globals::ToICW(id, &e);
        if (e.failed()) {
            // A failed lookup is no step: the list and the mutual set stay.
            Globals::myDatabaseException(QStringLiteral("ToICW"), e, false);
            return;
        }
        // The first step starts from the rows listed now, a later one from what the step before
        // left. With 5, 8 and 9 in the set and a lookup giving 9, 12 and 8, the ids become 9 and
        // 8, in the lookup's order.
        const QVector<qint64> start = MutuallyICWs.isEmpty() ? m_model->Tags() : MutuallyICWs;
        const QSet<qint64> inSet(start.cbegin(), start.cend());
        for (qint64 other : icw)
            if (inSet.contains(other))
                ids << other;
        // This return comes before the set and the list of steps are written, so both stay as the
        // previous step left them.
        if (ids.size() == 1) {
            Globals::ShowMsg(mainWidget(), name + QStringLiteral(" is not ICW with others listed"), QString());
            return;
        }
        MutuallyICWs = ids;
        MutualrIds.append(id);
    }
    // A failed mutual step has returned above, so a failure here with mutual set can only be that
    // of toTriangulations.
    if (e.failed()) {
        Globals::myDatabaseException(mutual ? QStringLiteral("toTriangulations") : QStringLiteral("ToICW"), e, false);
        return;
    }
    if (RefillWithIds(ids, showAll))
        m_hint = {hint, m_fillGeneration};
}

void RelativeListContainer::ShowRelativeRecord(const QString&)
{
    const int row = SelectedIndex();
    if (row < 0 || row >= m_model->RowCount())
        return;
    // Position and id are remembered before the main page is looked for, so they are kept even
    // when there is none.
    ScrollIndex = row;
    SelectedRelative = m_model->Tag(row);
    Main* main = mainPage();
    if (!main)
        return;
    // The record is loaded before the panel's value changes, so the page is already filled when
    // the panel turns to it.
    if (RelativeContainer* page = main->RelativePage())
        page->LoadRelativeRecord(SelectedRelative, -1);
    if (main->myPagePanel())
        main->myPagePanel()->SetValue(3);
}

// --- the relationship message ---

void RelativeListContainer::ShowRelativeRelationships(qint64 relativeId)
{
    App& a = app();
    auto nameOf = [](qint64 id) {
        return Globals::ToPrivitizedName(Globals::ToRelativeField(id, QStringLiteral("Relative_Name")));
    };
    QString message = nameOf(relativeId) + QStringLiteral("'s Top DNA Relationships\n");
    a.SetPointer(App::Pointer::Wait);

    // Partners share a triangulated segment (chromosome above 0) in either column.
    QVector<qint64> partners;
    auto rows = a.GetData(QStringLiteral("SELECT RelativeId1, RelativeId2, Chr FROM Triangulations WHERE RelativeId1 = ? "
                                         "UNION ALL SELECT RelativeId1, RelativeId2, Chr FROM Triangulations WHERE "
                                         "RelativeId2 = ?"),
                          {relativeId, relativeId});
    for (; rows && !rows->eof(); rows->next()) {
        if (rows->integer(QStringLiteral("Chr")) <= 0)
            continue;
        const qint64 one = rows->integer(QStringLiteral("RelativeId1"));
        // The partner is whichever column is not the relative: for relative 7, the row (7, 12)
        // gives 12 and the row (3, 7) gives 3.
        partners << (one == relativeId ? rows->integer(QStringLiteral("RelativeId2")) : one);
        Yield::maybe();
    }
    if (partners.isEmpty()) {
        Globals::ShowMsg(mainWidget(), QStringLiteral("No triangulation data found"), QString());
        return;
    }
    partners = Globals::ToSortedIntegerList(partners);

    struct Entry
    {
        QString label;
        qint64 id;
    };
    QVector<Entry> shown;
    for (qint64 partner : partners) {
        QString label = Globals::TriangulationRelationship(relativeId, partner);
        Yield::maybe();
        // Partners without a label, or with one starting with D or 4, are left out of the message.
        if (label.isEmpty() || Globals::StartsWith(label, QStringLiteral("D")) ||
            Globals::StartsWith(label, QStringLiteral("4")))
            continue;
        // A space sorts before letters and digits, so labels starting with C come first; trimmed()
        // takes the space off again when the line is written.
        if (Globals::StartsWith(label, QStringLiteral("C")))
            label.prepend(QLatin1Char(' '));
        shown.append({label, partner});
    }
    // Stable, so partners with equal labels keep the order ToSortedIntegerList gave them.
    std::stable_sort(shown.begin(), shown.end(), [](const Entry& x, const Entry& y) { return x.label < y.label; });
    // The cut comes after the sort: of 50 labelled partners the first 32 in label order are shown.
    const int lines = std::min<int>(32, static_cast<int>(shown.size()));
    for (int i = 0; i < lines; ++i) {
        const Entry& e = shown.at(i);
        message += QStringLiteral("\n(") + e.label.trimmed() + QStringLiteral(") \t") + nameOf(e.id) +
                   QStringLiteral(" \t") + Globals::ToRelativeField(e.id, QStringLiteral("FamilyGroup"));
    }
    Globals::ShowMsg(mainWidget(), message, QString());
}

// --- rows of one relative ---

void RelativeListContainer::RemoveRelative(qint64 relativeId)
{
    // Takes the first row with this tag out of the list; no record is deleted here.
    m_model->RemoveRow(m_model->FindRow(relativeId));
}

void RelativeListContainer::RemoveRTP(qint64 relativeId)
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    // Both deletes share one transaction, and the error handed back tells it whether they
    // succeeded, so matches do not go without their link.
    const bool ok = Globals::InOneTransaction(QStringLiteral("RemoveRTP"), [&](Database& db) {
        DbError e = db.exec(QStringLiteral("DELETE FROM Matches WHERE ProfileId = ? AND RelativeId = ?"),
                            {profile, relativeId});
        // The link is deleted only once the matches are gone. If the pair has links with Ids 4 and
        // 9, the subquery picks 4 and 9 stays.
        if (!e.failed())
            e = db.exec(QStringLiteral("DELETE FROM RelativeToProfile WHERE Id = (SELECT Id FROM RelativeToProfile "
                                       "WHERE RelativeId = ? AND ProfileId = ? ORDER BY Id LIMIT 1)"),
                        {relativeId, profile});
        return e;
    });
    // After a failure ProfileRelatives keeps its contents, since the links it was filled beside
    // are unchanged.
    if (ok)
        ProfileRelatives.clear();
}
