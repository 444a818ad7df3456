// The segment grid page: its controls, their handlers and the ways into and out of it.
#include "pages/segments/MatchGridContainer.h"

#include "app/App.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridModel.h"
#include "pages/segments/MatchGridRules.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentMapContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/SelectBy.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "gate/Yield.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Builds one filter checkbox with the look the whole row shares. The state is set here, before the
// constructor connects toggled, so a box that starts checked does not set off a reload of the
// grid. The parent owns the box.
CustomCheckBox* box(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                    const QString& help, bool on)
{
    auto* b = new CustomCheckBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFont(Look::georgia());
    b->setText(caption);
    b->Help = help;
    b->setChecked(on);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAttribute(Qt::WA_TranslucentBackground);
    return b;
}

// Like box, but for the popup menus. The menu comes back without rows; the caller or one of the
// Open methods fills it.
CustomPopupMenu* popup(QWidget* parent, const char* name, const QRect& place)
{
    auto* p = new CustomPopupMenu(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->setFont(Look::georgia());
    p->setFocusPolicy(Qt::StrongFocus);
    return p;
}

using MainReach::mainExists;
using MainReach::setStatus;
using MainReach::redrawMap;

} // namespace

MatchGridContainer::MatchGridContainer(QWidget* parent) : QWidget(parent)
{
    // A widget that has not been shown yet gets its resize event when it is first shown, so
    // resizeEvent does not run before m_kit is created below.
    resize(1240, 570);
    setFont(Look::georgia());
    m_kit = new ResizeMyControls(this);

    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    m_Rectangle1->setGeometry(0, 0, 1240, 570);
    m_Rectangle1->setBorderWidth(5);
    m_Rectangle1->setBorderTopLeftColor(QColor(64, 128, 128));
    m_Rectangle1->setFillColor(QColor(165, 214, 198));
    m_Rectangle1->setBorderBottomRightColor(QColor(170, 213, 213));
    // The controls below are children of the rectangle, not of the page itself, so their
    // coordinates count from its top left corner and they are drawn over its fill.
    QWidget* r = m_Rectangle1;

    m_Label1 = Look::PlaceLabel(r, "Label1", {10, 10, 33, 20}, QStringLiteral("Chr:"));
    m_btncMs = box(r, "btncMs", {690, 10, 110, 20}, QStringLiteral("Hide Min cMs"),
                   QStringLiteral("Hide DNA segments below the minimum cMs set on the Options page"), false);
    m_btnMaternal = box(r, "btnMaternal", {360, 10, 80, 20}, QStringLiteral("Maternal"),
                        QStringLiteral("Display DNA segments marked as maternal"), true);
    m_btnPaternal = box(r, "btnPaternal", {440, 10, 80, 20}, QStringLiteral("Paternal"),
                        QStringLiteral("Display DNA segments marked as paternal"), true);
    m_btnUnknown = box(r, "btnUnknown", {525, 10, 80, 20}, QStringLiteral("Unknown"),
                       QStringLiteral("Display DNA segments marked as '?'"), true);
    m_btnHidden = box(r, "btnHidden", {610, 10, 75, 20}, QStringLiteral("Hidden"),
                      QStringLiteral("Display DNA segments marked as hidden on the Relatives page"), true);
    m_btnMaxCMS = box(r, "btnMaxCMS", {800, 10, 114, 20}, QStringLiteral("Hide Max cMs"),
                      QStringLiteral("Hide the DNA segments above the maximum cMs set on the Options page"), false);

    m_SearchBox = new CustomTextField(r);
    m_SearchBox->setObjectName(QStringLiteral("SearchBox"));
    m_SearchBox->setGeometry(100, 10, 118, 22);
    m_SearchBox->setFont(Look::georgia());
    m_SearchBox->setPlaceholderText(QStringLiteral("Search"));
    m_SearchBox->Help = QStringLiteral("Enter name to search across Profiles and press enter");
    // The page watches the field's key events in eventFilter, which passes them to
    // SearchBox_KeyUp.
    m_SearchBox->installEventFilter(this);

    m_btnSurnamesSearch = PlaceButton(r, "btnSurnamesSearch", {225, 9, 125, 22}, QStringLiteral("Search Surnames"),
                                      QStringLiteral("Search for Relatives by Surname"));

    m_SourceList = popup(r, "SourceList", {920, 9, 146, 22});
    // Each row carries a source code beside its caption, and 0 stands for all sources. LoadSources
    // puts the same first row back whenever it rebuilds the list.
    m_SourceList->AddRow(QStringLiteral("All Sources"), qint64(0));
    m_SourceList->setCurrentIndex(0);
    m_ShowGen = popup(r, "ShowGen", {1181, 9, 47, 22});
    m_Label2 = Look::PlaceLabel(r, "Label2", {1074, 10, 102, 20}, QStringLiteral("Show Map Layer"), Look::georgia(),
                                Qt::AlignRight | Qt::AlignVCenter);
    AccessibleName::FromLabel(m_Label2, m_ShowGen);
    // No label captions the source filter: screen readers hear what it chooses.
    m_SourceList->setAccessibleName(QStringLiteral("Source"));
    m_btnChr = popup(r, "btnChr", {45, 9, 50, 22});
    m_btnChr->setToolTip(QStringLiteral("Select Chromosome"));
    m_btnChr->setFocusPolicy(Qt::StrongFocus);
    m_SearchBox->setFocusPolicy(Qt::StrongFocus);

    m_model = new MatchGridModel;
    m_MatchListBox = new ::MatchListBox(m_model, r);
    m_MatchListBox->setObjectName(QStringLiteral("MatchListBox"));
    m_MatchListBox->setGeometry(5, 36, 1230, 529);
    m_MatchListBox->setFont(Look::georgia());
    m_MatchListBox->setFocusPolicy(Qt::StrongFocus);
    // No label captions the grid; the page's tab already bears "Chromosomes".
    m_MatchListBox->setAccessibleName(QStringLiteral("DNA Segments"));
    m_MatchListBox->setGridStyle(Qt::DotLine);
    m_MatchListBox->listModel()->setHeadings(MatchGrid::Headings());
    m_MatchListBox->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_MatchListBox->setSortingEnabled(true);
    Globals::SetColumnWidths(*m_MatchListBox, MatchGrid::Widths());

    // The grid's hooks.
    ::MatchListBox* list = m_MatchListBox;
    // The hooks forward the grid's events to methods of this page. They capture the page by
    // pointer and read its state at the time of the call, not as it is now.
    list->cellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return MatchListBox_CellBackgroundPaint(g, row, column, cell);
    };
    list->cellTextPaint = [this](int row, int column, QColor& color, QFont& font) {
        MatchListBox_CellTextPaint(row, column, color, font);
    };
    list->mouseDown = [this](const QPoint& at) { return MatchListBox_MouseDown(at.x(), at.y()); };
    list->cellClick = [this](int row, int column) { return MatchListBox_CellClick(row, column); };
    list->cellAction = [this](int row, int column, const QString& text) { MatchListBox_CellAction(row, column, text); };
    list->toolTipAt = [this](const QPoint& at) { return MatchListBox_ToolTip(at.x(), at.y()); };
    list->doubleClick = [this] { MatchListBox_DoubleClick(); };
    list->constructContextualMenu = [this](QMenu* base, const QPoint& at) {
        return MatchListBox_ConstructContextualMenu(base, at.x(), at.y());
    };
    list->contextualMenuAction = [this](QAction* item) { return MatchListBox_ContextualMenuAction(item); };
    list->listModel()->compareRows = [this](int a, int b, int column, int& result) {
        return MatchListBox_CompareRows(a, b, column, result);
    };
    list->listModel()->multiLineColumns = {MatchGrid::ColNote};
    // The note column is edited from the text EditedNote gives for the row, not from what the cell
    // shows. Other columns start from the cell's own text.
    list->listModel()->editText = [this](int row, int column) {
        if (column == MatchGrid::ColNote)
            return EditedNote(row).text;
        return m_MatchListBox->Cell(row, column);
    };

    // Tab goes along the filter row as it stands, then into the grid.
    const QList<QWidget*> order{m_btnChr,     m_SearchBox, m_btnSurnamesSearch, m_btnMaternal, m_btnPaternal,
                                m_btnUnknown, m_btnHidden, m_btncMs,            m_btnMaxCMS,   m_SourceList,
                                m_ShowGen,    m_MatchListBox};
    // Each call places the second widget directly after the first, so the pairs must be linked
    // from front to back. Twelve widgets take eleven calls, which is why the loop starts at 1.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Connected after the boxes have their starting state. From here on each real change of a box,
    // whether by the user or by a setter below, reloads the grid.
    for (CustomCheckBox* b : {m_btncMs, m_btnMaternal, m_btnPaternal, m_btnUnknown, m_btnHidden, m_btnMaxCMS})
        connect(b, &QCheckBox::toggled, this, &MatchGridContainer::FilterChanged);
    connect(m_SourceList, &CustomPopupMenu::Change, this, &MatchGridContainer::FilterChanged);
    connect(m_btnChr, &CustomPopupMenu::Change, this, &MatchGridContainer::btnChr_Change);
    connect(m_ShowGen, &CustomPopupMenu::Change, this, &MatchGridContainer::ShowGen_Change);
    connect(m_btnSurnamesSearch, &CustomButton::MouseUp, this, &MatchGridContainer::btnSurnamesSearch_MouseUp);
    m_btncMs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_btncMs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        if (!btncMs_ConstructContextualMenu(&menu, at.x(), at.y()))
            return;
        // The requested point is in the checkbox's own coordinates and has to be mapped to the
        // screen. exec waits until the menu closes and returns null when nothing was chosen, so a
        // dismissed menu does nothing.
        if (QAction* chosen = menu.exec(m_btncMs->mapToGlobal(at)))
            btncMs_ContextualMenuAction(chosen);
    });

    // These run after the grid and the popups exist, because btnChr_Open also moves focus and
    // selection in the grid.
    btnChr_Open();
    ShowGen_Open();
    MatchListBox_Open();
    // The size given here is the one the geometries above were laid out for; resizeEvent relies on
    // the same kit afterwards. A change to the design size has to be made here, in resize and in
    // the rectangle's geometry together.
    m_kit->Init(this, 1240, 570);
}

bool MatchGridContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The release is used rather than the press because by then the field has taken in the typed
    // character, so SearchBox_KeyUp reads the text with it included.
    if (watched == m_SearchBox && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The main Enter key and the one on the keypad are both reported as character 13. Keys
        // without text, such as the arrows, are not reported.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            SearchBox_KeyUp(QChar(13));
        else if (!key->text().isEmpty())
            SearchBox_KeyUp(key->text().at(0));
    }
    // The event is passed on after it has been looked at, so the field still handles its own keys.
    return QWidget::eventFilter(watched, event);
}

void MatchGridContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

// --- the page's notifications ---

void MatchGridContainer::OnProfileChange()
{
    // A search or overlap display belongs to the profile it was made for, so a change of profile
    // goes back to the full display before the rows are loaded.
    DisplayOption = Globals::eSelectBy::FullDisplay;
    AddMatches();
    redrawMap();
}

// Takes a copy of the display's state now and returns a function that puts it back later. The
// copies do not follow changes made to the page in between, but the function works on this page
// object, which must still exist when it is called.
std::function<void()> MatchGridContainer::ShownNow()
{
    // The reopen fills the chromosome's full display; another display comes back with the
    // fields it reads. A surname search is run again, so a restored database lists its own
    // relatives of the surname.
    struct Display
    {
        qint64 option;
        qint64 chr;
        double start, end;
        qint64 relative;
        // The row index in the chromosome popup, from 0, or -1 when none is chosen. It is kept
        // apart from chr, which SetRelativeData and ShowSegmentOverlaps set on their own.
        int chromosome;
        QString search, surnames;
        QVector<qint64> relatives;
    };
    const Display shown{DisplayOption, Chr, StartPoint, EndPoint, RelativeId, m_btnChr->currentIndex(),
                        m_SearchBox->text(), m_surnamesSearched, RelativeList};
    // A hint left over from another display option does not describe the present rows, so it is
    // not carried along.
    const QString hint = m_displayHint.option == DisplayOption ? m_displayHint.text : QString();
    const std::function<void()> rows = rowsShownNow({m_MatchListBox});
    return [this, shown, hint, rows] {
        // With no chromosome chosen at the time of the copy there is nothing to select again, so
        // that counts as the same chromosome.
        const bool sameChromosome = shown.chromosome < 0 || m_btnChr->currentIndex() == shown.chromosome;
        if (shown.option != Globals::eSelectBy::FullDisplay || !sameChromosome) {
            m_SearchBox->setText(shown.search);
            if (!sameChromosome) {
                // Without the blocker a change of row would run btnChr_Change, which sets the full
                // display, the range 0 to 250 and relative -1, and loads rows for them before the
                // kept fields are back.
                const QSignalBlocker quiet(m_btnChr);
                m_btnChr->SetListIndex(shown.chromosome);
            }
            Chr = shown.chr;
            StartPoint = shown.start;
            EndPoint = shown.end;
            RelativeId = shown.relative;
            DisplayOption = shown.option;
            if (shown.option == Globals::eSelectBy::SurnameSearch) {
                m_surnamesSearched = shown.surnames;
                // Without surnames to search again, the relatives listed at the time are used. A
                // search that gives no result leaves the list empty rather than keeping the
                // earlier relatives.
                RelativeList = shown.surnames.isEmpty()
                                   ? shown.relatives
                                   : surnameRelatives(shown.surnames).value_or(QVector<qint64>());
            }
            // Called once, after every field is back, since the load works from them.
            AddMatches();
        }
        // Must come after AddMatches, which refills the grid and would undo what this restores.
        rows();
        // Kept for the status line, which the window gives it while this page is shown.
        if (!hint.isEmpty() && DisplayOption == shown.option)
            m_displayHint = {DisplayOption, hint};
    };
}

QString MatchGridContainer::HintShown() const
{
    // The hint is stored with the option it was given for, so it lapses by itself. After an
    // overlap display with a hint, choosing another chromosome sets the full display and this
    // returns an empty string, though m_displayHint still holds the text.
    return DisplayOption != Globals::eSelectBy::FullDisplay && m_displayHint.option == DisplayOption
               ? m_displayHint.text
               : QString();
}

void MatchGridContainer::showDisplayHint(const QString& hint)
{
    // The hint is tied to the current DisplayOption, so a caller has to set the option first, as
    // ShowSegmentOverlaps does.
    m_displayHint = {DisplayOption, hint};
    if (!Yield::Busy::running()) {
        setStatus(hint);
        return;
    }
    // While work is running the status text is put off. By the time it is due the display or the
    // hint may have changed, so both are compared with the copy and an outdated hint is dropped.
    Yield::later(this, [this, shown = m_displayHint] {
        if (DisplayOption == shown.option && m_displayHint.text == shown.text)
            setStatus(shown.text);
    });
}

void MatchGridContainer::OnPageChange()
{
    LoadSources();
    redrawMap();
    if (mainExists())
        mainWindow().ChrMap()->setVisible(true);
}

void MatchGridContainer::ClearMatchList()
{
    m_MatchListBox->listModel()->clear();
}

void MatchGridContainer::StoredRowsDeleted()
{
    // A load or command in progress is left alone, so the grid is not reloaded from within it.
    if (m_loading || m_commandRunning)
        return;
    QVector<qint64> ids;
    ids.reserve(m_MatchListBox->RowCount());
    // The row tag holds the segment's id in the Matches table, so the ids collected here are those
    // of the rows on screen.
    for (int row = 0; row < m_MatchListBox->RowCount(); ++row)
        ids << m_MatchListBox->RowTag(row).toLongLong();
    const qint64 stored = Globals::StoredRowCount(QStringLiteral("Matches"), ids);
    // Reloads when fewer of the listed rows are stored than are shown: with 5 rows listed, a count
    // of 3 reloads and a count of 5 keeps the grid as it is. A negative count also leaves it
    // untouched.
    if (stored >= 0 && stored != ids.size())
        AddMatches();
}

// --- handlers of the controls ---

void MatchGridContainer::FilterChanged()
{
    // DisplayOption is left as it is, so a filter change narrows or widens the present search or
    // overlap display instead of returning to the full one.
    AddMatches();
}

void MatchGridContainer::SearchBox_KeyUp(QChar key)
{
    // A typed double quote puts the whole field's text through NoDoubleQuote, since the quote may
    // stand anywhere in it. It does not start a search.
    if (key == QLatin1Char('"')) {
        m_SearchBox->setText(Globals::NoDoubleQuote(m_SearchBox->text()));
        return;
    }
    if (key.unicode() == 13) {
        // The search text is not passed along; it stays in the field, and the option marks the
        // display as a name search.
        DisplayOption = Globals::eSelectBy::NameSearch;
        AddMatches();
    }
}

void MatchGridContainer::btnChr_Open()
{
    m_btnChr->RemoveAllRows();
    // Rows 0 to 21 hold chromosomes 1 to 22 and row 22 holds X, so a chromosome's row is its
    // number less one, with X counted as 23. ShowSegmentOverlaps relies on this order.
    for (int i = 1; i <= 22; ++i)
        m_btnChr->AddRow(QString::number(i));
    m_btnChr->AddRow(QStringLiteral("X"));
    {
        // The popup starts with no chromosome chosen, and the blocker keeps btnChr_Change from
        // running for that.
        const QSignalBlocker block(m_btnChr);
        m_btnChr->setCurrentIndex(-1);
    }
    Look::FocusIfShown(m_MatchListBox);
    m_MatchListBox->SetListIndex(0);
}

void MatchGridContainer::btnChr_Change()
{
    Look::FocusIfShown(m_MatchListBox);
    // Choosing a chromosome drops any search or overlap display along with its range and relative.
    // The fields are set before AddMatches so that it loads the new display.
    DisplayOption = Globals::eSelectBy::FullDisplay;
    StartPoint = 0.0;
    EndPoint = 250.0;
    RelativeId = -1;
    AddMatches();
    // The map is drawn at once only while this page is the one shown. OnPageChange redraws it and
    // makes it visible as well.
    if (mainExists() && mainWindow().myPagePanel()->Value() == Main::MatchIndex) {
        redrawMap();
        mainWindow().ChrMap()->setVisible(true);
    }
    Look::FocusIfShown(m_MatchListBox);
}

void MatchGridContainer::ShowGen_Open()
{
    m_ShowGen->RemoveAllRows();
    // With "All" in row 0, the row index equals the number shown: row 3 reads "3".
    m_ShowGen->AddRow(QStringLiteral("All"));
    for (int i = 1; i <= 15; ++i)
        m_ShowGen->AddRow(QString::number(i));
    // Selecting "All" here must not run ShowGen_Change and redraw the map while the page is being
    // set up.
    const QSignalBlocker block(m_ShowGen);
    m_ShowGen->setCurrentIndex(0);
}

void MatchGridContainer::ShowGen_Change()
{
    // The layer concerns the map alone, so the grid's rows are not loaded again.
    redrawMap();
}

void MatchGridContainer::MatchListBox_Open()
{
    MatchListModel* model = m_MatchListBox->listModel();
    for (int c : {MatchGrid::ColSide, MatchGrid::ColGroup, MatchGrid::ColStatus})
        model->setColumnAlignment(c, Qt::AlignCenter);
    for (int c : {MatchGrid::ColChr, MatchGrid::ColStart, MatchGrid::ColEnd, MatchGrid::ColCMs})
        model->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Sorting was enabled in the constructor, so moving the header's indicator also sets the order
    // of the rows: by start point, ascending.
    m_MatchListBox->horizontalHeader()->setSortIndicator(MatchGrid::ColStart, Qt::AscendingOrder);
    DisplayOption = Globals::eSelectBy::FullDisplay;
}

// --- the source filter and the way to the Relative page ---

void MatchGridContainer::LoadSources()
{
    // The choice is remembered by name because the rows are about to be removed and a source may
    // come back at another index.
    const QString kept = m_SourceList->currentIndex() >= 0 ? m_SourceList->currentText() : QString();
    m_SourceList->RemoveAllRows();
    m_SourceList->AddRow(QStringLiteral("All Sources"), qint64(0));
    int noted = -1;
    for (const Sources& s : Globals::GetSources()) {
        // Code 0 is already taken by "All Sources" above, and the source named "Archived" is left
        // out in whatever case it is written.
        if (s.SourceCode == 0 || s.Name.compare(QLatin1String("Archived"), Qt::CaseInsensitive) == 0)
            continue;
        m_SourceList->AddRow(s.Name, s.SourceCode);
        // The row just added is the last one, so its index is the count less one. Should two
        // sources share the kept name, the later one is selected.
        if (s.Name == kept)
            noted = m_SourceList->count() - 1;
    }
    // A source that is no longer listed falls back to row 0, "All Sources". Signals are not
    // blocked here, so a Change sent by this call runs FilterChanged and reloads the grid.
    m_SourceList->SetListIndex(noted < 0 ? 0 : noted);
}

void MatchGridContainer::ShowRelativeRecord(const QString& criteria)
{
    const int row = m_MatchListBox->ListIndex();
    // Nothing happens without a selected row, for example at index -1, or without a main window to
    // show the relative in.
    if (row < 0 || row >= m_MatchListBox->RowCount() || !mainExists())
        return;
    // Notes the row that was left; ShowSegmentOverlaps sets the same field to -1 to drop it.
    ScrollIndex = row;
    const qint64 relative = Globals::toInt(m_MatchListBox->Cell(row, MatchGrid::ColRelativeId));
    // The relative's id comes from a column, the segment's own id from the row tag.
    const qint64 segment = Globals::toInt(m_MatchListBox->RowTag(row));
    RelativeContainer* page = mainWindow().RelativePage();
    page->LoadRelativeRecord(relative, segment);
    if (CustomTextField* search = page->Search())
        search->setText(m_MatchListBox->Cell(row, MatchGrid::ColRelative));
    // The rows listed on the Relative page are cleared, and the name put in its search field is
    // that of the relative opened from here.
    if (QTableView* relatives = page->RelativeList(); relatives && relatives->model())
        relatives->model()->removeRows(0, relatives->model()->rowCount());
    if (MergeContainer* merge = page->MergeRelatives())
        merge->LoadToRelative(relative, criteria, -1);
    // The switch comes last, so the Relative page is already filled when it appears.
    mainWindow().myPagePanel()->SetValue(Main::RelativeIndex);
}

void MatchGridContainer::MatchListBox_DoubleClick()
{
    ShowRelativeRecord(QString());
}

void MatchGridContainer::SetRelativeData()
{
    const int row = m_MatchListBox->ListIndex();
    // With no row selected the fields keep their earlier values.
    if (row < 0)
        return;
    Chr = Globals::toInt(m_MatchListBox->Cell(row, MatchGrid::ColChr));
    // The cells hold display text, so the start and end points are read back from it as numbers.
    StartPoint = Text::leadingNumber(m_MatchListBox->Cell(row, MatchGrid::ColStart));
    EndPoint = Text::leadingNumber(m_MatchListBox->Cell(row, MatchGrid::ColEnd));
    RelativeId = Globals::toInt(m_MatchListBox->Cell(row, MatchGrid::ColRelativeId));
}

void MatchGridContainer::ShowSegmentOverlaps(qint64 chromosome, double start, double end,
                                             std::optional<qint64> relative, std::optional<bool> maternal,
                                             std::optional<bool> paternal, std::optional<bool> unknown,
                                             const std::optional<QString>& status, bool clearSelection)
{
    // Chromosomes 1 to 23 map to rows 0 to 22, so 23 selects X. This must stay ahead of the
    // assignments below: a new row runs btnChr_Change, which would overwrite the option, range and
    // relative. Numbers outside the range leave the popup alone.
    if (chromosome >= 1 && chromosome <= 23 && m_btnChr->currentIndex() != chromosome - 1)
        m_btnChr->SetListIndex(static_cast<int>(chromosome - 1));
    Chr = chromosome;
    StartPoint = start;
    EndPoint = end;
    // Without a relative the field is not touched here: it is -1 if the chromosome was just
    // changed through btnChr_Change, and otherwise keeps its earlier value.
    if (relative)
        RelativeId = *relative;
    DisplayOption = Globals::eSelectBy::Overlapping;
    if (clearSelection)
        ScrollIndex = -1;
    // Whether anything below reloads the grid after the fields were set.
    int reloads = 0;
    const auto counted = [&](CustomCheckBox* b, std::optional<bool> on) {
        // A box given no value stays as the user left it. One that already has the wanted state
        // sends no toggled signal and is not counted; each box that does change reloads the grid
        // through FilterChanged.
        if (on && b->isChecked() != *on) {
            b->setChecked(*on);
            ++reloads;
        }
    };
    counted(m_btnMaternal, maternal);
    counted(m_btnPaternal, paternal);
    counted(m_btnUnknown, unknown);
    // The earlier hint is cleared even when no status is given, since an earlier overlap display
    // has the same option and its hint would otherwise still count as current.
    m_displayHint = {};
    if (status)
        showDisplayHint(*status);
    if (mainExists() && mainWindow().myPagePanel()->Value() != Main::MatchIndex) {
        // Switching to this page counts as a reload. It comes after the fields and the hint are
        // set, so whatever runs during the switch finds the overlap display ready.
        mainWindow().myPagePanel()->SetValue(Main::MatchIndex);
        ++reloads;
    }
    // The overlap status never stands over the rows of another display.
    if (reloads == 0)
        AddMatches();
}

// --- the filter state the settings carry ---

int MatchGridContainer::chromosomeRowCount() const
{
    return m_btnChr->count();
}

int MatchGridContainer::chromosomeIndex() const
{
    // Gives the row from 0, not the chromosome number, and -1 until one is chosen.
    return m_btnChr->currentIndex();
}

void MatchGridContainer::setChromosomeIndex(int index)
{
    // Signals are not blocked, so a change of row goes through btnChr_Change and returns the page
    // to the full display.
    m_btnChr->SetListIndex(index);
}

bool MatchGridContainer::maternal() const
{
    return m_btnMaternal->isChecked();
}

void MatchGridContainer::setMaternal(bool on)
{
    // Setting the state the box already has does nothing; a real change reloads the grid through
    // FilterChanged. The other setters below behave the same way.
    m_btnMaternal->setChecked(on);
}

bool MatchGridContainer::paternal() const
{
    return m_btnPaternal->isChecked();
}

void MatchGridContainer::setPaternal(bool on)
{
    m_btnPaternal->setChecked(on);
}

bool MatchGridContainer::unknown() const
{
    return m_btnUnknown->isChecked();
}

void MatchGridContainer::setUnknown(bool on)
{
    m_btnUnknown->setChecked(on);
}

bool MatchGridContainer::hidden() const
{
    // True means that segments marked as hidden are displayed, not that they are left out.
    return m_btnHidden->isChecked();
}

void MatchGridContainer::setHidden(bool on)
{
    m_btnHidden->setChecked(on);
}

bool MatchGridContainer::minCms() const
{
    // Here the sense is the opposite of the boxes above: true leaves out the segments below the
    // minimum. maxCms works the same way for those above the maximum.
    return m_btncMs->isChecked();
}

void MatchGridContainer::setMinCms(bool on)
{
    m_btncMs->setChecked(on);
}

bool MatchGridContainer::maxCms() const
{
    return m_btnMaxCMS->isChecked();
}

void MatchGridContainer::setMaxCms(bool on)
{
    m_btnMaxCMS->setChecked(on);
}
