// The segment list's menu, its commands and double click, and the bulk marking of a
// relative's segments from the MRCA box.
#include "pages/relative/MRCAContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/analysis/AnalysisPanels.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "rules/Ancestors.h"
#include "rules/Groups.h"
#include "rules/Relationship.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <optional>

namespace {

// Offers the commands of the segment list and carries them out. The text of a menu item is also
// its command, which RunMatchListCommand compares and passes to a method. Marking takes group,
// side, ancestors and hidden flag from the widgets of the MRCA box, not from the list, and writes
// them to rows of Matches chosen by relative, by profile or by id. Commands that change rows
// reload the list or the relative's record afterwards, so ids needed later are read before the
// work starts.
const QString kMarkGroupNames = QStringLiteral("Mark Group Names");
const QString kMarkProfile = QStringLiteral("Mark Side, MRCA and Group for Profile");
const QString kMarkAll = QStringLiteral("Mark Side, MRCA and Group for All Profiles");
const QString kMarkSelected = QStringLiteral("Mark Side, MRCA and Group for Selected");
const QString kDeleteSegment = QStringLiteral("Delete Segment");
const QString kDeleteSelected = QStringLiteral("Delete Selected Segments");
const QString kSurnamesToNote = QStringLiteral("Copy Surnames ICW Group to MRCA Note");
const QString kGroupSurnames = QStringLiteral("Copy Group Surnames to Clipboard");
const QString kCopyMatches = QStringLiteral("Copy Matches to Clipboard");
const QString kExport = QStringLiteral("Export Displayed Data to .csv file");
const QString kSummarize = QStringLiteral("Summarize Shared cMs by Profile");

// The MRCA entry with its generation replaced by the group's generation in the profile's
// pedigree; unchanged when the pedigree lacks the group, "" for an entry without "(".
QString rewriteGeneration(const QString& entry, qint64 generation)
{
    // With generation 7, "Smith, John (5)" becomes "Smith, John (7)". Everything after the first
    // "(" is replaced, and -1 stands for a group that the pedigree does not have.
    if (entry.isEmpty() || generation == -1)
        return entry;
    const int p = entry.indexOf(QLatin1Char('('));
    // An entry that begins with "(" has no name before it and gives an empty text as well.
    if (p <= 0)
        return {};
    return entry.left(p + 1) + QString::number(generation) + QLatin1Char(')');
}

} // namespace

// --- the menu ---

bool MRCAContainer::MatchList_ConstructContextualMenu(QMenu* base, int x, int y)
{
    // The commands work on the selected row, so no menu is built without one, nor when the pointer
    // is not over a row.
    if (m_MatchList->ListIndex() < 0 || m_MatchList->RowFromXY(QPoint(x, y)) < 0)
        return false;
    // The submenus get base as their parent because QMenu::addMenu does not take ownership of a
    // menu; they are deleted together with it.
    auto* mark = new QMenu(QStringLiteral("Mark Side/Group"), base);
    const QString line = QStringLiteral("-");
    AnalysisPanels::AddItems(mark, {kMarkGroupNames, line, kMarkProfile, kMarkAll, line, kMarkSelected});
    // The segment's hidden flag is set in the MRCA box; this menu only deletes.
    auto* remove = new QMenu(QStringLiteral("Hide/Delete"), base);
    AnalysisPanels::AddItems(remove, {kDeleteSegment, kDeleteSelected});
    auto* exportMenu = new QMenu(QStringLiteral("Export"), base);
    AnalysisPanels::AddItems(exportMenu, {kSurnamesToNote, kGroupSurnames, kCopyMatches, line, kExport});
    base->addMenu(mark);
    base->addMenu(remove);
    base->addMenu(exportMenu);
    AnalysisPanels::AddItems(base, {line, kSummarize});
    return true;
}

bool MRCAContainer::MatchList_ContextualMenuAction(QAction* item)
{
    return item && RunMatchListCommand(item->data().toString());
}

bool MRCAContainer::RunMatchListCommand(const QString& text)
{
    const auto is = [&](const QString& command) { return text.compare(command, Qt::CaseInsensitive) == 0; };
    // Both ids are read before the command runs, so that the reload afterwards names the segment
    // and relative for which the command was called.
    const qint64 selected = SelectedSegmentId();
    const qint64 relative = RelativeIdShown();
    if (is(kMarkGroupNames)) {
        MarkGroupNames();
        LoadMatches(relative, selected);
    } else if (is(kMarkProfile) || is(kMarkAll)) {
        // The -1 selects rows by relative instead of by id and makes MarkSideGroup ask the user
        // first. The list is reloaded whatever the answer was.
        MarkSideGroup(is(kMarkAll), -1);
        ShowRelatives(SelectBy);
        LoadMatches(relative, selected);
    } else if (is(kMarkSelected)) {
        MarkSelected();
    } else if (is(kDeleteSegment)) {
        DeleteSegment();
    } else if (is(kDeleteSelected)) {
        DeleteSelectedSegments();
    } else if (is(kSurnamesToNote)) {
        CopySurnamesToNote();
    } else if (is(kGroupSurnames)) {
        CopyGroupSurnames();
    } else if (is(kCopyMatches)) {
        CopyMatchesToClipboard();
    } else if (is(kExport)) {
        Globals::ExportCSV(*m_MatchList, QStringLiteral("xxx"));
    } else if (is(kSummarize)) {
        SummarizeShared();
    } else {
        // Tells the caller that the text is none of the commands of this list.
        return false;
    }
    return true;
}

// --- the commands ---

void MRCAContainer::MarkSelected()
{
    // This one question covers the whole selection, since MarkSideGroup asks nothing when it is
    // given an id.
    if (!Globals::YesNo(this, QStringLiteral("Mark Selected DNA Segments"),
                        QStringLiteral("Set Selected DNA segments to the MRCAs and Side displayed in the right panel?"),
                        QString()))
        return;
    const qint64 selected = SelectedSegmentId();
    // The ids are collected before the first write, so the loop below does not depend on the rows
    // or the selection of the list.
    QVector<qint64> targets;
    for (int r = 0; r < m_MatchList->RowCount(); ++r)
        if (m_MatchList->Selected(r))
            targets << m_MatchList->RowTag(r).toLongLong();
    // Each call writes in its own transaction: when one segment fails, those marked before it stay
    // marked.
    for (qint64 id : std::as_const(targets))
        MarkSideGroup(false, id);
    ShowRelatives(SelectBy);
    LoadMatches(RelativeIdShown(), selected);
}

void MRCAContainer::DeleteSegment()
{
    const qint64 id = SelectedSegmentId();
    if (id < 0)
        return;
    // Turns the heading of the box into the end of the question: "Matches A on Chr 5 from ..."
    // becomes "with A on Chr 5 from ...". The 7 is the length of "Matches".
    QString description = m_DNAComparison->text();
    const int at = description.indexOf(QStringLiteral("Matches"));
    if (at >= 0)
        description.replace(at, 7, QStringLiteral("with"));
    if (!Globals::YesNo(this, QStringLiteral("Confirm Delete"),
                        QStringLiteral("Delete ") + RelativeNameShown() + QStringLiteral("'s segment ") + description +
                            QLatin1Char('?'),
                        QString()))
        return;
    // After a failed delete the list is left as it is, with the segment still selected.
    if (!app().dbExecute(QStringLiteral("Delete from Matches where Id=?"), {id}))
        return;
    // The deleted segment cannot be selected again, so no id is passed.
    LoadMatches(RelativeIdShown(), -1);
}

void MRCAContainer::DeleteSelectedSegments()
{
    if (Globals::YesNo(this, QStringLiteral("Confirm Delete"), QStringLiteral("Delete selected segments?"), QString())) {
        QVector<qint64> targets;
        for (int r = 0; r < m_MatchList->RowCount(); ++r)
            if (m_MatchList->Selected(r))
                targets << m_MatchList->RowTag(r).toLongLong();
        // All of them or, after a failure, none.
        Globals::InOneTransaction(QStringLiteral("Delete Selected Segments"), [&](Database& db) {
            for (qint64 id : std::as_const(targets)) {
                const DbError e = db.exec(QStringLiteral("Delete from Matches where Id=?"), {id});
                // The first error ends the loop and is handed to the transaction, which then keeps
                // none of the deletes.
                if (e.failed())
                    return e;
            }
            return DbError{};
        });
    }
    LoadMatches(RelativeIdShown(), -1);
}

void MRCAContainer::CopySurnamesToNote()
{
    const int row = m_MatchList->ListIndex();
    if (row < 0)
        return;
    // Noted before the search, so it can be compared with the relative shown once the search is
    // done.
    const qint64 relative = RelativeIdShown();
    const QString text =
        Globals::GetGroupSurnames(m_MatchList->Cell(row, ColGroup), relative).join(QStringLiteral(", "));
    if (text.isEmpty()) {
        Globals::ShowMsg(this, QStringLiteral("None found"), QString());
        return;
    }
    Globals::ShowMsg(this, text, QString());
    // The clipboard gets the names in any case; the checks below decide about the note alone.
    Globals::ToClipboard(text);
    if (!MainReach::mainExists() || !mainWindow().RelativePage())
        return;
    // The search yields: the names go into the note of the relative they were found for,
    // not into one opened meanwhile.
    if (RelativeIdShown() != relative)
        return;
    QPlainTextEdit* note = mainWindow().RelativePage()->Note();
    const QString old = note->toPlainText();
    // Existing text is kept and the names follow it: "Old text" and "Jones, Smith" give "Old text
    // / Jones, Smith". An empty note gets the names without the slash.
    note->setPlainText(old.isEmpty() ? text : old + QStringLiteral(" / ") + text);
}

void MRCAContainer::CopyGroupSurnames()
{
    const int row = m_MatchList->ListIndex();
    if (row < 0)
        return;
    const QueryResult found = app().Query(QStringLiteral("Select SurnameList from GroupNames where GroupName = ?"),
                                          {m_MatchList->Cell(row, ColGroup)});
    if (!found.hasRows()) {
        // A failed query also has no rows; the message is for a group that has no register row and
        // would be wrong after a failure.
        if (!found.failed())
            Globals::ShowMsg(this, QStringLiteral("None yet defined"), QString());
        return;
    }
    // Puts spaces around the commas of the stored list: "Jones,Smith" becomes "Jones , Smith".
    Globals::ToClipboard(found.rows->text(QStringLiteral("SurnameList")).replace(QLatin1Char(','), QStringLiteral(" , ")));
}

void MRCAContainer::CopyMatchesToClipboard()
{
    QString text = RelativeNameShown() + QStringLiteral("\n\n") +
                   QStringLiteral("Profile  Chr  Start-End  cMs  Side  Group\n");
    // Takes all rows of the list, selected or not, as their cells show them. Two spaces part the
    // columns, as in "A  5  100-200  12 cMs  M  Smith".
    for (int r = 0; r < m_MatchList->RowCount(); ++r) {
        const auto cell = [&](int c) { return m_MatchList->Cell(r, c); };
        text += cell(ColProfile) + QStringLiteral("  ") + cell(ColChr) + QStringLiteral("  ") + cell(ColStart) +
                QLatin1Char('-') + cell(ColEnd) + QStringLiteral("  ") + cell(ColCMs) + QStringLiteral(" cMs  ") +
                cell(ColSide) + QStringLiteral("  ") + cell(ColGroup) + QLatin1Char('\n');
    }
    Globals::ToClipboard(text);
}

void MRCAContainer::SummarizeShared()
{
    const bool includeX = Globals::YesNo(QStringLiteral("Include X cMs?"),
                                         QStringLiteral("Do you want to include chromosome 23 cMs in the calculation?"),
                                         QStringLiteral("Note that not all testing companies provide this data."));
    // The wait pointer starts after the question has been answered and ends before any message
    // appears, so no dialog is shown under it.
    app().SetPointer(App::Pointer::Wait);
    const qint64 relative = RelativeIdShown();
    const DbError failure = Globals::SummarizeSharedCMS(relative, includeX);
    app().SetPointer(App::Pointer::Finger);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("SummarizeSharedCMS"), failure, false);
        return;
    }
    // The record is loaded again before the closing message, so the page behind it is already
    // refreshed.
    if (MainReach::mainExists() && mainWindow().RelativePage())
        mainWindow().RelativePage()->LoadRelativeRecord(relative, -1);
    Globals::ShowMsg(this, QStringLiteral("Complete.  See About page."), QString());
}

void MRCAContainer::MatchList_DoubleClick()
{
    if (!MainReach::mainExists())
        return;
    Main& main = mainWindow();
    // Comes before the row is read and the profile changes, so the cells used below are those the
    // list holds after this check.
    if (main.RelativePage())
        main.RelativePage()->CheckForChange(false);
    const int row = m_MatchList->ListIndex();
    if (row < 0)
        return;
    const std::unique_ptr<RowSet> profile = Globals::ToProfile(m_MatchList->Cell(row, ColProfileId), 5);
    if (!profile || profile->eof())
        return;
    const qint64 profileId = profile->integer(QStringLiteral("Id"));
    const qint64 chr = static_cast<qint64>(m_MatchList->Cell(row, ColChr).toDouble());
    const double start = m_MatchList->Cell(row, ColStart).toDouble();
    const double end = m_MatchList->Cell(row, ColEnd).toDouble();
    const QString side = m_MatchList->Cell(row, ColSide);
    // Read before the profile changes, which the pages answer by reloading.
    const qint64 relative = RelativeIdShown();
    const QString status = QStringLiteral("Displaying matches that overlap with ") + RelativeNameShown() +
                           QStringLiteral(" (Use ESC to return to full display).");
    main.SetProfile(profileId);
    main.SetCurrentProfile(profileId);
    // A value left unset differs from false. "M" and "P" set the two parents and leave unknown
    // open, "?" sets all three to true, and any other side, such as "B" or "I", sets none.
    std::optional<bool> maternal, paternal, unknown;
    if (side == QLatin1String("M")) {
        maternal = true;
        paternal = false;
    } else if (side == QLatin1String("P")) {
        maternal = false;
        paternal = true;
    } else if (side == QLatin1String("?")) {
        maternal = paternal = unknown = true;
    }
    MatchGridContainer* grid = main.MatchPage();
    // Must follow the change of profile, because the pages reload on that change and the overlaps
    // have to be the last thing shown.
    grid->ShowSegmentOverlaps(chr, start, end, relative, maternal, paternal, unknown, status, false);
    grid->MatchListBox()->setFocus();
}

// --- bulk marking ---

void MRCAContainer::MarkSideGroup(bool allProfiles, qint64 matchId)
{
    // A selected row is required even when an id is given, because the values to be written are
    // those of the MRCA box.
    const int row = m_MatchList->ListIndex();
    if (row < 0) {
        Globals::ShowMsg(this, QStringLiteral("Select DNA Segment first"), QString());
        return;
    }
    QString sql = QStringLiteral("Select Id, ProfileId from Matches where ");
    QVariantList params;
    // -1 means marking by relative, with a question first; any other value names one Matches row
    // and is written without asking.
    if (matchId == -1) {
        const QString name = RelativeNameShown();
        const QString question =
            allProfiles ? QStringLiteral("Set all of ") + name + QStringLiteral("'s DNA segments to the selected MRCAs and Side?")
                        : QStringLiteral("Set all of ") + name + QStringLiteral("'s DNA segments with ") +
                              m_MatchList->Cell(row, ColProfile) + QStringLiteral(" to the selected MRCAs and Side?");
        if (!Globals::YesNo(this, QStringLiteral("Mark All DNA Segments"), question,
                            QStringLiteral("If yes, the MRCAs, Group, Side and Hide Segment indicators will be replaced "
                                           "with those of the currently selected DNA segment.")))
            return;
        sql += QStringLiteral("RelativeId = ?");
        params << RelativeIdShown();
        // The placeholders are filled by position, so each condition added to the text must add
        // its value in the same step. The profile is that of the selected row.
        if (!allProfiles) {
            sql += QStringLiteral(" AND ProfileId = ?");
            params << m_MatchList->Cell(row, ColProfileId).toLongLong();
        }
    } else {
        sql += QStringLiteral("Id = ?");
        params << matchId;
    }
    app().SetPointer(App::Pointer::Wait);
    const QueryResult targets = app().Query(sql, params);
    // Covers a failed query as well as one without rows. The pointer has to be reset here because
    // this path does not reach the end of the method.
    if (!targets.hasRows()) {
        app().SetPointer(App::Pointer::Finger);
        return;
    }
    const QString group = GroupKey(m_GroupName->currentText());
    const QString buttonSide = CheckedSide();
    // For a box left as it was shown, this gives the stored ancestor of the segment on show, which
    // then goes to all the targets too.
    const QString paternal = ChosenMRCA(m_PaternalMRCA, m_paternalUntouched, m_storedPaternal);
    const QString maternal = ChosenMRCA(m_MaternalMRCA, m_maternalUntouched, m_storedMaternal);
    const int hidden = m_Hidden->isChecked() ? 1 : 0;
    // The pedigree answers once per profile; the rows are then written together.
    QHash<qint64, std::pair<QString, qint64>> byProfile;
    struct Write
    {
        qint64 id;
        QString side;
        QString paternal;
        QString maternal;
    };
    QVector<Write> writes;
    for (RowSet& r = *targets.rows; !r.eof(); r.next()) {
        const qint64 profile = r.integer(QStringLiteral("ProfileId"));
        // A relative with 30 segments in 2 profiles causes 2 lookups in the pedigrees, not 30.
        if (!byProfile.contains(profile))
            byProfile.insert(profile, {Globals::GetProfileGroupSide(profile, group), Globals::ToGeneration(group, profile)});
        // QHash::value returns a copy; binding it to a const reference keeps that copy alive until
        // the end of this pass of the loop.
        const auto& [pedigreeSide, generation] = byProfile.value(profile);
        QString side = buttonSide;
        // The Both button overrules the pedigree. Otherwise a clear "M" or "P" from the pedigree
        // overrules the button: with P checked and the group on the mother's side of that profile,
        // "M" is written. Any other answer leaves the side of the button.
        if (m_btnBoth->isChecked())
            side = QStringLiteral("B");
        else if (pedigreeSide == QLatin1String("M") || pedigreeSide == QLatin1String("P"))
            side = pedigreeSide;
        // The generation belongs to the profile of the row, so the same ancestor may be stored as
        // "Smith, John (5)" in one profile and "Smith, John (7)" in another.
        writes.append({r.integer(QStringLiteral("Id")), side, rewriteGeneration(paternal, generation),
                       rewriteGeneration(maternal, generation)});
    }
    // All rows were worked out beforehand, so the transaction contains nothing but the updates. An
    // error returned from it leaves none of them in place.
    Globals::InOneTransaction(QString(), [&](Database& db) {
        for (const Write& w : std::as_const(writes)) {
            // An empty side uses the statement without the Side column, so each row keeps the side
            // it has. The order of the values must match the placeholders of its own statement.
            const DbError e =
                w.side.isEmpty()
                    ? db.exec(QStringLiteral("UPDATE Matches SET Grp = ?, Paternal_MRCA = ?, Maternal_MRCA = ?, "
                                             "isHidden = ? WHERE Id = ?"),
                              {group, w.paternal, w.maternal, hidden, w.id})
                    : db.exec(QStringLiteral("UPDATE Matches SET Grp = ?, Side = ?, Paternal_MRCA = ?, "
                                             "Maternal_MRCA = ?, isHidden = ? WHERE Id = ?"),
                              {group, w.side, w.paternal, w.maternal, hidden, w.id});
            if (e.failed())
                return e;
        }
        return DbError{};
    });
    app().SetPointer(App::Pointer::Finger);
}

// Writes the group to all segments of the relative, in all profiles. Side, ancestors and hidden
// flag stay as they are, unlike in MarkSideGroup.
void MRCAContainer::MarkGroupNames()
{
    if (m_MatchList->ListIndex() < 0) {
        Globals::ShowMsg(this, QStringLiteral("Select DNA Segment first"), QString());
        return;
    }
    // Read before the record is loaded again, so the status line names the relative that was
    // marked.
    const QString name = RelativeNameShown();
    if (!Globals::YesNo(this, QStringLiteral("Mark All DNA Segments"),
                        QStringLiteral("Set the group for all of ") + name + QStringLiteral("'s DNA segments to ") +
                            m_GroupName->currentText() + QLatin1Char('?'),
                        QStringLiteral("If yes, the Group name will be replaced on all DNA segments for all profiles "
                                       "for this relative.")))
        return;
    app().SetPointer(App::Pointer::Wait);
    const qint64 relative = RelativeIdShown();
    // The question shows the text as typed, while the rows get the form GroupKey makes of it,
    // without commas.
    const QString group = GroupKey(m_GroupName->currentText());
    const bool done = Globals::InOneTransaction(QString(), [&](Database& db) {
        return db.exec(QStringLiteral("UPDATE Matches SET Grp = ? WHERE RelativeId = ?"), {group, relative});
    });
    // The record is loaded again and the status set after a successful write alone; the pointer is
    // reset in both cases.
    if (done) {
        if (MainReach::mainExists() && mainWindow().RelativePage())
            mainWindow().RelativePage()->LoadRelativeRecord(relative, -1);
        MainReach::setStatus(name + QStringLiteral("'s group names updated"));
    }
    app().SetPointer(App::Pointer::Finger);
}
