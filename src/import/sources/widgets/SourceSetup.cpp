/*
 * Runs the set-up panel on which data sources are added, changed and removed and the headings of
 * the import menu are kept. Choosing a row of the source popup loads that source into the form or
 * clears the form for a new one; Save checks the form and passes a record to SourceStore.
 * SourceStore does the database work and keeps the lists in App, and the panel refills its popups
 * from those lists after each change. The code of the source being edited, -1 for a new one, links
 * loading to saving. Two flags keep ticks set by the program and nested popup changes from
 * starting the actions meant for the user.
 */
#include "import/sources/widgets/SourceSetup.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/RowSet.h"
#include "import/sources/SourceStore.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListRowDelegate.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

namespace {

// The code of the source behind a row of the source popups; the row tag of SourceList
// is the source's NoDelete flag.
constexpr int SourceCodeRole = Qt::UserRole + 5;

// Used both when the popup is built and at each reload, so row 0 reads the same before and after.
const QString kSelectToDelete = QStringLiteral("Select Source to Delete");
const QString kSelectProviderToDelete = QStringLiteral("Select Menu Item To Delete");

const QString kSourcesHelp = QStringLiteral(
    "Companies that process and compare DNA base pairs are called sources in KLN.  They provide information on how a "
    "particular individual matches others in their databases plus a variety of additional information collected from "
    "subscribers.~~To add a Source, click 'Select Source' then 'ADD New Source'.  Enter a unique Source name and "
    "provide the requested informaion.  To change a Source, select it from the list.  Note that only the color may be "
    "changed on predefined sources.");
const QString kMenuHelp = QStringLiteral(
    "This is used to organize templates on the main import menu.  Any value may be used but typically it is named for "
    "the data provider.  Providers collect data and provide it in a usable format.  They may be the actual testing "
    "company or a secondary provider of match data such as GedMatch or DNAGedcom.~~To add a new Menu item, enter an "
    "unique menu value and press Add.  To remove a Menu item, select its name from the drop down list.  Preloaded Menu "
    "items may not be removed.");

RectangleShape* roundBox(QWidget* parent, const char* name, const QRect& place)
{
    RectangleShape* r = PlaceFrame(parent, name, place, QColor(255, 255, 255), QColor(64, 128, 128),
                                   QColor(64, 128, 128), 2);
    r->setCorners(16, 16);
    return r;
}

QLabel* label(QWidget* parent, const char* name, const QRect& place, const QString& text, bool bold, bool italic,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return Look::PlaceLabel(parent, name, place, text, Look::georgia(bold, italic), align);
}

CustomLabelAction* link(QWidget* parent, const char* name, const QRect& place, const QString& text, bool italic,
                        Qt::Alignment align)
{
    auto* l = new CustomLabelAction(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    QFont f = Look::georgia(false, italic);
    f.setUnderline(true);
    l->setFont(f);
    l->setAlignment(align);
    l->setText(text);
    return l;
}

// A help link: it opens a help text, so readers see a link.
CustomLabelAction* helpLink(QWidget* parent, const char* name, const QRect& place)
{
    CustomLabelAction* l = link(parent, name, place, QStringLiteral("Click here for more information"), true,
                                Qt::AlignRight | Qt::AlignVCenter);
    Pressable::MakeLink(l);
    return l;
}

// The field starts disabled; SourceEnable opens it when a new source is being entered.
CustomTextField* field(QWidget* parent, const char* name, const QRect& place, const QString& cue, const QString& help)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFont(Look::georgia());
    f->setPlaceholderText(cue);
    f->Help = help;
    f->setEnabled(false);
    return f;
}

// The header is a real row at index 0. That is why the change handlers take a row of 0 or less as
// "nothing chosen".
CustomPopupMenu* popup(QWidget* parent, const char* name, const QRect& place, const QString& header)
{
    auto* p = new CustomPopupMenu(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->setFont(Look::georgia());
    p->setPlaceholderText(header);
    p->AddRow(header);
    p->SetListIndex(0);
    return p;
}

CustomCheckBox* checkBox(QWidget* parent, const char* name, const QRect& place, const QString& text,
                         const QString& help)
{
    auto* c = new CustomCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(place);
    c->setText(text);
    c->Help = help;
    return c;
}

// The cast is unchecked: pass only lists made by checkList, which gives them a QStandardItemModel.
QStandardItemModel* modelOf(const QTableView* list)
{
    return static_cast<QStandardItemModel*>(list->model());
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

SourceSetup::SourceSetup(QWidget* parent) : QWidget(parent)
{
    resize(DesignWidth, DesignHeight);
    setFont(Look::georgia());

    m_RoundRectangle1 = roundBox(this, "RoundRectangle1", {0, 28, 484, 318});
    QWidget* box = m_RoundRectangle1;
    m_Label11 = label(box, "Label11", {10, 6, 220, 20}, QStringLiteral("Customize Data Sources"), true, true);
    m_CustomLabelAction1 = helpLink(box, "CustomLabelAction1", {236, 6, 238, 20});
    m_Shortname = field(box, "Shortname", {322, 32, 50, 24}, QStringLiteral("123"),
                        QStringLiteral("Enter up to 3 characters for abbreviation and press Enter"));
    // This limit is what holds an abbreviation to 3 characters; ShortNameProblem tests for an
    // empty or a repeated one, not for length.
    m_Shortname->setMaxLength(3);
    m_SourceName = field(box, "SourceName", {166, 32, 150, 24}, QStringLiteral("Enter Source Name"),
                         QStringLiteral("Enter a Unique Source Name"));
    m_SourceList = popup(box, "SourceList", {10, 32, 150, 24}, SourceStore::SelectSourceRow());
    m_Label9 = label(box, "Label9", {10, 62, 464, 20}, QStringLiteral("Check all that apply to this source"), true, true,
                     Qt::AlignCenter);
    m_ProfileLocation = checkList(box, "ProfileLocation", {322, 86, 152, 138}, QStringLiteral("Profile Location"),
                                  SourceStore::ProfileLocationRows());
    m_DataType = checkList(box, "DataType", {166, 86, 150, 138}, QStringLiteral("Data Type"),
                           SourceStore::DataTypeRows());
    m_InputType = checkList(box, "InputType", {10, 86, 150, 138}, QStringLiteral("Input Type"),
                            SourceStore::InputTypeRows());
    m_IncludeRelativeData =
        checkBox(box, "IncludeRelativeData", {10, 230, 464, 22},
                 QStringLiteral("Relative data may be included with the DNA segments Import"),
                 QStringLiteral("If relative data is provided with DNA segments then it can be processed in one pass"));
    m_DivideBasePairs =
        checkBox(box, "DivideBasePairs", {10, 254, 464, 22},
                 QStringLiteral("Base pair values in the Import file are in base units rather than megabases"),
                 QStringLiteral("Indicate if the base pairs for DNA segments need to be divided by 1,000,000"));
    m_btnSave = PlaceButton(box, "btnSave", {384, 282, 90, 26}, QStringLiteral("Save"), QString());
    // Nothing can be saved until a row of the source popup is chosen; SourceList_Change enables
    // the button.
    m_btnSave->setEnabled(false);
    m_SetColor = link(box, "SetColor", {378, 32, 96, 24}, QStringLiteral("Select Color"), false, Qt::AlignCenter);
    m_SetColor->Help = QStringLiteral("Click to change the color display for this source data");
    // Gives the link a place in the tab chain below, as a label takes no focus by default.
    m_SetColor->setFocusPolicy(Qt::StrongFocus);
    m_SetColor->setEnabled(false);
    // Black stands for "no colour chosen yet": btnSave_MouseUp refuses to save while the link
    // still has it.
    SetSourceColor(app().ColorBlack);

    // resizeEvent uses the kit unchecked. The resize at the top of the constructor does no harm,
    // since Qt holds back the resize event of a hidden widget until it is shown.
    m_kit = new ResizeMyControls(this);
    m_kit->hide();
    QFont title = Look::georgia(true, false);
    title.setUnderline(true);
    m_Label10 = Look::PlaceLabel(this, "Label10", {10, 2, 464, 22}, QStringLiteral("Advanced Template Options"), title,
                                 Qt::AlignCenter);

    m_RoundRectangle2 = roundBox(this, "RoundRectangle2", {0, 352, 484, 92});
    box = m_RoundRectangle2;
    m_CustomLabelAction2 = helpLink(box, "CustomLabelAction2", {292, 36, 182, 20});
    m_btnAdd = PlaceButton(box, "btnAdd", {218, 33, 66, 26}, QStringLiteral("Add"), QString());
    m_ProviderName = new QLineEdit(box);
    m_ProviderName->setObjectName(QStringLiteral("ProviderName"));
    m_ProviderName->setGeometry(10, 34, 200, 24);
    m_ProviderName->setFont(Look::georgia());
    m_ProviderName->setPlaceholderText(QStringLiteral("Enter Unique Menu Name"));
    m_ProviderName->setToolTip(QStringLiteral("Enter Unique Menu Name"));
    m_ProviderName->setAccessibleName(QStringLiteral("Enter Unique Menu Name"));
    m_Label12 = label(box, "Label12", {10, 6, 464, 20}, QStringLiteral("Customize Import Data Menu"), true, false);

    m_RoundRectangle3 = roundBox(this, "RoundRectangle3", {0, 450, 484, 92});
    box = m_RoundRectangle3;
    m_DeleteProvider = popup(box, "DeleteProvider", {246, 34, 228, 24}, kSelectProviderToDelete);
    m_DeleteSource = popup(box, "DeleteSource", {10, 34, 228, 24}, kSelectToDelete);
    m_Label13 = label(box, "Label13", {10, 6, 464, 20}, QStringLiteral("Remove Sources/Menu Items"), true, false);

    // Tab goes through each box row by row, left to right, as the controls stand.
    const QList<QWidget*> order{m_CustomLabelAction1, m_SourceList,         m_SourceName,      m_Shortname,
                                m_SetColor,           m_InputType,          m_DataType,        m_ProfileLocation,
                                m_IncludeRelativeData, m_DivideBasePairs,   m_btnSave,         m_ProviderName,
                                m_btnAdd,             m_CustomLabelAction2, m_DeleteSource,    m_DeleteProvider};
    // Each call puts one control directly after its predecessor, so the overlapping pairs join
    // into a single chain. Without it Tab would follow the order of creation, which differs from
    // the order on screen.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // The popups are connected after they have received their header rows, so filling them above
    // cannot run a handler while other controls are still missing.
    connect(m_CustomLabelAction1, &CustomLabelAction::MouseUp, this, &SourceSetup::CustomLabelAction1_MouseUp);
    m_Shortname->installEventFilter(this);
    m_SourceName->installEventFilter(this);
    connect(m_SourceList, &CustomPopupMenu::Change, this, &SourceSetup::SourceList_Change);
    connect(m_btnSave, &CustomButton::MouseUp, this, &SourceSetup::btnSave_MouseUp);
    connect(m_SetColor, &CustomLabelAction::MouseUp, this, &SourceSetup::SetColor_MouseUp);
    connect(m_CustomLabelAction2, &CustomLabelAction::MouseUp, this, &SourceSetup::CustomLabelAction2_MouseUp);
    connect(m_btnAdd, &CustomButton::MouseUp, this, &SourceSetup::btnAdd_MouseUp);
    m_ProviderName->installEventFilter(this);
    connect(m_DeleteProvider, &CustomPopupMenu::Change, this, &SourceSetup::DeleteProvider_Change);
    connect(m_DeleteSource, &CustomPopupMenu::Change, this, &SourceSetup::DeleteSource_Change);
}

// Builds one of the three check lists: column 0 holds the tick, column 1 the text that is later
// stored. Every row is fixed here, and loading a source changes the ticks alone.
QTableView* SourceSetup::checkList(QWidget* parent, const char* name, const QRect& place, const QString& heading,
                                   const QStringList& rows)
{
    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({QStringLiteral(" "), heading});
    for (const QString& text : rows) {
        auto* tick = new QStandardItem;
        // The item can be ticked but lacks the editable flag, so the user cannot type into the
        // cell.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        tick->setTextAlignment(Qt::AlignCenter);
        auto* value = new QStandardItem(text);
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        value->setForeground(app().ColorBlack);
        model->appendRow({tick, value});
    }
    QTableView* list = Look::PlaceList(parent, name, place, model, QAbstractItemView::SingleSelection, 22);
    list->setAccessibleName(heading);
    ListRowDelegate::Attach(list, ListRowDelegate::RowBackground);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widths "20%,*": the tick column takes a fifth, the text the rest. The rows are fixed,
    // so the list's font is fitted to them once, from the width the text column will have
    // beside the scroll bar; a cell keeps a few pixels of margin around its text.
    Globals::SetColumnWidths(*list, QStringLiteral("20%,*"));
    // The viewport beside the scroll bar, as the style will lay it out.
    const int inner = std::min(place.width() - 2 * list->frameWidth() -
                                   list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list),
                               list->maximumViewportSize().width());
    // The tick column never gets narrower than the header's minimum section. With 130 pixels
    // inside, a fifth is 26: a minimum of 20 leaves 104 for the text, a minimum of 30 leaves 100.
    const int textColumn = inner - std::max(inner * 20 / 100, list->horizontalHeader()->minimumSectionSize());
    FitText::FitTexts(list, rows, textColumn - 8);
    // The heading is drawn bold while a row is selected, inside the header's margins.
    const int margin = list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list->horizontalHeader());
    FitText::FitTexts(list, {heading}, textColumn - 2 * margin, true);
    // Stays closed until SourceEnable or the colour step opens it for a source that may be
    // changed.
    list->setEnabled(false);
    // itemChanged names the item but not the list, so the lambda brings the list along and one
    // handler serves all three. It is connected after the rows are in place.
    connect(model, &QStandardItemModel::itemChanged, this,
            [this, list](QStandardItem* item) { checkListChanged(list, item); });
    return list;
}

void SourceSetup::Open()
{
    if (m_opened)
        return;
    // The kit takes the design size as its base once. SizAll then fits the controls to whatever
    // size the panel already has.
    m_opened = true;
    m_kit->Init(this, DesignWidth, DesignHeight);
    m_kit->SizAll(this);
}

void SourceSetup::showEvent(QShowEvent* event)
{
    Open();
    QWidget::showEvent(event);
}

void SourceSetup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

// Catches key releases of the three text fields. By the release the field has already handled the
// key press, so its text is up to date.
bool SourceSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_SourceName)
            SourceName_KeyUp(key);
        else if (watched == m_Shortname)
            Shortname_KeyUp(key);
        else if (watched == m_ProviderName)
            ProviderName_KeyUp(key);
    }
    // The event is passed on, so the fields keep their normal key handling.
    return QWidget::eventFilter(watched, event);
}

void SourceSetup::tell(const QString& message)
{
    Globals::ShowMsg(this, message, QString());
}

// --- colour and ticks ---

QColor SourceSetup::SourceColor() const
{
    // The link's text colour is the only place where the form keeps the chosen colour; saving
    // reads it back from here.
    return m_SetColor->palette().color(QPalette::WindowText);
}

void SourceSetup::SetSourceColor(const QColor& color)
{
    QPalette p = m_SetColor->palette();
    // Without a colour group the call sets the active, inactive and disabled groups alike, so the
    // colour also shows, and reads back the same, while the link is disabled.
    p.setColor(QPalette::WindowText, color);
    m_SetColor->setPalette(p);
}

bool SourceSetup::IsTicked(const QTableView* list, int row)
{
    const QStandardItem* item = modelOf(list)->item(row, 0);
    // A row that does not exist counts as not ticked.
    return item && item->checkState() == Qt::Checked;
}

void SourceSetup::SetTicked(QTableView* list, int row, bool ticked)
{
    QStandardItem* item = modelOf(list)->item(row, 0);
    if (!item)
        return;
    // setCheckState emits itemChanged before it returns, so raising the flag around the call is
    // enough to keep checkListChanged quiet. The earlier value is put back rather than false, so a
    // caller that had already raised the flag keeps it raised.
    const bool was = m_programTicks;
    m_programTicks = true;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_programTicks = was;
}

// Joins the texts of the ticked rows in row order, whatever order they were ticked in: both input
// types give ".csv;Paste". With no tick the result is empty, which btnSave_MouseUp uses to refuse
// the form.
QString SourceSetup::TickedValue(const QTableView* list)
{
    const QStandardItemModel* model = modelOf(list);
    QStringList ticked;
    for (int row = 0; row < model->rowCount(); ++row)
        if (IsTicked(list, row))
            ticked << model->item(row, 1)->text();
    return ticked.join(QLatin1Char(';'));
}

// The reverse of TickedValue. Every row is set, ticked or not, so no tick of the source shown
// before remains.
void SourceSetup::tickFrom(QTableView* list, const QString& stored)
{
    const QStringList elements = stored.split(QLatin1Char(';'));
    const QStandardItemModel* model = modelOf(list);
    for (int row = 0; row < model->rowCount(); ++row)
        SetTicked(list, row, SourceStore::IsTicked(elements, model->item(row, 1)->text()));
}

void SourceSetup::checkListChanged(QTableView* list, QStandardItem* item)
{
    // Stops changes made by SetTicked, so loading a source with "DNA Segments" asks the user
    // nothing. itemChanged also reports changes other than ticks, hence the test for the tick
    // column.
    if (m_programTicks || !item || item->column() != 0)
        return;
    // Ticks in the Input Type list need no follow-up, so that list has no branch.
    if (list == m_DataType)
        DataType_CellAction(item->row(), 0);
    else if (list == m_ProfileLocation)
        ProfileLocation_CellAction(item->row(), 0);
}

// Ticking "DNA Segments" asks two questions, and the answers become the state of the two check
// boxes below the lists. The row is recognised by its text, so this literal must stay equal to the
// one in SourceStore::DataTypeRows.
void SourceSetup::DataType_CellAction(int row, int column)
{
    if (column != 0 || !IsTicked(m_DataType, row)
        || modelOf(m_DataType)->item(row, 1)->text() != QStringLiteral("DNA Segments"))
        return;
    m_IncludeRelativeData->setChecked(Globals::YesNo(
        this, QStringLiteral("Show Relative Fields?"),
        QStringLiteral("Does the file containing DNA Segments also contain Relative information to be processed?"),
        QStringLiteral("If yes, then it will be possible to load both DNA Segments and Relative data in one pass.")));
    // Yes means the file counts in single base units: a start point of 25,000,000 stands for 25
    // once divided by 1,000,000.
    m_DivideBasePairs->setChecked(
        Globals::YesNo(this, QStringLiteral("Divide Start/End Point Values?"),
                       QStringLiteral("Chromosome start and end points in KLN are represented in millionth's."),
                       QStringLiteral("Do the start and end points in this import need to be divided by 1,000,000?")));
    // Loading a source without segments hides both boxes, so they are brought back here to show
    // the answers.
    m_IncludeRelativeData->show();
    m_DivideBasePairs->show();
}

void SourceSetup::ProfileLocation_CellAction(int row, int column)
{
    if (column != 0 || !IsTicked(m_ProfileLocation, row))
        return;
    // Advice only: the tick stays whatever the user makes of it. The literal must match the row
    // text in SourceStore::ProfileLocationRows.
    if (modelOf(m_ProfileLocation)->item(row, 1)->text() == QStringLiteral("Find Profile in File"))
        tell(QStringLiteral("It is recommended to select 'Use Current Profile' whenever possible"));
}

// --- help links and the Return-key chain ---

void SourceSetup::CustomLabelAction1_MouseUp(int, int)
{
    tell(kSourcesHelp);
}

void SourceSetup::CustomLabelAction2_MouseUp(int, int)
{
    tell(kMenuHelp);
}

// First step of the Return-key chain: name, abbreviation, colour, then the Input Type list. A name
// of blanks alone does not move on; whether the name is free is checked when saving.
void SourceSetup::SourceName_KeyUp(int key)
{
    if (isReturn(key) && !m_SourceName->text().trimmed().isEmpty())
        m_Shortname->setFocus();
}

void SourceSetup::Shortname_KeyUp(int key)
{
    if (isReturn(key) && !m_Shortname->text().trimmed().isEmpty()) {
        // Enabled first, because a disabled widget does not take the keyboard focus.
        m_SetColor->setEnabled(true);
        m_SetColor->setFocus();
    }
}

// --- loading and showing sources ---

void SourceSetup::LoadSources()
{
    SourceStore::LoadSourceList();
    const App& a = app();

    m_DeleteSource->RemoveAllRows();
    m_DeleteSource->AddRow(kSelectToDelete);
    m_DeleteSource->setCurrentIndex(0);

    // The choice is remembered by position, since clearing the rows loses it. After a new source
    // is saved, the place of the add row goes to the last source: with the add row at 6, a source
    // whose code sorts last takes row 6 and the add row moves to 7.
    const int remembered = m_SourceList->ListIndex();
    m_SourceList->RemoveAllRows();
    m_SourceList->AddRow(SourceStore::SelectSourceRow());
    // Element 0 stands for all sources together, and code 4 is never edited here.
    for (qsizetype i = 1; i < a.SourceList.size(); ++i) {
        const Sources& s = a.SourceList.at(i);
        if (s.SourceCode == 4)
            continue;
        m_SourceList->AddRow(s.Name, s.NoDelete);
        // The code travels with the row because row numbers do not match indexes in SourceList:
        // code 4 is skipped here, and the removal popup also leaves out preloaded sources.
        m_SourceList->setItemData(m_SourceList->count() - 1, s.SourceCode, SourceCodeRole);
        if (!s.NoDelete) {
            m_DeleteSource->AddRow(s.Name);
            m_DeleteSource->setItemData(m_DeleteSource->count() - 1, s.SourceCode, SourceCodeRole);
        }
    }
    m_SourceList->AddRow(SourceStore::AddNewSourceRow());
    // An index beyond a list that has become shorter falls back to the header row.
    m_SourceList->SetListIndex(remembered >= 0 && remembered < m_SourceList->count() ? remembered : 0);

    // The relatives list rebuilds its source popup the next time it clears its list.
    mainWindow().DetailedList()->areSourcesLoaded = false;
    // The clean-up page's source filter, then the Relative page's criteria (one row per source).
    if (OptionsContainer* options = mainWindow().OptionsPage())
        if (DatabaseCleanup* cleanup = options->DatabaseCleanupPage())
            cleanup->UpdateSources();
    mainWindow().RelativePage()->LoadRelativeListOptions();
}

void SourceSetup::SourceList_Change()
{
    const int row = m_SourceList->ListIndex();
    const int last = m_SourceList->count() - 1;
    // The popup's own first and last rows are told apart from sources by their place.
    if (row <= 0) {
        // ResetForm disables Save. SourceEnable enables the colour link in every case, so the link
        // has to be disabled after it.
        ResetForm();
        SourceEnable(true, false);
        m_SetColor->setEnabled(false);
        return;
    }
    // Row 0 has been dealt with above, so even with no source listed, when the popup has just two
    // rows, row 1 is the add row.
    if (row == last) {
        // Order matters: ResetForm sets the code to -1, which makes the save a new source, and
        // disables Save, which is then enabled again.
        ResetForm();
        SourceEnable(false, true);
        m_btnSave->setEnabled(true);
        return;
    }
    m_btnSave->setEnabled(true);
    const qint64 code = m_SourceList->itemData(row, SourceCodeRole).toLongLong();
    // The form is filled from the table by code, not from the record in App::SourceList.
    const std::unique_ptr<RowSet> stored =
        app().GetData(QStringLiteral("Select * from Sources where SourceCode = ? Order By Id"), {code});
    if (!stored)
        return;
    m_SourceName->setText(stored->text(QStringLiteral("SourceName")));
    m_Shortname->setText(stored->text(QStringLiteral("ShortName")));
    SetSourceColor(Globals::TextToColor(stored->text(QStringLiteral("ColorMe"))));
    tickFrom(m_InputType, stored->text(QStringLiteral("InputType")));
    tickFrom(m_DataType, stored->text(QStringLiteral("DataType")));
    // The two check boxes concern segment files only, so they are shown just for a source whose
    // stored types include "DNA Segments".
    const bool segments = SourceStore::IsTicked(stored->text(QStringLiteral("DataType")).split(QLatin1Char(';')),
                                                QStringLiteral("DNA Segments"));
    m_DivideBasePairs->setVisible(segments);
    m_IncludeRelativeData->setVisible(segments);
    tickFrom(m_ProfileLocation, stored->text(QStringLiteral("ProfileLocation")));
    m_DivideBasePairs->setChecked(stored->boolean(QStringLiteral("DivideBasePairs")));
    m_IncludeRelativeData->setChecked(stored->boolean(QStringLiteral("IncludeRelativeData")));
    // Kept for the save: with this code SaveSource writes over the stored row instead of adding
    // one.
    SourceCode = stored->integer(QStringLiteral("SourceCode"));
    // A stored source is never "new", so its name and abbreviation stay closed; a preloaded one
    // has its lists and check boxes closed too, which leaves the colour.
    SourceEnable(stored->boolean(QStringLiteral("NoDelete")), false);
}

void SourceSetup::SourceEnable(bool locked, bool isNew)
{
    // Names open for a new source alone. For a stored one the name is what templates refer to and
    // the removal deletes by, so it is not changed here.
    const bool names = !locked && isNew;
    m_SourceName->setEnabled(names);
    m_Shortname->setEnabled(names);
    m_SetColor->setEnabled(true);
    for (QTableView* list : {m_InputType, m_DataType, m_ProfileLocation})
        list->setEnabled(!locked);
    m_DivideBasePairs->setEnabled(!locked);
    m_IncludeRelativeData->setEnabled(!locked);
    // The user choosing a source here goes on to its first field; a reload of the sources by
    // a command elsewhere (a colour chosen on the Options page) leaves the keyboard there.
    if (QWidget* focus = QApplication::focusWidget(); !focus || isAncestorOf(focus))
        Look::FocusIfShown(names ? static_cast<QWidget*>(m_SourceName) : m_SetColor);
}

void SourceSetup::ResetForm()
{
    m_SourceName->clear();
    m_Shortname->clear();
    SetSourceColor(app().ColorBlack);
    // SetTicked is used rather than the items themselves, so clearing the lists does not set off
    // the questions tied to a tick.
    for (QTableView* list : {m_InputType, m_DataType, m_ProfileLocation})
        for (int row = 0; row < list->model()->rowCount(); ++row)
            SetTicked(list, row, false);
    m_IncludeRelativeData->setChecked(false);
    m_DivideBasePairs->setChecked(false);
    // Any code left from the last source would make the next save overwrite that source.
    SourceCode = -1;
    m_btnSave->setEnabled(false);
}

// --- saving a source and its colour ---

void SourceSetup::btnSave_MouseUp(int, int)
{
    // The name is checked only while it can be edited, that is for a new source. A stored source
    // is itself in App::SourceList, so NameProblem would report its own name as already in use.
    if (m_SourceName->isEnabled()) {
        // The trimmed text goes back into the field, so what is checked, shown and stored is the
        // same; a name of blanks becomes empty and is refused as such.
        m_SourceName->setText(m_SourceName->text().trimmed());
        const QString problem = SourceStore::NameProblem(m_SourceName->text());
        if (!problem.isEmpty()) {
            tell(problem);
            if (!m_SourceName->text().isEmpty())
                m_SourceName->clear();
            m_SourceName->setFocus();
            return;
        }
    }
    // The same rule as for the name. Letter case does not make an abbreviation different: "abc" is
    // refused while "ABC" exists.
    if (m_Shortname->isEnabled()) {
        m_Shortname->setText(m_Shortname->text().trimmed());
        const QString problem = SourceStore::ShortNameProblem(m_Shortname->text());
        if (!problem.isEmpty()) {
            tell(problem);
            if (!m_Shortname->text().isEmpty())
                m_Shortname->clear();
            m_Shortname->setFocus();
            return;
        }
    }
    // Catches a form whose colour was never chosen, as ResetForm sets it to black.
    if (SourceColor() == app().ColorBlack) {
        tell(QStringLiteral("Please select a color other than Black for this Source"));
        m_SetColor->setFocus();
        return;
    }
    const QString inputTypes = TickedValue(m_InputType);
    if (inputTypes.isEmpty()) {
        tell(QStringLiteral("Check at least 1 item in Input Type"));
        return;
    }
    const QString dataTypes = TickedValue(m_DataType);
    if (dataTypes.isEmpty()) {
        tell(QStringLiteral("Check at least 1 item in Data Type"));
        return;
    }
    const QString locations = TickedValue(m_ProfileLocation);
    if (locations.isEmpty()) {
        tell(QStringLiteral("Check at least 1 item in Profile Location"));
        return;
    }
    // The false is the record's NoDelete. SaveSource replaces it with the stored value for an
    // existing code, so saving a new colour for a preloaded source leaves it protected.
    const Sources source(SourceCode, m_SourceName->text(), m_Shortname->text(), SourceColor(), inputTypes, dataTypes,
                         locations, m_IncludeRelativeData->isChecked(), false, m_DivideBasePairs->isChecked());
    if (SourceStore::SaveSource(source))
        tell(m_SourceName->text() + QStringLiteral(" source saved"));
    // Done after a failure too. After a success it replaces the list to which SaveSource merely
    // appended the record, so an edited source is not left in it twice.
    LoadSources();
}

void SourceSetup::SetColor_MouseUp(int, int)
{
    const QColor start = SourceColor();
    const QColor picked = Globals::ChooseColor(start, QStringLiteral("Select a Color"));
    // A cancelled dialog gives an invalid colour, which keeps the current one. If that is still
    // black, as in a new form, the message below appears.
    const QColor colour = picked.isValid() ? picked : start;
    if (colour.rgb() == app().ColorBlack.rgb()) {
        tell(QStringLiteral("Color selected cannot be black"));
        return;
    }
    // Changes the form alone; the table gets the colour when Save is pressed.
    SetSourceColor(colour);
    const int row = m_SourceList->ListIndex();
    // The row's tag is the NoDelete flag, and a bool turned to text reads "true" in small letters,
    // so letter case is ignored. For a preloaded source the colour is all there is to change, so
    // the focus goes straight to Save.
    if (m_SourceList->RowTag(row).toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        m_btnSave->setFocus();
    } else {
        // Last step of the Return-key chain: the lists are open and the user goes on with the
        // first of them.
        m_InputType->setEnabled(true);
        m_InputType->setFocus();
        m_DataType->setEnabled(true);
        m_ProfileLocation->setEnabled(true);
    }
}

// --- removing a source ---

void SourceSetup::refreshTemplates()
{
    mainWindow().OptionsPage()->DataTemplates()->UpdateTemplateList();
}

void SourceSetup::DeleteSource_Change()
{
    const int row = m_DeleteSource->ListIndex();
    // The header row is no choice. m_busy shuts out changes of this popup that occur while a
    // removal is under way, such as the refill by LoadSources.
    if (row <= 0 || m_busy)
        return;
    m_busy = true;
    const QString name = m_DeleteSource->itemText(row);
    const qint64 code = m_DeleteSource->itemData(row, SourceCodeRole).toLongLong();
    const QVector<Sources>& list = app().SourceList;
    qsizetype index = -1;
    // Looked up by code, because the popup omits rows: if the list holds the all-sources entry, a
    // preloaded source and a user's source, popup row 1 belongs to index 2.
    for (qsizetype i = 0; i < list.size() && index < 0; ++i)
        if (list.at(i).SourceCode == code)
            index = i;
    // LoadSources keeps preloaded sources out of this popup; the flag is tested again on the
    // record itself before anything is removed.
    if (index >= 0 && list.at(index).NoDelete) {
        tell(QStringLiteral("Preloaded Provider names may not be removed"));
    } else if (index >= 0
               && Globals::YesNo(this, QStringLiteral("Remove Source"),
                                 QStringLiteral("Are you sure you want to remove the ") + name +
                                     QStringLiteral(" source?"),
                                 QStringLiteral("If yes, the Source, all of their associated data import templates AND "
                                                "RELATIVE data will be removed.  Backup first!"))) {
        qint64 relatives = 0;
        // A source with many relatives can take seconds. The pointer is set back before the result
        // is looked at, so it does not stay on wait after a failure.
        app().SetPointer(App::Pointer::Wait);
        const bool removed = SourceStore::RemoveSource(index, &relatives);
        app().SetPointer(App::Pointer::Finger);
        if (removed) {
            if (MainWindowSeam* main = app().mainSeam())
                main->storedRowsDeleted();
            // The count comes from RemoveSource through the pointer and is mentioned only when
            // relatives went with the source.
            if (relatives > 0)
                tell(QString::number(relatives) + QStringLiteral(" Relatives removed"));
            tell(QStringLiteral("Source and associated data removed"));
        }
    }
    // Runs after a refusal or a "no" as well, so the popup returns to its header row in every
    // case.
    LoadSources();
    m_DeleteSource->setCurrentIndex(0);
    // RemoveSource also deletes the templates of the source, so the template list is rebuilt.
    refreshTemplates();
    m_busy = false;
}

// --- providers ---

void SourceSetup::LoadProviders()
{
    // Writes the providers in App to the table and reads them back, so the popup below is filled
    // from the reloaded list.
    SourceStore::LoadProviders();
    m_DeleteProvider->RemoveAllRows();
    m_DeleteProvider->AddRow(kSelectProviderToDelete);
    // Preloaded providers are left out, as they cannot be removed.
    for (const Providers& p : app().ProviderList)
        if (!p.NoDelete)
            m_DeleteProvider->AddRow(p.Name);
    m_DeleteProvider->setCurrentIndex(0);
}

// Shared end of the two ways to add a provider, the button and the Return key. AddProvider does
// not check the name, so both callers first make sure that it is neither empty nor taken.
bool SourceSetup::addProvider(const QString& name)
{
    const bool stored = SourceStore::AddProvider(name);
    // Reloaded whether or not the name was stored; this puts the list back in name order and the
    // new name into the removal popup.
    LoadProviders();
    // A new provider may head templates from now on; the menu follows at once.
    if (stored)
        mainWindow().AddImportMenu();
    m_ProviderName->clear();
    return stored;
}

void SourceSetup::btnAdd_MouseUp(int, int)
{
    m_ProviderName->setText(m_ProviderName->text().trimmed());
    const QString name = m_ProviderName->text();
    if (name.isEmpty()) {
        tell(QStringLiteral("Please enter a new Menu name"));
        m_ProviderName->setFocus();
        return;
    }
    // FindProvider ignores letter case, so "demo" is refused while "Demo" exists.
    if (SourceStore::FindProvider(name) >= 0) {
        tell(QStringLiteral("Menu item named ") + name + QStringLiteral(" already in use"));
        m_ProviderName->clear();
        m_ProviderName->setFocus();
        return;
    }
    if (addProvider(name))
        tell(name + QStringLiteral(" Menu item saved"));
}

// Return does the same as the Add button, except that an empty field is passed over without a
// message, and a refused name is cleared without moving the focus.
void SourceSetup::ProviderName_KeyUp(int key)
{
    if (!isReturn(key) || m_ProviderName->text().trimmed().isEmpty())
        return;
    m_ProviderName->setText(m_ProviderName->text().trimmed());
    const QString name = m_ProviderName->text();
    if (SourceStore::FindProvider(name) >= 0) {
        tell(QStringLiteral("Provider name ") + name + QStringLiteral(" already in use"));
        m_ProviderName->clear();
        return;
    }
    if (addProvider(name))
        tell(name + QStringLiteral(" Added"));
}

// Follows the same pattern as DeleteSource_Change: ignore the header and nested changes, ask,
// remove, then reload in every case.
void SourceSetup::DeleteProvider_Change()
{
    const int row = m_DeleteProvider->ListIndex();
    if (row <= 0 || m_busy)
        return;
    m_busy = true;
    const QString name = m_DeleteProvider->itemText(row);
    // Providers carry no code in the popup, so the name finds the record. The check made before
    // adding keeps names from differing in letter case alone.
    const qsizetype index = SourceStore::FindProvider(name);
    bool removed = false;
    if (index >= 0 && app().ProviderList.at(index).NoDelete) {
        tell(QStringLiteral("Preloaded Menu item names may not be removed"));
    } else if (index >= 0
               && Globals::YesNo(this, QStringLiteral("Remove Menu Item?"),
                                 QStringLiteral("Are you sure you want to remove the ") + name +
                                     QStringLiteral(" menu item?"),
                                 QStringLiteral("If yes, the menu item and all of it's associated data import templates "
                                                "will be removed."))) {
        // Takes the templates filed under the provider along in the same transaction, so a failure
        // leaves both in place.
        removed = SourceStore::RemoveProvider(index);
        if (removed)
            tell(QStringLiteral("Menu item removed"));
    }
    // Also puts the popup back on its header row after a "no". It runs while m_busy is still set,
    // so the refill cannot start another removal.
    LoadProviders();
    // Its templates are gone: the template list and the Import menu follow, so no entry
    // is left that leads nowhere.
    if (removed)
        refreshTemplates();
    m_busy = false;
}
