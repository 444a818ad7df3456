// The segment grid's painting, hover text, cell editing and sorting.
#include "pages/segments/MatchGridContainer.h"

#include "app/App.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridModel.h"
#include "pages/segments/MatchGridRules.h"
#include "pages/segments/MatchListBox.h"
#include "platform/ResizeMyControls.h"
#include "rules/Groups.h"
#include "rules/SegmentRules.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "shared/Text.h"
#include "ui/Main.h"

#include <QPainter>

using namespace MatchGrid;

namespace {

using MainReach::mainExists;

bool notesShown()
{
    // Without an options object the notes count as off, so the note column shows the bar and is
    // closed to editing.
    return app().Options && app().Options->DisplayNotes;
}

} // namespace

bool MatchGridContainer::MatchListBox_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    const ::MatchListBox& list = *m_MatchListBox;
    if (row < 0 || row >= list.RowCount())
        return false;
    const App& a = app();
    const qint64 age = Text::leadingInteger(list.Cell(row, ColDays));
    // Without a main window -1 takes the place of the current relative's id; the comparison below
    // is between texts.
    const qint64 current = mainExists() ? mainWindow().RelativePage()->RelativeId : -1;
    const bool mrca = !list.Cell(row, ColPaternalMRCA).isEmpty() || !list.Cell(row, ColMaternalMRCA).isEmpty();
    // A missing options object gives 0 days, which turns the new-segment colour off in RowFill.
    const std::optional<QColor> fill =
        RowFill(list.Selected(row), list.Cell(row, ColRelativeId) == QString::number(current), age,
                a.Options ? a.Options->ShowNewDays : 0, mrca);
    if (fill)
        g.fillRect(cell, *fill);
    else
        Globals::PaintBackground(list, row, g, cell);
    // The bar goes over the fill, so it must be drawn after it; with notes on, the same column
    // holds text instead.
    if (column == ColNote && !notesShown()) {
        const double ratio = mainExists() ? mainWindow().ResizeRatio : 1.0;
        // BarRect measures from the cell's own corner, so the result is moved to where the cell
        // lies. At ratio 1 a segment from 10 to 60 gives a bar 20 pixels in and 100 wide; a cell
        // 90 wide shows 70 of it, as the intersection keeps the bar out of the next column.
        const QRect bar = BarRect(Text::leadingNumber(list.Cell(row, ColStart)),
                                  Text::leadingNumber(list.Cell(row, ColEnd)), ratio)
                              .translated(cell.topLeft());
        g.fillRect(bar.intersected(cell), Globals::GetGroupColor(list.Cell(row, ColGroup), 0));
    }
    return true;
}

void MatchGridContainer::MatchListBox_CellTextPaint(int row, int column, QColor& color, QFont& font)
{
    const ::MatchListBox& list = *m_MatchListBox;
    const qint64 profile = Globals::CurrentProfileId();
    // Without a current profile, or for a row outside the list, colour and font stay as the caller
    // passed them.
    if (profile < 1 || row < 0 || row >= list.RowCount())
        return;
    const App& a = app();
    // Black is the starting point; the column cases below overwrite it.
    color = a.ColorBlack;
    if (column == ColRelative) {
        color = Globals::ColorMe(Text::leadingInteger(list.Cell(row, ColSource)));
        if (list.Cell(row, ColTree).toLower() == QLatin1String("true"))
            font.setUnderline(true);
    }
    if (column == ColSide) {
        const QString side = list.Cell(row, ColSide);
        if (side == QLatin1String("M")) {
            color = a.ColorMaternal;
            font.setBold(true);
        } else if (side == QLatin1String("P")) {
            color = QColor(0x09, 0x44, 0x6B);
            font.setBold(true);
        }
        // Tested after the M and P cases so that its colour wins over theirs, while their bold
        // stays.
        if (Globals::isFalsePositive(Text::leadingInteger(list.Cell(row, ColChr)), profile,
                                     Text::leadingNumber(list.Cell(row, ColStart)),
                                     Text::leadingNumber(list.Cell(row, ColEnd))))
            color = QColor(0xFF, 0x75, 0x1A);
    }
    // One MRCA of either side makes the whole row bold. The name's font is built from the font as
    // changed so far, so the underline of a relative with a tree is kept.
    if (!list.Cell(row, ColPaternalMRCA).isEmpty() || !list.Cell(row, ColMaternalMRCA).isEmpty()) {
        font.setBold(true);
        if (column == ColRelative)
            font = MRCANameFont(font, m_kit->ratio, list.rowHeight(row));
    }
}

bool MatchGridContainer::MatchListBox_MouseDown(int x, int y)
{
    Q_UNUSED(y);
    // Only the column decides: the height of the press is dropped, so the answer is the same all
    // the way down the profile column.
    return m_MatchListBox->ColumnFromXY(QPoint(x, 0)) == ColProfile;
}

QString MatchGridContainer::MatchListBox_ToolTip(int x, int y) const
{
    const ::MatchListBox& list = *m_MatchListBox;
    const QPoint at(x, y);
    const int row = list.RowFromXY(at);
    const int column = list.ColumnFromXY(at);
    // A hit outside the rows gives a negative row and falls through to the menu hint, as do the
    // other columns.
    if (row >= 0 && column == ColSide)
        return SideToolTip(Text::leadingInteger(list.Cell(row, ColChr)), Text::leadingNumber(list.Cell(row, ColStart)),
                           Text::leadingNumber(list.Cell(row, ColEnd)), app().FalsePositives);
    if (row >= 0 && column == ColGroup)
        return GroupToolTip(list.Cell(row, ColPaternalMRCA), list.Cell(row, ColMaternalMRCA));
    return QStringLiteral("Right click for menu");
}

bool MatchGridContainer::MatchListBox_CellClick(int row, int column)
{
    if (row < 0 || row >= m_MatchListBox->RowCount())
        return false;
    if (column != ColSide && column != ColGroup && column != ColNote)
        return false;
    // The note cell shows a filtered form of the note; with the privacy option on it would
    // offer the disguise for editing, so it stays closed.
    if (column == ColNote && (!notesShown() || (app().Options && app().Options->Privatize)))
        return false;
    m_MatchListBox->EditCell(row, column);
    return true;
}

MatchGridContainer::NoteSource MatchGridContainer::EditedNote(int row) const
{
    NoteSource n;
    if (row < 0 || row >= m_MatchListBox->RowCount())
        return n;
    // The list's row number is used directly as the model's. Sorting keeps this true, since
    // reorder moves the stored note along with its row.
    const MatchGridModel::Row& r = m_model->row(row);
    n.profileNote = r.profileNote;
    // Taken from the stored note and not from the cell, whose text has lost its line breaks and
    // first "~" and may be disguised.
    n.text = m_model->pool().at(r.storedNote);
    return n;
}

void MatchGridContainer::MatchListBox_CellAction(int row, int column, const QString& text)
{
    ::MatchListBox& list = *m_MatchListBox;
    if (row < 0 || row >= list.RowCount() || column >= ColumnCount)
        return;
    // The row's tag is the segment id as text; side and group are stored under it, the note under
    // the relative's id.
    const qint64 segment = Globals::toInt(list.RowTag(row));
    MatchListModel* model = list.listModel();
    if (column == ColSide) {
        // An unchanged text ends here, before anything is stored. The test comes before the
        // upper-casing, so "m" typed over "M" still goes on to SetMatchSide.
        if (text == list.Cell(row, ColSide))
            return;
        // The cell takes what the setter returns, not what was typed; group and note do the same.
        model->setCell(row, ColSide, Globals::SetMatchSide(segment, text.toUpper()));
    } else if (column == ColGroup) {
        if (text == list.Cell(row, ColGroup))
            return;
        model->setCell(row, ColGroup, Globals::NoQuote(Globals::SetMatchGroup(segment, text)));
    } else if (column == ColNote && notesShown()) {
        const NoteSource before = EditedNote(row);
        // Compared with the stored note, because the cell's filtered text could differ from it
        // even when nothing was edited.
        if (text == before.text)
            return;
        const qint64 relative = Globals::toInt(list.Cell(row, ColRelativeId));
        // The note goes back to where it was read from: the profile's own note or the relative's
        // short note. The flag is read before storing and does not change with the edit.
        const QString stored = before.profileNote
                                   ? Globals::SetRTPField(relative, QStringLiteral("MRCA_Note"), text)
                                   : Globals::SetRelativeField(relative, QStringLiteral("Short_Note"), text, -1);
        // NoteCellText takes out the first "~", so a profile note gets one in front to be taken:
        // "a~b" becomes "~a~b" and shows as "a~b". Without the mark the user's own "~" would go,
        // as it does in a relative's short note.
        model->setCell(row, ColNote,
                       Globals::ToPrivitizedName(
                           NoteCellText(before.profileNote ? QLatin1Char('~') + stored : stored)));
        // The row keeps the note now stored for its next edit.
        m_model->setStoredNote(row, stored, before.profileNote);
    }
}

bool MatchGridContainer::MatchListBox_CompareRows(int row1, int row2, int column, int& result) const
{
    const MatchListModel& model = *m_MatchListBox->listModel();
    const int rows = model.rowCount();
    // False means no decision was made here, and result is left untouched.
    if (row1 < 0 || row2 < 0 || row1 >= rows || row2 >= rows || column >= ColumnCount)
        return false;
    // The columns to compare, the clicked one first and the tie-breakers after it.
    QVector<int> order;
    switch (column) {
    case ColChr: order = {ColChr, ColStart, ColEnd, ColCMs}; break;
    case ColStart: order = {ColStart, ColEnd}; break;
    case ColEnd:
    case ColCMs:
    case ColStatus: order = {column}; break;
    default: return false;
    }
    result = 0;
    for (int c : order) {
        // The first difference decides. Two rows on chromosome 7 starting at 10.5 and 42.0 are
        // settled by the start, and their ends are not read; 0 remains only if all listed columns
        // tie.
        result = Globals::ListboxSort(model, row1, row2, c);
        if (result != 0)
            break;
    }
    return true;
}
