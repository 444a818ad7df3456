/*
 * Builds the template editor window, fills its choices when it is first shown and asks before it
 * closes with unsaved changes. The constructor places the controls with only a prompt row in each
 * choice and connects them. The first show event refills the choices from the program's lists,
 * loads the edited template through GetTemplateParms and then keeps formState as the saved state.
 * Closing compares the form with that state; closeEvent and reject share m_closing so that one
 * close asks only once.
 */
#include "import/templates/widgets/EditTemplate.h"

#include "app/App.h"
#include "import/templates/widgets/EditTemplateList.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/ListRowDelegate.h"
#include "gate/Yield.h"
#include "ui/WindowRules.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>

namespace {

// The first line doubles as the accessible name: readOnlyText cuts the text at the first line
// break and trims it, giving "To create a data import template, select:".
QString guideText()
{
    return QStringList{
        QStringLiteral(" To create a data import template, select: "),
        QString(),
        QStringLiteral("  - a data source (the company that processed/compared DNA base pairs)"),
        QStringLiteral("  - the input type (a .csv file or copied/pasted from the Chrome browser)"),
        QStringLiteral("  - the data type (the KLN table to be updated)"),
        QStringLiteral("  - the Profile key location (current profile or contained within the data file)"),
        QStringLiteral("  - the Menu name under Import Data where the template can be found"),
        QString(),
        QStringLiteral(" Then:"),
        QString(),
        QStringLiteral("  - give the template a unique description"),
        QStringLiteral("  - provide instructions on how to find and import the data"),
        QStringLiteral("  - identify in what column to find each piece of data to import"),
    }
        .join(QLatin1Char('\n'));
}

QString noteText()
{
    return QStringLiteral("Click on the column next to each data item and provide the column # where it can be found "
                          "in the input data.  To test the template, paste one data line into the test box and click "
                          "the Test button.  Test values will be shown next to each data item for verification.");
}

// A read-only, borderless, italic text of the window (the guide and the note).
QPlainTextEdit* readOnlyText(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(place);
    QFont f = Look::georgia();
    f.setItalic(true);
    t->setFont(f);
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The text lies on the tinted panel behind it.
    QPalette pal = t->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::black);
    t->setPalette(pal);
    t->viewport()->setAutoFillBackground(false);
    t->setPlainText(text);
    t->setAccessibleName(text.section(QLatin1Char('\n'), 0, 0).trimmed());
    return t;
}

// Makes a choice whose row 0 is the prompt. isPrompt compares the shown text with row 0 and
// findRow starts at row 1, so the prompt has to be the first row here and again when Event_Open
// refills the box.
CustomPopupMenu* choice(QWidget* parent, const char* name, const QRect& place, const QString& prompt,
                        const QString& tooltip)
{
    auto* box = new CustomPopupMenu(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    // The user may pick a row or type a value; a typed value is never added as a row.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->AddRow(prompt);
    box->setToolTip(tooltip);
    box->setAccessibleName(prompt);
    return box;
}

CustomTextField* textField(QWidget* parent, const char* name, const QRect& place, const QString& cue,
                           const QString& help)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setPlaceholderText(cue);
    f->Help = help;
    f->setAccessibleName(cue);
    return f;
}

CustomButton* openedButton(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                           const QString& help)
{
    CustomButton* b = PlaceButton(parent, name, place, caption, help);
    b->Open();
    return b;
}

RectangleShape* panel(QWidget* parent, const char* name, const QRect& place, const QColor& fill)
{
    return PlaceFrame(parent, name, place, fill, QColor(64, 128, 128), QColor(64, 128, 128), 1);
}

} // namespace

// Only builds the window; the lists and the template are read at the first show. Qt puts off the
// resize event of a hidden widget until it is shown, so resizeEvent does not run before
// buildControls has made m_ResizeMyControls1.
EditTemplate::EditTemplate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditTemplate"));
    setWindowTitle(Title());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setSizeGripEnabled(true);
    setFont(Look::georgia());
    resize(DesignWidth, DesignHeight);
    WindowPlacement::CentreOnFirstShow(this);
    buildControls();
}

EditTemplate::~EditTemplate() = default;

// Defined here because returning a ColumnMapList as a QTableView needs the full class, which the
// header only declares.
QTableView* EditTemplate::DataList() const
{
    return m_DataList;
}

// Places are in units of the 1000 x 570 design size that Event_Open hands to the resizing kit.
// Qt's default tab order is the order of creation, so moving a block also moves it in the Tab
// sequence.
void EditTemplate::buildControls()
{
    const QColor tint = app().ColorGrid;
    const QColor white = app().ColorWhite;

    m_Label6 = readOnlyText(this, "Label6", {20, 20, 460, 200}, guideText());

    m_SelectSource = choice(this, "SelectSource", {20, 252, 150, 26}, QStringLiteral("Select Source"), QString());
    m_SelectInputType = choice(this, "SelectInputType", {180, 252, 140, 26}, QStringLiteral("Input Type"),
                               QStringLiteral("Input Type"));
    // The boxes open one after another: SelectSource_Change enables this one,
    // SelectInputType_Change the data type and SelectTable_Change the profile location. The import
    // menu choice is enabled from the start.
    m_SelectInputType->setEnabled(false);
    m_SelectTable = choice(this, "SelectTable", {330, 252, 150, 26}, QStringLiteral("Select Data Type"), QString());
    m_SelectTable->setEnabled(false);
    m_SelectProfileLocation = choice(this, "SelectProfileLocation", {20, 286, 225, 26},
                                     QStringLiteral("Select Profile Location"), QString());
    m_SelectProfileLocation->setEnabled(false);
    m_SelectProvider = choice(this, "SelectProvider", {255, 286, 225, 26}, QStringLiteral("Select Import Menu to Use"),
                              QStringLiteral("Select the main menu item to find this import template"));

    m_DataDesc = textField(this, "DataDesc", {20, 322, 460, 26}, QStringLiteral("Unique Data Template Menu Description"),
                           QStringLiteral("Enter a unique description of the data import.  Duplicates are not allowed "
                                          "in the database."));

    m_Label5 = new QLabel(this);
    m_Label5->setObjectName(QStringLiteral("Label5"));
    m_Label5->setGeometry(20, 354, 460, 20);
    m_Label5->setTextFormat(Qt::PlainText);
    QFont bold = Look::georgia();
    bold.setBold(true);
    m_Label5->setFont(bold);
    m_Label5->setAlignment(Qt::AlignCenter);
    m_Label5->setText(QStringLiteral("Enter Import Instructions"));

    m_Instructions = new QPlainTextEdit(this);
    m_Instructions->setObjectName(QStringLiteral("Instructions"));
    m_Instructions->setGeometry(20, 376, 460, 146);
    m_Instructions->setFont(Look::georgia());
    m_Instructions->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab leaves the field for the next control instead of typing a tab character into the
    // instructions.
    m_Instructions->setTabChangesFocus(true);
    m_Label5->setBuddy(m_Instructions);
    m_Instructions->setAccessibleName(m_Label5->text());

    m_HasHeaderRow = new CustomCheckBox(this);
    m_HasHeaderRow->setObjectName(QStringLiteral("HasHeaderRow"));
    m_HasHeaderRow->setGeometry(20, 528, 300, 22);
    m_HasHeaderRow->setText(QStringLiteral("Import data has a Header Row"));
    m_HasHeaderRow->Help = QStringLiteral("Check this if input file has a header row");

    m_TextArea1 = readOnlyText(this, "TextArea1", {516, 24, 458, 62}, noteText());

    // A further column has to go after these three, because formState, JoinColumns, showColumnMap
    // and DataList_CellClick reach the typed column by its number, 1.
    m_DataModel = new QStandardItemModel(0, 3, this);
    m_DataModel->setHorizontalHeaderLabels(
        {QStringLiteral("Data Item"), QStringLiteral("Column"), QStringLiteral("Test Value")});
    m_DataList = new ColumnMapList(this);
    m_DataList->setObjectName(QStringLiteral("DataList"));
    m_DataList->setGeometry(510, 98, 470, 352);
    m_DataList->setModel(m_DataModel);
    ListRowDelegate::Attach(m_DataList, ListRowDelegate::BothRules)->alignSecondColumnRight();
    m_DataList->setToolTip(QStringLiteral("Click on cell to set Column # of Imported data"));
    m_DataList->setAccessibleName(m_DataList->toolTip());

    m_TestLine = textField(this, "TestLine", {510, 462, 340, 26}, QStringLiteral("Paste a line to test"),
                           QStringLiteral("Enter a line from the source file to test if the columns are defined "
                                          "correctly"));
    m_btnTest = openedButton(this, "btnTest", {860, 462, 120, 26}, QStringLiteral("Test"),
                       QStringLiteral("Format the test line data and place into associated template fields for "
                                      "verification"));
    m_btnExportTemplate = openedButton(this, "btnExportTemplate", {510, 524, 100, 26}, QStringLiteral("Export"),
                                 QStringLiteral("Export a text file with the selected template definition"));
    m_btnImportTemplate = openedButton(this, "btnImportTemplate", {620, 524, 100, 26}, QStringLiteral("Import"),
                                 QStringLiteral("Imports a template from a file."));
    m_btnSave = openedButton(this, "btnSave", {770, 524, 100, 26}, QStringLiteral("Save"), QStringLiteral("Save Template"));
    m_btnClose = openedButton(this, "btnClose", {880, 524, 100, 26}, QStringLiteral("Close"), QStringLiteral("Close window"));

    m_Rectangle16 = panel(this, "Rectangle16", {10, 10, 480, 220}, tint);
    m_Rectangle17 = panel(this, "Rectangle17", {10, 240, 480, 320}, white);
    m_Rectangle18 = panel(this, "Rectangle18", {500, 10, 490, 550}, white);
    m_Rectangle19 = panel(this, "Rectangle19", {510, 20, 470, 70}, tint);
    // The panels lie behind the controls, the note band above its panel.
    m_Rectangle19->lower();
    // Each lower() puts its panel at the very bottom, so the order counts: Rectangle19 lies within
    // the area of Rectangle18 and has to be lowered before it, or the white panel would cover the
    // tinted band.
    m_Rectangle18->lower();
    m_Rectangle17->lower();
    m_Rectangle16->lower();

    m_ResizeMyControls1 = new ResizeMyControls(this);

    // Connected once the controls exist, because the handlers reach across the form:
    // PopulateDataListbox, for one, reads all five choices. Adding the prompt rows above therefore
    // runs no handler.
    connect(m_SelectSource, &CustomPopupMenu::Change, this, &EditTemplate::SelectSource_Change);
    connect(m_SelectInputType, &CustomPopupMenu::Change, this, &EditTemplate::SelectInputType_Change);
    connect(m_SelectTable, &CustomPopupMenu::Change, this, &EditTemplate::SelectTable_Change);
    connect(m_SelectProfileLocation, &CustomPopupMenu::Change, this, &EditTemplate::SelectProfileLocation_Change);
    connect(m_SelectProvider, &CustomPopupMenu::Change, this, &EditTemplate::SelectProvider_Change);
    connect(m_DataList, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { DataList_CellClick(index.row(), index.column()); });
    connect(m_TestLine, &QLineEdit::textChanged, this, &EditTemplate::TestLine_TextChange);
    connect(m_btnTest, &CustomButton::MouseUp, this, &EditTemplate::btnTest_MouseUp);
    connect(m_btnSave, &CustomButton::MouseUp, this, &EditTemplate::btnSave_MouseUp);
    connect(m_btnExportTemplate, &CustomButton::MouseUp, this, &EditTemplate::btnExportTemplate_MouseUp);
    connect(m_btnImportTemplate, &CustomButton::MouseUp, this, &EditTemplate::btnImportTemplate_MouseUp);
    WindowRules::CloseOnRelease(m_btnClose);
}

void EditTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        // Set before Event_Open, which yields along the way, so that a show event arriving
        // meanwhile does not load the form a second time. Later show events find it set and leave
        // the user's entries alone.
        m_opened = true;
        Event_Open();
    }
}

void EditTemplate::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

void EditTemplate::Event_Open()
{
    // The kit gets the design size before the window is scaled, because a change of size reaches
    // SizAll through resizeEvent.
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);

    OpenAtMainScale(this, DesignWidth, DesignHeight);

    const App& a = app();
    // The box already holds the prompt from buildControls. Without emptying it there would be two
    // prompt rows, and the one in row 1 would be taken for a source.
    m_SelectSource->RemoveAllRows();
    m_SelectSource->AddRow(QStringLiteral("Select Source"));
    // Entry 0 stands for all sources together and is never a template's source.
    for (qsizetype i = 1; i < a.SourceList.size(); ++i) {
        // With the prompt in row 0 and the loop starting at 1, entry i lands in row i, which
        // shownSource counts on. The short name becomes the row's tag, which shownTag reads back.
        m_SelectSource->AddRow(a.SourceList.at(i).Name, a.SourceList.at(i).ShortName);
        Yield::maybe();
    }
    m_SelectSource->SetListIndex(0);

    m_SelectInputType->RemoveAllRows();
    for (const char* row : {"Input Type", ".csv", "Paste"})
        m_SelectInputType->AddRow(QString::fromLatin1(row));
    m_SelectInputType->SetListIndex(0);
    m_SelectInputType->setEnabled(false);

    m_SelectTable->RemoveAllRows();
    // These words are more than labels: PopulateDataListbox compares them with the Record of the
    // catalogue items, and SelectTable_Change looks for three of them by text.
    for (const char* row : {"Select Data Type", "Ahnentafel", "Relatives", "DNA Segments", "ICWs", "Triangulations"})
        m_SelectTable->AddRow(QString::fromLatin1(row));
    m_SelectTable->SetListIndex(0);
    // Has to come after the input type was set to its prompt, because SelectInputType_Change
    // enables this box whenever it runs, even for the prompt. The profile location is disabled
    // after the data type is set for the same reason.
    m_SelectTable->setEnabled(false);

    m_SelectProfileLocation->RemoveAllRows();
    for (const char* row : {"Select Profile Location", "Use Current Profile", "Find Profile in File", "Not Applicable"})
        m_SelectProfileLocation->AddRow(QString::fromLatin1(row));
    m_SelectProfileLocation->SetListIndex(0);
    m_SelectProfileLocation->setEnabled(false);

    m_SelectProvider->RemoveAllRows();
    m_SelectProvider->AddRow(QStringLiteral("Select Import Menu to Use"));
    for (qsizetype i = 0; i < a.ProviderList.size(); ++i) {
        m_SelectProvider->AddRow(a.ProviderList.at(i).Name);
        Yield::maybe();
    }
    m_SelectProvider->SetListIndex(0);

    updateRelativeFields();
    GetTemplateParms();
    // Taken last, so that what loading the template put into the form does not count as a change.
    m_savedState = formState();
}

void EditTemplate::btnClose_MouseUp(int, int)
{
    close();
}

// Example: "x" typed as a column is left out of the joined map, yet it appears in this list and so
// counts as an unsaved change.
QStringList EditTemplate::formState()
{
    QStringList state = templateFields();
    // Columns as typed, also those the stored map leaves out.
    for (int row = 0; row < m_DataModel->rowCount(); ++row)
        state << m_DataModel->index(row, 1).data().toString();
    return state;
}

bool EditTemplate::hasUnsavedChanges()
{
    // Before the first show m_savedState is still empty and would differ from the form, so a
    // window not yet opened reports no changes.
    return m_opened && formState() != m_savedState;
}

void EditTemplate::closeEvent(QCloseEvent* event)
{
    // The question stands last in the condition, so it appears only for a visible window with
    // changes, and not again while a close is already under way.
    if (!m_closing && isVisible() && hasUnsavedChanges() &&
        !Globals::YesNo(this, QStringLiteral("Template Changed"),
                        QStringLiteral("Template has changed.  Do you want to close without saving?"), QString())) {
        event->ignore();
        return;
    }
    // The dialog's own close rejects it, which comes back here through reject().
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

void EditTemplate::reject()
{
    // Escape arrives here with m_closing false and goes to close(), so that closeEvent can ask.
    // QDialog::closeEvent then calls reject() again, now with m_closing true, and the dialog ends.
    // Without the flag the two would keep calling each other.
    if (m_closing)
        QDialog::reject();
    else
        close();
}
