// The Relatives list grid's own events: set-up, the row colours, clicks with their
// in-place editors and the note box, the writes at the end of an edit, the double click.
#include "pages/relatives_list/RelativeListContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/UserOptions.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListDelegate.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/ListGridView.h"
#include "ui/Main.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

namespace {

// The grid's column widths: a percentage of the width, 0 hidden, "*" the rest.
const QString kColumnWidths = QStringLiteral("17%,3%,12%,0,7%,5%,5%,7%,7%,2%,*,0,0,0,0,0");

// Looked up afresh on each call, and null when the main seam is not a Main, so callers test the
// result before using it.
RelativeContainer* relativePage()
{
    Main* main = dynamic_cast<Main*>(app().mainSeam());
    return main ? main->RelativePage() : nullptr;
}

// Puts a note on one line for the grid. Each character is replaced on its own, so "a\r\nb" becomes
// "a//b".
QString slashLines(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char('/'));
    text.replace(QLatin1Char('\r'), QLatin1Char('/'));
    return text;
}

} // namespace

// Run this once per list: every run would add another set of connections. The column numbers used
// here, in the width string and in the handlers below must stay in step.
void RelativeListContainer::RelativeListBox_Open()
{
    QTableView* list = m_RelativeListBox;
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setFrameShape(QFrame::StyledPanel);
    QHeaderView* header = list->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Column 10 is the "*" entry of the width string, so it takes what the percentages leave.
    header->setSectionResizeMode(10, QHeaderView::Stretch);
    header->setSectionsClickable(true);
    // These are the columns with width 0. They still carry data: the painting reads 11, 14 and 15,
    // and a plain click shows 13.
    for (int c : {3, 11, 12, 13, 14, 15})
        list->setColumnHidden(c, true);
    for (int c : {1, 2, 3, 4, 6, 7, 8, 9})
        m_delegate->setColumnAlignment(c, Qt::AlignCenter);
    m_delegate->setColumnAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    // The largest shared cM first.
    m_model->SetSortColumn(5, Qt::DescendingOrder);
    // The header only draws the arrow; the order itself lives in the model, so both are given the
    // same column and direction.
    header->setSortIndicator(5, Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        // A new column starts descending, and only a click on the column already sorted descending
        // turns it round. From the opening state, a click on 5 gives ascending, a second click
        // descending, and a click on 7 then sorts 7 descending. The order is read from the model,
        // not from the arrow.
        const Qt::SortOrder order = column == m_model->SortColumn() && m_model->SortOrder() == Qt::DescendingOrder
                                        ? Qt::AscendingOrder
                                        : Qt::DescendingOrder;
        m_RelativeListBox->horizontalHeader()->setSortIndicator(column, order);
        m_model->sort(column, order);
    });
    connect(list, &QTableView::doubleClicked, this, [this] { RelativeListBox_DoubleClick(); });
    // The page takes the press itself (below); the keys' click comes the same way.
    if (auto* grid = qobject_cast<ListGridView*>(list))
        grid->clickCell = [this](const QModelIndex& at) {
            RelativeListBox_CellClick(at.row(), at.column(), 0, 0, false);
        };
    connect(list, &QWidget::customContextMenuRequested, this, &RelativeListContainer::ShowContextMenu);
    // Mouse presses arrive at the viewport and keys at the view itself, so each needs the filter.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    applyColumnWidths();
}

void RelativeListContainer::applyColumnWidths()
{
    Globals::SetColumnWidths(*m_RelativeListBox, kColumnWidths);
}

// --- painting: read only ---

QColor RelativeListContainer::RowBackgroundColor(int row) const
{
    // An invalid colour tells the background painter to leave the cell alone.
    if (!m_model->IsRow(row))
        return {};
    App& a = app();
    const QItemSelectionModel* selection = m_RelativeListBox->selectionModel();
    // The first match wins, so this order is the priority: selected, purple, rose, yellow, then
    // the plain row background. A selected row stays in the selection colour even when its column
    // 15 would make it purple.
    if (selection && selection->isRowSelected(row, QModelIndex()))
        return a.ColorSelected;
    const RelativeListRow& r = m_model->Row(row);
    // Anything other than exactly "-1" counts here, an empty cell included.
    if (r.Cells[15] != QLatin1String("-1"))
        return a.ColorPurple;
    // A negative RelativeId means the page holds no relative, so no row is marked for it.
    if (const RelativeContainer* page = relativePage(); page && page->RelativeId >= 0 && r.Tag == page->RelativeId)
        return a.ColorRose;
    const qint64 days = a.Options ? a.Options->ShowNewDays : 0;
    // With ShowNewDays at 7, a "New" row whose column 11 reads 7 is yellow and one reading 8 is
    // not. A setting of 0, or no options at all, turns the marking off.
    if (r.Cells[7] == QLatin1String("New") && days > 0 && Globals::toInt(r.Cells[11]) <= days)
        return a.ColorYellow;
    return Globals::RowBackground(row, false);
}

bool RelativeListContainer::RelativeListBox_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int) const
{
    const QColor color = RowBackgroundColor(row);
    if (!color.isValid())
        return false;
    g.fillRect(cell, color);
    return true;
}

bool RelativeListContainer::RelativeListBox_CellTextPaint(QPainter& g, int row, int column, QColor* color,
                                                          bool* underline) const
{
    QColor c;
    bool u = false;
    CellTextStyle(row, column, &c, &u);
    // The colour stays invalid for a row outside the model, and the painter is then left as it
    // was. Otherwise the underline is set either way, which also clears one left over from the
    // cell before.
    if (c.isValid()) {
        g.setPen(c);
        QFont f = g.font();
        f.setUnderline(u);
        g.setFont(f);
    }
    if (color)
        *color = c;
    if (underline)
        *underline = u;
    // No text is drawn here, only pen and font prepared, so the answer is always false.
    return false;
}

void RelativeListContainer::CellTextStyle(int row, int column, QColor* color, bool* underline) const
{
    // For a bad row the outputs are not touched, so callers must initialise them first.
    if (!m_model->IsRow(row))
        return;
    const RelativeListRow& r = m_model->Row(row);
    if (color)
        *color = r.TextColor.isValid() ? r.TextColor : app().ColorBlack;
    // Only the first column is ever underlined, and "True" or "TRUE" in the hidden column 14 count
    // as well.
    if (underline)
        *underline = column == 0 && r.Cells[14].compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The rows are followed where the painting would: the Relative page's relative, when its
// row is on screen, is the row a refill returns to.
void RelativeListContainer::FollowRelativePage()
{
    const RelativeContainer* page = relativePage();
    if (!page || page->RelativeId < 0 || !m_RelativeListBox->isVisible())
        return;
    const int row = m_model->FindRow(page->RelativeId);
    if (row < 0)
        return;
    const QRect shown = m_RelativeListBox->viewport()->rect();
    const QRect at = m_RelativeListBox->visualRect(m_model->index(row, 0));
    // Both rectangles are in viewport coordinates. A partly visible row is enough; a row scrolled
    // out of view leaves ScrollIndex at its earlier value.
    if (at.isValid() && shown.intersects(at))
        ScrollIndex = row;
}

// --- clicks ---

bool RelativeListContainer::listViewportEvent(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = m_RelativeListBox->indexAt(at);
    if (mouse->button() == Qt::RightButton) {
        // The right click opens the menu for the rows already selected; it selects nothing.
        return true;
    }
    // Other buttons and presses on the empty area below the rows are left to the list.
    if (mouse->button() != Qt::LeftButton || !index.isValid())
        return false;
    // True means the press was used up by an editor or the note box; false lets the list go on
    // with its normal selection.
    return RelativeListBox_CellClick(index.row(), index.column(), at.x(), at.y(), false);
}

bool RelativeListContainer::RelativeListBox_CellClick(int row, int column, int, int, bool contextual)
{
    if (contextual || !m_model->IsRow(row))
        return false;
    switch (column) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
        // The click is taken before the list sees it; the edited cell becomes the current
        // one all the same, so the keys after the edit go on from it (the rows' selection
        // stays as it was).
        m_RelativeListBox->selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
        m_RelativeListBox->edit(m_model->index(row, column));
        return true;
    case 9: {
        if (ListGridView::OnlyEdits(m_RelativeListBox))
            return false; // a typed key edits; it ticks no box
        const qint64 id = m_model->Tag(row);
        DbError e;
        // The box decides which note column 10 shows: ticked, the relative's own MRCA_Note;
        // unticked, the general Short_Note. Unticking therefore brings back Short_Note and empties
        // MRCA_Note.
        if (m_model->Checked(row)) {
            m_model->SetCellText(row, 10, slashLines(Globals::ToRelativeField(id, QStringLiteral("Short_Note"))));
            Globals::SetRTPField(id, QStringLiteral("MRCA_Note"), QString(), &e);
            // The writes form a chain on the same error: each step runs only if the one before
            // succeeded, and the tick changes last, so it never claims a state that was not
            // stored.
            if (!e.failed())
                Globals::SetRTPField(id, QStringLiteral("Specific_Note"), QStringLiteral("False"), &e);
            if (!e.failed())
                m_model->SetChecked(row, false);
        } else {
            // Ticking starts the specific note from the text now in the cell. If column 10 shows
            // "Smith line", that is written to MRCA_Note, and the cell then takes the text the
            // writer hands back.
            const QString stored = Globals::SetRTPField(id, QStringLiteral("MRCA_Note"), m_model->CellText(row, 10), &e);
            if (!e.failed()) {
                m_model->SetCellText(row, 10, stored);
                Globals::SetRTPField(id, QStringLiteral("Specific_Note"), QStringLiteral("True"), &e);
            }
            if (!e.failed())
                m_model->SetChecked(row, true);
        }
        if (e.failed())
            Globals::myDatabaseException(QStringLiteral("SetRTPField"), e, false);
        return true;
    }
    default:
        // Reached by the columns without an editor or box, such as 0 and 5. Returning false keeps
        // row selection working there.
        setStatusLine(m_model->CellText(row, 13));
        return false;
    }
}

// Stores an edited cell. The grid shows what the writer returned, not what was typed, because the
// writer may change the text.
void RelativeListContainer::RelativeListBox_CellAction(int row, int column, const QString& text)
{
    if (!m_model->IsRow(row) || column < 0 || column >= RelativeListRow::ColumnCount)
        return;
    const qint64 id = m_model->Tag(row);
    DbError e;
    QString shown;
    switch (column) {
    case 1:
        shown = Globals::SetRelativeSide(id, text.toUpper(), &e);
        break;
    case 2: {
        const QString stored = Globals::SetRelativeField(id, QStringLiteral("FamilyGroup"), text, -1);
        // The writer reports its own failure and answers "".
        if (stored.isEmpty() && !text.isEmpty())
            return;
        shown = Globals::NoQuote(stored);
        // This has to come before RelativeId is reset at the end of the method, since afterwards
        // the ids could no longer match.
        if (RelativeContainer* page = relativePage(); page && page->RelativeId == id)
            page->UpdateFamilyGroup(shown);
        break;
    }
    case 4:
        shown = Globals::SetRTPField(id, QStringLiteral("Relationship"), text, &e);
        break;
    case 10:
        // The same column feeds two fields: with the box ticked the text goes to MRCA_Note,
        // otherwise to Short_Note, and Specific_Note is written to agree with the choice.
        if (m_model->Checked(row)) {
            shown = Globals::SetRTPField(id, QStringLiteral("MRCA_Note"), text, &e);
            if (!e.failed())
                Globals::SetRTPField(id, QStringLiteral("Specific_Note"), QStringLiteral("True"), &e);
        } else {
            shown = Globals::SetRelativeField(id, QStringLiteral("Short_Note"), text, -1);
            // An empty answer to a non-empty text means the write failed. Clearing the note also
            // gives an empty answer, but there the typed text is empty too, so it goes on.
            if (shown.isEmpty() && !text.isEmpty())
                return;
            Globals::SetRTPField(id, QStringLiteral("Specific_Note"), QStringLiteral("False"), &e);
        }
        break;
    default:
        // Nothing else is stored from the grid.
        return;
    }
    if (e.failed()) {
        // The cell keeps what is stored.
        Globals::myDatabaseException(QStringLiteral("SetRTPField"), e, false);
        return;
    }
    // Reached only after the writes succeeded, so a failed edit leaves the old text in place.
    m_model->SetCellText(row, column, shown);
    // Whatever relative the page held is forgotten after a stored edit. Until it takes an id
    // again, no row is painted rose and FollowRelativePage does nothing.
    if (RelativeContainer* page = relativePage())
        page->RelativeId = -1;
}

void RelativeListContainer::RelativeListBox_DoubleClick()
{
    RelativeContainer* page = relativePage();
    if (page)
        page->RelativeId = -1;
    ShowRelativeRecord(QString());
    // Read after ShowRelativeRecord, so that the search box gets the name as it stands once the
    // record has been shown.
    if (page && page->Search() && page->Relative_Name())
        page->Search()->setText(page->Relative_Name()->text());
}

int RelativeListContainer::RelativeListBox_CompareRows(int row1, int row2, int column) const
{
    // The comparison is left to the model, so there is one set of ordering rules.
    return m_model->CompareRows(row1, row2, column);
}

// --- the right click ---

void RelativeListContainer::ShowContextMenu(const QPoint& at)
{
    // No menu opens while a command is running; the busy flag is set around the action below.
    if (m_busy)
        return;
    QMenu menu(this);
    // True means the builder has dealt with the click itself, so no menu is shown even if it has
    // entries.
    const bool handled = RelativeListBox_ConstructContextualMenu(&menu, at.x(), at.y());
    if (handled || menu.actions().isEmpty())
        return;
    // The menu runs its own event loop, during which the action could be deleted; the guarded
    // pointer then reads as null. Dismissing the menu gives null too, and the command stays empty.
    QPointer<QAction> chosen = menu.exec(m_RelativeListBox->viewport()->mapToGlobal(at));
    QString command;
    // An action's data takes precedence over its caption, so the wording on screen can differ from
    // the command that is sent.
    if (chosen)
        command = chosen->data().isValid() ? chosen->data().toString() : chosen->text();
    if (command.isEmpty())
        return;
    SetBusy(true);
    RelativeListBox_ContextualMenuAction(command);
    SetBusy(false);
}
