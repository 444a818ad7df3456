/*
 * Builds the options page: a left column with four tabs, the source colour list and the export
 * buttons, beside a panel that shows one of four pages. The constructor creates the controls and
 * their models, fills in the default letters and only then connects the handlers. A click on a tab
 * sets the panel's page; the panel's change signal updates CurrentPage and the tab colours, and
 * the click handler then reloads the lists of that page. Page numbers, tab positions and the tab
 * constants share one numbering and must change together. Right clicks on the lists that have a
 * menu go through showMenu.
 */
#include "pages/options/OptionsContainer.h"

#include "app/App.h"
#include "import/sources/widgets/SourceSetup.h"
#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/OptionsLists.h"
#include "pages/relative/letters/FormLetter.h"
#include "platform/PlainToolTip.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/ListRowDelegate.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/ListGridView.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "ui/TabContainer.h"
#include "platform/SpellCheck.h"
#include "ui/WindowRules.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

namespace {

// The panel is placed at this x and inPanel takes the same amount off again, so the controls keep
// their place on the page if the value changes.
const int kPanelLeft = 202; // the tabs' controls are placed in page coordinates

RectangleShape* frame(QWidget* parent, const char* name, const QRect& place, const QColor& fill)
{
    return PlaceFrame(parent, name, place, fill, QColor(64, 128, 128), QColor(170, 213, 213));
}

CustomButton* button(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                     const QString& help)
{
    CustomButton* b = PlaceButton(parent, name, place, caption, help);
    b->TopLeft = QColor(64, 128, 128);
    b->BottomRight = QColor(44, 88, 88);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QRect& place, const QString& text, bool bold = true,
              Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter)
{
    return Look::PlaceLabel(parent, name, place, text, Look::georgia(bold, false), align);
}

CustomTextField* field(QWidget* parent, const char* name, const QRect& place, const QString& hint, const QString& help,
                       Qt::Alignment align)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFont(Look::georgia());
    f->setPlaceholderText(hint);
    f->Help = help;
    f->setAlignment(align);
    f->setFocusPolicy(Qt::StrongFocus);
    return f;
}

// Creates a view together with its model and hands the model back through `model`. The model
// belongs to `parent`, not to the view, so callers keep the pointer but must not delete it. An
// empty `headings` gives a list without a header row.
QTableView* list(QWidget* parent, const char* name, const QRect& place, int columns, const QStringList& headings,
                 QStandardItemModel** model, int rowHeight, QAbstractItemView::SelectionMode mode)
{
    *model = new QStandardItemModel(0, columns, parent);
    // A list without headings has none for readers either, not the model's own numbers.
    (*model)->setHorizontalHeaderLabels(headings.isEmpty() ? QStringList(columns, QString()) : headings);
    QTableView* view = Look::PlaceList(parent, name, place, *model, mode, rowHeight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Right clicks arrive as customContextMenuRequested. connectHandlers answers that signal for
    // the false positive, group and ancestry lists; on the other two a right click brings up no
    // menu from here.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setDragEnabled(false);
    if (headings.isEmpty())
        view->horizontalHeader()->hide();
    return view;
}

// Turns page coordinates into panel coordinates. For inPanel(209, 8, 435, 525) the left edge
// becomes 209 - 202 = 7, and the other three values pass through.
QRect inPanel(int left, int top, int width, int height)
{
    return {left - kPanelLeft, top, width, height};
}

} // namespace

// The templates are the letters' own defaults, shown with real line breaks.
QString OptionsContainer::DefaultFormLetter()
{
    // Each '~' in the letter stands for a line break, so the character cannot be used in the
    // wording itself.
    return Letters::DefaultFormLetter().replace(QLatin1Char('~'), App::CRLF());
}

// Converted in the same way. The constructor passes the result to setPlainText although the reply
// box accepts rich text, so tags written into this default would show up as typed.
QString OptionsContainer::DefaultReplyLetter()
{
    return Letters::DefaultReplyLetter().replace(QLatin1Char('~'), App::CRLF());
}

// The order counts. The build steps create the lists and models, the letters are filled while
// nothing listens yet, and connectHandlers comes after both because it uses those pointers at
// once.
OptionsContainer::OptionsContainer(QWidget* parent) : QWidget(parent)
{
    resize(DesignWidth, DesignHeight);
    buildLeftColumn();

    m_OptionPages = new PagePanel(this);
    m_OptionPages->setObjectName(QStringLiteral("OptionPages"));
    m_OptionPages->setGeometry(kPanelLeft, 0, 1040, 570);
    m_DataTemplates = new DataTemplateContainer(m_OptionPages);
    m_DataTemplates->setObjectName(QStringLiteral("DataTemplates"));
    m_DataTemplates->RowIndex = -1;
    // Pages are numbered in the order they are added: templates 0, settings 1, cleanup 2, tables
    // 3. TabCaption_MouseUp passes a tab's index straight to the panel, so a page inserted in
    // between would shift the tabs after it.
    m_OptionPages->AddPage(m_DataTemplates, QRect(0, 0, DataTemplateContainer::DesignWidth,
                                                  DataTemplateContainer::DesignHeight));
    auto* settings = new QWidget(m_OptionPages);
    settings->setObjectName(QStringLiteral("SettingsPage"));
    buildSettingsTab(settings);
    m_OptionPages->AddPage(settings, QRect(0, 0, 1040, 570));
    m_DatabaseCleanup = new DatabaseCleanup(m_OptionPages);
    m_DatabaseCleanup->setObjectName(QStringLiteral("DatabaseCleanupPage"));
    m_DatabaseCleanup->ProfileId = -1;
    m_DatabaseCleanup->Review =
        QStringLiteral("You will have an opportunity to review the records impacted.  Please BACKUP first!");
    m_DatabaseCleanup->NoReview =
        QStringLiteral("You will NOT have an opportunity to review what is to be deleted.  Please BACKUP first!");
    m_OptionPages->AddPage(m_DatabaseCleanup, QRect(0, 0, 1040, 570));
    auto* tables = new QWidget(m_OptionPages);
    tables->setObjectName(QStringLiteral("TablesPage"));
    buildTablesTab(tables);
    m_OptionPages->AddPage(tables, QRect(0, 0, 1040, 570));

    // Only created here; showEvent initialises it when the page is first shown.
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    // Both letters are set before connectHandlers, so filling in the defaults does not call
    // LetterTextChange as typing would.
    m_FormLetter->setPlainText(DefaultFormLetter());
    m_ReplyLetter->setPlainText(DefaultReplyLetter());
    connectHandlers();
    // Page 0 is shown at creation (the first page added); the lists fill themselves only
    // while a database is open.
    if (app().isConnected) {
        // The settings and group lists are not filled at this point; a click on their tab loads
        // them.
        LoadFalsePositiveList();
        LoadAncestrySegments();
        LoadSourceListBox();
    }
}

// Lays out the left column in three frames from top to bottom: the tabs, the source colours, then
// statistics and exports. It sits directly on this widget, so its coordinates need no inPanel.
void OptionsContainer::buildLeftColumn()
{
    const QColor fill(235, 235, 235);
    frame(this, "Rectangle11", {0, 0, 202, 129}, fill);
    const char* names[] = {"btnImportTemplateTab", "btnAppOptionsTab", "btnDBCleanupTab", "btnTableTab"};
    const QString captions[] = {QStringLiteral("Import Templates"), QStringLiteral("App Settings"),
                                QStringLiteral("Database Routines"), QStringLiteral("Tables")};
    const QString helps[] = {QStringLiteral("Show import data template options"),
                             QStringLiteral("Show the KLN app settings options"),
                             QStringLiteral("Show the database Manipulation Routines"),
                             QStringLiteral("Show the database tables")};
    // Tabs are 25 high and 27 apart: their tops are at 12, 39, 66 and 93, so the last one ends at
    // 118, inside the frame of height 129. The three arrays are read with the same index and must
    // stay in page order.
    for (int i = 0; i < 4; ++i) {
        auto* t = new TabContainer(this);
        t->setObjectName(QLatin1String(names[i]));
        t->setGeometry(11, 12 + 27 * i, 180, 25);
        t->Caption = captions[i];
        t->Help = helps[i];
        t->Open();
        m_tabs[i] = t;
    }

    frame(this, "Rectangle10", {0, 129, 202, 166}, fill);
    QLabel* sourcesCaption = label(this, "Label19", {5, 132, 188, 25}, QStringLiteral("Change Source Color"));
    // Of the three columns the last is hidden, and its number is also given to SwatchDelegate
    // below. If the columns change, both calls must go on naming the same one.
    m_SourceListBox = list(this, "SourceListBox", {5, 157, 192, 133}, 3, {}, &m_sources, 22,
                           QAbstractItemView::SingleSelection);
    AccessibleName::FromLabel(sourcesCaption, m_SourceListBox);
    m_SourceListBox->setToolTip(QStringLiteral("Select Source to Change Color"));
    OptionsLists::setWidths(m_SourceListBox, {8});
    m_SourceListBox->setColumnHidden(2, true);
    m_SourceListBox->setItemDelegate(new OptionsLists::SwatchDelegate(2, m_SourceListBox));

    frame(this, "Rectangle12", {0, 294, 202, 276}, fill);
    m_btnStats = button(this, "btnStats", {11, 304, 180, 22}, QStringLiteral("Database Statistics"),
                        QStringLiteral("Display database counts"));
    m_btnStats->CaptionBackground()->setFillColor(QColor(139, 197, 197));
    m_DBStats = label(this, "DBStats", {11, 338, 180, 53}, QString(), false, Qt::AlignLeft | Qt::AlignTop);
    m_DBStats->setWordWrap(false);
    QLabel* exportsHeading = label(this, "Label18", {11, 387, 180, 25}, QStringLiteral("Export CSV Files"));
    // The change is made on a copy of the label's font and has no effect until setFont puts it
    // back.
    QFont underlined = exportsHeading->font();
    underlined.setUnderline(true);
    exportsHeading->setFont(underlined);
    m_btnExportMatches = button(this, "btnExportMatches", {11, 412, 180, 22}, QStringLiteral("Chromosome Data"),
                                QStringLiteral("Export chromosome browser data to a .csv file"));
    m_btnExportRelatives = button(this, "btnExportRelatives", {11, 437, 180, 22}, QStringLiteral("Relative Data"),
                                  QStringLiteral("Export relative data to a .csv file"));
    m_btnExportMapSegments = button(this, "btnExportMapSegments", {11, 463, 180, 22}, QStringLiteral("Map Segment Data"),
                                    QStringLiteral("Export permanent map segment data to a .csv file"));
    m_btnExportICWs = button(this, "btnExportICWs", {11, 488, 180, 22}, QStringLiteral("Triangulation Data"),
                             QStringLiteral("Export triangulation and icw data to a .csv file"));
    m_btnExportKeys = button(this, "btnExportKeys", {11, 513, 180, 22}, QStringLiteral("Relative Keys"),
                             QStringLiteral("Export relative internal and external keys to .csv file"));
    m_btnExportAhnentafel = button(this, "btnExportAhnentafel", {11, 538, 180, 22}, QStringLiteral("Ahnentafel Data"),
                                   QStringLiteral("Export relative ahnentafel data to .csv file"));
}

// Fills the settings page, with the settings list and its two buttons on the left and the two
// letters on the right. Positions are written in coordinates of the whole options page and
// converted by inPanel.
void OptionsContainer::buildSettingsTab(QWidget* tab)
{
    const QColor fill(236, 236, 236);
    frame(tab, "Rectangle1", inPanel(202, 0, 450, 570), fill);
    m_OptionsList = list(tab, "OptionsList", inPanel(209, 8, 435, 525), 2, {}, &m_options, 22,
                         QAbstractItemView::SingleSelection);
    // The header is hidden but its mode still governs the column widths. Interactive keeps sizes
    // set by code, where Stretch or ResizeToContents would work them out anew.
    m_OptionsList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_OptionsList->setFocusPolicy(Qt::StrongFocus);
    // The user walks the settings by their names; the keys change the value beside it.
    if (auto* grid = qobject_cast<ListGridView*>(m_OptionsList))
        grid->setKeyColumn(1);
    OptionsLists::setWidths(m_OptionsList, {80});
    // This list has neither a heading nor a caption label, so its name for screen readers is given
    // directly. The other lists take theirs from the label above them.
    m_OptionsList->setAccessibleName(QStringLiteral("Settings"));
    ListRowDelegate* look = ListRowDelegate::Attach(m_OptionsList, ListRowDelegate::BothRules);
    look->alignSecondColumnRight();
    PlainToolTip::keep(m_OptionsList); // the backup row's tip is the backup's path
    m_btnReset = button(tab, "btnReset", inPanel(210, 537, 123, 25), QStringLiteral("Reset Defaults"),
                        QStringLiteral("Reset default values for display and import options"));
    m_btnSaveSettings = button(tab, "btnSaveSettings", inPanel(524, 537, 120, 25), QStringLiteral("Save Options"),
                               QStringLiteral("Save options settings to database"));

    frame(tab, "Rectangle2", inPanel(654, 0, 588, 570), fill);
    QLabel* formCaption = label(tab, "Label15", inPanel(674, 10, 394, 25), QStringLiteral("Setup an Email Form Letter"));
    m_FormLetter = new QPlainTextEdit(tab);
    m_FormLetter->setObjectName(QStringLiteral("FormLetter"));
    m_FormLetter->setGeometry(inPanel(674, 37, 404, 240));
    m_FormLetter->setFont(Look::georgia());
    m_FormLetter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab pressed in a text editor normally types a tab character, so keyboard users need another
    // way out of the box. The reply box below gets the same treatment.
    WindowRules::LeaveByControlTab(m_FormLetter);
    AccessibleName::FromLabel(formCaption, m_FormLetter);
    SpellCheck::Attach(m_FormLetter);
    label(tab, "Label17", inPanel(1087, 90, 130, 25), QStringLiteral("Substitutions"));
    m_Label16 = label(tab, "Label16", inPanel(1077, 127, 152, 125),
                      QStringLiteral("{name}\n{dna segments}\n{dna segments by chr}\n{surnames}\n{relationship}\n{group}"),
                      false);
    QLabel* replyCaption = label(tab, "Label33", inPanel(674, 289, 555, 20), QStringLiteral("Response to Inquiry"));
    m_ReplyLetter = new QTextEdit(tab);
    m_ReplyLetter->setObjectName(QStringLiteral("ReplyLetter"));
    m_ReplyLetter->setGeometry(inPanel(674, 313, 555, 247));
    m_ReplyLetter->setFont(Look::georgia());
    // Formatting in pasted text is kept here, whereas the form letter is a QPlainTextEdit and
    // holds plain text only.
    m_ReplyLetter->setAcceptRichText(true);
    m_ReplyLetter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WindowRules::LeaveByControlTab(m_ReplyLetter);
    AccessibleName::FromLabel(replyCaption, m_ReplyLetter);
    SpellCheck::Attach(m_ReplyLetter);
}

// Fills the tables page with three frames side by side: false positive regions, group names and
// ancestry results. Below each list are the controls that add to it. The lists are created empty;
// the Load methods fill them.
void OptionsContainer::buildTablesTab(QWidget* tab)
{
    const QColor fill(236, 236, 236);
    frame(tab, "Rectangle13", inPanel(202, 0, 319, 570), fill);
    QLabel* regionsCaption = label(tab, "Label29", inPanel(237, 12, 249, 20), QStringLiteral("False Positive Regions"));
    m_FalsePositiveList = list(tab, "FalsePositiveList", inPanel(211, 37, 300, 498), 3,
                               {QStringLiteral("Chr"), QStringLiteral("Start"), QStringLiteral("Stop")},
                               &m_falsePositives, 25, QAbstractItemView::SingleSelection);
    m_FalsePositiveList->setFocusPolicy(Qt::StrongFocus);
    AccessibleName::FromLabel(regionsCaption, m_FalsePositiveList);
    OptionsLists::setWidths(m_FalsePositiveList, {15, 40});
    ListRowDelegate::Attach(m_FalsePositiveList, ListRowDelegate::BothRules);
    // With sorting on, a click on a heading reorders the rows, so a row number is good only until
    // the next sort and must not be kept as the identity of a region.
    m_FalsePositiveList->setSortingEnabled(true);
    m_FalsePositiveList->sortByColumn(0, Qt::AscendingOrder);
    m_fpChr = field(tab, "fpChr", inPanel(215, 540, 50, 20), QStringLiteral("Chr"),
                    QStringLiteral("Enter Chr for False Positive Segment"), Qt::AlignLeft | Qt::AlignVCenter);
    m_fpStart = field(tab, "fpStart", inPanel(270, 540, 75, 20), QStringLiteral("Start Point"),
                      QStringLiteral("Enter Start point for False Positive Segment"), Qt::AlignLeft | Qt::AlignVCenter);
    m_fpEnd = field(tab, "fpEnd", inPanel(350, 540, 75, 20), QStringLiteral("End Point"),
                    QStringLiteral("Enter End point for False Positive Segment"), Qt::AlignCenter);
    m_fpAdd = button(tab, "fpAdd", inPanel(430, 539, 76, 22), QStringLiteral("Add"), QStringLiteral("Add False Positive"));

    frame(tab, "Rectangle14", inPanel(521, 0, 270, 570), fill);
    QLabel* groupsCaption = label(tab, "Label30", inPanel(541, 12, 230, 20), QStringLiteral("Group Names"));
    // Column 1 is the one whose edits connectHandlers turns into a rename. Column 3 is hidden, and
    // the same number is given to SwatchDelegate, so the two must change together.
    m_GroupListBox = list(tab, "GroupListBox", inPanel(530, 36, 250, 498), 4, {}, &m_groups, 25,
                          QAbstractItemView::SingleSelection);
    m_GroupListBox->setToolTip(QStringLiteral("Select Group to Display"));
    AccessibleName::FromLabel(groupsCaption, m_GroupListBox);
    OptionsLists::setWidths(m_GroupListBox, {5, 85});
    m_GroupListBox->setColumnHidden(3, true);
    m_GroupListBox->setItemDelegate(new OptionsLists::SwatchDelegate(3, m_GroupListBox));
    m_grpName = field(tab, "grpName", inPanel(534, 540, 163, 20), QStringLiteral("Group Name"),
                      QStringLiteral("Enter Group Name to Add"), Qt::AlignCenter);
    m_grpAdd = button(tab, "grpAdd", inPanel(709, 539, 62, 22), QStringLiteral("Add"), QStringLiteral("Add Group"));

    frame(tab, "Rectangle15", inPanel(791, 0, 449, 570), fill);
    QLabel* heading = label(tab, "Label31", inPanel(811, 10, 399, 20), QStringLiteral("23andMe Ancestry Results"));
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    Look::PlaceLabel(tab, "Label32", inPanel(800, 30, 440, 20),
                     QStringLiteral("Load 23andMe file, correct side then right click to add to segment map."),
                     Look::georgia(false, true), Qt::AlignHCenter | Qt::AlignVCenter);
    // The headings must follow the Column enumeration in OptionsAncestry.cpp, where the cells are
    // read by number. Extended selection is needed because deleting works on several rows at once;
    // the other lists allow a single row.
    m_AncestryList = list(tab, "AncestryList", inPanel(800, 52, 431, 480), 5,
                          {QStringLiteral("Group"), QStringLiteral("Side"), QStringLiteral("Chr"), QStringLiteral("Start"),
                           QStringLiteral("End")},
                          &m_ancestry, 25, QAbstractItemView::ExtendedSelection);
    m_AncestryList->setFocusPolicy(Qt::StrongFocus);
    AccessibleName::FromLabel(heading, m_AncestryList);
    // Four widths are given for five columns; End, the last, gets none.
    OptionsLists::setWidths(m_AncestryList, {50, 10, 10, 15});
    ListRowDelegate::Attach(m_AncestryList, ListRowDelegate::BothRules);
    m_AncestryList->setSortingEnabled(true);
    // Column 1 is Side. The list has no rows yet, so this only sets the starting order;
    // LoadAncestrySegments and AddAncestryLines sort again after filling it.
    m_AncestryList->sortByColumn(1, Qt::AscendingOrder);
    m_AncestryAdd = button(tab, "AncestryAdd", inPanel(886, 539, 257, 22), QStringLiteral("Load 23andMe Ancestry File"),
                           QStringLiteral("Load 23andMe Ancestry Composition file"));
}

// Must run once only, since a second call would connect the handlers again and each click would
// then be handled twice. The lists, their models and the buttons have to exist by now.
void OptionsContainer::connectHandlers()
{
    connect(m_OptionPages, &PagePanel::Change, this, &OptionsContainer::OptionPages_Change);
    // The index is captured by value, so each tab keeps its own number after the loop has moved
    // on.
    for (int i = 0; i < 4; ++i)
        connect(m_tabs[i], &TabContainer::MouseUp, this, [this, i](int, int) { TabCaption_MouseUp(i); });
    connect(m_btnStats, &CustomButton::MouseUp, this, &OptionsContainer::btnStats_MouseUp);
    connect(m_btnExportMatches, &CustomButton::MouseUp, this, &OptionsContainer::btnExportMatches_MouseUp);
    connect(m_btnExportRelatives, &CustomButton::MouseUp, this, &OptionsContainer::btnExportRelatives_MouseUp);
    connect(m_btnExportMapSegments, &CustomButton::MouseUp, this, &OptionsContainer::btnExportMapSegments_MouseUp);
    connect(m_btnExportICWs, &CustomButton::MouseUp, this, &OptionsContainer::btnExportICWs_MouseUp);
    connect(m_btnExportKeys, &CustomButton::MouseUp, this, &OptionsContainer::btnExportKeys_MouseUp);
    connect(m_btnExportAhnentafel, &CustomButton::MouseUp, this, &OptionsContainer::btnExportAhnentafel_MouseUp);

    connect(m_btnSaveSettings, &CustomButton::MouseUp, this, [this](int, int) { SaveOptions(); });
    connect(m_btnReset, &CustomButton::MouseUp, this, &OptionsContainer::btnReset_MouseUp);
    connect(m_FormLetter, &QPlainTextEdit::textChanged, this, &OptionsContainer::LetterTextChange);
    connect(m_ReplyLetter, &QTextEdit::textChanged, this, &OptionsContainer::LetterTextChange);
    connect(m_OptionsList, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { OptionsList_CellClick(i.row(), i.column()); });
    // itemChanged fires for changes made by code as well as by the user. While m_quiet is set they
    // are ignored; code that fills this list with m_quiet off would run OptionsList_CellAction for
    // the cells it touches.
    connect(m_options, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_quiet)
            OptionsList_CellAction(item->row(), item->column());
    });

    connect(m_fpAdd, &CustomButton::MouseUp, this, &OptionsContainer::fpAdd_MouseUp);
    // editingFinished comes with Enter as well as on leaving the field, so in spite of their names
    // these three handlers can run while the field still has the focus.
    connect(m_fpChr, &QLineEdit::editingFinished, this, &OptionsContainer::fpChr_LostFocus);
    connect(m_fpStart, &QLineEdit::editingFinished, this, &OptionsContainer::fpStart_LostFocus);
    connect(m_fpEnd, &QLineEdit::editingFinished, this, &OptionsContainer::fpEnd_LostFocus);
    connect(m_FalsePositiveList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showMenu(m_FalsePositiveList, FalsePositiveList_ConstructContextualMenu(at), at,
                 &OptionsContainer::FalsePositiveList_ContextualMenuAction);
    });

    connect(m_grpAdd, &CustomButton::MouseUp, this, &OptionsContainer::grpAdd_MouseUp);
    // Sends the field's events through eventFilter, which removes double quotes as they are typed.
    m_grpName->installEventFilter(this);
    connect(m_GroupListBox, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { GroupListBox_CellClick(i.row(), i.column()); });
    // This connects to the selection model the view has now. Giving the view another model later
    // would replace that object, and GroupListBox_Change would no longer be called. The same holds
    // for the ancestry list below.
    connect(m_GroupListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OptionsContainer::GroupListBox_Change);
    connect(m_groups, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        // Only column 1 holds the editable name; a change in another column must not start a
        // rename.
        if (m_quiet || item->column() != 1)
            return;
        // The editor is still closing: the rename (and the reload after it) waits for it.
        const qint64 id = OptionsLists::tagOf(m_groups, item->row());
        // The id is carried along rather than the item or its row, as a reload or a sort may have
        // removed or moved them by the time the call runs.
        Yield::later(this, [this, id] { ApplyGroupName(id); });
    });
    connect(m_GroupListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showMenu(m_GroupListBox, GroupListBox_ConstructContextualMenu(at), at,
                 &OptionsContainer::GroupListBox_ContextualMenuAction);
    });

    connect(m_AncestryAdd, &CustomButton::MouseUp, this, &OptionsContainer::AncestryAdd_MouseUp);
    connect(m_AncestryList, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { AncestryList_CellClick(i.row(), i.column()); });
    // No handler is connected to itemChanged of m_ancestry, so changing a Side cell writes nothing
    // at that moment. AncestryList_Change does the writing when the selection changes.
    connect(m_AncestryList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OptionsContainer::AncestryList_Change);
    connect(m_AncestryList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showMenu(m_AncestryList, AncestryList_ConstructContextualMenu(at), at,
                 &OptionsContainer::AncestryList_ContextualMenuAction);
    });

    connect(m_SourceListBox, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { SourceListBox_CellClick(i.row(), i.column()); });
}

// Shows the menu built for a list and passes the chosen command to that list's action. It takes
// the menu over: null does nothing, and a menu without entries is deleted unshown. The action's
// result is not used.
void OptionsContainer::showMenu(QTableView* list, QMenu* menu, const QPoint& at,
                                bool (OptionsContainer::*action)(const QString&))
{
    if (!menu)
        return;
    QString command;
    if (!menu->isEmpty()) {
        // A scroll area reports the click in viewport coordinates, so the viewport has to map it
        // to the screen. exec() waits for the choice and returns null when the menu is dismissed;
        // the command then stays empty and no action runs.
        QAction* chosen = menu->exec(list->viewport()->mapToGlobal(at));
        command = chosen ? chosen->data().toString() : QString();
    }
    // The command was copied out first because the chosen entry goes with its menu. The menu is
    // gone before the action starts, so an action may show messages or reload the list freely.
    delete menu;
    if (!command.isEmpty())
        (this->*action)(command);
}

bool OptionsContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Key release is used, not key press, because the quote is in the field by then and can be
    // taken out. AddAncestrySegmentsToMap strips quotes from its labels too, so a name typed here
    // can match one from a file.
    if (watched == m_grpName && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String("\""))
            m_grpName->setText(Globals::NoDoubleQuote(m_grpName->text()));
    }
    return QWidget::eventFilter(watched, event);
}

void OptionsContainer::showEvent(QShowEvent* event)
{
    // Init runs once, at the first show, while the controls still have their design positions.
    // Running it on later shows would take sizes that SizAll may already have scaled as the
    // starting point.
    if (!m_opened) {
        m_opened = true;
        m_kit->Init(this, DesignWidth, DesignHeight);
    }
    QWidget::showEvent(event);
}

// Qt delivers the resize left over from the constructor before the first show event. m_opened is
// still false then, so SizAll is not called on a kit that Init has not prepared.
void OptionsContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_opened)
        m_kit->SizAll(this);
}

// --- the frame --------------------------------------------------------------------------

void OptionsContainer::OptionPages_Change()
{
    // Remembered so that OnPageChange can bring up the same tab when the options page is shown
    // again.
    CurrentPage = m_OptionPages->Value();
    SetTabs(CurrentPage);
}

// Colours the captions, marks the current tab and sets the status line for one page. All captions
// are reset first, so the tab shown before needs no tracking.
void OptionsContainer::SetTabs(qint64 tabIndex)
{
    App& a = app();
    for (TabContainer* t : m_tabs) {
        QPalette p = t->lblCaption()->palette();
        p.setColor(QPalette::WindowText, a.NotSelectedColor);
        t->lblCaption()->setPalette(p);
    }
    // One hint for each page, in page order; the page number is the index.
    static const QString helps[] = {QStringLiteral("Select and activate the import data templates to be used"),
                                    QStringLiteral("Set display, import and app options here"),
                                    QStringLiteral("BACKUP the database before running database routines"),
                                    QStringLiteral("Click on table entry to change.  Right click to delete.")};
    // Called before the range test, so an index outside 0 to 3 is passed on too. After that no
    // caption gets the selected colour and the status line keeps its text.
    PageTab::MarkCurrent({std::begin(m_tabs), std::end(m_tabs)}, tabIndex);
    if (tabIndex < 0 || tabIndex > 3)
        return;
    TabContainer* chosen = m_tabs[tabIndex];
    QPalette p = chosen->lblCaption()->palette();
    p.setColor(QPalette::WindowText, a.SelectedColor);
    chosen->lblCaption()->setPalette(p);
    mainWindow().setStatus(helps[tabIndex]);
    // The templates list is renewed here and so with each change signal, including the one
    // OnPageChange raises. The other three pages are loaded by TabCaption_MouseUp.
    if (tabIndex == TemplateTab)
        m_DataTemplates->UpdateTemplateList();
}

// SetValue comes first, as its change signal runs OptionPages_Change and so updates CurrentPage
// and the tab colours. The data is then read on each click, which brings in changes made elsewhere
// since the last one.
void OptionsContainer::TabCaption_MouseUp(int tab)
{
    m_OptionPages->SetValue(tab);
    switch (tab) {
    case SettingsTab:
        LoadOptions();
        break;
    case CleanupTab:
        m_DatabaseCleanup->LoadProfiles();
        break;
    case TablesTab:
        LoadFalsePositiveList();
        LoadGroupTable();
        LoadAncestrySegments();
        break;
    // The templates tab ends up here, because SetTabs has already updated its list.
    default:
        break;
    }
}

// Ancestry rows are read by profile id. Without this reload the list would keep the former
// profile's rows together with their ids, and an edit would go to that profile.
void OptionsContainer::OnProfileChange()
{
    LoadAncestrySegments();
    LoadFalsePositiveList();
}

std::function<void()> OptionsContainer::ShownNow()
{
    return rowsShownNow({m_SourceListBox, m_OptionsList, m_FalsePositiveList, m_GroupListBox, m_AncestryList});
}

void OptionsContainer::OnPageChange()
{
    SourceSetup* sources = m_DataTemplates->AdvancedBox();
    sources->LoadProviders();
    sources->LoadSources();
    // The panel raises its change also for the tab it shows already, so the tab's marks and
    // its list are renewed each time the page is shown.
    m_OptionPages->SetValue(static_cast<int>(CurrentPage));
}

void OptionsContainer::LoadOptionsPage()
{
    LoadOptions();
    // A list left from the database open before would store into its rows' ids.
    LoadSourceListBox();
    // The application's regions are read again after this step of the open; the list must
    // not show the previous database's.
    app().LoadFalsePositives();
    LoadFalsePositiveList();
    LoadAncestrySegments();
}

// Runs after every open too: the providers are read back from the database just opened.
void OptionsContainer::LoadSources()
{
    SourceSetup* sources = m_DataTemplates->AdvancedBox();
    sources->LoadProviders();
    sources->LoadSources();
}

// Asks whether to turn window resizing on or off, stores the answer and ends the application. If
// nothing changes, because the user says No or the save fails, the result is the state in force.
// After a stored change it is false in both directions.
bool OptionsContainer::EnableWindowResizing(bool maximizing)
{
    App& a = app();
    const bool wasOn = a.UseResizeMyControls;
    bool answer = false;
    if (wasOn) {
        // While resizing is on, maximizing the window raises no question and changes nothing.
        // While it is off, the question below is asked whether or not the window is being
        // maximized.
        if (maximizing)
            return true;
        answer = Globals::YesNo(QStringLiteral("Disable Window Resizing?"),
                                QStringLiteral("Do you want to disable Window resizing?  "),
                                QStringLiteral("This improves performance."));
        if (!answer)
            return true;
    } else {
        answer = Globals::YesNo(QStringLiteral("Allow Window Resizing?"),
                                QStringLiteral("Do you want to enable Window resizing?  "),
                                QStringLiteral("Warning:  Some computers/operating systems do not work correctly with the "
                                               "resizing logic and it can affect performance.  This can be reset in "
                                               "Options."));
        if (!answer)
            return false;
    }
    // SaveOptions() takes no argument, so the flag must hold the new state before the call and is
    // put back if the call fails.
    a.UseResizeMyControls = !wasOn;
    if (!a.SaveOptions()) {
        // The next start would read the old state: nothing is switched and nothing ends.
        a.UseResizeMyControls = wasOn;
        return wasOn;
    }
    // The message has to come before Quit, or the user would see the program end without being
    // told to start it again.
    Globals::ShowMsg(a.mainWidget(), QStringLiteral("Please restart"), QString());
    a.Quit(0);
    return false;
}
