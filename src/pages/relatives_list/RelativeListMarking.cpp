// The "Mark Side/Group" commands: sides and family groups set in bulk.

#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"

// Writes sides and family groups to relatives in bulk and mirrors the results in the list's cells
// 1 and 2. One command folds the segment sides of every listed relative into a single letter; the
// other two work on the selection, copying from one chosen row or from a relative's own grouped
// segment. Each asks for confirmation first, then holds a Yield::Busy while it stores through
// Globals and reports progress. The cells take the values those setters return, not the ones
// requested.
QString RelativeListContainer::SideFromSegmentSides(const QStringList& sides)
{
    QString side;
    bool ibs = false;
    for (const QString& s : sides) {
        const QString code = s.toUpper();
        if (code == QLatin1String("B")) {
            side = QStringLiteral("B");
        } else if (code == QLatin1String("M")) {
            // M and P on different segments combine to B: M, P, M gives M, then B, and the last M
            // leaves B alone.
            if (side.isEmpty())
                side = QStringLiteral("M");
            else if (side == QLatin1String("P"))
                side = QStringLiteral("B");
        } else if (code == QLatin1String("P")) {
            if (side.isEmpty())
                side = QStringLiteral("P");
            else if (side == QLatin1String("M"))
                side = QStringLiteral("B");
        } else if (code == QLatin1String("I")) {
            if (side.isEmpty())
                ibs = true;
        } else if (code == QLatin1String("?")) {
            // Only the hold is released; a side already found stays.
            ibs = false;
        }
        // Runs after every code and overrides the branch just taken: I, B ends as I, but I, ?, B
        // ends as B.
        if (ibs)
            side = QStringLiteral("I");
    }
    // Empty when there were no codes, or only blank, unknown or "?" ones.
    return side;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdSetSides(const QString&)
{
    if (!Globals::YesNo(QStringLiteral("Set Side Values?"),
                        QStringLiteral("For all displayed Relatives, set the side value as M,P,B or ? based on the side "
                                       "assignments to their DNA segments?"),
                        QStringLiteral("Caution:  This will replace the ones already set.")))
        return MenuCommandEnd::NotHandled;
    // A command: the window's input waits for its end, so neither the profile nor the rows
    // it marks can change under it.
    const Yield::Busy command(QStringLiteral("Set the Side Values"));
    const qint64 profileId = Globals::CurrentProfileId();
    const int rows = RowCount();
    // The live count is tested as well, so a list that shrank would end the loop rather than be
    // read past its end.
    for (int row = 0; row < rows && row < RowCount(); ++row) {
        const qint64 id = RowTag(row);
        const std::unique_ptr<RowSet> segments = Globals::ToMatches(id);
        // A relative without segments keeps its stored side.
        if (segments && !segments->eof()) {
            QStringList sides;
            // ToMatches is asked by relative alone, so segments of other profiles are dropped
            // here.
            for (; !segments->eof(); segments->next())
                if (segments->integer(QStringLiteral("ProfileId")) == profileId)
                    sides << segments->text(QStringLiteral("Side"));
            Model()->SetCellText(row, 1, Globals::SetRelativeSide(id, profileId, SideFromSegmentSides(sides)));
        }
        Yield::progress(row + 1, rows);
    }
    return MenuCommandEnd::CommonEnd;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdMarkGroupForSelected(const QString&)
{
    // The chosen row is the template: its side and group are read before the question and applied
    // to the whole selection.
    const int chosen = SelectedIndex();
    const QString side = CellText(chosen, 1);
    const QString group = CellText(chosen, 2);
    if (!Globals::YesNo(QStringLiteral("Mark Family Group?"),
                        QStringLiteral("Set Family Group to ") + group + QStringLiteral(" and Side to ") + side +
                            QLatin1Char('?'),
                        QStringLiteral("If yes, all selected records will be changed.")))
        return MenuCommandEnd::NotHandled;
    const Yield::Busy command(QStringLiteral("Mark Family Group for Selected Relatives"));
    const qint64 profileId = Globals::CurrentProfileId();
    // Row numbers are paired with ids up front, so the database writes depend on the id and not on
    // where the row is later.
    QVector<QPair<int, qint64>> rows;
    for (int row : SelectedRows())
        rows << qMakePair(row, RowTag(row));
    qsizetype done = 0;
    for (const auto& [row, id] : rows) {
        const QString storedSide = Globals::SetRelativeSide(id, profileId, side);
        const QString storedGroup = Globals::SetRelativeField(id, QStringLiteral("FamilyGroup"), group, -1);
        // The cells are touched only if the row still shows this relative; the stored values stand
        // either way.
        if (row < RowCount() && RowTag(row) == id) {
            Model()->SetCellText(row, 1, storedSide);
            Model()->SetCellText(row, 2, storedGroup);
        }
        Yield::progress(++done, rows.size());
    }
    return MenuCommandEnd::NotHandled;
}

RelativeListContainer::MenuCommandEnd RelativeListContainer::cmdMarkGroupFromSegments(const QString&)
{
    if (!Globals::YesNo(QStringLiteral("Mark Family Group?"),
                        QStringLiteral("Use Group name on DNA Segments to set Family Group?"),
                        QStringLiteral("If yes, all selected records will be set but be aware this can result in "
                                       "misleading information.")))
        return MenuCommandEnd::NotHandled;
    const Yield::Busy command(QStringLiteral("Mark Family Group from DNA Segments"));
    const qint64 profileId = Globals::CurrentProfileId();
    QVector<QPair<int, qint64>> rows;
    for (int row : SelectedRows())
        rows << qMakePair(row, RowTag(row));
    qsizetype done = 0;
    // Side and group both come from this one segment; sides are not combined as in cmdSetSides.
    // With groups blank, A, B in Id order, A is used.
    for (const auto& [row, id] : rows) {
        // The first grouped segment in stored order; a failed read leaves the relative as it is.
        const std::unique_ptr<RowSet> segment = app().GetData(
            QStringLiteral("Select Side, Grp from Matches where ProfileId = ? and RelativeId = ? and "
                           "coalesce(Grp, '') <> '' order by Id limit 1"),
            {profileId, id});
        if (segment) {
            const QString storedSide = Globals::SetRelativeSide(id, profileId, segment->text(QStringLiteral("Side")));
            const QString storedGroup =
                Globals::SetRelativeField(id, QStringLiteral("FamilyGroup"), segment->text(QStringLiteral("Grp")), -1);
            if (row < RowCount() && RowTag(row) == id) {
                Model()->SetCellText(row, 1, storedSide);
                Model()->SetCellText(row, 2, storedGroup);
            }
        }
        // Counted even when the read failed, so the progress still reaches the total.
        Yield::progress(++done, rows.size());
    }
    return MenuCommandEnd::NotHandled;
}
