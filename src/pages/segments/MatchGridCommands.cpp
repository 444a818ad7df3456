// The segment grid's right-click menus and their commands.
#include "pages/segments/MatchGridContainer.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridRules.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentMapContainer.h"
#include "records/MapSegment.h"
#include "rules/Ancestors.h"
#include "rules/Groups.h"
#include "rules/SegmentRules.h"
#include "rules/TriangulationRules.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/SelectBy.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"

#include <QMenu>
#include <QTableView>

using namespace MatchGrid;
using namespace Globals::eSelectBy;

namespace {

// Shown as the last argument of the questions asked before bulk or lasting changes.
// MarkProfilesTriangulating passes an empty text in its place.
const QString kWarning = QStringLiteral("Warning:  This may have unintended results so backup before using.");
// Starts with a space because it is appended straight after the relative's name in the display
// hints.
const QString kEscape = QStringLiteral(" (Use ESC to return to full display).");

using MainReach::mainExists;
using MainReach::redrawMap;

// The text is stored twice, as the label and as the action's data. RunCommand compares the data,
// so a menu text and its branch there must agree to the letter, or the command falls through to
// Stopped. A "-" gives a separator, which carries no data.
QAction* addCommand(QMenu* menu, const QString& text)
{
    if (text == QLatin1String("-"))
        return menu->addSeparator();
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

// A write whose failure ends the command: the menu's frame reports it.
void mustExec(const QString& sql, const QVariantList& params)
{
    // exec reports a failure by its return value. Turning that into a DbException leaves the
    // marking or deleting loop at once and lands in the catch of
    // MatchListBox_ContextualMenuAction, which also skips refilling the list.
    const DbError e = app().db->exec(sql, params);
    if (e.failed())
        throw DbException(e);
}

bool sameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// --- the grid's menu ---

bool MatchGridContainer::MatchListBox_ConstructContextualMenu(QMenu* base, int x, int y)
{
    ::MatchListBox& list = *m_MatchListBox;
    // Two different answers for "no row": without a selected row the menu is refused, while a
    // pointer that is off the rows with a row still selected returns true and leaves base with
    // nothing added.
    if (list.ListIndex() < 0)
        return false;
    if (list.RowFromXY(QPoint(x, y)) < 0)
        return true;
    // The name and surname searches get a short menu: the notes toggle, the hide and delete
    // commands for segments, and opening the relative's page. What depends on the grid's normal
    // segment display is added only in segment mode.
    const bool segmentMode = DisplayOption != NameSearch && DisplayOption != SurnameSearch;
    // All submenus are made as children of base, so base owns them even when they stay empty and
    // are not added to it below.
    QMenu* display = new QMenu(QStringLiteral("Display"), base);
    QMenu* mark = new QMenu(QStringLiteral("Mark Side/Group"), base);
    QMenu* analysis = new QMenu(QStringLiteral("Analysis Tools"), base);
    QMenu* exportMenu = new QMenu(QStringLiteral("Export"), base);
    QMenu* merge = new QMenu(QStringLiteral("Merge"), base);
    QMenu* hide = new QMenu(QStringLiteral("Hide/Delete"), base);
    QMenu* create = new QMenu(QStringLiteral("Create Segment"), base);

    addCommand(display, QStringLiteral("Toggle Notes display"));
    if (segmentMode) {
        for (const char* t : {"-", "Show Possible Triangulations", "-", "Show ICW DNA segments",
                              "Show Not ICW DNA segments", "-", "Show Overlapping DNA segments", "-",
                              "Show segments with Relatives Unique to this Profile"})
            addCommand(display, QLatin1String(t));
        for (const char* t : {"Compare Ahnentafel Groups", "Compare Ahnentafel Surnames", "-", "Compare Profile Groups"})
            addCommand(analysis, QLatin1String(t));
        for (const char* t : {"Mark shown DNA segments", "-", "Mark All Profiles that Triangulate With",
                              "Mark All Profiles that Triangulate With Displayed Segments", "-",
                              "Mark All Unknown DNA Segments Triangulated With"})
            addCommand(mark, QLatin1String(t));
        addCommand(create, QStringLiteral("Create Permanent Map Segment"));
        for (const char* t : {"Merge Selected Relatives", "-", "Merge Relatives of Identical Names",
                              "Merge Relatives of Identical Emails"})
            addCommand(merge, QLatin1String(t));
        addCommand(exportMenu, QStringLiteral("Copy Displayed Segments to Clipboard"));
        addCommand(exportMenu, QStringLiteral("Export Displayed Data to .csv file"));
    }
    for (const char* t : {"Hide/Unhide DNA segment", "-", "Delete DNA segment", "Delete DNA Segments Currently Displayed"})
        addCommand(hide, QLatin1String(t));
    if (segmentMode) {
        addCommand(hide, QStringLiteral("-"));
        addCommand(hide, QStringLiteral("Delete Unknown Segments on this Chromosome"));
    }

    addCommand(base, QStringLiteral("Open the Relative's page"));
    base->addSeparator();
    // A submenu without entries is left out. In the two search modes that drops Analysis, Mark,
    // Create, Merge and Export, so only Display and Hide/Delete remain.
    for (QMenu* m : {display, analysis, mark, create, merge, exportMenu, hide})
        if (!m->isEmpty())
            base->addMenu(m);
    return true;
}

// Frame round every command of the grid's menu: it sets the wait pointer, keeps a second command
// from starting, reports a database failure and refills the list after success. RunCommand and the
// methods it calls rely on the checks made here for a valid current row and a current profile.
// Returns false when nothing was started or the command stopped.
bool MatchGridContainer::MatchListBox_ContextualMenuAction(QAction* item)
{
    ::MatchListBox& list = *m_MatchListBox;
    const int row = list.ListIndex();
    // m_commandRunning refuses a second choice that arrives while an earlier one is still inside
    // RunCommand, where questions are asked and long loops yield.
    if (!item || row < 0 || row >= list.RowCount() || Globals::CurrentProfileId() < 1 || m_commandRunning)
        return false;
    App& a = app();
    // Reset before the command runs, so that a command which sets its own ScrollIndex
    // (OpenRelativePage, DeleteSegment) keeps that value until AddMatches is called.
    ScrollIndex = -1;
    a.SetPointer(App::Pointer::Wait);
    m_commandRunning = true;
    Outcome outcome = Outcome::Stopped;
    try {
        outcome = RunCommand(item->data().toString());
    } catch (const DbException& e) {
        // The flag has to be cleared on this path as well as on the normal one. Left set, it would
        // make the check at the top refuse every later command. The failure counts as handled,
        // hence the true below, but the list is not refilled.
        m_commandRunning = false;
        a.SetPointer(App::Pointer::Finger);
        Globals::myDatabaseException(QStringLiteral("MatchListBox/MenuAction"), e.error, false);
        a.SetPointer(App::Pointer::Finger);
        return true;
    }
    m_commandRunning = false;
    // Stopped means that a question was declined, a record was not found or the text matched no
    // command. The list and the other pages are then left as they are.
    if (outcome == Outcome::Stopped) {
        a.SetPointer(App::Pointer::Finger);
        return false;
    }
    // Runs after every command that ended as Done. That is why the display branches of RunCommand
    // only set DisplayOption or an option and return: the refill is left to this call.
    AddMatches();
    // Segments the command deleted may still be listed on the Relative page.
    if (MainWindowSeam* main = a.mainSeam())
        main->storedRowsDeleted();
    a.SetPointer(App::Pointer::Finger);
    return true;
}

// Finds the command by its exact menu text: first the display modes in the table, then the others
// one by one. Short commands are done in place, longer ones in their own methods. The current row
// must be valid, which the calling frame has checked. A new menu entry needs a branch here with
// the same text.
MatchGridContainer::Outcome MatchGridContainer::RunCommand(const QString& text)
{
    ::MatchListBox& list = *m_MatchListBox;
    const int row = list.ListIndex();
    const QString name = list.Cell(row, ColRelative);
    struct Display
    {
        const char* text;
        qint64 mode;
        const char* prefix;
    };
    // The modes that differ only in their number and hint. With "Show ICW DNA segments" chosen on
    // a row whose relative is Ann Lee, DisplayOption becomes ICW and the hint reads "Displaying
    // matches that have an ICW with Ann Lee (Use ESC to return to full display)."
    static const Display displays[] = {
        {"Show Overlapping DNA segments", Overlapping, "Displaying matches that overlap with "},
        {"Show Possible Triangulations", Triangulations, "Displaying matches that may triangulate with "},
        {"Show ICW DNA segments", ICW, "Displaying matches that have an ICW with "},
        {"Show Not ICW DNA segments", NotICW, "Displaying matches that are Not ICW with "},
    };
    for (const Display& d : displays)
        if (text == QLatin1String(d.text)) {
            // Called while the chosen row is still the current one, before the mode changes and
            // the frame refills the list.
            SetRelativeData();
            DisplayOption = d.mode;
            showDisplayHint(QLatin1String(d.prefix) + name + kEscape);
            return Outcome::Done;
        }
    if (text == QLatin1String("Show segments with Relatives Unique to this Profile")) {
        // This mode concerns the whole profile rather than the chosen relative, so it neither
        // calls SetRelativeData nor names anyone in its hint.
        DisplayOption = UniqueToProfile;
        showDisplayHint(QStringLiteral("Displaying matches where Relative is Unique to this profile.  (Use ESC to "
                                       "return to full display)."));
        return Outcome::Done;
    }
    if (text == QLatin1String("Toggle Notes display")) {
        app().Options->DisplayNotes = !app().Options->DisplayNotes;
        return Outcome::Done;
    }
    if (text == QLatin1String("Open the Relative's page")) {
        OpenRelativePage();
        return Outcome::Done;
    }
    if (text == QLatin1String("Mark shown DNA segments"))
        return MarkShown();
    if (text == QLatin1String("Mark All Unknown DNA Segments Triangulated With"))
        return MarkUnknownTriangulated();
    if (text == QLatin1String("Mark All Profiles that Triangulate With"))
        return MarkProfilesTriangulating();
    if (text == QLatin1String("Mark All Profiles that Triangulate With Displayed Segments")) {
        // The question is asked here because UpdateGroups starts writing at once. UpdateGroups
        // also reports its own database errors instead of throwing, so the list is refilled
        // however far it came.
        if (!Globals::YesNo(this, QStringLiteral("Mark Other Profiles"),
                            QStringLiteral("Set group name for profiles that triangulate with displayed relatives to "
                                           "the group name for that relative?"),
                            kWarning))
            return Outcome::Stopped;
        UpdateGroups();
        return Outcome::Done;
    }
    // One branch for three texts: CompareRelatives looks at the text again to choose the analysis
    // and its kind. MergeRelatives below does the same with its three.
    if (text == QLatin1String("Compare Ahnentafel Surnames") || text == QLatin1String("Compare Ahnentafel Groups")
        || text == QLatin1String("Compare Profile Groups"))
        return CompareRelatives(text);
    if (text == QLatin1String("Merge Relatives of Identical Names") ||
        text == QLatin1String("Merge Relatives of Identical Emails") || text == QLatin1String("Merge Selected Relatives"))
        return MergeRelatives(text);
    if (text == QLatin1String("Export Displayed Data to .csv file")) {
        Globals::ExportCSV(list, QStringLiteral("DNASegments"));
        return Outcome::Done;
    }
    if (text == QLatin1String("Copy Displayed Segments to Clipboard")) {
        QVector<QStringList> rows;
        rows.reserve(list.RowCount());
        for (int r = 0; r < list.RowCount(); ++r) {
            QStringList cells;
            // ColStatus is included, so each copied line has the columns from 0 up to and
            // including it. Every listed row is copied, whether selected or not.
            for (int c = 0; c <= ColStatus; ++c)
                cells << list.Cell(r, c);
            rows << cells;
        }
        Globals::ToClipboard(SegmentClipboardText(rows));
        Globals::ShowMsg(this, QStringLiteral("Displayed DNA segments copied to Computer's Clipboard"), QString());
        return Outcome::Done;
    }
    if (text == QLatin1String("Hide/Unhide DNA segment"))
        return HideSegment();
    if (text == QLatin1String("Create Permanent Map Segment")) {
        AddMapSegment();
        redrawMap();
        return Outcome::Done;
    }
    if (text == QLatin1String("Delete Unknown Segments on this Chromosome"))
        return DeleteUnknownOnChromosome();
    if (text == QLatin1String("Delete DNA Segments Currently Displayed"))
        return DeleteDisplayed();
    if (text == QLatin1String("Delete DNA segment"))
        return DeleteSegment();
    // Reached by a text that no branch knows, and by an action without data. Stopped keeps the
    // frame from refilling the list for nothing.
    return Outcome::Stopped;
}

// Loads the relative of the current row into the Relative page, then switches the main window to
// that page and puts the name into its search field. Without a main window only the row's data and
// ScrollIndex are set, and the command still counts as done.
void MatchGridContainer::OpenRelativePage()
{
    ::MatchListBox& list = *m_MatchListBox;
    const int row = list.ListIndex();
    SetRelativeData();
    ScrollIndex = row;
    if (!mainExists())
        return;
    RelativeContainer* page = mainWindow().RelativePage();
    // The row's tag is the Id of its Matches record, as the updates and deletes in this group of
    // commands use it, so the page is given both the relative and the segment it was opened from.
    page->LoadRelativeRecord(Globals::toInt(list.Cell(row, ColRelativeId)), Globals::toInt(list.RowTag(row)));
    mainWindow().myPagePanel()->SetValue(Main::RelativeIndex);
    if (CustomTextField* search = page->Search())
        search->setText(list.Cell(row, ColRelative));
}

// --- marking sides and groups ---

MatchGridContainer::Outcome MatchGridContainer::MarkShown()
{
    ::MatchListBox& list = *m_MatchListBox;
    // Side and group are taken from the current row before the question and used for every listed
    // row, so the answer applies to exactly the values that were shown.
    const int selected = list.ListIndex();
    const QString side = list.Cell(selected, ColSide);
    const QString group = list.Cell(selected, ColGroup);
    QString question = QStringLiteral("Change all matches displayed to Side = ") + side;
    if (!group.isEmpty())
        question += QStringLiteral(" and Group = ") + group;
    if (!Globals::YesNo(this, QStringLiteral("Mark All Displayed"), question, kWarning))
        return Outcome::Stopped;
    // The writing commands of the grid run as commands: the window's input waits for their
    // end, so the profile and the rows they mark or delete stay the ones asked about.
    const Yield::Busy command(QStringLiteral("Mark shown DNA segments"));
    const QString grp = Globals::NoQuote(group);
    for (int r = 0; r < list.RowCount(); ++r) {
        // Each record is read again by the row's tag, since the decision below needs the MRCA
        // fields as stored. A row whose record is gone is skipped.
        auto seg = app().GetData(QStringLiteral("SELECT * FROM Matches WHERE Id = ?"), {Globals::toInt(list.RowTag(r))});
        if (!seg)
            continue;
        // Segments already settled keep their side and group: those with Side B, in either case,
        // and those with a paternal or maternal MRCA. Marking with side M and group Smith thus
        // changes a "?" row without MRCA, but neither a "b" row nor one with a Paternal_MRCA.
        if (sameText(seg->text(QStringLiteral("Side")), "B") || !seg->text(QStringLiteral("Paternal_MRCA")).isEmpty()
            || !seg->text(QStringLiteral("Maternal_MRCA")).isEmpty())
            continue;
        mustExec(QStringLiteral("UPDATE Matches SET Side = ?, Grp = ? WHERE Id = ?"),
                 {side, grp, seg->integer(QStringLiteral("Id"))});
        Yield::maybe();
    }
    return Outcome::Done;
}

// Walks the triangulations of the current row's relative and, for each, the profile's segments
// overlapping it. Those still unknown get the current row's side and group. The search goes
// through the stored segments, so rows that are not listed can be marked too.
MatchGridContainer::Outcome MatchGridContainer::MarkUnknownTriangulated()
{
    ::MatchListBox& list = *m_MatchListBox;
    const int selected = list.ListIndex();
    const QString side = list.Cell(selected, ColSide);
    const QString grp = Globals::NoQuote(list.Cell(selected, ColGroup));
    if (!Globals::YesNo(this, QStringLiteral("Mark All DNA Segments"),
                        QStringLiteral("Mark all Unknown (?) DNA Segments on this profile that triangulated with ")
                            + list.Cell(selected, ColRelative) + QLatin1Char('?'),
                        kWarning))
        return Outcome::Stopped;
    // Made only after the question was answered: it holds back the window's input until the method
    // returns, and the question itself needs that input.
    const Yield::Busy command(QStringLiteral("Mark All Unknown DNA Segments Triangulated With"));
    auto tri = Globals::ToTriangulation(Globals::toInt(list.Cell(selected, ColRelativeId)));
    if (!tri)
        return Outcome::Stopped;
    const qint64 profile = Globals::CurrentProfileId();
    for (; !tri->eof(); tri->next()) {
        const qint64 c = tri->integer(QStringLiteral("Chr"));
        // A triangulation without a chromosome number from 1 up has no stretch to compare with.
        if (c < 1)
            continue;
        const double s = tri->real(QStringLiteral("Start_Point"));
        const double e = tri->real(QStringLiteral("End_Point"));
        // The chosen relative may be on either end of the stored pair, so both ids are kept and a
        // segment of either relative qualifies.
        const qint64 r1 = tri->integer(QStringLiteral("RelativeId1"));
        const qint64 r2 = tri->integer(QStringLiteral("RelativeId2"));
        auto segs = Globals::ToOverlappingSegments(profile, c, s, e);
        for (; segs && !segs->eof(); segs->next()) {
            const qint64 rel = segs->integer(QStringLiteral("RelativeId"));
            // All conditions must hold: no MRCA on either side, an overlap by isOverlap's rule, a
            // relative of the pair, and Side exactly "?". For a triangulation of relatives 7 and
            // 12, an overlapping "?" segment of 12 is marked, one of relative 30 is not, and
            // neither is one of 7 that already has side M.
            if (segs->text(QStringLiteral("Maternal_MRCA")).isEmpty() && segs->text(QStringLiteral("Paternal_MRCA")).isEmpty()
                && Globals::isOverlap(c, s, e, segs->real(QStringLiteral("Start_Point")),
                                      segs->real(QStringLiteral("End_Point")))
                && (rel == r1 || rel == r2) && segs->text(QStringLiteral("Side")) == QLatin1String("?"))
                mustExec(QStringLiteral("UPDATE Matches SET Side = ?, Grp = ? WHERE Id = ?"),
                         {side, grp, segs->integer(QStringLiteral("Id"))});
            Yield::maybe();
        }
    }
    return Outcome::Done;
}

// Gives the current row's group to this relative's segments in the same region. The query names no
// profile, so the segments of all profiles are reached, the current one included. Only Grp is
// written; their sides stay.
MatchGridContainer::Outcome MatchGridContainer::MarkProfilesTriangulating()
{
    if (!Globals::YesNo(this, QStringLiteral("Mark Other Profiles"),
                        QStringLiteral("Set group name for profiles that triangulate with this relative?"), QString()))
        return Outcome::Stopped;
    const Yield::Busy command(QStringLiteral("Mark All Profiles that Triangulate With"));
    // Has to come before the query and the loop, which read RelativeId, Chr, StartPoint and
    // EndPoint as the data of the current row.
    SetRelativeData();
    const QString grp = Globals::NoQuote(m_MatchListBox->Cell(m_MatchListBox->ListIndex(), ColGroup));
    const double l = static_cast<double>(app().Options->OverlappingLength);
    auto segs = app().GetData(QStringLiteral("SELECT Id, Chr, Start_Point, End_Point FROM Matches WHERE RelativeId = ? "
                                             "ORDER BY Id"),
                              {RelativeId});
    for (; segs && !segs->eof(); segs->next()) {
        // Each end must pass the chosen segment's opposite end by more than l; equality is not
        // enough. With l = 5 and a chosen segment from 20 to 40, a segment 30 to 60 passes (35 <
        // 40 and 55 > 20), while 35 to 60 fails because 40 < 40 is false.
        if (segs->integer(QStringLiteral("Chr")) == Chr && segs->real(QStringLiteral("Start_Point")) + l < EndPoint
            && segs->real(QStringLiteral("End_Point")) - l > StartPoint)
            mustExec(QStringLiteral("UPDATE Matches SET Grp = ? WHERE Id = ?"), {grp, segs->integer(QStringLiteral("Id"))});
        Yield::maybe();
    }
    return Outcome::Done;
}

// Does for every listed row what MarkProfilesTriangulating does for one, with two differences:
// isOverlap decides the overlap, and the side is written along with the group. Errors are shown
// here and end the whole run, as the method has no outcome to return.
void MatchGridContainer::UpdateGroups()
{
    ::MatchListBox& list = *m_MatchListBox;
    App& a = app();
    const Yield::Busy command(QStringLiteral("Mark All Profiles that Triangulate With Displayed Segments"));
    for (int r = 0; r < list.RowCount(); ++r) {
        const QString side = list.Cell(r, ColSide);
        // Only rows with a known single side, M or P in either case, pass their group on. A "?" or
        // "B" row is skipped.
        if (!sameText(side, "M") && !sameText(side, "P"))
            continue;
        // Uses query rather than GetData so that a failure comes back with its error and can be
        // told from a relative without segments.
        QueryResult segs = a.db->query(QStringLiteral("SELECT Id, ProfileId, Chr, Start_Point, End_Point FROM Matches "
                                                      "WHERE RelativeId = ? ORDER BY Id"),
                                       {Globals::toInt(list.Cell(r, ColRelativeId))});
        if (segs.failed()) {
            Globals::myDatabaseException(QStringLiteral("MatchGridContainer/UpdateGroups"), segs.error, false);
            return;
        }
        const qint64 chr = Globals::toInt(list.Cell(r, ColChr));
        // The list holds its positions as text. They are read as whole numbers here, whereas
        // AddMapSegment reads them with leadingNumber.
        const double start = static_cast<double>(Text::leadingInteger(list.Cell(r, ColStart)));
        const double end = static_cast<double>(Text::leadingInteger(list.Cell(r, ColEnd)));
        const QString grp = Globals::NoQuote(list.Cell(r, ColGroup));
        for (RowSet* s = segs.rows.get(); s && !s->eof(); s->next()) {
            if (s->integer(QStringLiteral("Chr")) != chr
                || !Globals::isOverlap(chr, s->real(QStringLiteral("Start_Point")), s->real(QStringLiteral("End_Point")),
                                       start, end))
                continue;
            // The listed row's side belongs to its own profile. The same group may lie on the
            // other side in another profile, so the side is looked up for the profile that owns
            // the segment instead of being copied.
            const QString newSide = Globals::GetProfileGroupSide(s->integer(QStringLiteral("ProfileId")), grp);
            const DbError e = a.db->exec(QStringLiteral("UPDATE Matches SET Grp = ?, Side = ? WHERE Id = ?"),
                                         {grp, newSide, s->integer(QStringLiteral("Id"))});
            if (e.failed()) {
                Globals::myDatabaseException(QStringLiteral("MatchGridContainer/UpdateGroups"), e, false);
                return;
            }
            Yield::maybe();
        }
    }
}

// Builds one map segment from the current row, widens it over the listed rows of the same group
// and stores it as permanent and confirmed. Nothing is stored when the question is declined or the
// row has no group.
void MatchGridContainer::AddMapSegment()
{
    ::MatchListBox& list = *m_MatchListBox;
    const int selected = list.ListIndex();
    if (selected < 0)
        return;
    const qint64 profile = Globals::CurrentProfileId();
    MapSegment seg;
    seg.Chr = Globals::toInt(list.Cell(selected, ColChr));
    seg.StartPoint = Text::leadingNumber(list.Cell(selected, ColStart));
    seg.EndPoint = Text::leadingNumber(list.Cell(selected, ColEnd));
    seg.Grp = list.Cell(selected, ColGroup);
    seg.Side = list.Cell(selected, ColSide);
    seg.Generation = Globals::ToGeneration(seg.Grp, profile);
    // ToGeneration's -1 is not kept as a generation; the segment is stored with generation 1
    // instead.
    if (seg.Generation == -1)
        seg.Generation = 1;
    if (!Globals::YesNo(this, QStringLiteral("Create Permanent Map Segment"),
                        QStringLiteral("Create a Permanent Map Segment for ") + seg.Grp
                            + QStringLiteral(" from all displayed chromosome browser segments with the same group name."),
                        kWarning))
        return;
    // The group name is what gathers the rows below. An empty one would match every listed row
    // without a group and join unrelated segments.
    if (seg.Grp.isEmpty())
        return;
    for (int r = 0; r < list.RowCount(); ++r) {
        if (list.Cell(r, ColGroup).compare(seg.Grp, Qt::CaseInsensitive) != 0)
            continue;
        // The result is one span from the smallest start to the largest end, gaps included. A
        // current row of 30 to 50 with group rows of 20 to 35 and 60 to 80 gives 20 to 80. Group
        // names are compared without regard to case.
        seg.StartPoint = std::min(seg.StartPoint, Text::leadingNumber(list.Cell(r, ColStart)));
        seg.EndPoint = std::max(seg.EndPoint, Text::leadingNumber(list.Cell(r, ColEnd)));
    }
    seg.Layer = 1;
    seg.isPermanent = true;
    seg.isConfirmed = true;
    seg.AddToDatabase(-1);
    redrawMap();
}

// --- analysis and merge ---

QVector<qint64> MatchGridContainer::ListedRelativeIds() const
{
    // One id for each listed row, in list order, so a relative with two listed segments appears
    // twice.
    QVector<qint64> ids;
    ids.reserve(m_MatchListBox->RowCount());
    for (int r = 0; r < m_MatchListBox->RowCount(); ++r)
        ids << Text::leadingInteger(m_MatchListBox->Cell(r, ColRelativeId));
    return ids;
}

// Hands the listed relatives to the analysis that belongs to the command: surnames have their own,
// while both group comparisons share the other. Without a main window there is no page to fill and
// the command ends as done.
MatchGridContainer::Outcome MatchGridContainer::CompareRelatives(const QString& text)
{
    const QVector<qint64> ids = ListedRelativeIds();
    if (!mainExists())
        return Outcome::Done;
    RelativeListContainer* page = mainWindow().DetailedList();
    if (text == QLatin1String("Compare Ahnentafel Surnames")) {
        if (SurnameAnalysisContainer* p = page->SurnameAnalysis())
            p->LoadSurnames(ids);
    } else if (GroupAnalysisContainer* p = page->GroupAnalysis()) {
        // The flag separates the two group comparisons: only "Compare Profile Groups" has
        // "Profile" in its text, so the Ahnentafel one passes false.
        p->LoadRelatives(ids, Globals::Contains(text, QStringLiteral("Profile")));
    }
    return Outcome::Done;
}

// Prepares the Relative page for merging. The two commands for identical names or emails leave the
// choice of relatives to the criterion given to ShowRelativeRecord, while "Merge Selected
// Relatives" adds the relatives of the selected rows itself.
MatchGridContainer::Outcome MatchGridContainer::MergeRelatives(const QString& text)
{
    ::MatchListBox& list = *m_MatchListBox;
    const bool selectedOnes = text == QLatin1String("Merge Selected Relatives");
    ShowRelativeRecord(selectedOnes ? QString()
                       : text == QLatin1String("Merge Relatives of Identical Names")
                           ? QStringLiteral("Relatives with Identical Names")
                           : QStringLiteral("Relatives with Identical Emails"));
    if (!mainExists())
        return Outcome::Done;
    RelativeContainer* page = mainWindow().RelativePage();
    if (selectedOnes) {
        if (CustomPopupMenu* criteria = page->ShowRelativeList())
            criteria->SetListIndex(0);
        // Goes by each row's selection, not by the current row, so several relatives can be added.
        // One whose record is not found is left out.
        for (int r = 0; r < list.RowCount(); ++r) {
            if (!list.Selected(r))
                continue;
            if (auto relative = Globals::ToRelative(Text::leadingInteger(list.Cell(r, ColRelativeId))))
                page->AddRelativeListRow(relative.get());
            Yield::maybe();
        }
    }
    // The first candidate is selected only when the list has a model with at least one row. This
    // comes after the loop above, which adds the selected relatives.
    if (MergeContainer* merge = page->MergeRelatives())
        if (QTableView* candidates = merge->MergeFromList(); candidates && candidates->model()
                                                             && candidates->model()->rowCount() > 0)
            candidates->selectRow(0);
    page->SetTabs(3);
    return Outcome::Done;
}

// --- hiding and deleting ---

MatchGridContainer::Outcome MatchGridContainer::HideSegment()
{
    // Reads the stored flag and writes its opposite, so the same command hides a segment and shows
    // it again. If the record is gone, nothing is written and the command stops.
    const qint64 id = Globals::toInt(m_MatchListBox->RowTag(m_MatchListBox->ListIndex()));
    auto seg = app().GetData(QStringLiteral("Select * from Matches where Id = ?"), {id});
    if (!seg)
        return Outcome::Stopped;
    mustExec(QStringLiteral("UPDATE Matches SET isHidden = ? WHERE Id = ?"),
             {!seg->boolean(QStringLiteral("isHidden")), id});
    return Outcome::Done;
}

MatchGridContainer::Outcome MatchGridContainer::DeleteUnknownOnChromosome()
{
    if (!Globals::YesNo(this, QStringLiteral("Delete Unknown DNA Segments"),
                        QStringLiteral("Delete Unknown (?) DNA Segments on this profile for this chromosome? "), kWarning))
        return Outcome::Stopped;
    const Yield::Busy command(QStringLiteral("Delete Unknown Segments on this Chromosome"));
    const qint64 chr = Text::leadingInteger(m_MatchListBox->Cell(m_MatchListBox->ListIndex(), ColChr));
    const qint64 profile = Globals::CurrentProfileId();
    // The query narrows by chromosome only. The loop picks out the current profile's segments with
    // Side "?", so other profiles keep theirs, and unknown segments that are not listed at present
    // are deleted as well.
    auto segs = app().GetData(QStringLiteral("Select Id, ProfileId, Side from Matches where Chr = ?"), {chr});
    for (; segs && !segs->eof(); segs->next()) {
        if (segs->integer(QStringLiteral("ProfileId")) == profile && segs->text(QStringLiteral("Side")) == QLatin1String("?"))
            mustExec(QStringLiteral("Delete from Matches where Id = ?"), {segs->integer(QStringLiteral("Id"))});
        Yield::maybe();
    }
    return Outcome::Done;
}

MatchGridContainer::Outcome MatchGridContainer::DeleteDisplayed()
{
    if (!Globals::YesNo(this, QStringLiteral("Delete Displayed DNA Segments"),
                        QStringLiteral("Delete all DNA Segments on this profile that are currently listed? "), kWarning))
        return Outcome::Stopped;
    // As the question says: the listed segments of this profile. The searches also list
    // other profiles' segments, which stay.
    const Yield::Busy command(QStringLiteral("Delete DNA Segments Currently Displayed"));
    const qint64 profile = Globals::CurrentProfileId();
    // The rows can be walked by index because deleting a record does not touch the list: it is
    // refilled only by the frame, after this method has returned.
    for (int r = 0; r < m_MatchListBox->RowCount(); ++r) {
        app().dbExecute(QStringLiteral("Delete from Matches where Id = ? AND ProfileId = ?"),
                        {Globals::toInt(m_MatchListBox->RowTag(r)), profile});
        Yield::maybe();
    }
    return Outcome::Done;
}

MatchGridContainer::Outcome MatchGridContainer::DeleteSegment()
{
    const int row = m_MatchListBox->ListIndex();
    // Fills Chr, StartPoint and EndPoint, from which the question names the segment.
    SetRelativeData();
    const QString question = QStringLiteral("Delete ") + m_MatchListBox->Cell(row, ColRelative)
                             + QStringLiteral("'s DNA segment at Chr ") + QString::number(Chr) + QStringLiteral(": ")
                             + OneDecimal(StartPoint) + QLatin1Char('-') + OneDecimal(EndPoint);
    if (Globals::YesNo(this, QStringLiteral("Delete DNA Segment"), question, kWarning))
        app().dbExecute(QStringLiteral("Delete from Matches where Id = ?"), {Globals::toInt(m_MatchListBox->RowTag(row))});
    // Replaces the -1 set by the frame, so AddMatches finds the row after the one the command was
    // chosen on. This holds after a "no" as well, since the list is refilled in both cases.
    ScrollIndex = row + 1;
    return Outcome::Done;
}

// --- the "Hide Min cMs" box's menu ---

bool MatchGridContainer::btncMs_ConstructContextualMenu(QMenu* base, int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    // Each text must end in its number, because the action below reads the new minimum from the
    // last word.
    for (int v : {10, 15, 20, 25, 30})
        addCommand(base, QStringLiteral("Set Minimum to %1").arg(v));
    return true;
}

bool MatchGridContainer::btncMs_ContextualMenuAction(QAction* item)
{
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    // "Set Minimum to 15" splits into four words and the last gives 15. An action without text
    // gives no words, and the minimum becomes 0.
    const QStringList words = item->data().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    a.Options->HideCMS = words.isEmpty() ? 0 : Text::leadingInteger(words.last());
    m_btncMs->setToolTip(QStringLiteral("Hide matches under %1 cMs").arg(a.Options->HideCMS));
    a.SetPointer(App::Pointer::Finger);
    // This menu does not go through MatchListBox_ContextualMenuAction, so it refills the list
    // itself, after the new minimum is stored.
    AddMatches();
    return true;
}
