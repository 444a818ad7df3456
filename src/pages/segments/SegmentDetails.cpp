/*
 * Builds the window control by control, then moves one segment between those controls, the
 * Segments page's list and the Segments table. A LoadForm or AddForm call fills the controls,
 * EnableFormFields opens or locks them, and the handlers read the same controls back when the user
 * acts. Three controls double as state: the Id label tells stored from temporary, the MRCAs label
 * tells whether the position may be edited, and the Permanent tick tells whether saving is open.
 * Save, Mark, UnMark and Delete end by reloading the page's map and closing the window. The page
 * pointer may be null, so code that uses it tests it first.
 */
#include "pages/segments/SegmentDetails.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "platform/ResizeMyControls.h"
#include "records/MapSegment.h"
#include "rules/Groups.h"
#include "shared/Deletes.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Text.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/WindowRules.h"
#include "platform/SpellCheck.h"
#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// The group box's place in the window: the design places of its fields are the window's.
constexpr int BoxLeft = 10;
constexpr int BoxTop = 5;

// Design places are given relative to the window, but a child widget is placed relative to its
// parent, so the box's own offset is taken off. The End Point field designed at (120, 133) goes to
// (110, 128) inside the box.
QRect inBox(int left, int top, int width, int height)
{
    return {left - BoxLeft, top - BoxTop, width, height};
}

using MainReach::mainExists;

// The parent given here owns the field, so nothing in this class deletes it. The same holds for
// the captions and buttons built below.
CustomTextField* field(QWidget* parent, const char* name, const QRect& place, const QString& hint,
                       const QString& help)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFont(Look::georgia());
    f->setPlaceholderText(hint);
    f->Help = help;
    f->setStyleSheet(QStringLiteral("background-color: rgb(236, 236, 236);"));
    return f;
}

QLabel* caption(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    return Look::PlaceLabel(parent, name, place, text, Look::georgia(), Qt::AlignRight | Qt::AlignVCenter);
}

// PlaceButton makes the button; the two colours are set afterwards so that the buttons of this
// window share one teal gradient.
CustomButton* button(QWidget* parent, const char* name, const QRect& place, const QString& text, const QString& help)
{
    CustomButton* b = PlaceButton(parent, name, place, text, help);
    b->TopLeft = QColor(64, 128, 128);
    b->BottomRight = QColor(44, 88, 88);
    return b;
}

// Fixed notation with one decimal, never an exponent: 7 gives "7.0" and 12.34 gives "12.3".
QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

// Without a page argument the main window's page is used, and if there is no main window m_page
// stays null. The controls are built first, then the tab order and the connections, and the two
// Open methods come last because they fill and size controls that must already exist.
SegmentDetails::SegmentDetails(SegmentContainer* page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      m_page(page ? page : (mainExists() ? mainWindow().SegmentPage() : nullptr))
{
    setWindowTitle(QStringLiteral("Segment Details"));
    setModal(true);
    setMinimumSize(64, 64);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run here, while m_Rectangle1 and m_kit are still null.
    resize(700, 204);
    WindowPlacement::CentreOnFirstShow(this);
    setFont(Look::georgia());

    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    m_Rectangle1->setGeometry(0, 0, 700, 204);
    m_Rectangle1->setBorderWidth(5);
    m_Rectangle1->setFillColor(QColor(255, 255, 255));
    m_Rectangle1->setBorderTopLeftColor(QColor(64, 128, 128));
    m_Rectangle1->setBorderBottomRightColor(QColor(170, 213, 213));

    // The input fields, Mark and UnMark are children of this box, so disabling it blocks them all
    // at once. Delete, Save, Close and the MRCAs label are children of Rectangle1 instead and have
    // to be switched one by one.
    m_SegmentGroupBox = new RectangleShape(m_Rectangle1);
    m_SegmentGroupBox->setObjectName(QStringLiteral("SegmentGroupBox"));
    m_SegmentGroupBox->setGeometry(BoxLeft, BoxTop, 676, 165);
    m_SegmentGroupBox->setBorderWidth(0);
    m_SegmentGroupBox->setFillColor(QColor(255, 255, 255));
    m_SegmentGroupBox->setToolTip(QStringLiteral("Select Segment Color"));
    // Nothing can be entered until a LoadForm or AddForm call enables the box.
    m_SegmentGroupBox->setEnabled(false);
    QWidget* box = m_SegmentGroupBox;

    m_kit = new ResizeMyControls(box);
    m_EndPoint = field(box, "EndPoint", inBox(120, 133, 110, 22), QStringLiteral("End Point"),
                       QStringLiteral("Enter the end point for this segment (base pair value /1,000,000)"));
    m_Label4 = caption(box, "Label4", inBox(10, 134, 106, 20), QStringLiteral("End Point:"));
    m_StartPoint = field(box, "StartPoint", inBox(120, 103, 110, 22), QStringLiteral("Start Point"),
                         QStringLiteral("Enter the start point for this segment (base pair value /1,000,000)"));
    m_Label3 = caption(box, "Label3", inBox(10, 104, 106, 20), QStringLiteral("Start Point:"));
    m_Generation = field(box, "Generation", inBox(120, 74, 110, 22), QStringLiteral("Generation"),
                         QStringLiteral("Enter the generation represented by this group where the profile person is "
                                        "generation 0."));
    m_Label2 = caption(box, "Label2", inBox(10, 74, 106, 20), QStringLiteral("Generation:"));
    m_Label10 = caption(box, "Label10", inBox(10, 44, 106, 20), QStringLiteral("Group:"));
    AccessibleName::FromLabel(m_Label4, m_EndPoint);
    AccessibleName::FromLabel(m_Label3, m_StartPoint);
    AccessibleName::FromLabel(m_Label2, m_Generation);

    m_Confirmed = new CustomCheckBox(box);
    m_Confirmed->setObjectName(QStringLiteral("Confirmed"));
    m_Confirmed->setGeometry(inBox(246, 74, 109, 20));
    m_Confirmed->setText(QStringLiteral("Confirmed"));
    m_Confirmed->Help = QStringLiteral("Check if Map Segment's MRCAs are confirmed");
    m_Permanent = new CustomCheckBox(box);
    m_Permanent->setObjectName(QStringLiteral("Permanent"));
    m_Permanent->setGeometry(inBox(246, 44, 111, 20));
    m_Permanent->setText(QStringLiteral("Permanent"));
    m_Permanent->Help = QStringLiteral("Check to store Map Segment in database");

    m_ResearchNotes = new QPlainTextEdit(box);
    m_ResearchNotes->setObjectName(QStringLiteral("ResearchNotes"));
    m_ResearchNotes->setGeometry(inBox(382, 35, 301, 125));
    m_ResearchNotes->setToolTip(QStringLiteral("Notes about the source of the Segment"));
    m_ResearchNotes->setAccessibleName(QStringLiteral("Segment Source"));
    m_ResearchNotes->setTabChangesFocus(true);
    m_ResearchNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ResearchNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ResearchNotes->setStyleSheet(QStringLiteral("background-color: rgb(236, 236, 236);"));
    SpellCheck::Attach(m_ResearchNotes);

    m_btnP = new CustomRadioButton(box);
    m_btnP->setObjectName(QStringLiteral("btnP"));
    m_btnP->setGeometry(inBox(287, 12, 91, 20));
    m_btnP->setText(QStringLiteral("Paternal"));
    m_btnP->Help = QStringLiteral("Select if Segment is on Paternal side");
    m_btnM = new CustomRadioButton(box);
    m_btnM->setObjectName(QStringLiteral("btnM"));
    m_btnM->setGeometry(inBox(190, 12, 91, 20));
    m_btnM->setText(QStringLiteral("Maternal"));
    m_btnM->Help = QStringLiteral("Select if Segment is on Maternal side");

    m_Label7 = Look::PlaceLabel(box, "Label7", inBox(382, 12, 284, 20), QStringLiteral("Segment Source"),
                                Look::georgia(true, false), Qt::AlignCenter);

    m_SegmentColor = new CustomLabelAction(box);
    m_SegmentColor->setObjectName(QStringLiteral("SegmentColor"));
    m_SegmentColor->setGeometry(inBox(246, 103, 122, 25));
    QFont underlined = Look::georgia(true, false);
    underlined.setUnderline(true);
    m_SegmentColor->setFont(underlined);
    m_SegmentColor->setAlignment(Qt::AlignCenter);
    m_SegmentColor->setText(QStringLiteral("Select Color"));
    m_SegmentColor->Help = QStringLiteral("Click to set group color");
    m_SegmentColor->setEnabled(false);

    m_ColorMe = new RectangleShape(box);
    m_ColorMe->setObjectName(QStringLiteral("ColorMe"));
    m_ColorMe->setGeometry(inBox(246, 126, 122, 8));
    m_ColorMe->setBorderWidth(0);
    m_ColorMe->setCorners(16, 16);
    m_ColorMe->setFillColor(QColor(0, 0, 0));

    m_btnMark = button(box, "btnMark", inBox(240, 140, 66, 22), QStringLiteral("Mark"),
                       QStringLiteral("Mark segments with this group name as Permanent"));
    m_btnUnMark = button(box, "btnUnMark", inBox(307, 140, 66, 22), QStringLiteral("UnMark"),
                         QStringLiteral("Remove all permanent segments with the group name"));
    // More than a display: formId parses this text, so whatever is written here decides whether
    // Save updates a row or adds one.
    m_Id = Look::PlaceLabel(box, "Id", inBox(635, 5, 51, 18), QString(), Look::calibri(),
                            Qt::AlignRight | Qt::AlignVCenter);
    m_Label1 = caption(box, "Label1", inBox(10, 12, 106, 20), QStringLiteral("Chromosome:"));

    m_btnChr = new CustomPopupMenu(box);
    m_btnChr->setObjectName(QStringLiteral("btnChr"));
    m_btnChr->setGeometry(inBox(120, 14, 58, 22));
    m_btnChr->setFont(QFont());
    AccessibleName::FromLabel(m_Label1, m_btnChr);

    m_GroupName = new QComboBox(box);
    m_GroupName->setObjectName(QStringLiteral("GroupName"));
    m_GroupName->setGeometry(inBox(120, 43, 110, 22));
    m_GroupName->setEditable(true);
    // A name typed by the user stays in the edit line and is not added to the drop-down list,
    // which holds just what LoadGroupNames read.
    m_GroupName->setInsertPolicy(QComboBox::NoInsert);
    m_GroupName->setFont(Look::georgia());
    // The keys of an editable combo box go to its inner line edit, so the filter has to sit there
    // and not on the combo box.
    m_GroupName->lineEdit()->installEventFilter(this);
    AccessibleName::FromLabel(m_Label10, m_GroupName);

    QFont big = Look::georgia();
    big.setPixelSize(16);
    m_MRCAs = Look::PlaceLabel(m_Rectangle1, "MRCAs", {10, 170, 456, 25}, QString(), big, Qt::AlignCenter);
    m_btnDelete = button(m_Rectangle1, "btnDelete", {480, 170, 66, 22}, QStringLiteral("Delete"),
                         QStringLiteral("Delete permanent segment.  Note that a temporary segment may replace it."));
    m_btnDelete->setEnabled(false);
    m_btnSave = button(m_Rectangle1, "btnSave", {550, 170, 66, 22}, QStringLiteral("Save"), QStringLiteral("Save segment"));
    m_btnSave->setEnabled(false);
    m_btnClose = button(m_Rectangle1, "btnClose", {620, 170, 66, 22}, QStringLiteral("Close"),
                        QStringLiteral("Close Window"));

    // Each call puts the second control right after the first, so the calls must run as one chain,
    // each starting where the previous one ended. The chain leaves the box for Chromosome and
    // Group last.
    setTabOrder(m_Generation, m_StartPoint);
    setTabOrder(m_StartPoint, m_EndPoint);
    setTabOrder(m_EndPoint, m_btnM);
    setTabOrder(m_btnM, m_btnP);
    setTabOrder(m_btnP, m_Permanent);
    setTabOrder(m_Permanent, m_Confirmed);
    setTabOrder(m_Confirmed, m_ResearchNotes);
    setTabOrder(m_ResearchNotes, m_btnChr);
    setTabOrder(m_btnChr, m_GroupName);

    // toggled also fires when code changes the tick, not just on a click. The setChecked calls in
    // LoadForm, AddForm and ClearForm therefore run Permanent_Action whenever they change the
    // state, and code that sets the colour or enables controls has to come after them.
    connect(m_Permanent, &QCheckBox::toggled, this, &SegmentDetails::Permanent_Action);
    connect(m_SegmentColor, &CustomLabelAction::MouseUp, this, &SegmentDetails::SegmentColor_MouseUp);
    connect(m_btnMark, &CustomButton::MouseUp, this, &SegmentDetails::btnMark_MouseUp);
    connect(m_btnUnMark, &CustomButton::MouseUp, this, &SegmentDetails::btnUnMark_MouseUp);
    connect(m_btnDelete, &CustomButton::MouseUp, this, &SegmentDetails::btnDelete_MouseUp);
    connect(m_btnSave, &CustomButton::MouseUp, this, &SegmentDetails::btnSave_MouseUp);
    connect(m_btnClose, &CustomButton::MouseUp, this, &SegmentDetails::btnClose_MouseUp);

    btnChr_Open();
    Event_Open();
}

bool SegmentDetails::eventFilter(QObject* watched, QEvent* event)
{
    // Key releases are watched because the character is already in the line edit by then. Keys
    // such as Shift or the arrows carry no text and are skipped, which also keeps at(0) off an
    // empty string. The event is passed on, so the line edit still gets it.
    if (watched == m_GroupName->lineEdit() && event->type() == QEvent::KeyRelease) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty())
            GroupName_KeyUp(text.at(0));
    }
    return QDialog::eventFilter(watched, event);
}

void SegmentDetails::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout manages the background shape, so it is stretched to the window by hand before the
    // kit handles the controls on it.
    m_Rectangle1->resize(size());
    m_kit->SizAll(this);
}

// Opens the window at the main window's current scale. A ratio of 1.5 gives 1050 by 306. A ratio
// of 0.49 gives a height of 99, which fails the test below, so the design size is used instead;
// 0.5 gives 350 by 102 and is accepted.
void SegmentDetails::Event_Open()
{
    LoadGroupNames();
    m_kit->Init(this, 700, 204);
    const double r = mainExists() ? static_cast<double>(mainWindow().ResizeMyControls1()->ratio) : 1.0;
    const int w = static_cast<int>(std::trunc(700 * r));
    const int h = static_cast<int>(std::trunc(204 * r));
    if (w > 100 && h > 100)
        resize(w, h);
    else
        resize(700, 204);
}

// The rows run from index 0 to 22, so a row's index is the chromosome number less one and X is
// number 23. LoadForm subtracts the one and Save adds it back; a row put in between would shift
// both. Index -1 means none chosen, which Save refuses.
void SegmentDetails::btnChr_Open()
{
    for (int n = 1; n <= 22; ++n)
        m_btnChr->AddRow(QString::number(n));
    m_btnChr->AddRow(QStringLiteral("X"));
    m_btnChr->setCurrentIndex(-1);
}

void SegmentDetails::GroupName_KeyUp(QChar key)
{
    WindowRules::DoubleQuoteKeyUp(m_GroupName, QString(key));
}

void SegmentDetails::btnClose_MouseUp(int, int)
{
    close();
}

// The one place that keeps the saved value, the label's text and the bar in step. m_colour is what
// Save and Mark write. The palette covers the disabled state too, so the label shows its colour
// even when it cannot be clicked.
void SegmentDetails::setColour(const QColor& colour)
{
    m_colour = colour;
    QPalette p = m_SegmentColor->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    m_SegmentColor->setPalette(p);
    m_ColorMe->setFillColor(colour);
}

// Negative means not stored. The label must be set before EnableFormFields is called, since that
// method decides from this value.
qint64 SegmentDetails::formId() const
{
    return Text::leadingInteger(m_Id->text());
}

// --- the form ---

void SegmentDetails::LoadForm(const MapSegment& segment)
{
    m_SegmentGroupBox->setEnabled(true);
    m_MRCAs->clear();
    // Chromosome 23 selects index 22, the X row. Numbers outside 1 to 23 select nothing instead of
    // a wrong row.
    m_btnChr->setCurrentIndex(segment.Chr >= 1 && segment.Chr <= 23 ? static_cast<int>(segment.Chr - 1) : -1);
    m_GroupName->setEditText(segment.Grp);
    m_Generation->setText(QString::number(segment.Generation));
    m_StartPoint->setText(oneDecimal(segment.StartPoint));
    m_EndPoint->setText(oneDecimal(segment.EndPoint));
    // With both names the label reads "A and B". With one, joining it to the empty other gives
    // just that name. With none the label stays empty, which EnableFormFields takes as leave to
    // edit the position.
    if (!segment.PaternalMRCA.isEmpty() && !segment.MaternalMRCA.isEmpty())
        m_MRCAs->setText(segment.PaternalMRCA + QStringLiteral(" and ") + segment.MaternalMRCA);
    else
        m_MRCAs->setText(segment.PaternalMRCA + segment.MaternalMRCA);
    if (segment.Side == QLatin1String("P"))
        m_btnP->setChecked(true);
    else if (segment.Side == QLatin1String("M"))
        m_btnM->setChecked(true);
    if (segment.Id < 0) {
        m_Permanent->setChecked(false);
        m_btnDelete->setEnabled(false);
    } else {
        m_Permanent->setChecked(true);
        m_btnDelete->setEnabled(true);
        m_ResearchNotes->setPlainText(segment.Notes);
    }
    m_Confirmed->setChecked(segment.isConfirmed);
    // Must follow the Permanent tick above: clearing that tick runs Permanent_Action, which sets a
    // colour from the generation and would overwrite the group's.
    setColour(Globals::GetGroupColor(segment.Grp, 0));
    // A group met here for the first time is recorded now, not after a paint.
    Globals::CreatePendingGroups();
    // Set before EnableFormFields, which reads the id back from this label.
    m_Id->setText(QString::number(segment.Id));
    EnableFormFields();
    m_btnDelete->setVisible(true);
}

void SegmentDetails::LoadForm(qint64)
{
    // Without a page, or without a valid selected row, the form keeps what it showed before.
    if (!m_page)
        return;
    ::MatchListBox* list = m_page->SegmentList();
    const int r = list->ListIndex();
    if (r < 0 || r >= list->RowCount())
        return;
    // The page's current segment is replaced by a blank one, so names from an earlier segment
    // cannot be carried over.
    m_page->CurrentSegment = std::make_shared<MapSegment>();
    m_SegmentGroupBox->setEnabled(true);
    m_MRCAs->clear();
    const auto cell = [&](int c) { return list->Cell(r, c); };
    const qint64 chr = Text::leadingInteger(cell(SegmentContainer::ColChr));
    m_btnChr->setCurrentIndex(chr >= 1 && chr <= 23 ? static_cast<int>(chr - 1) : -1);
    m_GroupName->setEditText(cell(SegmentContainer::ColGroup));
    m_Generation->setText(cell(SegmentContainer::ColGeneration));
    m_StartPoint->setText(cell(SegmentContainer::ColStart));
    m_EndPoint->setText(cell(SegmentContainer::ColEnd));
    // When both names are present they are joined as "A m. B". Text in this label also makes
    // EnableFormFields lock the position, group and side fields.
    QString names = cell(SegmentContainer::ColPaternal);
    if (!cell(SegmentContainer::ColMaternal).isEmpty())
        names += QStringLiteral(" m. ") + cell(SegmentContainer::ColMaternal);
    m_MRCAs->setText(names);
    if (cell(SegmentContainer::ColSide) == QLatin1String("P"))
        m_btnP->setChecked(true);
    else if (cell(SegmentContainer::ColSide) == QLatin1String("M"))
        m_btnM->setChecked(true);
    // The row's tag holds the segment's id, negative for a temporary segment. A temporary one has
    // no stored row, so its notes come from the list; a stored one's notes are read from Segments.
    const qint64 id = list->RowTag(r).toLongLong();
    if (id < 0) {
        m_Permanent->setChecked(false);
        m_btnDelete->setEnabled(false);
        m_ResearchNotes->setPlainText(cell(SegmentContainer::ColNotes));
    } else {
        m_Permanent->setChecked(true);
        m_btnDelete->setEnabled(true);
        QueryResult stored = app().Query(QStringLiteral("SELECT Description FROM Segments WHERE Id = ?"), {id});
        if (!stored.hasRows()) {
            // The stored row is gone or unreadable: nothing may act on a half-loaded form.
            m_Id->clear();
            m_SegmentGroupBox->setEnabled(false);
            // Save and Delete lie outside the group box, so disabling the box does not reach them.
            m_btnSave->setEnabled(false);
            m_btnDelete->setEnabled(false);
            m_btnMark->setEnabled(false);
            m_btnUnMark->setEnabled(false);
            return;
        }
        m_ResearchNotes->setPlainText(stored.rows->text(QStringLiteral("Description")));
    }
    m_Confirmed->setChecked(cell(SegmentContainer::ColConfirmed) == QLatin1String("True"));
    // Comes after the Permanent tick for the same reason as in the other LoadForm: the tick's
    // handler may set a colour of its own.
    setColour(Globals::TextToColor(cell(SegmentContainer::ColColor)));
    m_Id->setText(QString::number(id));
    EnableFormFields();
    m_btnDelete->setVisible(true);
}

// The order matters. ClearForm disables the box and unticks Permanent, so the box is enabled again
// after it. EnableFormFields, finding Permanent unticked, turns Save off; ticking Permanent
// afterwards fires toggled, and Permanent_Action turns Save, notes, Confirmed and the colour label
// on.
void SegmentDetails::AddForm()
{
    if (m_page)
        m_page->SegmentList()->SetListIndex(-1);
    m_Id->setText(QStringLiteral("-1"));
    ClearForm();
    m_SegmentGroupBox->setEnabled(true);
    m_btnChr->setFocus();
    EnableFormFields();
    m_Permanent->setChecked(true);
    // A segment added by hand exists just as a stored row, so the tick cannot be taken off.
    // Disabling comes after EnableFormFields, which would enable the box again.
    m_Permanent->setEnabled(false);
    m_btnDelete->setVisible(false);
    m_btnMark->setVisible(false);
    m_btnUnMark->setVisible(false);
}

// Leaves the form empty and blocked, with the id of a segment not stored. A caller that wants
// input must enable the box afterwards, as AddForm does.
void SegmentDetails::ClearForm()
{
    m_btnChr->setCurrentIndex(-1);
    m_Id->setText(QStringLiteral("-1"));
    m_GroupName->setEditText(QString());
    m_Generation->clear();
    m_StartPoint->clear();
    m_EndPoint->clear();
    m_Permanent->setChecked(false);
    m_Confirmed->setChecked(false);
    m_ResearchNotes->clear();
    m_MRCAs->clear();
    m_btnSave->setEnabled(false);
    m_btnDelete->setEnabled(false);
    m_SegmentGroupBox->setEnabled(false);
    // setColour would paint the bar as well, so its fill is kept and put back. The label and
    // m_colour become black while the bar stays as it was.
    const QColor swatch = m_ColorMe->fillColor();
    setColour(app().ColorBlack);
    m_ColorMe->setFillColor(swatch);
    m_btnMark->setEnabled(false);
    m_btnUnMark->setEnabled(false);
    if (m_page)
        m_page->CurrentSegment = std::make_shared<MapSegment>();
}

// Sets the general state first and lets the Permanent tick override it at the end, so the two
// parts cannot be swapped. A temporary segment without names has its position fields open, but
// Save, notes and Confirmed stay off until Permanent is ticked.
void SegmentDetails::EnableFormFields()
{
    const qint64 id = formId();
    m_btnMark->setEnabled(true);
    m_btnUnMark->setEnabled(true);
    // A segment with MRCA names keeps its chromosome, group, generation, points and side as they
    // are; these can be edited just when the label is empty.
    const bool place = m_MRCAs->text().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnChr, m_GroupName, m_Generation, m_StartPoint, m_EndPoint,
                                                      m_btnM, m_btnP, m_Confirmed, m_ResearchNotes})
        w->setEnabled(place);
    m_SegmentColor->setEnabled(id >= 0);
    m_Permanent->setEnabled(id < 0);
    // For a permanent segment the colour, notes, Confirmed and Save are open even when the
    // position is locked, which matches the shorter UPDATE in btnSave_MouseUp. The tick itself is
    // locked, so a stored segment is removed through Delete or UnMark and not by unticking.
    if (m_Permanent->isChecked()) {
        m_Permanent->setEnabled(false);
        m_SegmentColor->setEnabled(true);
        m_btnSave->setEnabled(true);
        m_ResearchNotes->setEnabled(true);
        m_Confirmed->setEnabled(true);
    } else {
        m_Permanent->setEnabled(true);
        m_Confirmed->setEnabled(false);
        m_btnSave->setEnabled(false);
        m_ResearchNotes->setEnabled(false);
        m_btnDelete->setEnabled(false);
    }
}

void SegmentDetails::LoadGroupNames()
{
    // Cleared before the query, so a query that gives no rows leaves an empty list and not the old
    // names.
    m_GroupName->clear();
    m_GroupName->setCurrentIndex(-1);
    QueryResult rows = app().Query(QStringLiteral("SELECT GroupName FROM GroupNames"));
    if (!rows.hasRows())
        return;
    QStringList names;
    for (RowSet& r = *rows.rows; !r.eof(); r.next()) {
        names << r.text(QStringLiteral("GroupName"));
        Yield::maybe();
    }
    // QString compares by character code, so capitals sort before small letters: "Zeta" comes
    // before "alpha".
    std::sort(names.begin(), names.end());
    m_GroupName->addItems(names);
    // Qt selects the first item when items are added to an empty combo box. Without this reset the
    // form would open with a group already filled in.
    m_GroupName->setCurrentIndex(-1);
    m_GroupName->setEditText(QString());
}

// --- the handlers ---

void SegmentDetails::Permanent_Action()
{
    if (m_Permanent->isChecked()) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_SegmentColor, m_ResearchNotes, m_Confirmed, m_btnSave})
            w->setEnabled(true);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_SegmentColor, m_ResearchNotes, m_btnSave, m_Confirmed})
        w->setEnabled(false);
    // An unticked segment drops the chosen colour and takes the one GetColor gives for its
    // generation. The generation field must therefore be filled before the tick is changed in
    // code, as both LoadForm methods do.
    setColour(app().GetColor(Text::leadingInteger(m_Generation->text())));
}

void SegmentDetails::SegmentColor_MouseUp(int, int)
{
    // Save is off while the chooser is open and comes back whether or not a colour was picked. An
    // invalid colour means no choice and leaves the present one.
    m_btnSave->setEnabled(false);
    const QColor chosen = Globals::ChooseColor(m_colour, QStringLiteral("Select a Color"));
    if (chosen.isValid())
        setColour(chosen);
    m_btnSave->setEnabled(true);
}

// The checks run in a fixed order and the first that fails shows its message and returns, so
// nothing is written until all have passed. The group's colour, the message and the reload follow
// just after a successful write.
void SegmentDetails::btnSave_MouseUp(int, int)
{
    const auto refuse = [this](const char* message) { Globals::ShowMsg(this, QLatin1String(message), QString()); };
    if (!m_btnM->isChecked() && !m_btnP->isChecked())
        return refuse("Select either Maternal or Paternal");
    const int chrIndex = m_btnChr->currentIndex();
    if (chrIndex < 0 || chrIndex > 22)
        return refuse("Select Chromosome");
    QString group = m_GroupName->currentText();
    // Commas go first and the outer spaces after, so " ,A, B " becomes "A B". The result is put
    // back in the box, so the user sees the name that will be stored even if a later check
    // refuses.
    group = group.remove(QLatin1Char(',')).trimmed();
    m_GroupName->setEditText(group);
    if (group.isEmpty())
        return refuse("Must enter a group name");
    // The whole generation is what is stored, so it is what is checked.
    const qint64 generation = Text::leadingInteger(m_Generation->text());
    if (generation <= 0)
        return refuse("Invalid Generation");
    // The sizes are looked up by row index, so chromosome 1 is entry 0. The points are compared
    // with the size directly and must be in the same unit.
    const double size = static_cast<double>(app().ChrSize.value(chrIndex));
    const double start = Text::leadingNumber(m_StartPoint->text());
    // 0 is a valid start, so an empty field needs a test of its own to be told from a typed 0.
    if (m_StartPoint->text().trimmed().isEmpty() || start < 0 || start > size)
        return refuse("Invalid Start Point");
    const double end = Text::leadingNumber(m_EndPoint->text());
    // The end may equal the chromosome's size but must lie beyond the start: with a size of 100, 0
    // to 100 passes and 5 to 5 is refused.
    if (end <= 0 || end > size || end <= start)
        return refuse("Invalid End Point");
    const QString side = m_btnM->isChecked() ? QStringLiteral("M") : QStringLiteral("P");
    const QString colourText = Globals::ColorToText(m_colour);
    App& a = app();

    const qint64 id = formId();
    if (id >= 0) {
        // An UPDATE of a missing row succeeds without changing anything, so the row is looked up
        // first. If it is gone, the method ends before "Segment Saved" can be shown.
        QueryResult stored = a.Query(QStringLiteral("SELECT Id FROM Segments WHERE Id = ?"), {id});
        if (!stored.hasRows())
            return;
        DbError e;
        // Mirrors EnableFormFields: without MRCA names the whole row is written, with them just
        // the flags, colour and notes. The values are bound by position, so each list must keep
        // the order of the question marks in its statement.
        if (m_MRCAs->text().isEmpty())
            e = a.db->exec(QStringLiteral("UPDATE Segments SET IsStatic = ?, isConfirmed = ?, ColorMe = ?, Description = ?, "
                                          "SegmentName = ?, Chr = ?, Start_Point = ?, End_Point = ?, Generation = ?, "
                                          "Side = ? WHERE Id = ?"),
                           {m_Permanent->isChecked(), m_Confirmed->isChecked(), colourText,
                            m_ResearchNotes->toPlainText(), group, chrIndex + 1, start, end, generation, side, id});
        else
            e = a.db->exec(QStringLiteral("UPDATE Segments SET IsStatic = ?, isConfirmed = ?, ColorMe = ?, Description = ? "
                                          "WHERE Id = ?"),
                           {m_Permanent->isChecked(), m_Confirmed->isChecked(), colourText,
                            m_ResearchNotes->toPlainText(), id});
        // The error is reported and the window stays open with the user's entries.
        if (e.failed()) {
            Globals::myDatabaseException(QString(), e, false);
            return;
        }
    } else {
        MapSegment s;
        s.Grp = group;
        s.Chr = chrIndex + 1;
        s.StartPoint = start;
        s.EndPoint = end;
        s.Generation = generation;
        s.Side = side;
        s.isPermanent = true;
        s.isConfirmed = m_Confirmed->isChecked();
        s.Notes = m_ResearchNotes->toPlainText();
        if (m_page) {
            ::MatchListBox* list = m_page->SegmentList();
            const int row = list->ListIndex();
            // A segment made from a selected list row keeps that row's names. With no row selected
            // they come from the page's current segment, which is blank after AddForm.
            if (row >= 0) {
                s.MaternalMRCA = list->Cell(row, SegmentContainer::ColMaternal).trimmed();
                s.PaternalMRCA = list->Cell(row, SegmentContainer::ColPaternal).trimmed();
            } else if (m_page->CurrentSegment) {
                s.MaternalMRCA = m_page->CurrentSegment->MaternalMRCA;
                s.PaternalMRCA = m_page->CurrentSegment->PaternalMRCA;
            }
        }
        const qint64 stored = s.AddToDatabase(-1);
        // Nothing was written (no profile, or an error already reported): the form stays.
        if (stored < 1)
            return;
        // From here the form stands for the stored row, so formId no longer reports a new segment.
        m_Id->setText(QString::number(stored));
    }
    // The colour is kept for the group and not just for this segment, so saving one segment
    // recolours its group.
    Globals::UpdateGroupColor(group, colourText);
    Globals::ShowMsg(this, QStringLiteral("Segment Saved"), QString());
    if (m_page)
        m_page->LoadSegmentMap();
    close();
}

void SegmentDetails::btnMark_MouseUp(int, int)
{
    const QString group = m_GroupName->currentText();
    if (!Globals::YesNo(this, QStringLiteral("Mark As Permanent?"),
                        QStringLiteral("Mark all segments with group named ") + group + QStringLiteral(" as permanent?"),
                        QStringLiteral("If yes, temporary segments will be set to same confirmed and color flags as "
                                       "this one.")))
        return;
    App& a = app();
    const QString colourText = Globals::ColorToText(m_colour);
    // The group takes the chosen colour first (under every spelling its segments carry), so
    // each row the walk writes shows that one colour.
    if (m_page) {
        QStringList spellings;
        // Groups match without regard to case, but each exact spelling is collected once: for
        // "Abc", segments named "Abc" and "ABC" give two names to colour. A segment with no group
        // is left out.
        for (const MapSegmentPtr& s : std::as_const(m_page->MapSegments))
            if (!s->Grp.isEmpty() && s->Grp.compare(group, Qt::CaseInsensitive) == 0 && !spellings.contains(s->Grp))
                spellings << s->Grp;
        for (const QString& name : std::as_const(spellings))
            Globals::UpdateGroupColor(name, colourText);
    }
    const bool confirmed = m_Confirmed->isChecked();
    // Walks by index and tests the size on each turn, so no iterator is held across Yield::maybe.
    // Without a page the loop does not run.
    for (qsizetype i = 0; m_page && i < m_page->MapSegments.size(); ++i) {
        const MapSegmentPtr s = m_page->MapSegments.at(i);
        if (s->Grp.compare(m_GroupName->currentText(), Qt::CaseInsensitive) == 0) {
            // A temporary segment gets its flags before AddToDatabase is called on it, and then
            // takes the id returned. A stored one just has its confirmed flag, permanent flag and
            // colour updated; if its row is gone it is passed over.
            if (s->Id < 0) {
                s->isPermanent = true;
                s->isConfirmed = confirmed;
                s->Id = s->AddToDatabase(-1);
            } else {
                QueryResult stored = a.Query(QStringLiteral("SELECT Id FROM Segments WHERE Id = ?"), {s->Id});
                if (stored.hasRows()) {
                    const DbError e = a.db->exec(
                        QStringLiteral("UPDATE Segments SET isConfirmed = ?, IsStatic = 1, ColorMe = ? WHERE Id = ?"),
                        {confirmed, colourText, s->Id});
                    // A failed update ends the walk at once: rows handled before it keep their
                    // changes, and the window stays open without the closing message.
                    if (e.failed()) {
                        Globals::myDatabaseException(QString(), e, false);
                        return;
                    }
                }
            }
        }
        Yield::maybe();
    }
    Globals::ShowMsg(this, QStringLiteral("Segments Marked Permanent"), QString());
    if (m_page)
        m_page->LoadSegmentMap();
    close();
}

void SegmentDetails::btnUnMark_MouseUp(int, int)
{
    const qint64 id = formId();
    if (id < 0 || !m_page)
        return;
    // The group is taken from the page's own segment with this id and not from the Group box, so a
    // name typed but not saved cannot send the deletion to another group.
    MapSegmentPtr found;
    for (const MapSegmentPtr& s : std::as_const(m_page->MapSegments)) {
        if (s->Id == id)
            found = s;
    }
    if (!found)
        return;
    const QString group = found->Grp;
    if (!Globals::YesNo(this, QStringLiteral("Remove Permanent Segments?"),
                        QStringLiteral("Remove all permanent segments for the group named ") + group + QStringLiteral("?"),
                        QStringLiteral("Warning:  This may have unintended results so backup before using.")))
        return;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    // The walk goes over its own copy of the list, so a change to the page's list during
    // Yield::maybe does not disturb it.
    const MapSegmentList segments = m_page->MapSegments;
    for (const MapSegmentPtr& s : segments) {
        // Temporary segments have negative ids and no row to delete, so they are skipped.
        if (s->Id >= 0 && s->Grp.compare(group, Qt::CaseInsensitive) == 0)
            a.dbExecute(QStringLiteral("Delete from Segments where Id = ?"), {s->Id});
        Yield::maybe();
    }
    Globals::ShowMsg(this, QStringLiteral("Permanent Segments Removed"), QString());
    m_page->LoadSegmentMap();
    close();
}

// LoadForm enables this button for stored segments only. The map is reloaded after the deletion
// because the page's list still holds the removed segment.
void SegmentDetails::btnDelete_MouseUp(int, int)
{
    Globals::DeleteSegment(formId());
    if (m_page)
        m_page->LoadSegmentMap();
    close();
}
