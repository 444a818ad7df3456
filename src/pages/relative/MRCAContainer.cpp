// The DNA comparison tab: its controls, their wiring, and the relative's segment list.
#include "pages/relative/MRCAContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/segments/MatchListBox.h"
#include "platform/ResizeMyControls.h"
#include "rules/SegmentRules.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Shapes.h"
#include "platform/SpellCheck.h"

#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

const QColor kCaptionColour(102, 0, 0);
const QColor kBoxFill(255, 255, 204);

// Gives the container's panels one shared border style, so only the place and the fill differ from
// call to call.
RectangleShape* frame(QWidget* parent, const char* name, const QRect& place, const QColor& fill)
{
    return PlaceFrame(parent, name, place, fill, QColor(64, 128, 128), QColor(105, 182, 182), 5);
}

// Tab focus only: a side button can be reached with the keyboard, but clicking it does not pull
// focus away from the field in use.
CustomRadioButton* sideButton(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                              const QString& help)
{
    auto* b = new CustomRadioButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFont(Look::georgia());
    b->setText(caption);
    b->Help = help;
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QRect& place)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(place);
    c->setFont(Look::georgia());
    c->setFocusPolicy(Qt::StrongFocus);
    return c;
}

// Edits a copy of the label's own palette, so the roles other than WindowText keep the values they
// had.
void colourText(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

// Fixed notation with one decimal, so 12.34 becomes "12.3". LoadMatches stores this text in the
// cells, and painting and sorting later read the rounded value back, not the database's full
// precision.
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

MRCAContainer::MRCAContainer(QWidget* parent) : QWidget(parent)
{
    // The fixed rectangles in CreateControls are design coordinates, so the widget takes the
    // design size first; scaling starts only in Event_Open.
    resize(DesignWidth, DesignHeight);
    setFont(Look::georgia());
    CreateControls();
}

// No manual deletes: the controls are created with a parent widget, and Qt destroys children along
// with their parent.
MRCAContainer::~MRCAContainer() = default;

// Builds the right-hand comparison panel first and the segment list last. The event filter is
// already installed on the note field before m_GroupName is created, which is why eventFilter
// tests that pointer.
void MRCAContainer::CreateControls()
{
    m_BoxMRCA = frame(this, "BoxMRCA", {0, 0, DesignWidth, DesignHeight}, QColor(236, 236, 236));
    m_ResizeMyControls1 = new ResizeMyControls(m_BoxMRCA);
    m_ResizeMyControls1->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_ResizeMyControls1->hide();

    // The right panel starts at x = 410, exactly where the 410-wide BoxDNASegments ends, so a
    // change to one width has to be matched in the other.
    m_xBoxMatchComparison = frame(m_BoxMRCA, "xBoxMatchComparison", {410, 0, 611, DesignHeight}, kBoxFill);
    QWidget* right = m_xBoxMatchComparison;
    m_DNAComparison = Look::PlaceLabel(right, "DNAComparison", {5, 7, 601, 20}, QStringLiteral("No Segment Selected"),
                                       Look::georgia(true, false), Qt::AlignCenter);
    colourText(m_DNAComparison, kCaptionColour);
    m_DNAComparison->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack and exec blocks until it closes, so the chosen action is valid
    // only inside this handler. A dismissed menu returns null and nothing is run. The point
    // arrives in the label's coordinates, hence the label's own mapToGlobal.
    connect(m_DNAComparison, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        DNAComparison_ConstructContextualMenu(&menu);
        if (QAction* chosen = menu.exec(m_DNAComparison->mapToGlobal(at)))
            DNAComparison_ContextualMenuAction(chosen);
    });

    m_SideAndGroup = frame(right, "SideAndGroup", {0, 28, 365, 38}, kBoxFill);
    // Starts disabled, as does MRCABox below, because both edit the selected segment and there is
    // none yet. MatchList_Change switches them on and off together.
    m_SideAndGroup->setEnabled(false);
    m_btnP = sideButton(m_SideAndGroup, "btnP", {10, 8, 80, 22}, QStringLiteral("Paternal"),
                        QStringLiteral("Mark selected DNA segment as inherited from father"));
    m_btnM = sideButton(m_SideAndGroup, "btnM", {92, 8, 82, 22}, QStringLiteral("Maternal"),
                        QStringLiteral("Mark selected DNA segment as inherited from mother"));
    m_btnBoth = sideButton(m_SideAndGroup, "btnBoth", {178, 8, 62, 22}, QStringLiteral("Both"),
                           QStringLiteral("Mark selected DNA segment as being possiblity from both sides of the "
                                          "family (i.e., siblings, etc.)"));
    m_btnIBS = sideButton(m_SideAndGroup, "btnIBS", {244, 8, 56, 22}, QStringLiteral("IBS"),
                          QStringLiteral("Match is neither maternal or paternal but IBS"));
    m_btnUnknown = sideButton(m_SideAndGroup, "btnUnknown", {304, 8, 50, 22}, QStringLiteral("?"),
                              QStringLiteral("It is unknown if segment is maternal or paternal"));
    m_btnUnknown->setToolTip(QStringLiteral("Paternal or Maternal Unknown"));
    const std::pair<CustomRadioButton*, void (MRCAContainer::*)()> actions[] = {
        {m_btnP, &MRCAContainer::btnP_Action},       {m_btnM, &MRCAContainer::btnM_Action},
        {m_btnBoth, &MRCAContainer::btnBoth_Action}, {m_btnIBS, &MRCAContainer::btnIBS_Action},
        {m_btnUnknown, &MRCAContainer::btnUnknown_Action}};
    // The pair is captured by value through action, since the table is a local array that is gone
    // by the time a button is toggled.
    for (const auto& [button, action] : actions)
        connect(button, &QAbstractButton::toggled, this, [this, action](bool on) {
            // The signal also fires when a button is unchecked, so only the one going on acts. It
            // fires for changes made in code as well; while m_settingSide is true these are not
            // treated as a choice by the user.
            if (on && !m_settingSide)
                (this->*action)();
        });

    m_MRCABox = frame(right, "MRCABox", {0, 64, 611, 68}, kBoxFill);
    m_MRCABox->setEnabled(false);
    m_PaternalMRCA = comboBox(m_MRCABox, "PaternalMRCA", {10, 8, 290, 22});
    ResetMRCABox(m_PaternalMRCA, QStringLiteral("Select Male MRCA"));
    m_PaternalMRCA->setAccessibleName(QStringLiteral("Male MRCA"));
    m_MaternalMRCA = comboBox(m_MRCABox, "MaternalMRCA", {310, 8, 290, 22});
    ResetMRCABox(m_MaternalMRCA, QStringLiteral("Select Female MRCA"));
    m_MaternalMRCA->setAccessibleName(QStringLiteral("Female MRCA"));
    // A choice of the user's replaces what the segment stores.
    connect(m_PaternalMRCA, &QComboBox::activated, this, [this] { m_paternalUntouched = false; });
    // Unlike currentIndexChanged, activated is raised only by user interaction, so the
    // setCurrentIndex(-1) calls in LoadMatches do not clear these flags.
    connect(m_MaternalMRCA, &QComboBox::activated, this, [this] { m_maternalUntouched = false; });

    m_MatchNote = new CustomTextField(m_MRCABox);
    m_MatchNote->setObjectName(QStringLiteral("MatchNote"));
    m_MatchNote->setGeometry(138, 38, 331, 22);
    m_MatchNote->setFont(Look::georgia());
    m_MatchNote->setPlaceholderText(QStringLiteral("DNA Segment comment"));
    m_MatchNote->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(236, 236, 236); }"));
    m_MatchNote->setFocusPolicy(Qt::StrongFocus);
    m_MatchNote->installEventFilter(this);
    SpellCheck::Attach(m_MatchNote);

    m_btnSaveMatch = new CustomButton(m_MRCABox);
    m_btnSaveMatch->setObjectName(QStringLiteral("btnSaveMatch"));
    m_btnSaveMatch->setGeometry(480, 38, 120, 22);
    m_btnSaveMatch->Caption = QStringLiteral("Save Segment");
    // Reads back the Caption assigned just above, so the two statements must stay in this order.
    m_btnSaveMatch->setAccessibleName(m_btnSaveMatch->Caption);
    m_btnSaveMatch->TopLeft = QColor(64, 128, 128);
    m_btnSaveMatch->BottomRight = QColor(44, 88, 88);
    m_btnSaveMatch->setToolTip(QStringLiteral("Save MRCA, Group, Side and Hide Segment for selected DNA segment"));
    connect(m_btnSaveMatch, &CustomButton::MouseUp, this, &MRCAContainer::btnSaveMatch_MouseUp);

    m_Hidden = new CustomCheckBox(m_MRCABox);
    m_Hidden->setObjectName(QStringLiteral("Hidden"));
    m_Hidden->setGeometry(10, 38, 124, 22);
    m_Hidden->setFont(Look::georgia());
    m_Hidden->setText(QStringLiteral("Hide Segment"));
    m_Hidden->Help = QStringLiteral("Hide selected segment on Chromosome Browser");
    m_Hidden->setFocusPolicy(Qt::TabFocus);

    m_Rectangle32 = frame(right, "Rectangle32", {365, 28, 246, 38}, kBoxFill);
    m_Label27 = Look::PlaceLabel(m_Rectangle32, "Label27", {6, 8, 56, 22}, QStringLiteral("Group:"), Look::georgia(),
                                 Qt::AlignCenter);
    m_GroupName = comboBox(m_Rectangle32, "GroupName", {62, 8, 180, 22});
    // Must come before the completer and line edit calls below: a combo box that is not editable
    // returns null for both.
    m_GroupName->setEditable(true);
    // Pressing Enter on a new name leaves it in the edit field without adding it to the drop-down.
    m_GroupName->setInsertPolicy(QComboBox::NoInsert);
    m_GroupName->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_GroupName->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_GroupName->setCurrentIndex(-1);
    m_Label27->setBuddy(m_GroupName);
    m_GroupName->setAccessibleName(QStringLiteral("Group"));
    m_GroupName->lineEdit()->setAccessibleName(m_GroupName->accessibleName()); // where the caret stands
    m_GroupName->lineEdit()->installEventFilter(this);

    CreateOverlappingList(right);
    if (m_OverlappingSegmentList)
        m_OverlappingSegmentList->setToolTip(
            QStringLiteral("Double Click to move to selected relative record or right click for menu"));

    m_SegmentsLabel = Look::PlaceLabel(right, "SegmentsLabel", {5, 135, 400, 20},
                                       QStringLiteral("Right click to set Relative's Display Option"),
                                       Look::georgia(true, false), Qt::AlignLeft | Qt::AlignVCenter);
    colourText(m_SegmentsLabel, kCaptionColour);

    m_btnCalc = new CustomCheckBox(right);
    m_btnCalc->setObjectName(QStringLiteral("btnCalc"));
    m_btnCalc->setGeometry(420, 135, 185, 20);
    m_btnCalc->setFont(Look::georgia());
    m_btnCalc->setText(QStringLiteral("Calculate Relationship"));
    m_btnCalc->setToolTip(QStringLiteral("Uncheck to skip relationship calculations"));
    m_btnCalc->setFocusPolicy(Qt::TabFocus);
    // Runs on checking and unchecking alike; the new state is not passed on to the action.
    connect(m_btnCalc, &QAbstractButton::toggled, this, [this] { btnCalc_Action(); });

    m_BoxDNASegments = frame(this, "BoxDNASegments", {0, 0, 410, DesignHeight}, QColor(165, 214, 198));
    CreateMatchList(m_BoxDNASegments);
    m_SegmentTitle = Look::PlaceLabel(m_BoxDNASegments, "SegmentTitle", {5, 7, 400, 20},
                                      QStringLiteral("DNA Segments"), Look::georgia(true, false), Qt::AlignCenter);
}

// Sets up the list and hands its behaviour to this class through callbacks. The row and column
// numbers they receive refer to the list as currently sorted, not to the order of the query.
void MRCAContainer::CreateMatchList(QWidget* parent)
{
    m_MatchList = new MatchListBox(MatchColumnCount, parent);
    m_MatchList->setObjectName(QStringLiteral("MatchList"));
    m_MatchList->setGeometry(5, 28, 400, 480);
    m_MatchList->setFont(Look::georgia());
    m_MatchList->setFocusPolicy(Qt::StrongFocus);
    m_MatchList->setToolTip(QStringLiteral("Double click to move to DNA segment on chromosome browser"));
    m_MatchList->setAccessibleName(QStringLiteral("Shared DNA Segments"));
    m_MatchList->verticalHeader()->setDefaultSectionSize(22);
    m_MatchList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_MatchList->setDragEnabled(false);
    // Nine headings for nine columns, in the order of the Col constants. LoadMatches must fill its
    // cells in this same order. The last two have no visible title because they carry only the
    // match source and the profile id.
    m_MatchList->listModel()->setHeadings({QStringLiteral("Profile"), QStringLiteral("Chr"), QStringLiteral("Start"),
                                           QStringLiteral("End"), QStringLiteral("cMs"), QStringLiteral("Side"),
                                           QStringLiteral("Group"), QStringLiteral(" "), QString()});
    // The two trailing zero widths keep source and profile id out of sight, while painting and the
    // tooltip still read them from the cells.
    Globals::SetColumnWidths(*m_MatchList, QStringLiteral("15%,10%,14%,13%,13%,10%,*,0,0"));
    MatchList_Open();

    m_MatchList->cellTextPaint = [this](int row, int column, QColor& color, QFont& font) {
        MatchList_CellTextPaint(row, column, color, font);
    };
    // Receives a point rather than a cell, so the list itself translates it to a row and column
    // first.
    m_MatchList->toolTipAt = [this](const QPoint& at) {
        return MatchList_ToolTip(m_MatchList->RowFromXY(at), m_MatchList->ColumnFromXY(at));
    };
    m_MatchList->listModel()->compareRows = [this](int a, int b, int column, int& result) {
        return MatchList_CompareRows(a, b, column, result);
    };
    m_MatchList->cellClick = [this](int row, int column) { return MatchList_CellClick(row, column); };
    m_MatchList->cellAction = [this](int row, int column, const QString& text) {
        MatchList_CellAction(row, column, text);
    };
    m_MatchList->constructContextualMenu = [this](QMenu* base, const QPoint& at) {
        return MatchList_ConstructContextualMenu(base, at.x(), at.y());
    };
    m_MatchList->contextualMenuAction = [this](QAction* item) { return MatchList_ContextualMenuAction(item); };
    m_MatchList->doubleClick = [this] { MatchList_DoubleClick(); };
    // This is tied to the view's present selection model. Giving the list a different model would
    // create a new selection model, and these notifications would stop.
    connect(m_MatchList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_filling)
            MatchList_Change();
        // Repaints the whole visible area because the bold font follows the current row, so the
        // row just left must be redrawn as well as the new one. This happens even while m_filling
        // holds back MatchList_Change.
        m_MatchList->viewport()->update();
    });
}

void MRCAContainer::MatchList_Open()
{
    for (int c : {int(ColChr), int(ColStart), int(ColEnd), int(ColCMs)})
        m_MatchList->listModel()->setColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Set before sorting is enabled, because setSortingEnabled(true) sorts at once by whatever
    // column the indicator shows.
    m_MatchList->horizontalHeader()->setSortIndicator(ColChr, Qt::AscendingOrder);
    m_MatchList->setSortingEnabled(true);
}

// --- open and resize ---

void MRCAContainer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Event_Open();
}

void MRCAContainer::Event_Open()
{
    // showEvent arrives each time the tab is shown again, but the resizer must be initialised only
    // once, from the design size.
    if (m_opened)
        return;
    m_opened = true;
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    SetColumnWidths(NoteOn);
}

void MRCAContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Event_Resized();
}

void MRCAContainer::Event_Resized()
{
    // Layout can send resize events before the first show. They are skipped until Event_Open has
    // set m_opened.
    if (m_opened)
        m_ResizeMyControls1->SizAll(this);
}

// Works on key release because the field has taken in the character by then, so the text to be
// corrected already contains it. The event is then passed to the base class and not swallowed
// here.
bool MRCAContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        // Keys such as Shift produce no text, so this can be empty; the note branch checks for
        // that before reading the first character.
        const QString key = static_cast<QKeyEvent*>(event)->text();
        if (watched == m_MatchNote) {
            // MatchNote_KeyUp: the text fields' double-quote rule.
            if (!key.isEmpty() && key.at(0) == QLatin1Char('"'))
                m_MatchNote->setText(Globals::NoDoubleQuote(m_MatchNote->text()));
        } else if (m_GroupName && watched == m_GroupName->lineEdit()) {
            GroupName_KeyUp(m_GroupName, key);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- the segment list ---

void MRCAContainer::ClearMatchList()
{
    m_MatchList->listModel()->clear();
    m_profileNames.clear();
    // Called directly because the selection handler is muted while LoadMatches is filling. With no
    // row left, it disables the edit boxes and sets SelectedMatch to -1.
    MatchList_Change();
}

// Replaces the list with the relative's segments and selects the one whose id is matchId, or the
// first row if that id is not among them.
void MRCAContainer::LoadMatches(qint64 relativeId, qint64 matchId)
{
    // Holds back the selection handler while rows are replaced, so it does not react to a
    // half-built list. Each way out of this method must reset it, or later selections would go
    // unnoticed.
    m_filling = true;
    ClearMatchList();
    m_GroupName->setCurrentIndex(-1);
    m_PaternalMRCA->setCurrentIndex(-1);
    m_MaternalMRCA->setCurrentIndex(-1);

    // One query gives every cell, the profile's initials and its name for the tooltip.
    QVector<TextListModel::Row> rows;
    // The LEFT JOIN keeps a segment whose profile record does not exist; an inner join would drop
    // it from the list.
    const QueryResult found = app().Query(
        QStringLiteral("SELECT m.Id, m.Chr, m.Start_Point, m.End_Point, m.cMs, m.Side, m.Grp, m.Match_Source, "
                       "m.ProfileId, p.Profile_Initials, p.Name FROM Matches m LEFT JOIN Profiles p ON p.Id = "
                       "m.ProfileId WHERE m.RelativeId = ?"),
        {relativeId});
    if (found.hasRows()) {
        RowSet& r = *found.rows;
        rows.reserve(r.rowCount());
        for (; !r.eof(); r.next()) {
            const qint64 profile = r.integer(QStringLiteral("ProfileId"));
            // Several segments can belong to one profile, so its name is stored once per id, from
            // the first row that has it.
            if (!m_profileNames.contains(profile))
                m_profileNames.insert(profile, r.text(QStringLiteral("Name")));
            TextListModel::Row row;
            // The tag ties the row to its database record. It moves with the row when the list is
            // sorted, so edits and lookups use it and not the row number.
            row.tag = QString::number(r.integer(QStringLiteral("Id")));
            row.cells = QStringList{r.text(QStringLiteral("Profile_Initials")),
                                    QString::number(r.integer(QStringLiteral("Chr"))),
                                    oneDecimal(r.real(QStringLiteral("Start_Point"))),
                                    oneDecimal(r.real(QStringLiteral("End_Point"))),
                                    oneDecimal(r.real(QStringLiteral("cMs"))),
                                    r.text(QStringLiteral("Side")),
                                    r.text(QStringLiteral("Grp")),
                                    QString::number(r.integer(QStringLiteral("Match_Source"))),
                                    QString::number(profile)};
            rows.append(std::move(row));
        }
    }
    // Also reached when the query gives no rows object to read. The selection handler is released
    // before the early return, and the relatives are shown again only in the AllICW and
    // ProfilesICW modes; other modes simply keep the empty list.
    if (rows.isEmpty()) {
        m_filling = false;
        if (SelectBy == Globals::eSelectBy::AllICW)
            ShowRelatives(Globals::eSelectBy::AllICW);
        else if (SelectBy == Globals::eSelectBy::ProfilesICW)
            ShowRelatives(Globals::eSelectBy::ProfilesICW);
        return;
    }
    m_MatchList->textModel()->setRows(std::move(rows));
    const QHeaderView* header = m_MatchList->horizontalHeader();
    // The query has no ORDER BY, so the order comes from here. Using the header's current
    // indicator keeps the user's chosen sort when moving from one relative to another.
    m_MatchList->listModel()->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());

    // SelectedMatch is a row index, not a match id, so the search has to follow the sort. It
    // starts at 0 to fall back on the first row.
    SelectedMatch = 0;
    const QString wanted = QString::number(matchId);
    for (int i = 0; i < m_MatchList->RowCount(); ++i)
        if (m_MatchList->RowTag(i) == wanted) {
            SelectedMatch = i;
            break;
        }
    // Released before the selection is made, so that MatchList_Change can enable the edit boxes
    // and turn AllICW into ICW.
    m_filling = false;
    m_MatchList->SetListIndex(static_cast<int>(SelectedMatch));
    m_MatchList->scrollTo(m_MatchList->model()->index(static_cast<int>(SelectedMatch), 0),
                          QAbstractItemView::PositionAtTop);
    // Needed because SelectedMatch already holds the new row. If matchId 57 is found at row 3,
    // MatchList_Change compares 3 with 3 and does not load the box itself.
    LoadMRCABox();
}

// Brings the edit boxes into line with the list's current row. ClearMatchList also calls it
// directly, so it must cope with an empty list.
void MRCAContainer::MatchList_Change()
{
    const int row = m_MatchList->ListIndex();
    const bool selected = row >= 0 && row < m_MatchList->RowCount();
    m_SideAndGroup->setEnabled(selected);
    m_MRCABox->setEnabled(selected);
    if (selected && SelectBy == Globals::eSelectBy::AllICW)
        SelectBy = Globals::eSelectBy::ICW;
    const qint64 now = selected ? row : -1;
    // The MRCA box is reloaded only when the row really changes, so a repeated notification for
    // the same row does not overwrite what the user has begun to enter.
    if (SelectedMatch != now) {
        SelectedMatch = now;
        LoadMRCABox();
    }
}

// The whole row is styled alike, so the column plays no part in the choice.
void MRCAContainer::MatchList_CellTextPaint(int row, int column, QColor& color, QFont& font) const
{
    if (row < 0 || row >= m_MatchList->RowCount())
        return;
    const MatchListModel& m = *m_MatchList->listModel();
    color = Globals::ColorMe(m.cell(row, ColSource).toLongLong());
    font.setBold(row == m_MatchList->ListIndex());
    // Comes after the source colour on purpose: a false positive replaces it with orange. The
    // start and end compared here are the one-decimal cell values.
    if (Globals::isFalsePositive(m.cell(row, ColChr).toLongLong(), m.cell(row, ColProfileId).toLongLong(),
                                 m.cell(row, ColStart).toDouble(), m.cell(row, ColEnd).toDouble()))
        color = QColor(0xFF, 0x75, 0x1A);
    (void)column;
}

QString MRCAContainer::MatchList_ToolTip(int row, int column) const
{
    // The profile column shows only initials, so its tooltip gives the full name, found through
    // the hidden profile id. Elsewhere, including outside the rows, the list's general hint is
    // used.
    if (row >= 0 && row < m_MatchList->RowCount() && column == ColProfile)
        return m_profileNames.value(m_MatchList->Cell(row, ColProfileId).toLongLong());
    return m_MatchList->toolTip();
}

// Returning true means that result holds the order of the two rows. False leaves result untouched,
// as for Side and Group, which have no rule here.
bool MRCAContainer::MatchList_CompareRows(int row1, int row2, int column, int& result) const
{
    const int n = m_MatchList->RowCount();
    if (row1 < 0 || row2 < 0 || row1 >= n || row2 >= n || column >= MatchColumnCount)
        return false;
    const MatchListModel& m = *m_MatchList->listModel();
    const auto compare = [&](int c) { return Globals::CompareCells(m.cell(row1, c), m.cell(row2, c)); };
    // Compares column by column until one differs. Two segments on chromosome 2 starting at 10.0
    // and 45.5 tie on Chr and are ordered by Start; if all the listed columns match, result stays
    // 0.
    const auto chain = [&](std::initializer_list<int> columns) {
        result = 0;
        for (int c : columns) {
            result = compare(c);
            if (result != 0)
                break;
        }
        return true;
    };
    switch (column) {
    case ColProfile:
        return chain({ColProfile, ColChr, ColStart, ColEnd});
    case ColChr:
        return chain({ColChr, ColStart, ColEnd});
    case ColStart:
    case ColEnd:
    case ColCMs:
        // These columns are compared on their own, so equal values count as a tie whatever the
        // chromosome.
        return chain({column});
    default:
        return false;
    }
}

bool MRCAContainer::MatchList_CellClick(int row, int column)
{
    if (row < 0 || row >= m_MatchList->RowCount())
        return false;
    // Side and Group are the only columns edited in place. For the others, false reports that the
    // click was not used.
    if (column != ColSide && column != ColGroup)
        return false;
    m_MatchList->EditCell(row, column);
    return true;
}

// Writes an in-place edit to the database first, then shows the value that the setter returned,
// which may differ from what was typed.
void MRCAContainer::MatchList_CellAction(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_MatchList->RowCount() || column < 0 || column >= MatchColumnCount)
        return;
    const qint64 id = m_MatchList->RowTag(row).toLongLong();
    // The MRCA box shows one segment; an edit of another row leaves it alone.
    const bool shown = row == SelectedMatch;
    QString stored;
    if (column == ColSide) {
        // Upper-cased before storing, so a typed "p" is passed on as "P".
        stored = Globals::SetMatchSide(id, text.toUpper());
        m_MatchList->listModel()->setCell(row, column, stored);
        if (shown)
            SelectSide(stored);
    } else if (column == ColGroup) {
        stored = Globals::NoQuote(Globals::SetMatchGroup(id, text));
        m_MatchList->listModel()->setCell(row, column, stored);
        if (shown)
            m_GroupName->setEditText(stored);
    } else {
        // Leaves before the check below; otherwise stored, still empty, would look like a refused
        // write.
        return;
    }
    // A refused write leaves the cell empty; when its segment was deleted, the row goes.
    if (stored.isEmpty())
        StoredRowsDeleted();
}

qint64 MRCAContainer::SelectedSegmentId() const
{
    const int row = m_MatchList->ListIndex();
    // Returns -1 when nothing is selected. The id comes from the row's tag, so it stays right
    // after a re-sort.
    return row < 0 ? -1 : m_MatchList->RowTag(row).toLongLong();
}
