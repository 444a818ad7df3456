// The Segments page's commands: the list's menu and double-click, the editor window,
// marking a group permanent or temporary, and deleting every stored map segment.
#include "pages/segments/SegmentContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentDetails.h"
#include "rules/Groups.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <QMenu>

#include <memory>
#include <optional>

namespace {

const QString kTag = QStringLiteral("Segments Page");

using MainReach::mainExists;

// Builds one menu entry. A text of "-" becomes a separator, which gets no data; other texts become
// an action that carries its own text as data, and SegmentList_ContextualMenuAction picks the
// command by comparing that data. A wording changed here must be changed there too, or the entry
// does nothing.
QAction* addCommand(QMenu* menu, const QString& text)
{
    if (text == QLatin1String("-"))
        return menu->addSeparator();
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

} // namespace

// Fills the menu according to the selection and the pointer. With no row selected it adds nothing
// and returns false. With a selection but the pointer off the rows, only the add command appears;
// over a row, the rest follow.
bool SegmentContainer::SegmentList_ConstructContextualMenu(QMenu* base, int x, int y)
{
    const int selected = m_SegmentList->ListIndex();
    if (selected < 0)
        return false;
    addCommand(base, QStringLiteral("Add Map Segment"));
    if (m_SegmentList->RowFromXY(QPoint(x, y)) < 0)
        return true;
    addCommand(base, QStringLiteral("Edit Map Segment"));
    // The delete follows the selected row, whatever row the pointer is over.
    if (m_SegmentList->Cell(selected, ColPermanent).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        addCommand(base, QStringLiteral("Delete Map Segment"));
    // These two marks act on the whole group of the selected row, not on that row alone.
    for (const char* item : {"-", "Mark Map Segments Permanent", "Mark Map Segments Temporary", "-",
                             "Export Displayed Data to .csv file"})
        addCommand(base, QLatin1String(item));
    return true;
}

// Runs the command whose text the chosen action carries. It returns true in every case, also for a
// null item or a text that matches no branch.
bool SegmentContainer::SegmentList_ContextualMenuAction(QAction* item)
{
    const QString text = item ? item->data().toString() : QString();
    if (text == QLatin1String("Mark Map Segments Permanent")) {
        MarkSegments();
    } else if (text == QLatin1String("Mark Map Segments Temporary")) {
        UnMarkSegments();
    } else if (text == QLatin1String("Add Map Segment")) {
        OpenSegmentWindow(true, nullptr);
    } else if (text == QLatin1String("Edit Map Segment")) {
        // With no segment given, OpenSegmentWindow loads the form from the list's selected row.
        OpenSegmentWindow(false, nullptr);
    } else if (text == QLatin1String("Delete Map Segment")) {
        // The selection is read afresh here, and the row's tag, not its position, gives the number
        // handed to DeleteSegment.
        const int row = m_SegmentList->ListIndex();
        if (row >= 0) {
            Globals::DeleteSegment(m_SegmentList->RowTag(row).toLongLong());
            LoadSegmentMap();
        }
    } else if (text == QLatin1String("Export Displayed Data to .csv file")) {
        Globals::ExportCSV(*m_SegmentList, QStringLiteral("xxx"));
    }
    return true;
}

void SegmentContainer::SegmentList_DoubleClick()
{
    const int row = m_SegmentList->ListIndex();
    if (row < 0 || !mainExists())
        return;
    // The cells are text, so they must hold plain digits: "7" gives 7, while text that is no
    // number, or a position with thousands separators, gives 0 without an error.
    const qint64 chr = m_SegmentList->Cell(row, ColChr).toLongLong();
    const double start = m_SegmentList->Cell(row, ColStart).toDouble();
    const double end = m_SegmentList->Cell(row, ColEnd).toDouble();
    // Stays unset when no map segment stands behind the row; the overlaps are shown all the same.
    std::optional<QString> status;
    if (const MapSegmentPtr s = SegmentOfRow(row))
        status = Globals::MapSegmentDescription(*s);
    mainWindow().MatchPage()->ShowSegmentOverlaps(chr, start, end, qint64(-1), m_btnM->isChecked(), m_btnP->isChecked(),
                                                  std::nullopt, status, false);
}

// Opens the editor in one of three ways: an empty form for a new segment, the given segment, or
// the list's selected row when the segment is null. isNew wins over a segment passed with it.
void SegmentContainer::OpenSegmentWindow(bool isNew, const MapSegmentPtr& segment)
{
    App& a = app();
    // One editor at a time: a window still registered is shut down before the next is built.
    if (a.SegmentWindow)
        Globals::ShutDown(a.SegmentWindow);
    auto window = std::make_unique<SegmentDetails>(this);
    // The application gets a borrowed pointer only. The unique_ptr here owns the window and
    // destroys it when this function returns, so the pointer is cleared before that.
    a.SegmentWindow = window.get();
    if (isNew)
        window->AddForm();
    else if (segment)
        window->LoadForm(*segment);
    else
        window->LoadForm(m_SegmentList->ListIndex());
    Globals::ShowWindow(window.get());
    a.SegmentWindow = nullptr;
}

void SegmentContainer::btnDeleteAll_Action()
{
    const qint64 profile = Globals::CurrentProfileId();
    // Without a loaded profile there is nothing to delete, so the question is not even asked.
    if (profile < 1)
        return;
    if (!Globals::YesNo(QStringLiteral("Delete All Permanent Map Segments"),
                        QStringLiteral("Do you want to remove all permanent map segments for this profile from the "
                                       "database?"),
                        QStringLiteral("Warning:  This may have unintended results so backup before using.")))
        return;
    App& a = app();
    const bool deleted = a.dbExecute(QStringLiteral("Delete from Segments where ProfileId = ?"), {profile});
    // The chosen groups are dropped before the rebuild, so that it does not start from groups
    // whose segments may be gone. This happens after a failed delete too.
    CurrentGroup.clear();
    GrpIndx = 0;
    m_ShowGroup->SetListIndex(0);
    LoadSegmentMap();
    // A failed delete has been reported; it is not followed by word of success.
    if (deleted)
        Globals::ShowMsg(a.mainWidget(), QStringLiteral("Permanent Map Segments deleted"), QString());
}

// Makes the group of the selected row permanent. It walks the segments held in MapSegments: those
// already stored are updated in place, the others are added to the database. The closing rebuild
// then shows the result.
void SegmentContainer::MarkSegments()
{
    const int row = m_SegmentList->ListIndex();
    if (row < 0)
        return;
    const QString group = m_SegmentList->Cell(row, ColGroup);
    if (!Globals::YesNo(QStringLiteral("Mark As Permanent?"),
                        QStringLiteral("Mark all segments with group named ") + group + QStringLiteral(" as permanent?"),
                        QStringLiteral("If yes, temporary segments will be set to same confirmed and color flags as "
                                       "this one.")))
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    std::optional<Busy> busy(std::in_place, *this);
    // Both values are taken from the selected row before the first yield, since a reload during
    // the walk can refill the list and move its rows.
    const bool confirmed = Globals::StringToBoolean(m_SegmentList->Cell(row, ColConfirmed));
    const QString colour = m_SegmentList->Cell(row, ColColor);
    // The segments held when the walk starts; a reload in a yield changes nothing here.
    const MapSegmentList segments = MapSegments;
    for (const MapSegmentPtr& s : segments) {
        // Group names match without regard to case, so "Smith" also takes in "SMITH".
        if (s->Grp.compare(group, Qt::CaseInsensitive) == 0) {
            // An Id of 0 or more marks a segment that came from the database; a negative one marks
            // a temporary segment. A stored segment whose row has vanished meanwhile is neither
            // updated nor added again.
            if (s->Id >= 0) {
                QueryResult stored = a.db->query(QStringLiteral("SELECT Id FROM Segments WHERE Id = ?"), {s->Id});
                if (stored.failed()) {
                    Globals::myDatabaseException(kTag, stored.error, false);
                } else if (stored.hasRows()) {
                    const DbError e = a.db->exec(
                        QStringLiteral("UPDATE Segments SET isConfirmed = ?, IsStatic = 1, ColorMe = ? WHERE Id = ?"),
                        {confirmed, colour, s->Id});
                    if (e.failed()) {
                        Globals::myDatabaseException(kTag, e, false);
                        a.SetPointer(App::Pointer::Finger);
                        return;
                    }
                }
            } else {
                // The flags are set on the object before AddToDatabase is called on it, and the Id
                // it returns replaces the negative one.
                s->isPermanent = true;
                s->isConfirmed = confirmed;
                s->Id = s->AddToDatabase(-1);
            }
        }
        Yield::maybe();
    }
    // Ended by hand, because the guard would otherwise last until the function returns and keep
    // the panels disabled during the message and the rebuild.
    busy.reset();
    Globals::ShowMsg(a.mainWidget(), QStringLiteral("Segments Marked Permanent"), QString());
    LoadSegmentMap();
}

// Deletes the stored segments of the selected row's group, one by one, as far as MapSegments holds
// them. Temporary ones have a negative Id and are passed over.
void SegmentContainer::UnMarkSegments()
{
    const int row = m_SegmentList->ListIndex();
    if (row < 0)
        return;
    const QString group = m_SegmentList->Cell(row, ColGroup);
    if (!Globals::YesNo(QStringLiteral("Remove Permanent Segments?"),
                        QStringLiteral("Remove all permanent segments for the group named ") + group
                            + QStringLiteral("?"),
                        QStringLiteral("Warning:  This may have unintended results so backup before using.")))
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    {
        const Busy busy(*this);
        // The loop needs its own copy: a rebuild during a yield would change MapSegments under the
        // iteration.
        const MapSegmentList segments = MapSegments;
        for (const MapSegmentPtr& s : segments) {
            if (s->Id >= 0 && s->Grp.compare(group, Qt::CaseInsensitive) == 0)
                a.dbExecute(QStringLiteral("Delete from Segments where Id = ?"), {s->Id});
            Yield::maybe();
        }
    }
    Globals::ShowMsg(a.mainWidget(), QStringLiteral("Permanent Segments removed but may be replaced with temporary "
                                                    "segments."),
                     QString());
    // Until this rebuild, the segments in memory still carry the Ids of deleted rows.
    LoadSegmentMap();
}
