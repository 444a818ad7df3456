// The Relative page's controls: created once, in the order of the page's design, with
// their settings and event handlers.

#include "pages/relative/RelativeContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/relative/AhnentafelContainer.h"
#include "pages/relative/LinkControl.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/NotesContainer.h"
#include "pages/relative/SearchIcon.h"
#include "platform/PlainToolTip.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/ItemListModel.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "ui/TabContainer.h"

#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <iterator>
#include <utility>

namespace {

// Item role under which the sort key of a row is stored. The relatives and source models are both
// told to sort by it, so a row's order need not follow its displayed text; a row added without a
// value here has no key to be sorted by.
constexpr int SortKeyRole = Qt::UserRole + 7;

// The text of a row: the colour of the source in the hidden column 1; on the page's list
// the selected row bold as well. The page's list also paints its own row backgrounds.
class RowsDelegate : public ListRowDelegate
{
public:
    // The flag relatives picks one of two ways of painting: true for RelativeList, where the page
    // supplies the ground and selected rows turn bold, false for SourceList, where
    // Globals::PaintBackground draws the ground. The parent given by the callers is the list
    // itself, so the delegate goes when the list goes.
    RowsDelegate(const RelativeContainer* page, bool relatives, QObject* parent)
        : ListRowDelegate(CellText, parent), m_page(page), m_relatives(relatives)
    {
        setTextColor([](const QModelIndex& index) {
            // The colour code is read from the model, so column 1 may be hidden in the view but
            // must still be filled. An empty or non-numeric code turns into 0 through
            // toLongLong(), and ColorMe() is then asked for the colour of 0.
            const QModelIndex code = index.sibling(index.row(), 1);
            return Globals::ColorMe(code.data().toString().toLongLong());
        });
    }

    // The ground goes down first and the base class draws over it. In the other order the fill
    // would cover the text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Null when the option names no widget or one that is not a table; the source list's
        // ground is then skipped and the text is still drawn.
        const auto* list = qobject_cast<const QTableView*>(option.widget);
        if (m_relatives) {
            // An invalid colour means the page has no ground for this row, and the cell is left
            // unfilled instead of being painted with a meaningless brush.
            const QColor ground = m_page->RelativeListRowColor(index.row());
            if (ground.isValid())
                painter->fillRect(option.rect, ground);
        } else if (list) {
            Globals::PaintBackground(*list, index.row(), *painter, option.rect);
        }
        ListRowDelegate::paint(painter, option, index);
    }

protected:
    // Removes what the style would lay over the ground filled in paint(): the item's own brush,
    // the focus frame and the selection bar. It runs after the base class has filled the option,
    // because the base call would otherwise put these values back.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        ListRowDelegate::initStyleOption(option, index);
        option->backgroundBrush = Qt::NoBrush;
        option->state &= ~QStyle::State_HasFocus;
        // The style picks the palette group by whether the window is active and the control
        // enabled, so the highlight has to be cleared in all three groups. With one left out, the
        // selection bar would come back when the window loses focus or the list is disabled.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            option->palette.setBrush(group, QPalette::Highlight, Qt::transparent);
        if (m_relatives) {
            const auto* list = qobject_cast<const QTableView*>(option->widget);
            // Selection is asked of the selection model for the whole row, so every visible cell
            // of a row agrees on being bold. Both checks matter: the option may carry no table,
            // and a view without a model has no selection model.
            const bool selected = list && list->selectionModel() && list->selectionModel()->isRowSelected(index.row(), {});
            option->font.setBold(selected);
        }
    }

private:
    // Not owned. The page is asked for a colour at each paint, so it must outlive the list that
    // uses this delegate; here the list is a descendant of the page.
    const RelativeContainer* m_page;
    bool m_relatives;
};

} // namespace

// Turns page coordinates into coordinates of the parent by subtracting the parent's place on the
// page. Rectangle24 stands at page (1025, 0), so RelativeList at page (1030, 32) gets local (5,
// 32), with its size unchanged. The parent must be a descendant of this container and already be
// in position, since its place is read at the moment of the call: place a box before filling it.
QRect RelativeContainer::inside(const QWidget* parent, int left, int top, int width, int height) const
{
    const QPoint origin = parent == this ? QPoint(0, 0) : parent->mapTo(this, QPoint(0, 0));
    return QRect(left - origin.x(), top - origin.y(), width, height);
}

// Places a bordered frame from page coordinates. The top left border colour is fixed here and the
// bottom right one is the caller's, so a box can be made to blend into its surroundings on that
// side.
RectangleShape* RelativeContainer::box(QWidget* parent, const char* name, const QRect& page, const QColor& fill,
                                       const QColor& bottomRight)
{
    return PlaceFrame(parent, name, inside(parent, page.x(), page.y(), page.width(), page.height()), fill,
                      QColor(64, 128, 128), bottomRight);
}

// Makes a text field with the look shared by the page. The event filter is what brings its key
// releases to eventFilter(), where double quotes are replaced; a field made without this helper
// misses that rule unless it installs the filter itself.
CustomTextField* RelativeContainer::field(QWidget* parent, const char* name, const QRect& page, const QString& hint,
                                          const QString& help)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(inside(parent, page.x(), page.y(), page.width(), page.height()));
    f->setFont(Look::georgia());
    f->setPlaceholderText(hint);
    f->Help = help;
    f->setAttribute(Qt::WA_MacShowFocusRect, false);
    f->setStyleSheet(QStringLiteral("QLineEdit { background: #ECECEC; color: #000000; }"));
    f->installEventFilter(this);
    return f;
}

QPlainTextEdit* RelativeContainer::area(QWidget* parent, const char* name, const QRect& page)
{
    auto* a = new QPlainTextEdit(parent);
    a->setObjectName(QLatin1String(name));
    a->setGeometry(inside(parent, page.x(), page.y(), page.width(), page.height()));
    a->setFont(Look::georgia());
    // Tab leaves the area instead of typing a tab character. Without this the tab order set in
    // buildFrameEnd() would stop at the first text area.
    a->setTabChangesFocus(true);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    a->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ECECEC; color: #000000; }"));
    a->installEventFilter(this);
    return a;
}

QLabel* RelativeContainer::label(QWidget* parent, const char* name, const QRect& page, const QString& text, bool bold)
{
    return Look::PlaceLabel(parent, name, inside(parent, page.x(), page.y(), page.width(), page.height()), text,
                            Look::georgia(bold, false), Qt::AlignCenter);
}

// Makes a table list with the page's defaults: one selected row, no dragging, no horizontal bar.
// Callers change what differs afterwards, as RelativeList does for its selection mode and
// SourceList for its scroll bar. The model belongs to whoever created it.
QTableView* RelativeContainer::grid(QWidget* parent, const char* name, const QRect& page, QStandardItemModel* model,
                                    const QStringList& headings)
{
    // Setting the labels also widens the model if it has fewer columns than headings, so the
    // headings should cover each column, with an empty string for one that is hidden.
    model->setHorizontalHeaderLabels(headings);
    QTableView* list = Look::PlaceList(parent, name, inside(parent, page.x(), page.y(), page.width(), page.height()),
                                       model, QAbstractItemView::SingleSelection, 22);
    list->setFocusPolicy(Qt::TabFocus);
    list->setDragEnabled(false);
    // A list has no caption of its own: screen readers and tests find it by its heading.
    list->setAccessibleName(headings.value(0).trimmed().isEmpty() ? QString::fromLatin1(name) : headings.value(0));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate for plain lists. RelativeList and SourceList set a RowsDelegate after this
    // call, which takes its place.
    ListRowDelegate::Attach(list);
    return list;
}

// The steps depend on one another. buildFrame() creates the page panel that buildTabs() fills,
// buildFrameEnd() puts controls from both into the tab order, and connectHandlers() needs every
// control to exist. The two popups are filled after the handlers are connected, so a Change they
// send while filling reaches its handler. Event_Open() comes last, when the controls stand at
// their design positions.
RelativeContainer::RelativeContainer(QWidget* parent) : QWidget(parent)
{
    // Qt holds back the resize event of a widget that is not yet visible, so resizeEvent() does
    // not run from here, before ResizeMyControls1 has been created.
    resize(DesignWidth, DesignHeight);
    buildFrame();
    buildTabs();
    buildFrameEnd();
    connectHandlers();
    LoadRelativeListOptions();
    btnSearchSelection_Open();
    Event_Open();
}

// Nothing is freed by hand: the controls are children of this widget or of its frames, and the
// models were given this widget as their parent.
RelativeContainer::~RelativeContainer() = default;

// Builds the background frame, the search row, the two lists on the right and the empty page
// panel. Widgets created later lie above their earlier siblings, so the order of creation is also
// the stacking order.
void RelativeContainer::buildFrame()
{
    m_DetailedRecord = new RectangleShape(this);
    m_DetailedRecord->setObjectName(QStringLiteral("DetailedRecord"));
    // The frame starts at (0, 0) of the page, so for its direct children local and page
    // coordinates are the same. That is why some of them are placed with plain numbers instead of
    // through inside().
    m_DetailedRecord->setGeometry(0, 0, DesignWidth, DesignHeight);
    m_DetailedRecord->setBorderWidth(0);
    m_DetailedRecord->setFillColor(QColor(0xA5, 0xD6, 0xC6));
    QWidget* frame = m_DetailedRecord;

    m_ResizeMyControls1 = new ResizeMyControls(frame);
    m_ResizeMyControls1->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_ResizeMyControls1->setGeometry(20, 20, 20, 20);
    // Takes part in no layout and shows nothing; it is kept as a helper that Event_Open()
    // initialises and resizeEvent() calls.
    m_ResizeMyControls1->hide();

    m_Search = field(frame, "Search", QRect(203, 11, 240, 20), QStringLiteral("Search text (Use % for partial match)"),
                     QStringLiteral("Enter search text (Use % at the front/end for beginning with, ending with or "
                                    "contains the search text)"));

    m_Rectangle24 = box(frame, "Rectangle24", QRect(1025, 0, 216, 412), QColor(0xC5, 0xE4, 0xDA));
    // Two columns: the shown name and, in column 1, the source code from which RowsDelegate takes
    // the text colour. Code that adds rows has to fill both.
    m_relatives = new ItemListModel(0, 2, this);
    m_relatives->setSortRole(SortKeyRole);
    m_RelativeList = grid(m_Rectangle24, "RelativeList", QRect(1030, 32, 206, 380), m_relatives,
                          {QStringLiteral("Select Relative"), QString()});
    // Replaces the single selection set by grid(), so several relatives can be selected at once.
    // Code reading the selection must expect none, one or many rows.
    m_RelativeList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_RelativeList->setColumnHidden(1, true);
    m_RelativeList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_RelativeList->setToolTip(QStringLiteral("Right click for menu "));
    m_RelativeList->setItemDelegate(new RowsDelegate(this, true, m_RelativeList));
    // With this policy a right click sends customContextMenuRequested, which connectHandlers()
    // leads to showContextMenu(). Under the default policy the signal would not be sent.
    m_RelativeList->setContextMenuPolicy(Qt::CustomContextMenu);

    m_ShowRelativeList = new CustomPopupMenu(m_Rectangle24);
    m_ShowRelativeList->setObjectName(QStringLiteral("ShowRelativeList"));
    m_ShowRelativeList->setGeometry(inside(m_Rectangle24, 1030, 5, 206, 25));
    m_ShowRelativeList->setFont(Look::georgia());
    m_ShowRelativeList->setToolTip(QStringLiteral("Select Relative List Criteria"));

    m_StatusDate = label(frame, "StatusDate", QRect(635, 11, 108, 20), QStringLiteral("Status Date"), false);
    m_StatusDate->setToolTip(QStringLiteral("Status Date"));

    m_btnDeleteRelative = PlaceButton(frame, "btnDeleteRelative", QRect(746, 9, 120, 22), QStringLiteral("Delete Relative"),
                                      QStringLiteral("Delete relative record and associated data from database"));
    // Starts disabled, so Delete Relative cannot be pressed on a freshly built page.
    m_btnDeleteRelative->setEnabled(false);

    m_btnSearch = new QPushButton(frame);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setGeometry(446, 6, 27, 27);
    m_btnSearch->setIcon(SearchIcon());
    m_btnSearch->setToolTip(QStringLiteral("Find all Relatives that contain Search Text"));
    m_btnSearch->setAccessibleName(QStringLiteral("Search"));

    m_RelativeName = label(frame, "RelativeName", QRect(622, 34, 340, 22), QString(), true);
    {
        QPalette pal = m_RelativeName->palette();
        pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
        m_RelativeName->setPalette(pal);
    }

    m_Rectangle25 = box(frame, "Rectangle25", QRect(1024, 413, 216, 157), QColor(0xA5, 0xD6, 0xC6));
    // Three columns, with the source code again in column 1: RowsDelegate reads that column for
    // both lists, so it must keep its position here too.
    m_keys = new QStandardItemModel(0, 3, this);
    m_keys->setSortRole(SortKeyRole);
    m_SourceList = grid(m_Rectangle25, "SourceList", QRect(1030, 418, 206, 147), m_keys,
                        {QStringLiteral("Source"), QStringLiteral(" "), QStringLiteral("Key")});
    // Overrides the setting from grid(), which turns the horizontal bar off; here content wider
    // than the list can be scrolled into view.
    m_SourceList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_SourceList->setColumnHidden(1, true);
    // One entry for each column in order; the 0 belongs to the hidden column 1.
    Globals::SetColumnWidths(*m_SourceList, QStringLiteral("29%,0,*"));
    m_SourceList->setItemDelegate(new RowsDelegate(this, false, m_SourceList));
    PlainToolTip::keep(m_SourceList); // the keys' tool tips are the relatives' names
    m_SourceList->setContextMenuPolicy(Qt::CustomContextMenu);

    m_aPagePanel = new PagePanel(frame);
    m_aPagePanel->setObjectName(QStringLiteral("aPagePanel"));
    // The panel begins 58 pixels down the page. The boxes on the tab pages are still given in page
    // coordinates, and inside() takes the 58 off again.
    m_aPagePanel->setGeometry(0, 58, 1020, 513);
    // Disabling the panel disables each control on its pages with it, so a new page takes no input
    // there until the panel is enabled.
    m_aPagePanel->setEnabled(false);

    // The three panels are created here as children of the page panel but become pages only at the
    // end of buildTabs(), after About and Family Comparison. Their order as pages comes from
    // there, not from here.
    m_ahnentafel = new AhnentafelContainer(m_aPagePanel);
    m_ahnentafel->setObjectName(QStringLiteral("AhnentafelPage"));
    m_merge = new MergeContainer(m_aPagePanel);
    m_merge->setObjectName(QStringLiteral("MergeRelatives"));
    m_mrca = new MRCAContainer(m_aPagePanel);
    m_mrca->setObjectName(QStringLiteral("AssignMRCAs"));
    m_mrca->SelectBy = 0;
}

// Fills the page panel. Pages are added in the order About, Family Comparison, MRCA, merge,
// Ahnentafel; code that picks a page by its position depends on that order, so a new page belongs
// at the end.
void RelativeContainer::buildTabs()
{
    const QColor aboutBox(0xC5, 0xE4, 0xDA);
    const QColor compareBox(0xEC, 0xEC, 0xEC);
    const QColor pageBox(0x81, 0xC0, 0xC0);

    // About.
    m_BoxAbout = new RectangleShape(m_aPagePanel);
    m_BoxAbout->setObjectName(QStringLiteral("BoxAbout"));
    m_BoxAbout->setBorderWidth(5);
    m_BoxAbout->setFillColor(pageBox);
    m_BoxAbout->setBorderTopLeftColor(QColor(64, 128, 128));
    m_BoxAbout->setBorderBottomRightColor(QColor(170, 213, 213));
    // The page gets its place before any box is put on it, because inside() reads that place.
    m_aPagePanel->AddPage(m_BoxAbout, QRect(0, 0, 1020, 512));

    // With the page at the top left of a panel standing at (0, 58), the box at page (12, 68) lands
    // at local (12, 10). Its fields are then relative to the box: Relative_Name at page (22, 96)
    // becomes (10, 28).
    m_Rectangle11 = box(m_BoxAbout, "Rectangle11", QRect(12, 68, 235, 210), aboutBox);
    QWidget* r11 = m_Rectangle11;
    m_Paternal_Haplogroup = field(r11, "Paternal_Haplogroup", QRect(22, 184, 215, 20), QStringLiteral("Paternal Haplogroup"),
                                  QStringLiteral("Free field to store Paternal Haplogroup.  Not used anywhere."));
    m_Sex = field(r11, "Sex", QRect(22, 162, 215, 20), QStringLiteral("Relative's Gender"),
                  QStringLiteral("Free field to store relative's gender.  Not used anywhere."));
    m_Phone = field(r11, "Phone", QRect(22, 140, 215, 20), QStringLiteral("Contact's Phone #"),
                    QStringLiteral("Contact person's phone number"));
    m_Contact = field(r11, "Contact", QRect(22, 118, 215, 20), QStringLiteral("Contact's Name"),
                      QStringLiteral("Contact person for this relative"));
    m_Relative_Name = field(r11, "Relative_Name", QRect(22, 96, 215, 20), QStringLiteral("Relative Name"),
                            QStringLiteral("Relative's name as it will appear on DNA segments.  This can be changed."));
    m_Maternal_Haplogroup = field(r11, "Maternal_Haplogroup", QRect(22, 206, 215, 20), QStringLiteral("Maternal Haplogroup"),
                                  QStringLiteral("Free field to store Maternal Haplogroup.  Not used anywhere."));
    m_RelativeName3 = label(r11, "RelativeName3", QRect(22, 75, 215, 20), QStringLiteral("Relative"), true);
    m_UserDefined = field(r11, "UserDefined", QRect(22, 228, 215, 20), QStringLiteral("User defined field"),
                          QStringLiteral("User defined field"));
    // Built by hand because field() makes plain line edits only, so the font, the place and the
    // event filter that field() would supply are set here one by one.
    m_FamilyGroup = new QComboBox(r11);
    m_FamilyGroup->setObjectName(QStringLiteral("FamilyGroup"));
    m_FamilyGroup->setGeometry(inside(r11, 22, 250, 215, 22));
    m_FamilyGroup->setFont(Look::georgia());
    // Must come before the calls to completer() and lineEdit() below: a combo box that is not
    // editable has neither and returns null for both.
    m_FamilyGroup->setEditable(true);
    // Return in the box does not add the typed text to the list by itself.
    m_FamilyGroup->setInsertPolicy(QComboBox::NoInsert);
    m_FamilyGroup->completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Starts with no group chosen, so the box does not show an entry that nobody picked.
    m_FamilyGroup->setCurrentIndex(-1);
    m_FamilyGroup->setFocusPolicy(Qt::StrongFocus);
    m_FamilyGroup->setAccessibleName(QStringLiteral("Family Group"));
    m_FamilyGroup->lineEdit()->setAccessibleName(m_FamilyGroup->accessibleName()); // where the caret stands
    // The inner line edit receives the keys, not the combo box, so the filter goes there, and
    // eventFilter() compares against lineEdit() for the same reason.
    m_FamilyGroup->lineEdit()->installEventFilter(this);
    m_FamilyGroup->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);

    m_Rectangle14 = box(m_BoxAbout, "Rectangle14", QRect(13, 290, 494, 113), aboutBox, QColor(0x96, 0xCB, 0xCB));
    QWidget* r14 = m_Rectangle14;
    m_RelativeName1 = label(r14, "RelativeName1", QRect(142, 299, 214, 20), QStringLiteral("MRCA Note"), true);
    m_ProfileMRCA = new CustomCheckBox(r14);
    m_ProfileMRCA->setObjectName(QStringLiteral("ProfileMRCA"));
    m_ProfileMRCA->setGeometry(inside(r14, 21, 298, 151, 20));
    m_ProfileMRCA->setFont(Look::georgia());
    m_ProfileMRCA->setText(QStringLiteral("Profile Specific"));
    m_ProfileMRCA->setToolTip(QStringLiteral("Check here to make MRCA note Profile specific"));
    m_ProfileMRCA->Help = QStringLiteral("Check here to make MRCA note Profile specific");
    // Reached by Tab but not focused by a click, so ticking the box with the mouse leaves the
    // caret where it was.
    m_ProfileMRCA->setFocusPolicy(Qt::TabFocus);
    m_Note = area(r14, "Note", QRect(22, 319, 476, 76));
    m_Note->setFocusPolicy(Qt::StrongFocus);
    m_Note->setAccessibleName(QStringLiteral("MRCA Note"));

    m_Rectangle16 = box(m_BoxAbout, "Rectangle16", QRect(254, 68, 252, 210), aboutBox);
    QWidget* r16 = m_Rectangle16;
    m_AncestryDetails = label(r16, "AncestryDetails", QRect(262, 98, 236, 80), QString(), false);
    m_AncestryDetails->setWordWrap(true);
    m_RelativeName5 = label(r16, "RelativeName5", QRect(262, 75, 236, 20), QStringLiteral("DNA Summary"), true);
    // A box within a box: inside() measures from the nearest parent, so at page (254, 182) in a
    // parent at (254, 68) it sits at local (0, 114), and Ethnicity at page (259, 187) sits at (5,
    // 5) inside it.
    m_Rectangle15 = box(r16, "Rectangle15", QRect(254, 182, 252, 96), aboutBox);
    m_Ethnicity = area(m_Rectangle15, "Ethnicity", QRect(259, 187, 242, 86));
    m_Ethnicity->setAccessibleName(QStringLiteral("Ethnicity"));

    m_Links = new LinkControl(m_BoxAbout);
    m_Links->setObjectName(QStringLiteral("Links"));
    m_Links->setGeometry(inside(m_BoxAbout, 12, 406, 495, 155));
    m_RelativeResearch = new NotesContainer(m_BoxAbout);
    m_RelativeResearch->setObjectName(QStringLiteral("RelativeResearch"));
    m_RelativeResearch->setGeometry(inside(m_BoxAbout, 519, 58, 497, 500));

    // Family Comparison.
    m_BoxFamilyCompare = new RectangleShape(m_aPagePanel);
    m_BoxFamilyCompare->setObjectName(QStringLiteral("BoxFamilyCompare"));
    m_BoxFamilyCompare->setBorderWidth(5);
    m_BoxFamilyCompare->setFillColor(pageBox);
    m_BoxFamilyCompare->setBorderTopLeftColor(QColor(64, 128, 128));
    m_BoxFamilyCompare->setBorderBottomRightColor(QColor(170, 213, 213));
    m_aPagePanel->AddPage(m_BoxFamilyCompare, QRect(0, 0, 1020, 513));
    QWidget* fc = m_BoxFamilyCompare;

    m_Rectangle6 = box(fc, "Rectangle6", QRect(239, 308, 773, 253), compareBox);
    m_ancestors = new QStandardItemModel(0, 6, this);
    m_RelativeAncestorList = grid(m_Rectangle6, "RelativeAncestorList", QRect(244, 313, 762, 243), m_ancestors,
                                  {QStringLiteral("Relative's Ancestor"), QStringLiteral("Surname"), QStringLiteral("Born"),
                                   QStringLiteral("Birth Place"), QStringLiteral("Died"), QStringLiteral("Death Place")});
    // Surname is hidden from view but remains a column of the model, so Born is still column 2 and
    // not 1.
    m_RelativeAncestorList->setColumnHidden(1, true);
    m_Rectangle8 = box(fc, "Rectangle8", QRect(11, 70, 225, 233), compareBox);
    m_Label22 = label(m_Rectangle8, "Label22", QRect(21, 77, 206, 20), QStringLiteral("Surnames"), true);
    m_SurnameList = area(m_Rectangle8, "SurnameList", QRect(21, 98, 206, 198));
    m_SurnameList->setAccessibleName(QStringLiteral("Surnames"));
    m_Rectangle9 = box(fc, "Rectangle9", QRect(239, 70, 180, 235), compareBox);
    m_common = new QStandardItemModel(0, 1, this);
    m_CommonSurnameList = grid(m_Rectangle9, "CommonSurnameList", QRect(249, 98, 161, 198), m_common,
                               {QStringLiteral("Select Surname")});
    m_CommonSurnameList->setToolTip(QStringLiteral("Select surname to view possible connections"));
    m_lblCommon = label(m_Rectangle9, "lblCommon", QRect(239, 77, 180, 20), QStringLiteral("Surnames in Common"), true);
    // Replaces the name that grid() took from the heading, here Select Surname, with the caption
    // above the list. The label has to exist first, as its text is the source.
    m_CommonSurnameList->setAccessibleName(m_lblCommon->text());
    m_Rectangle10 = box(fc, "Rectangle10", QRect(422, 70, 222, 235), compareBox);
    m_connections = new QStandardItemModel(0, 3, this);
    m_ConnectionList = grid(m_Rectangle10, "ConnectionList", QRect(431, 98, 204, 198), m_connections,
                            {QStringLiteral("*"), QStringLiteral("Select Ancestor"), QString()});
    // The third column has no heading and is not shown; its values can still be read through the
    // model by row.
    m_ConnectionList->setColumnHidden(2, true);
    m_ConnectionList->setToolTip(QStringLiteral("Select an ancestor to view their data"));
    m_Label24 = label(m_Rectangle10, "Label24", QRect(442, 78, 184, 20), QStringLiteral("Possible Connections"), true);
    m_ConnectionList->setAccessibleName(m_Label24->text()); // its first heading is only "*"
    m_Rectangle7 = box(fc, "Rectangle7", QRect(11, 308, 225, 253), compareBox);
    m_FamilyLocations = area(m_Rectangle7, "FamilyLocations", QRect(21, 336, 206, 216));
    m_FamilyLocations->setAccessibleName(QStringLiteral("Family Locations"));
    m_Label21 = label(m_Rectangle7, "Label21", QRect(21, 315, 206, 20), QStringLiteral("Family Locations"), true);
    m_Rectangle5 = box(fc, "Rectangle5", QRect(647, 70, 373, 235), compareBox);
    m_AncestorName = label(m_Rectangle5, "AncestorName", QRect(652, 75, 360, 20), QStringLiteral("Ancestor Details"), true);
    m_Summary = area(m_Rectangle5, "Summary", QRect(652, 96, 362, 201));
    m_Summary->setReadOnly(true);
    // The text cannot be edited, but Tab still reaches the area, so it can be scrolled from the
    // keyboard.
    m_Summary->setFocusPolicy(Qt::TabFocus);
    m_Summary->setAccessibleName(QStringLiteral("Ancestor Details"));

    // The tab pages in page order; the panels of other subsystems fill the tab area.
    m_aPagePanel->AddPage(m_mrca, QRect(0, 0, 1020, 513));
    m_aPagePanel->AddPage(m_merge, QRect(0, 0, 1018, 512));
    m_aPagePanel->AddPage(m_ahnentafel, QRect(0, 0, 1020, 513));
}

// Adds the rest of the top row, the tabs and the tab order. It follows buildTabs() because the tab
// order names controls on the pages, and because the tabs have to lie above the page panel.
void RelativeContainer::buildFrameEnd()
{
    QWidget* frame = m_DetailedRecord;
    m_btnGoBack = PlaceButton(frame, "btnGoBack", QRect(870, 9, 25, 22), QStringLiteral("<"), QStringLiteral("Go Back"));
    m_btnGoForward =
        PlaceButton(frame, "btnGoForward", QRect(895, 9, 25, 22), QStringLiteral(">"), QStringLiteral("Go Forward"));
    m_btnSearchSelection = new CustomPopupMenu(frame);
    m_btnSearchSelection->setObjectName(QStringLiteral("btnSearchSelection"));
    m_btnSearchSelection->setGeometry(11, 9, 186, 22);
    m_btnSearchSelection->setFont(Look::georgia());
    m_btnSearchSelection->setToolTip(QStringLiteral("Select Search Field"));

    // Makes one tab of the row. Caption and Help are plain members, so both are set before Open()
    // is called. A tab covers rows 35 to 59 while the panel starts at 58, so it overlaps the
    // panel's top edge by two pixels and stays visible there because it was created later.
    const auto tab = [frame](const char* name, int left, int width, const QString& caption, const QString& help) {
        auto* t = new TabContainer(frame);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(left, 35, width, 25);
        t->Caption = caption;
        t->Help = help;
        t->Open();
        return t;
    };
    // The tabs run from 5 to 620 and end just before the name label at 622. A wider caption has to
    // take its room from a neighbour, and the left positions of the tabs after it move along.
    m_btnAbout = tab("btnAbout", 5, 70, QStringLiteral("About"), QStringLiteral("Click to show Relative details and research notes"));
    m_btnAhnentafel = tab("btnAhnentafel", 75, 140, QStringLiteral("Ahnentafel"), QStringLiteral("Click to show Relative's Ahnentafel"));
    m_btnCompare = tab("btnCompare", 210, 160, QStringLiteral("Family Comparison"),
                       QStringLiteral("Click to show Relative surnames, ancestors and family locations"));
    m_btnDNACompare = tab("btnDNACompare", 370, 150, QStringLiteral("DNA Comparison"),
                          QStringLiteral("Click to show Relative's DNA segments, ICWs and triangulations"));
    m_btnMergePage = tab("btnMergePage", 520, 100, QStringLiteral("Merge"),
                         QStringLiteral("Click to show function to merge two Relative records into one"));

    m_btnStatusSelect = new CustomPopupMenu(frame);
    m_btnStatusSelect->setObjectName(QStringLiteral("btnStatusSelect"));
    m_btnStatusSelect->setGeometry(478, 9, 154, 22);
    m_btnStatusSelect->setFont(Look::georgia());
    // The popup gets its first row before btnStatusSelect_Open() runs further down. Both happen
    // before connectHandlers(), so changes made while filling do not reach
    // btnStatusSelect_Change().
    m_btnStatusSelect->AddRow(QStringLiteral("Status"));
    m_btnStatusSelect->setToolTip(QStringLiteral("Current Relative Status"));
    m_btnAdd = PlaceButton(frame, "btnAdd", QRect(924, 9, 46, 22), QStringLiteral("Add"), QStringLiteral("Add new Relative"));
    m_RelativeKey = Look::PlaceLabel(frame, "RelativeKey", QRect(965, 34, 55, 22), QStringLiteral("1"), Look::calibri(),
                                     Qt::AlignRight | Qt::AlignVCenter);
    {
        QPalette pal = m_RelativeKey->palette();
        pal.setColor(QPalette::WindowText, QColor(0x51, 0x51, 0x51));
        m_RelativeKey->setPalette(pal);
    }
    m_RelativeKey->setEnabled(false);
    m_btnSave = PlaceButton(frame, "btnSave", QRect(974, 9, 46, 22), QStringLiteral("Save"),
                            QStringLiteral("Save changes to relative record"));

    // Gives the five buttons of the top row the same border colours; a button added to that row
    // needs to be listed here to match.
    for (CustomButton* b : {m_btnDeleteRelative, m_btnGoBack, m_btnGoForward, m_btnAdd, m_btnSave}) {
        b->TopLeft = QColor(0x40, 0x80, 0x80);
        b->BottomRight = QColor(0x2C, 0x58, 0x58);
    }

    // The status popup fills itself once, when the page is built.
    btnStatusSelect_Open();

    // Search, the criteria, the shown tab page, then the search button, the two popups and the
    // record's buttons along the top. The About tab goes down its left column, then the DNA
    // summary, the MRCA note and the links, so the family group, the check box and the note
    // are not left to the end. Delete Relative, disabled by its delete, hands the keyboard on to
    // Add beside it.
    QWidget* chain[] = {m_Search, m_ShowRelativeList, m_Relative_Name, m_Contact, m_Phone, m_Sex,
                        m_Paternal_Haplogroup, m_Maternal_Haplogroup, m_UserDefined, m_FamilyGroup, m_Ethnicity,
                        m_ProfileMRCA, m_Note, m_Links->Email(), m_Links->FamilyTree(), m_Links->FTSourceList(), m_Links->TestingProfile(),
                        m_Links->ProfileSourceList(), m_RelativeResearch->MyNotes(), m_SurnameList, m_FamilyLocations,
                        m_btnSearch, m_btnSearchSelection, m_btnStatusSelect, m_btnDeleteRelative, m_btnAdd, m_btnSave};
    // Each call places one control directly after the one before it, so the pairs have to be
    // linked from first to last. The loop starts at 1 because each step looks back at the previous
    // entry.
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Connects the controls to the page's handlers. Passing this as the context object ends each
// connection when the page is destroyed, so no lambda runs on a page that is gone.
void RelativeContainer::connectHandlers()
{
    connect(m_btnAbout, &TabContainer::MouseUp, this, [this] { btnAbout_MouseUp(); });
    connect(m_btnCompare, &TabContainer::MouseUp, this, [this] { btnCompare_MouseUp(); });
    connect(m_btnDNACompare, &TabContainer::MouseUp, this, [this] { btnDNACompare_MouseUp(); });
    connect(m_btnMergePage, &TabContainer::MouseUp, this, [this] { btnMergePage_MouseUp(); });
    connect(m_btnAhnentafel, &TabContainer::MouseUp, this, [this] { btnAhnentafel_MouseUp(); });
    connect(m_btnGoBack, &CustomButton::MouseUp, this, [this] { btnGoBack_MouseUp(); });
    connect(m_btnGoForward, &CustomButton::MouseUp, this, [this] { btnGoForward_MouseUp(); });
    connect(m_btnSave, &CustomButton::MouseUp, this, [this] { btnSave_MouseUp(); });
    connect(m_btnAdd, &CustomButton::MouseUp, this, [this] { btnAdd_MouseUp(); });
    connect(m_btnDeleteRelative, &CustomButton::MouseUp, this, [this] { btnDeleteRelative_MouseUp(); });
    connect(m_btnSearch, &QPushButton::clicked, this, [this] { btnSearch_Action(); });
    // Choosing another search field runs the search at once, through the same handler as the
    // search button.
    connect(m_btnSearchSelection, &CustomPopupMenu::Change, this, [this] { btnSearch_Action(); });
    connect(m_ShowRelativeList, &CustomPopupMenu::Change, this, [this] { ShowRelativeList_Change(); });
    connect(m_btnStatusSelect, &CustomPopupMenu::Change, this, [this] { btnStatusSelect_Change(); });
    // The selection model exists because grid() has already given the list its model. Setting
    // another model on the list would create a new selection model, and this connection would have
    // to be made again. The signal also comes when code changes the selection, not only on a
    // click.
    connect(m_RelativeList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RelativeList_Change(); });
    connect(m_RelativeList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showContextMenu(m_RelativeList, at); });
    connect(m_SourceList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showContextMenu(m_SourceList, at); });
    // The signal clicked comes from the user's action only; setChecked() in code does not send it,
    // so showing a stored value does not run the handler.
    connect(m_ProfileMRCA, &QCheckBox::clicked, this, [this] { ProfileMRCA_MouseUp(); });

    markChangesOfFields();

    for (QWidget* f : {static_cast<QWidget*>(m_Relative_Name), static_cast<QWidget*>(m_Contact),
                       static_cast<QWidget*>(m_Paternal_Haplogroup), static_cast<QWidget*>(m_Maternal_Haplogroup),
                       static_cast<QWidget*>(m_UserDefined)}) {
        f->setContextMenuPolicy(Qt::CustomContextMenu);
        // The control is captured by value, since the loop variable no longer exists when the menu
        // is requested.
        connect(f, &QWidget::customContextMenuRequested, this, [this, f](const QPoint& at) { showContextMenu(f, at); });
    }
    // The signal comes from the inner line edit, but the menu is built for the combo box, which is
    // the control FieldMenu() is asked about. The point stays in line edit coordinates, and
    // showContextMenu() allows for that.
    connect(m_FamilyGroup->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showContextMenu(m_FamilyGroup, at); });
    SetUpFamilyComparison();
}

// Builds, shows and carries out the right click menu of a list or a field. The items are plain
// strings from the list's own builder or from FieldMenu(), and the chosen string goes to the
// matching action method. No menu appears when there are no items.
void RelativeContainer::showContextMenu(QWidget* control, const QPoint& at)
{
    QStringList items;
    if (control == m_RelativeList || control == m_SourceList) {
        QTableView* list = static_cast<QTableView*>(control);
        const QModelIndex under = list->indexAt(at);
        // A click below the last row gives -1, so the menu builders must accept a row that does
        // not exist.
        const int row = under.isValid() ? under.row() : -1;
        // The builder both fills the items and answers whether a menu is wanted; a false answer
        // suppresses the menu even if items were added.
        const bool shown = control == m_RelativeList ? RelativeList_ConstructContextualMenu(row, &items)
                                                     : SourceList_ConstructContextualMenu(row, &items);
        if (!shown || items.isEmpty())
            return;
    } else {
        items = FieldMenu(control);
        if (items.isEmpty())
            return;
    }
    QMenu menu(control);
    for (const QString& item : items) {
        // A lone hyphen stands for a separator line. The other strings are stored as the action's
        // data too, so the handler gets the exact string from the builder whatever the menu does
        // with its caption.
        if (item == QLatin1String("-"))
            menu.addSeparator();
        else
            menu.addAction(item)->setData(item);
    }
    // Finds the widget in whose coordinates the point is given. Qt reports the point for a table
    // relative to its viewport; mapping it from the table itself would place the menu too high by
    // the height of the heading.
    QWidget* origin = control == m_FamilyGroup ? m_FamilyGroup->lineEdit()
                      : qobject_cast<QTableView*>(control) ? static_cast<QTableView*>(control)->viewport()
                                                            : control;
    // Waits until the menu closes and returns null if it was dismissed without a choice.
    QAction* chosen = menu.exec(origin->mapToGlobal(at));
    if (!chosen)
        return;
    const QString item = chosen->data().toString();
    if (control == m_RelativeList)
        RelativeList_ContextualMenuAction(item);
    else if (control == m_SourceList)
        SourceList_ContextualMenuAction(item);
    else
        FieldMenuAction(control, item);
}

// Receives the key events of the fields, the areas and the family group. Most work is done on key
// release, when the typed character is already in the text; only Return in the surname list and
// the bookkeeping for Return in the search field need the press.
bool RelativeContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Return must be caught at the press, because by the release the area would already hold the
    // new line. The handler's answer decides: true swallows the key, false lets the area insert
    // the line.
    if (event->type() == QEvent::KeyPress && watched == m_SurnameList) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return SurnameList_KeyDown(App::CR());
    }
    // Remembers that Return went down in the search field itself. If it is pressed elsewhere, for
    // example to close a dialog, and released after the focus has come back here, the flag is
    // still false and no search starts. Losing the focus clears it, so a half finished press does
    // not count later.
    if (watched == m_Search && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusOut)
            m_searchReturnPressed = false;
        else if (const int k = static_cast<QKeyEvent*>(event)->key(); k == Qt::Key_Return || k == Qt::Key_Enter)
            m_searchReturnPressed = true;
    }
    // From here on only key releases are handled; the presses noted above also leave at this point
    // and go on to the control.
    if (event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Return and the keypad's Enter are both passed on as App::CR(), so the handlers have one
    // value to test for.
    const QString text = isReturn ? App::CR() : key->text();
    if (watched == m_Search) {
        // Reads the flag and resets it in one step: press then release gives true and starts one
        // search, a release alone gives false and is passed on. For other keys the test stops at
        // isReturn and the flag is left alone.
        if (isReturn && !std::exchange(m_searchReturnPressed, false))
            return QWidget::eventFilter(watched, event);
        Search_KeyUp(text);
    } else if (watched == m_FamilyGroup->lineEdit()) {
        FamilyGroup_KeyUp(text);
    } else if (watched == m_SurnameList) {
        SurnameList_KeyUp(text);
    } else if (text == App::Quotes()) {
        // The program's double-quote rule for its text fields and areas.
        if (auto* f = qobject_cast<QLineEdit*>(watched); f && f->text().contains(QLatin1Char('"'))) {
            // Setting the text from code does not send textEdited, the signal of typing by the
            // user, so the edit flags of the name and the contact are raised directly below.
            f->setText(Globals::NoDoubleQuote(f->text()));
            if (f == m_Relative_Name)
                m_nameEdited = true;
            else if (f == m_Contact)
                m_contactEdited = true;
        } else if (auto* a = qobject_cast<QPlainTextEdit*>(watched); a && a->toPlainText().contains(QLatin1Char('"'))) {
            // Replacing the whole text puts the caret at the start, so it is moved to the end for
            // typing to go on; a quote typed in the middle also leaves the caret at the end. The
            // check for a quote beforehand avoids this jump when there is nothing to replace.
            a->setPlainText(Globals::NoDoubleQuote(a->toPlainText()));
            a->moveCursor(QTextCursor::End);
        }
    }
    // The base class does not swallow the event, so the control still gets its own key release
    // after the handlers have run.
    return QWidget::eventFilter(watched, event);
}

// Passes each change of size to the helper, which was created in buildFrame() and initialised in
// Event_Open().
void RelativeContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

// Runs its work once. The constructor calls it, and a later call returns at once, so the helper is
// not initialised again with the design size after the page has been resized.
void RelativeContainer::Event_Open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    // Replaces the 0 set when the panel was created.
    m_mrca->SelectBy = 8; // the panel's list of relatives stays hidden
}
