// The Profiles page: its controls, and loading and saving the profile in its form.
#include "pages/profiles/ProfileContainer.h"

#include "app/App.h"
#include "app/MainWindowSeam.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "platform/ResizeMyControls.h"
#include "records/Relative.h"
#include "shared/ColumnWidths.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "platform/SpellCheck.h"

#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

namespace {

// Passed as the first argument of each myDatabaseException call below, so errors reported from
// this page carry one common tag.
const QString kTag = QStringLiteral("Profiles");

// Gives the page's panels one pair of border colours, so only the place and the fill differ
// between them. Controls placed inside a panel take coordinates relative to that panel, not to the
// page.
RectangleShape* panel(QWidget* parent, const char* name, const QRect& place, const QColor& fill)
{
    return PlaceFrame(parent, name, place, fill, QColor(128, 128, 64), QColor(213, 213, 170));
}

CustomButton* button(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                     const QString& help)
{
    CustomButton* b = PlaceButton(parent, name, place, caption, help);
    b->TopLeft = QColor(128, 128, 64);
    b->BottomRight = QColor(88, 88, 44);
    return b;
}

QLabel* heading(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    return Look::PlaceLabel(parent, name, place, text, Look::georgia(), Qt::AlignHCenter | Qt::AlignVCenter);
}

CustomTextField* field(QWidget* parent, const char* name, const QRect& place, const QString& hint, const QString& help)
{
    auto* f = new CustomTextField(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFont(Look::georgia());
    f->setPlaceholderText(hint);
    f->Help = help;
    return f;
}

// Builds a view and its model together: the model starts with no rows and one column per heading,
// so three headings make three columns. The model is handed back through the out parameter because
// the page fills and reads its lists through the model, not through the view.
QTableView* list(QWidget* parent, const char* name, const QRect& place, const QStringList& headings,
                 QStandardItemModel** model, const QString& tip)
{
    *model = new QStandardItemModel(0, static_cast<int>(headings.size()), parent);
    (*model)->setHorizontalHeaderLabels(headings);
    QTableView* view = Look::PlaceList(parent, name, place, *model, QAbstractItemView::SingleSelection, 0);
    view->setToolTip(tip);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With this policy a right click makes the view emit customContextMenuRequested, the signal
    // the constructor connects to showMenu. Without it none of the three lists would open its
    // menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

// Items of a QStandardItemModel are editable by default. Cells are made here so that no list text
// can be typed over in place, which would change the display without changing the database.
QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// The first selected row in display order, -1 without one.
int selectedRow(const QTableView* view)
{
    // The selection model reports rows in no promised order, so the smallest is searched for: a
    // selection reported as 7, 3, 5 gives 3.
    if (!view->selectionModel())
        return -1;
    int first = -1;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

// The database id of a row sits on its first cell only, so code that fills a list must tag column
// 0. A row that does not exist, or one without a tag, reads as 0, not as -1.
qint64 rowTag(const QStandardItemModel* model, int row)
{
    return model->index(row, 0).data(Globals::RowTagRole).toLongLong();
}

// The number as "#,0": thousands grouped with the system's separator, also where the
// system's number options would omit it.
QString grouped(qint64 value)
{
    QLocale locale = QLocale::system();
    // Clears this single flag and keeps the other number options as the system set them. Where the
    // separator is a comma, 1234567 becomes 1,234,567.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

} // namespace

// Builds the three panels from left to right, then attaches the row delegates, and connects the
// signals last. That order matters: rows added and indexes set while building reach none of the
// page's handlers. The page stays empty here; OnPageChange fills it.
ProfileContainer::ProfileContainer(QWidget* parent) : QWidget(parent)
{
    // The design size, which Event_Open passes to the resize kit again. The panels fill it
    // exactly: 0 to 300, 310 to 830 and 840 to 1240, with gaps of 10. A change to the layout's
    // size has to be made in both places.
    resize(1240, 570);
    setFont(Look::georgia());
    m_kit = new ResizeMyControls(this);
    const QColor grey(236, 236, 236);

    // The profile list.
    m_Rectangle1 = panel(this, "Rectangle1", {0, 0, 300, 570}, grey);
    m_Label13 = heading(m_Rectangle1, "Label13", {10, 10, 280, 24}, QStringLiteral("Profile List"));
    m_Profile_Listbox = list(m_Rectangle1, "Profile_Listbox", {10, 40, 280, 480}, {QStringLiteral("Select Profile")},
                             &m_profiles, QStringLiteral("Right click to reorder profiles"));
    m_Profile_Listbox->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_Profile_Listbox->setFocusPolicy(Qt::StrongFocus);
    AccessibleName::FromLabel(m_Label13, m_Profile_Listbox);
    m_btnDelete = button(m_Rectangle1, "btnDelete", {10, 530, 130, 28}, QStringLiteral("Delete Profile"),
                         QStringLiteral("Remove selected profile and all associated data from the database."));
    m_btnAdd = button(m_Rectangle1, "btnAdd", {160, 530, 130, 28}, QStringLiteral("New Profile"),
                      QStringLiteral("Create a new profile.  Enter new profiles in the order in which you want them "
                                     "to appear in the drop down list."));

    // The form and its keys.
    m_ProfileGroupBox = panel(this, "ProfileGroupBox", {310, 0, 520, 570}, grey);
    m_Rectangle3 = panel(m_ProfileGroupBox, "Rectangle3", {10, 10, 500, 252}, grey);
    m_lblProfile = heading(m_Rectangle3, "lblProfile", {10, 8, 480, 24}, QStringLiteral("Edit Profile"));
    m_Label16 = Look::PlaceLabel(m_Rectangle3, "Label16", {15, 36, 300, 20}, QStringLiteral("Profile Name"));
    m_ProfileName = field(m_Rectangle3, "ProfileName", {15, 58, 300, 26}, QStringLiteral("Enter Profile Name"),
                          QStringLiteral("Enter name of person tested.  These will appear in KLN's profile drop down "
                                         "list."));
    AccessibleName::FromLabel(m_Label16, m_ProfileName);
    m_Label17 = Look::PlaceLabel(m_Rectangle3, "Label17", {330, 36, 155, 20}, QStringLiteral("Short Name"));
    m_Initials = field(m_Rectangle3, "Initials", {330, 58, 155, 26},
                       QStringLiteral("Enter up to 5 letters for a profile nickname"),
                       QStringLiteral("Enter an abbreviation of up to 5 characters for the profile person to be used on "
                                      "pages where space is limited."));
    // The limit holds for text set by code as well as for typing, so a longer stored short name is
    // cut to its first five characters when it is loaded.
    m_Initials->setMaxLength(5);
    AccessibleName::FromLabel(m_Label17, m_Initials);
    m_Label14 = heading(m_Rectangle3, "Label14", {10, 90, 480, 22}, QStringLiteral("Profile Comments"));
    m_pComments = new QPlainTextEdit(m_Rectangle3);
    m_pComments->setObjectName(QStringLiteral("pComments"));
    m_pComments->setGeometry(15, 114, 470, 96);
    m_pComments->setFont(Look::georgia());
    m_pComments->setToolTip(QStringLiteral("This is a free form field for any comments to be stored about the profile "
                                           "person."));
    m_pComments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of putting a tab character into the comments.
    m_pComments->setTabChangesFocus(true);
    SpellCheck::Attach(m_pComments);
    AccessibleName::FromLabel(m_Label14, m_pComments);
    m_btnSave = button(m_Rectangle3, "btnSave", {185, 216, 130, 28}, QStringLiteral("Save Profile"),
                       QStringLiteral("Save or update profile.  A relative record with the profile's keys is also "
                                      "created."));
    setTabOrder(m_ProfileName, m_Initials);
    setTabOrder(m_Initials, m_pComments);

    m_Rectangle19 = panel(m_ProfileGroupBox, "Rectangle19", {10, 266, 500, 110}, QColor(236, 236, 217));
    m_Label15 = heading(m_Rectangle19, "Label15", {10, 6, 480, 20},
                        QStringLiteral("Add Match Keys Associated with this Profile"));
    m_Desc = new QTextEdit(m_Rectangle19);
    m_Desc->setObjectName(QStringLiteral("Desc"));
    m_Desc->setGeometry(10, 28, 480, 76);
    m_Desc->setFont(Look::georgia());
    m_Desc->setReadOnly(true);
    m_Desc->setFrameShape(QFrame::NoFrame);
    m_Desc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The help text can be reached with Tab, for reading and scrolling by keyboard, but a click
    // does not move the keyboard to it.
    m_Desc->setFocusPolicy(Qt::TabFocus);
    m_Desc->setStyleSheet(QStringLiteral("QTextEdit { background-color: rgb(236, 236, 217); }"));
    m_Desc->setAccessibleName(m_Label15->text());
    m_Desc->setPlainText(QStringLiteral("Help text"));
    // Alignment is a property of the paragraph, so it is set after the text is in place.
    m_Desc->setAlignment(Qt::AlignHCenter);

    m_ProfileKeyList = list(m_ProfileGroupBox, "ProfileKeyList", {10, 382, 500, 138},
                            {QStringLiteral("Source"), QStringLiteral("Match Key Value")}, &m_keys,
                            QStringLiteral("Right click on item to remove from list."));
    // Captioned by the heading of the panel above it, which the help text takes.
    m_ProfileKeyList->setAccessibleName(QStringLiteral("Profile Match Keys"));
    Globals::SetColumnWidths(*m_ProfileKeyList, QStringLiteral("70,*"));
    m_SourceList = new CustomPopupMenu(m_ProfileGroupBox);
    m_SourceList->setObjectName(QStringLiteral("SourceList"));
    m_SourceList->setGeometry(10, 530, 140, 28);
    m_SourceList->setFont(Look::georgia());
    m_SourceList->setToolTip(QStringLiteral("Select a source to associate with a relative key for the Profile"));
    m_SourceList->setFocusPolicy(Qt::StrongFocus);
    m_SourceList->AddRow(QStringLiteral("Source"));
    // Row 0 is the caption "Source", not a real source. ClearForm and LoadSources return to it as
    // the state in which nothing is chosen.
    m_SourceList->SetListIndex(0);
    m_ProfileKey = field(m_ProfileGroupBox, "ProfileKey", {160, 530, 230, 28}, QStringLiteral("Enter Match Key"),
                         QStringLiteral("Enter a Match Key for this source and profile"));
    m_ProfileKey->setFocusPolicy(Qt::StrongFocus);
    m_btnSaveKey = button(m_ProfileGroupBox, "btnSaveKey", {400, 530, 110, 28}, QStringLiteral("Save Key"),
                          QStringLiteral("Add key to list"));
    // Disabling the panel disables every control inside it. LoadProfile enables it once a profile
    // has been read, and ClearForm disables it again.
    m_ProfileGroupBox->setEnabled(false);

    // The import history.
    m_Rectangle2 = panel(this, "Rectangle2", {840, 0, 400, 570}, grey);
    m_lblProfile9 = heading(m_Rectangle2, "lblProfile9", {10, 10, 380, 24}, QStringLiteral("Profile Import List"));
    m_ImportListbox = list(m_Rectangle2, "ImportListbox", {10, 40, 380, 520},
                           {QStringLiteral("Import Template"), QStringLiteral("Import Date/Time"), QStringLiteral("Added")},
                           &m_imports, QStringLiteral("Right click for options"));
    // Replaces the single selection that list() sets up, so several imports can be selected at
    // once. The other two lists keep one row at a time.
    m_ImportListbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ImportListbox->setFocusPolicy(Qt::StrongFocus);
    AccessibleName::FromLabel(m_lblProfile9, m_ImportListbox);
    Globals::SetColumnWidths(*m_ImportListbox, QStringLiteral("52%,33%,*"));

    // Black text on the two lists that ask for it; the key list keeps the style's text.
    ListRowDelegate::Attach(m_Profile_Listbox, ListRowDelegate::BothRules);
    ListRowDelegate::Attach(m_ProfileKeyList, ListRowDelegate::RowBackground);
    ListRowDelegate* history = ListRowDelegate::Attach(m_ImportListbox, ListRowDelegate::BothRules);
    history->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ImportListbox_Open();

    connect(m_btnAdd, &CustomButton::MouseUp, this, &ProfileContainer::btnAdd_MouseUp);
    connect(m_btnSave, &CustomButton::MouseUp, this, &ProfileContainer::btnSave_MouseUp);
    connect(m_btnSaveKey, &CustomButton::MouseUp, this, &ProfileContainer::btnSaveKey_MouseUp);
    connect(m_btnDelete, &CustomButton::MouseUp, this, &ProfileContainer::btnDelete_MouseUp);
    connect(m_SourceList, &CustomPopupMenu::Change, this, &ProfileContainer::SourceList_Change);
    connect(m_ProfileName, &QLineEdit::textChanged, this, &ProfileContainer::ProfileName_TextChange);
    connect(m_ProfileKey, &QLineEdit::textChanged, this, &ProfileContainer::ProfileKey_TextChange);
    // Connected to the selection model, not to the view. Giving the view another model would
    // replace its selection model and silently lose this connection. The code that changes the
    // selection without loading a profile blocks the signals of this same object.
    connect(m_Profile_Listbox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProfileContainer::Profile_Listbox_Change);
    connect(m_Profile_Listbox, &QAbstractItemView::doubleClicked, this, &ProfileContainer::Profile_Listbox_DoubleClick);
    // The menu is built anew for each right click, because what it offers depends on the clicked
    // position. showMenu gets it together with the member function that carries out the chosen
    // command.
    connect(m_Profile_Listbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showMenu(m_Profile_Listbox, Profile_Listbox_ConstructContextualMenu(at), at,
                 &ProfileContainer::Profile_Listbox_ContextualMenuAction);
    });
    connect(m_ProfileKeyList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showMenu(m_ProfileKeyList, ProfileKeyList_ConstructContextualMenu(at), at,
                 &ProfileContainer::ProfileKeyList_ContextualMenuAction);
    });
    connect(m_ImportListbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showMenu(m_ImportListbox, ImportListbox_ConstructContextualMenu(at), at,
                 &ProfileContainer::ImportListbox_ContextualMenuAction);
    });
    // These four fields send their events through eventFilter first, which is how the status line
    // learns that one of them got the keyboard.
    for (QWidget* w : {static_cast<QWidget*>(m_ProfileName), static_cast<QWidget*>(m_Initials),
                       static_cast<QWidget*>(m_pComments), static_cast<QWidget*>(m_ProfileKey)})
        w->installEventFilter(this);
}

// --- the page's frame ---

void ProfileContainer::Event_Open()
{
    // Set before the kit is started, and tested by showEvent, so the kit is initialised once,
    // however often the page is hidden and shown.
    m_opened = true;
    m_kit->Init(this, 1240, 570);
}

void ProfileContainer::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Event_Open();
    QWidget::showEvent(event);
}

void ProfileContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before the page is first shown, while the kit has not recorded the
    // design layout yet. Such a resize is left alone.
    if (m_opened)
        m_kit->SizAll(this);
}

bool ProfileContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_ProfileName)
            setStatus(QStringLiteral("Enter a Kinloom profile name to be used in the drop down menu."));
        else if (watched == m_Initials)
            setStatus(QStringLiteral("Enter up to 5 characters to display as a short name for the profile in windows "
                                     "where space is limited."));
        else if (watched == m_pComments)
            setStatus(QStringLiteral("Add any comments about this profile."));
        else if (watched == m_ProfileKey)
            setStatus(QStringLiteral("Enter the relative key for this source associated with this profile"));
    }
    // The event is only observed. Passing it on lets the field take the focus as usual; returning
    // true here would swallow it.
    return QWidget::eventFilter(watched, event);
}

void ProfileContainer::setStatus(const QString& text)
{
    // Without a main window the text is dropped, so the page can call this at any time.
    if (MainWindowSeam* seam = app().mainSeam())
        seam->setStatus(text);
}

void ProfileContainer::ProfileName_TextChange()
{
    // Tests the text as typed, so a name of blanks counts as a name. formComplete uses the same
    // test, which keeps the button and the check in agreement.
    m_btnSave->setEnabled(!m_ProfileName->text().isEmpty());
}

void ProfileContainer::ProfileKey_TextChange()
{
    // Unlike the profile name, a key made only of blanks counts as empty and keeps the button
    // disabled.
    m_btnSaveKey->setEnabled(!m_ProfileKey->text().trimmed().isEmpty());
}

void ProfileContainer::ImportListbox_Open()
{
    if (auto* d = qobject_cast<ListRowDelegate*>(m_ImportListbox->itemDelegate()))
        d->setColumnAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

// --- loading ---

void ProfileContainer::OnProfileChange() {}

// The selected rows are captured when this is called, and the returned function selects them again
// when it is run later. m_reshowing is true only during that second step, so handlers that run
// meanwhile can tell a restored choice from one made by the user.
std::function<void()> ProfileContainer::ShownNow()
{
    // The profile first: its choice fills the lists of its keys and imports.
    return [this, again = rowsShownNow({m_Profile_Listbox, m_ProfileKeyList, m_ImportListbox})] {
        m_reshowing = true;
        again();
        m_reshowing = false;
    };
}

void ProfileContainer::OnPageChange()
{
    // Must come first: it sets ProfileId to -1, so LoadProfileList finds no row to select again
    // and the page opens with an empty form.
    ClearForm();
    LoadProfileList();
    LoadSources();
}

// Rebuilds the list from the database. Rows are added with yields between them, so m_busy turns
// away a second load, or a MoveProfile, that starts before this one has ended.
void ProfileContainer::LoadProfileList()
{
    App& a = app();
    if (!a.isConnected || m_busy)
        return;
    m_busy = true;
    m_Profile_Listbox->setEnabled(false);
    {
        // Clearing the list would otherwise run the change handler for a selection that is only
        // being rebuilt. The blocker ends with this block, so the selection made at the end of the
        // method is reported normally.
        const QSignalBlocker quiet(m_Profile_Listbox->selectionModel());
        m_Profile_Listbox->clearSelection();
        m_profiles->removeRows(0, m_profiles->rowCount());
    }
    int wanted = -1;
    QueryResult listed = a.Query(QStringLiteral("SELECT * FROM Profiles Order By Profile_Order, Id"));
    // A failed query has no rows, so the loop is skipped and the list stays empty. The list is
    // still enabled and m_busy still released below.
    for (RowSet* r = listed.rows.get(); r && !r->eof(); r->next()) {
        const qint64 id = r->integer(QStringLiteral("Id"));
        QStandardItem* item = cell(Globals::ToPrivitizedName(r->text(QStringLiteral("Name"))));
        item->setData(id, Globals::RowTagRole);
        m_profiles->appendRow(item);
        // Remembers where the form's profile landed. With ids 4, 9, 2 in display order and
        // ProfileId 9, the second row is noted as 1.
        if (id == ProfileId)
            wanted = m_profiles->rowCount() - 1;
        Yield::maybe();
    }
    m_Profile_Listbox->setEnabled(true);
    m_busy = false;
    // Selecting the row loads it through the list's change handler.
    if (wanted >= 0)
        m_Profile_Listbox->selectRow(wanted);
}

void ProfileContainer::ClearForm()
{
    // An id of -1 stands for a profile not stored yet: SaveProfile finds no row for it and inserts
    // one.
    ProfileId = -1;
    m_pComments->clear();
    // No keyboard is moved here: the form is cleared by reloads and deletes as well, and a new
    // profile puts the keyboard on its name itself.
    m_ProfileName->clear();
    m_Initials->clear();
    m_keys->removeRows(0, m_keys->rowCount());
    m_ProfileGroupBox->setEnabled(false);
    if (m_SourceList->count() > 0)
        m_SourceList->SetListIndex(0);
    m_ProfileKey->clear();
    // Done last, when all three compared fields are empty, so a cleared form does not count as
    // edited.
    rememberForm();
}

void ProfileContainer::LoadProfile()
{
    const int row = selectedRow(m_Profile_Listbox);
    if (row < 0)
        return;
    App& a = app();
    // Set before anything is read, because LoadProfileKeys and SaveProfile both work on ProfileId
    // and take no id of their own.
    ProfileId = rowTag(m_profiles, row);
    QueryResult profile = a.Query(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {ProfileId});
    if (profile.failed())
        return;
    if (!profile.hasRows()) {
        Globals::ShowMsg(this, QStringLiteral("Profile not found"), QString());
        return;
    }
    const RowSet& p = *profile.rows;
    m_ProfileName->setText(p.text(QStringLiteral("Name")));
    m_Initials->setText(p.text(QStringLiteral("Profile_Initials")));
    m_pComments->setPlainText(p.text(QStringLiteral("Comments")));
    rememberForm();
    // Null and -1 both mean that the profile has no relative yet. Folding them into -1 leaves one
    // value to test here and in SaveProfile.
    RelativeId = p.isNull(QStringLiteral("RelativeId")) ? -1 : p.integer(QStringLiteral("RelativeId"));
    m_ProfileGroupBox->setEnabled(true);
    m_btnDelete->setEnabled(true);
    m_lblProfile->setText(QStringLiteral("Edit Profile"));
    m_SourceList->setEnabled(true);
    m_ProfileKey->setEnabled(true);

    // The keys must be listed before the save that may follow. CreateProfileRelative searches the
    // listed keys for a known relative and, with an empty list, would create a new one. The save
    // runs only for a profile without a relative and shows no message.
    LoadProfileKeys();
    if (RelativeId == -1)
        SaveProfile(false);
    fillImportList(ProfileId);
    LoadSources();
}

void ProfileContainer::fillImportList(qint64 profileId)
{
    m_imports->removeRows(0, m_imports->rowCount());
    QueryResult history = app().Query(
        QStringLiteral("Select * from ImportList where ProfileId = ? Order By ImportDate DESC"), {profileId});
    for (RowSet* r = history.rows.get(); r && !r->eof(); r->next()) {
        QStandardItem* name = cell(r->text(QStringLiteral("TemplateName")));
        name->setData(r->integer(QStringLiteral("Id")), Globals::RowTagRole);
        QStandardItem* added = cell(grouped(r->integer(QStringLiteral("Added"))));
        added->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The date is shown with dashes whichever separator was stored: 2024/03/05 becomes
        // 2024-03-05.
        m_imports->appendRow({name, cell(r->text(QStringLiteral("ImportDate")).replace(QLatin1Char('/'), QLatin1Char('-'))),
                              added});
        Yield::maybe();
    }
    // The query orders the dates as stored, where a slash ranks above a dash: 2024/01/05 would
    // come before 2024-12-01. Sorting the displayed text again, after the separators have been
    // made alike, puts the December import first.
    m_imports->sort(1, Qt::DescendingOrder);
}

void ProfileContainer::LoadProfileKeys()
{
    // Emptied before the connection is checked, so without a database the list shows no keys
    // rather than those of the profile shown before.
    m_keys->removeRows(0, m_keys->rowCount());
    App& a = app();
    if (!a.db || !a.isConnected)
        return;
    // The source once called "Ancestry" is "Archived" now; the profile's rows are renamed
    // in one statement before they are listed.
    const DbError renamed = a.db->exec(QStringLiteral("UPDATE ProfileKeys SET SourceName = 'Archived' WHERE ProfileId = ? "
                                                      "AND lower(SourceName) = 'ancestry'"),
                                       {ProfileId});
    // A failed rename is reported but does not stop the listing: the keys then appear under the
    // names they still have.
    if (renamed.failed())
        Globals::myDatabaseException(kTag, renamed, false);
    QueryResult keys =
        a.Query(QStringLiteral("Select * from ProfileKeys where ProfileId = ? Order By Id"), {ProfileId});
    for (RowSet* r = keys.rows.get(); r && !r->eof(); r->next()) {
        QStandardItem* source = cell(r->text(QStringLiteral("SourceName")));
        // The id of the ProfileKeys row goes on the source cell. CreateProfileRelative uses it to
        // fetch the stored key, since the text in the second column has passed through the privacy
        // filter.
        source->setData(r->integer(QStringLiteral("Id")), Globals::RowTagRole);
        // A profile has a handful of keys: no yield, so no other profile is chosen between the
        // keys listed and the save of the profile's relative that may follow them.
        m_keys->appendRow({source, cell(Globals::ToPrivitizedName(r->text(QStringLiteral("ProfileKey"))))});
    }
}

void ProfileContainer::LoadSources()
{
    if (!app().isConnected)
        return;
    // Discards the previous choice along with the rows, which is why the index is set back to the
    // caption at the end.
    m_SourceList->RemoveAllRows();
    m_SourceList->AddRow(QStringLiteral("Source"));
    for (const Sources& s : Globals::GetSources()) {
        // Sources with these two codes are not offered for a profile key. The others keep their
        // code with their row.
        if (s.SourceCode == 0 || s.SourceCode == 4)
            continue;
        m_SourceList->AddRow(s.Name, s.SourceCode);
        Yield::maybe();
    }
    m_SourceList->SetListIndex(0);
}

// --- saving ---

bool ProfileContainer::SaveProfile(bool confirm)
{
    App& a = app();
    if (!a.db || !a.isConnected)
        return false;
    const Globals::SaveRun saving;
    const QString name = m_ProfileName->text();
    const QString initials = m_Initials->text();
    const QString comments = m_pComments->toPlainText();
    // Whether a row exists for ProfileId decides between update and insert, so the same call
    // serves a new form and a loaded one. A failed read must return here: taken for "no row", it
    // would insert the profile a second time.
    QueryResult existing = a.db->query(QStringLiteral("SELECT * FROM Profiles WHERE Id = ?"), {ProfileId});
    if (existing.failed()) {
        Globals::myDatabaseException(kTag, existing.error, false);
        return false;
    }
    if (existing.hasRows()) {
        qint64 relative =
            existing.rows->isNull(QStringLiteral("RelativeId")) ? -1 : existing.rows->integer(QStringLiteral("RelativeId"));
        // Only a profile without a relative gets one; an existing link is written back unchanged.
        // If none can be created, -1 is stored, and LoadProfile tries again the next time the
        // profile is loaded.
        if (relative == -1)
            relative = CreateProfileRelative();
        RelativeId = relative;
        const DbError e = a.db->exec(QStringLiteral("UPDATE Profiles SET Name = ?, Profile_Initials = ?, Comments = ?, "
                                                    "RelativeId = ? WHERE Id = ?"),
                                     {name, initials, comments, relative, ProfileId});
        if (e.failed()) {
            Globals::myDatabaseException(kTag, e, false);
            return false;
        }
        rememberForm();
        if (confirm)
            Globals::ShowMsg(this, QStringLiteral("Profile updated"), QString());
        return true;
    }
    // A new profile is stored in three steps because its relative needs the profile's id: the row
    // goes in with RelativeId -1, its id is read back, then the relative is created and linked. If
    // the link fails, the row keeps -1.
    const DbError e = a.db->exec(QStringLiteral("INSERT INTO Profiles (Name, Profile_Initials, Comments, RelativeId) "
                                                "VALUES (?, ?, ?, -1)"),
                                 {name, initials, comments});
    if (e.failed()) {
        Globals::myDatabaseException(kTag, e, false);
        return false;
    }
    // The text is in the database from here on, so it counts as saved even if one of the later
    // steps fails. For the same reason those failures are reported but still return true.
    rememberForm();
    // SQLite gives the id of the connection's latest insert, so this has to run before anything
    // else is inserted, and CreateProfileRelative may insert.
    QueryResult inserted = a.db->query(QStringLiteral("SELECT last_insert_rowid() AS Id"));
    if (inserted.failed()) {
        Globals::myDatabaseException(kTag, inserted.error, false);
        return true;
    }
    ProfileId = inserted.rows->integer(QStringLiteral("Id"));
    RelativeId = CreateProfileRelative();
    const DbError linked =
        a.db->exec(QStringLiteral("UPDATE Profiles SET RelativeId = ? WHERE Id = ?"), {RelativeId, ProfileId});
    if (linked.failed())
        Globals::myDatabaseException(kTag, linked, false);
    return true;
}

// --- unsaved edits ---

void ProfileContainer::rememberForm()
{
    // Read back from the controls, not taken from the database, since a control may alter what it
    // is given. A stored short name "Robert" is shown as "Rober"; compared with the stored text,
    // the form would count as edited as soon as it was loaded.
    m_shownName = m_ProfileName->text();
    m_shownInitials = m_Initials->text();
    m_shownComments = m_pComments->toPlainText();
}

void ProfileContainer::showStoredProfile()
{
    QString name, initials, comments;
    // For a profile not stored yet the three texts stay empty, which empties the form without a
    // query. Only the name, short name and comments are replaced; the key and import lists hold no
    // unsaved edits and are left alone.
    if (ProfileId >= 0) {
        QueryResult stored = app().Query(
            QStringLiteral("SELECT Name, Profile_Initials, Comments FROM Profiles WHERE Id = ?"), {ProfileId});
        // Stored values that cannot be read (reported) or a profile gone: an empty form.
        if (stored.failed() || !stored.hasRows()) {
            ClearForm();
            return;
        }
        name = stored.rows->text(QStringLiteral("Name"));
        initials = stored.rows->text(QStringLiteral("Profile_Initials"));
        comments = stored.rows->text(QStringLiteral("Comments"));
    }
    m_ProfileName->setText(name);
    m_Initials->setText(initials);
    m_pComments->setPlainText(comments);
    rememberForm();
}

void ProfileContainer::ForgetEdits()
{
    // The text stays on screen but becomes the new point of comparison, so hasUnsavedEdits is
    // false until something is typed again.
    rememberForm();
}

bool ProfileContainer::hasUnsavedEdits() const
{
    return m_ProfileName->text() != m_shownName || m_Initials->text() != m_shownInitials ||
           m_pComments->toPlainText() != m_shownComments;
}

bool ProfileContainer::CheckForChange()
{
    // Clean, Saved and Dropped all allow the form to be left; only Stay holds the user back.
    return settleEdits() != Leave::Stay;
}

ProfileContainer::Leave ProfileContainer::settleEdits()
{
    // Without a connection there is nowhere to save to, so the form may be left without a
    // question, even when it holds edits.
    if (!hasUnsavedEdits() || !app().isConnected)
        return Leave::Clean;
    switch (Globals::ThreeButtonQuestion(QStringLiteral("Profile Data Changed"),
                                         QStringLiteral("Profile data changed.  Do you want save changes?"),
                                         QStringLiteral("If no, data may be lost."), QStringLiteral("Yes"),
                                         QStringLiteral("No"), QStringLiteral("Cancel"))) {
    case Globals::Answer::First:
        break;
    case Globals::Answer::Second:
        // Declined text leaves the form, so no later save can store it.
        showStoredProfile();
        return Leave::Dropped;
    case Globals::Answer::Third:
        return Leave::Stay;
    }
    // The Save Profile button's checks: the form stays for the user to finish it.
    if (!formComplete() || !SaveProfile(false))
        return Leave::Stay;
    setStatus(m_ProfileName->text() + QStringLiteral(" data updated"));
    mainWindow().LoadProfileNames();
    return Leave::Saved;
}

bool ProfileContainer::formComplete()
{
    // A profile without a name or short name is not stored.
    if (m_ProfileName->text().isEmpty()) {
        Globals::ShowFieldMsg(m_ProfileName, QStringLiteral("Profile Name is blank"));
        return false;
    }
    if (m_Initials->text().isEmpty()) {
        Globals::ShowFieldMsg(m_Initials, QStringLiteral("Profile nickname is blank"));
        return false;
    }
    return true;
}

void ProfileContainer::reselectShownProfile()
{
    // Selecting the row must not run the change handler, which would load the profile and
    // overwrite the form. When no row carries ProfileId, as with -1, the list is left without a
    // selection.
    const QSignalBlocker quiet(m_Profile_Listbox->selectionModel());
    m_Profile_Listbox->clearSelection();
    for (int row = 0; row < m_profiles->rowCount(); ++row)
        if (rowTag(m_profiles, row) == ProfileId) {
            m_Profile_Listbox->selectRow(row);
            break;
        }
    // The view also learns of selection changes through the blocked signal, so it has to be told
    // to repaint.
    m_Profile_Listbox->viewport()->update();
}


// With no keys listed, a relative is added under a key made from the profile itself: name Ann and
// id 7 give "Ann [Profile 7]". With keys, the first one already known in MatchKeys supplies its
// relative, and a new one is added only when none is known. ProfileId must be set before the call.
qint64 ProfileContainer::CreateProfileRelative()
{
    App& a = app();
    Relative person;
    person.Relative_Name = m_ProfileName->text();
    person.ProfileId = ProfileId;
    if (m_keys->rowCount() == 0) {
        // Keyed by the profile as well as by its name, so that two profiles of one name
        // never resolve to the same relative.
        person.PrimaryKey = QStringLiteral("%1 [Profile %2]").arg(m_ProfileName->text()).arg(ProfileId);
        person.DataSource = 0;
        return person.AddRelativeToDatabase(true);
    }
    qint64 found = -1;
    // Stops at the first key that leads to a relative, so the order of the list decides when
    // several keys are known. Keys whose source has no positive code, or whose row is gone, are
    // passed over.
    for (int row = 0; row < m_keys->rowCount() && found == -1; ++row) {
        const qint64 code = Globals::ToMatchSourceCode(m_keys->index(row, 0).data().toString());
        if (code <= 0)
            continue;
        // The stored key, not the list's display text, which the privacy filter may change.
        QueryResult stored =
            a.Query(QStringLiteral("SELECT ProfileKey FROM ProfileKeys WHERE Id = ?"), {rowTag(m_keys, row)});
        if (!stored.hasRows())
            continue;
        QueryResult known = a.Query(QStringLiteral("Select * from MatchKeys where MatchSource = ? and MatchKey = ? "
                                                   "Order By Id"),
                                    {code, stored.rows->text(QStringLiteral("ProfileKey"))});
        // No yield among a handful of keys: the save that follows writes for the profile and
        // the form as they were read, never for one chosen meanwhile.
        if (known.hasRows())
            found = known.rows->integer(QStringLiteral("RelativeId"));
    }
    person.PrimaryKey = m_ProfileKey->text();
    person.DataSource = Globals::ToMatchSourceCode(m_SourceList->currentText());
    if (found == -1)
        found = person.AddRelativeToDatabase(true);
    return found;
}

void ProfileContainer::MoveProfile(qint64 target)
{
    const int row = selectedRow(m_Profile_Listbox);
    if (row < 0 || m_busy)
        return;
    const int last = m_profiles->rowCount() - 1;
    // The selected row guarantees at least one row, so the range is never empty. Moving row 0 of
    // A, B, C, D to 9 clamps to 3: taking A leaves B, C, D, and inserting at 3 gives B, C, D, A. A
    // target of -1 becomes 0.
    const int to = static_cast<int>(std::clamp<qint64>(target, 0, last));
    {
        const QSignalBlocker quiet(m_Profile_Listbox->selectionModel());
        const QList<QStandardItem*> moved = m_profiles->takeRow(row);
        m_profiles->insertRow(to, moved);
        m_Profile_Listbox->clearSelection();
    }
    App& a = app();
    if (!a.db)
        return;
    // A command: another database opened between two of its writes would take this one's
    // order.
    const Yield::Busy command(QStringLiteral("Moving the profile"));
    // The loop below yields between its writes. The flag and the disabled list keep the rows from
    // being reloaded, moved or selected while their positions are being written.
    m_busy = true;
    m_Profile_Listbox->setEnabled(false);
    DbError failed;
    // Each row's position becomes its Profile_Order, from 0 up, so gaps and duplicates from
    // earlier orders disappear. The first failed write ends the loop; the rows before it keep
    // their new numbers, and the error is reported once the list is usable again.
    for (int i = 0; i <= last && !failed.failed(); ++i) {
        failed = a.db->exec(QStringLiteral("UPDATE Profiles SET Profile_Order = ? WHERE Id = ?"),
                            {i, rowTag(m_profiles, i)});
        Yield::maybe();
    }
    m_Profile_Listbox->setEnabled(true);
    m_busy = false;
    if (failed.failed())
        return Globals::myDatabaseException(kTag, failed, false);
    // Reached only when every position was written, so the main window reads the names again in
    // the finished order.
    mainWindow().LoadProfileNames();
}

void ProfileContainer::AddMatchKeys(qint64 relativeId, qint64 sourceCode, const QString& key)
{
    App& a = app();
    if (key.isEmpty() || relativeId == -1 || !a.db || !a.isConnected)
        return;
    // Confirms that the relative still exists, so no key is stored for a missing person.
    QueryResult relative = a.db->query(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {relativeId});
    if (relative.failed())
        return Globals::myDatabaseException(kTag, relative.error, false);
    if (!relative.hasRows())
        return;
    // Looks for the pair of key and source under any relative, not just this one. A key therefore
    // stays with the relative that already has it, while the same text may be stored again for
    // another source.
    QueryResult known = a.db->query(QStringLiteral("SELECT Id FROM MatchKeys WHERE MatchKey = ? AND MatchSource = ?"),
                                    {key, sourceCode});
    if (known.failed())
        return Globals::myDatabaseException(kTag, known.error, false);
    if (known.hasRows())
        return;
    const DbError e = a.db->exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, "
                                                "isPrimaryKey) VALUES (?, ?, ?, 1, 1)"),
                                 {sourceCode, key, relativeId});
    if (e.failed())
        Globals::myDatabaseException(kTag, e, false);
}
