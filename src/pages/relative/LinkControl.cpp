/*
 * Runs a panel that shows a relative's e-mail address, family tree link and DNA profile link,
 * stores link edits in the RelativeLinks table and opens the links or a form letter. LoadSources
 * fills the two source popups with rows tagged by source code, then LoadRelativeLinks or
 * ClearLinkControl sets the RelativeId that the saves, deletes and popup handlers depend on.
 * Picking another source first stores a pending edit under the source that was shown before, kept
 * in LastFTCode or LastProfileCode, and then loads the new one. IgnoreSelection marks popup moves
 * made by the code itself, so they neither store nor reload. Text set by code does not emit
 * textEdited, so code that makes a user's edit with setText has to see that the matching changed
 * flag is set.
 */
#include "pages/relative/LinkControl.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/pipeline/ImportReading.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/SearchIcon.h"
#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Search.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

namespace {

// Callers test the result for null before they use the page.
RelativeContainer* page()
{
    return mainWindow().RelativePage();
}

// Options may be null, which counts as privacy off.
bool privacyOn()
{
    return app().Options && app().Options->Privatize;
}

// The custom context menu policy replaces the line edit's standard menu with the
// customContextMenuRequested signal. The constructor must connect that signal for each field made
// here, or a right click shows nothing.
CustomTextField* placeField(QWidget* parent, const char* name, const QRect& place, const QString& hint,
                            const QString& help)
{
    auto* field = new CustomTextField(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(place);
    field->setFont(Look::georgia());
    field->setPlaceholderText(hint);
    field->Help = help;
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #ECECEC; }"));
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    return field;
}

// The first row is a caption added without a tag, so selectedTag gives -1 for it and nothing can
// be saved under it. LoadSources removes it together with the other rows.
CustomPopupMenu* placePopup(QWidget* parent, const char* name, const QRect& place, const QString& first,
                            const QString& tooltip)
{
    auto* popup = new CustomPopupMenu(parent);
    popup->setObjectName(QLatin1String(name));
    popup->setGeometry(place);
    popup->setFont(Look::georgia());
    popup->AddRow(first);
    popup->setToolTip(tooltip);
    return popup;
}

// The clipboard's text, or nothing when it holds none.
QString clipboardText()
{
    const QClipboard* clip = QGuiApplication::clipboard();
    return clip ? clip->text() : QString();
}

// Percent-encoded output is plain ASCII, so fromLatin1 loses nothing. Reserved characters are
// encoded too: "a b/c" becomes "a%20b%2Fc", so an id cannot add a path segment or end a query
// value early.
QString enc(const QString& part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

// Places the controls at fixed positions in a 495 by 155 design area, hands that size to the
// resize kit, and then connects the handlers. Event filters and signals are attached last, when
// every control they capture exists.
LinkControl::LinkControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_Rectangle13 = new RectangleShape(this);
    m_Rectangle13->setObjectName(QStringLiteral("Rectangle13"));
    m_Rectangle13->setGeometry(0, 0, 495, 155);
    m_Rectangle13->setBorderWidth(5);
    m_Rectangle13->setFillColor(QColor(197, 228, 218));
    m_Rectangle13->setBorderTopLeftColor(QColor(64, 128, 128));
    m_Rectangle13->setBorderBottomRightColor(QColor(150, 203, 203));

    const QFont heading = Look::georgia(true, false);
    m_RelativeName7 = Look::PlaceLabel(this, "RelativeName7", QRect(8, 6, 346, 18),
                                       QStringLiteral("Associated Email Addresses"), heading, Qt::AlignCenter);
    m_Email = placeField(this, "Email", QRect(8, 26, 346, 20), QStringLiteral("Contact's Email Addresses"),
                         QStringLiteral("Enter email addresses separated by a semicolon"));
    m_btnSearch2 = new QPushButton(this);
    m_btnSearch2->setObjectName(QStringLiteral("btnSearch2"));
    m_btnSearch2->setGeometry(357, 22, 27, 27);
    m_btnSearch2->setIcon(SearchIcon());
    // The button takes the focus by Tab but not by a click, so clicking it leaves the cursor in
    // the field being edited.
    m_btnSearch2->setFocusPolicy(Qt::TabFocus);
    // The button shows an icon and no text, so assistive tools need a name from here.
    m_btnSearch2->setAccessibleName(QStringLiteral("Search Email"));
    m_btnEmail = PlaceButton(this, "btnEmail", QRect(388, 25, 98, 22), QStringLiteral("Send Email"),
                             QStringLiteral("Copy form letter to clipboard and send if email addresses present."));

    m_RelativeName6 = Look::PlaceLabel(this, "RelativeName6", QRect(8, 52, 350, 18),
                                       QStringLiteral("Family Tree Links by Source"), heading, Qt::AlignCenter);
    m_RelativeName8 = Look::PlaceLabel(this, "RelativeName8", QRect(360, 52, 83, 18), QStringLiteral("Source"), heading,
                                       Qt::AlignCenter);
    m_FamilyTree = placeField(this, "FamilyTree", QRect(8, 72, 350, 20), QStringLiteral("URL Link to Relative's Family Tree"),
                              QString());
    m_FTSourceList = placePopup(this, "FTSourceList", QRect(360, 71, 83, 22), QStringLiteral("Tree"),
                                QStringLiteral("Select the source of the family tree"));
    m_btnFamilyTree = PlaceButton(this, "btnFamilyTree", QRect(446, 71, 33, 22), QStringLiteral("Go"),
                                  QStringLiteral("Open family tree in browser"));

    m_RelativeName5 = Look::PlaceLabel(this, "RelativeName5", QRect(8, 100, 350, 18),
                                       QStringLiteral("DNA Profile Links by Source"), heading, Qt::AlignCenter);
    m_RelativeName9 = Look::PlaceLabel(this, "RelativeName9", QRect(360, 100, 83, 18), QStringLiteral("Source"), heading,
                                       Qt::AlignCenter);
    m_TestingProfile = placeField(this, "TestingProfile", QRect(8, 120, 350, 20),
                                  QStringLiteral("URL Link to Relative's DNA Profile Page"), QString());
    m_ProfileSourceList = placePopup(this, "ProfileSourceList", QRect(360, 119, 83, 22), QStringLiteral("Profile"),
                                     QStringLiteral("Select the source of the DNA Profile page"));
    m_btnProfile = PlaceButton(this, "btnProfile", QRect(446, 119, 33, 22), QStringLiteral("Go"),
                               QStringLiteral("Open Source Profile Page"));

    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->hide();
    // The size must match the rectangle and the positions used above. A control placed outside 495
    // by 155 needs this call and m_Rectangle13 changed with it.
    m_kit->Init(this, 495, 155);

    // The filter sees the key releases of the three fields and passes them to the KeyUp handlers.
    // A field added here also needs a branch in eventFilter.
    for (CustomTextField* field : {m_Email, m_FamilyTree, m_TestingProfile})
        field->installEventFilter(this);
    // The address is a field of the relative's record: the page marks its change.
    connect(m_Email, &QLineEdit::textEdited, this, [this] { EmailEdited = true; });
    // Only the user's edits count as pending link changes; text the panel shows does not.
    connect(m_TestingProfile, &QLineEdit::textEdited, this, [this] { ProfileLinkChanged = true; });
    connect(m_FamilyTree, &QLineEdit::textEdited, this, [this] { FTChanged = true; });
    connect(m_Email, &QWidget::customContextMenuRequested, this,
            [this] { showMenu(m_Email, Email_ConstructContextualMenu()); });
    connect(m_FamilyTree, &QWidget::customContextMenuRequested, this,
            [this] { showMenu(m_FamilyTree, FamilyTree_ConstructContextualMenu()); });
    connect(m_TestingProfile, &QWidget::customContextMenuRequested, this,
            [this] { showMenu(m_TestingProfile, TestingProfile_ConstructContextualMenu()); });
    // The sources' rows and a relative's links choose the shown source, which the page's kit
    // fitted only to the row it showed then. The rows are filled without a word, so the
    // selection that follows them tells it.
    for (CustomPopupMenu* sources : {m_FTSourceList, m_ProfileSourceList})
        connect(sources, &CustomPopupMenu::Change, this, [sources] { FitText::Fit(sources); });
    // Direct connections run in the order they were made, so the popup's text is fitted before
    // these handlers store and load links.
    connect(m_FTSourceList, &CustomPopupMenu::Change, this, [this] { FTSourceList_Change(); });
    connect(m_ProfileSourceList, &CustomPopupMenu::Change, this, [this] { ProfileSourceList_Change(); });
    connect(m_btnEmail, &CustomButton::MouseUp, this, [this] { btnEmail_MouseUp(); });
    connect(m_btnProfile, &CustomButton::MouseUp, this, [this] { btnProfile_MouseUp(); });
    connect(m_btnFamilyTree, &CustomButton::MouseUp, this, [this] { btnFamilyTree_MouseUp(); });
    connect(m_btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2_Action(); });
}

// m_kit is set in the constructor, before the panel can receive its first resize event.
void LinkControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

// Works on the release of a key because the field has by then handled the press, so a typed quote
// is already in the text when the handler strips it. The event is never swallowed: the base class
// result is returned for handled keys as well.
bool LinkControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const QString key = static_cast<QKeyEvent*>(event)->text();
        if (watched == m_TestingProfile)
            TestingProfile_KeyUp(key);
        else if (watched == m_FamilyTree)
            FamilyTree_KeyUp(key);
        else if (watched == m_Email)
            Email_KeyUp(key);
    }
    return QWidget::eventFilter(watched, event);
}

// Shows the items at the mouse pointer, with "-" as a separator, and passes the chosen text to the
// action method of the field. The actions compare these texts exactly, so a label changed in a
// ConstructContextualMenu method must be changed in its ContextualMenuAction method too.
void LinkControl::showMenu(CustomTextField* field, const QStringList& items)
{
    QMenu menu(field);
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        menu.addAction(item)->setData(item);
    }
    // exec blocks until the menu closes and gives null when it is dismissed. The action belongs to
    // the menu on the stack, so its data must be read before this method returns.
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    const QString item = chosen->data().toString();
    if (field == m_Email)
        Email_ContextualMenuAction(item);
    else if (field == m_FamilyTree)
        FamilyTree_ContextualMenuAction(item);
    else
        TestingProfile_ContextualMenuAction(item);
}

// Gives the source code of the selected row, or -1 when there is no selection or the row has no
// tag. The validity test matters because an invalid QVariant converts to 0, and 0 is the code of
// the "Other" source: without it the caption row would save links under "Other".
qint64 LinkControl::selectedTag(const CustomPopupMenu* popup) const
{
    const int row = popup->ListIndex();
    if (row < 0 || row >= popup->count())
        return -1;
    const QVariant tag = popup->RowTag(row);
    return tag.isValid() ? tag.toLongLong() : -1;
}

// --- loading ---

void LinkControl::LoadSources()
{
    if (!app().isConnected)
        return;
    m_FTSourceList->RemoveAllRows();
    m_ProfileSourceList->RemoveAllRows();
    for (const Sources& source : Globals::GetSources()) {
        // Code 4 gets no row in either popup, so row numbers and source codes do not correspond.
        // Code that needs the source has to read the row's tag, never its index.
        if (source.SourceCode == 4)
            continue;
        const QString name = source.SourceCode == 0 ? QStringLiteral("Other") : source.Name;
        m_FTSourceList->AddRow(name, source.SourceCode);
        m_ProfileSourceList->AddRow(name, source.SourceCode);
        // Pending events can run here while both popups are only partly filled.
        Yield::maybe();
    }
    // Selecting a row lets the Change handlers note its code. If a relative is already shown, they
    // also load the link of that first source.
    m_FTSourceList->SetListIndex(0);
    m_ProfileSourceList->SetListIndex(0);
}

// Shows one tree link and one profile link of the relative. The links are converted first unless
// the caller passes true, because the choice below depends on the stored address text.
void LinkControl::LoadRelativeLinks(qint64 relativeId, bool convertedLinks)
{
    // Set before the fields are filled. The popup moves that follow run under IgnoreSelection, so
    // a pending edit of the relative shown before cannot be stored under this new id.
    RelativeId = relativeId;
    if (!convertedLinks)
        Globals::ConvertURLs(relativeId);
    m_FamilyTree->clear();
    m_TestingProfile->clear();
    if (auto trees = Globals::ToRelativeLinks(relativeId, -1, -1)) {
        qint64 source = trees->integer(QStringLiteral("Data_Source"));
        for (; !trees->eof(); trees->next()) {
            if (Globals::StartsWith(trees->text(QStringLiteral("The_URL")).toLower(), QStringLiteral("http"))) {
                source = trees->integer(QStringLiteral("Data_Source"));
                break;
            }
        }
        // A relative's few links are looked through without a yield, so the relative and
        // the profile the fields are filled for are the ones shown now.
        SetFTLink(source, RelativeId);
    }
    // Drops an unsaved tree edit of the previous relative. A caller that wants to keep one has to
    // store it before loading.
    FTChanged = false;
    // Profile links belong to a pair of relative and profile, so without a current profile the
    // field stays empty as cleared above. Here the first link found is taken, with no preference
    // for a web address.
    const qint64 profile = Globals::CurrentProfileId();
    if (profile > 0)
        if (auto links = Globals::ToRelativeLinks(relativeId, profile, -1))
            SetProfileLink(links->integer(QStringLiteral("Data_Source")), RelativeId, profile);
    ProfileLinkChanged = false;
}

// Resets the flags along with the texts, so nothing counts as pending. The id of -1 makes the save
// and delete commands do nothing and keeps the popup handlers from reading links. The selected
// sources stay as they are.
void LinkControl::ClearLinkControl()
{
    RelativeId = -1;
    m_Email->clear();
    StoredEmail.clear();
    EmailEdited = false;
    m_FamilyTree->clear();
    m_TestingProfile->clear();
    FTChanged = false;
    ProfileLinkChanged = false;
}

// The field gets the text as ToPrivitizedName returns it, while StoredEmail keeps the real value
// for EmailValue. Clearing EmailEdited is what makes EmailValue trust StoredEmail again.
void LinkControl::ShowEmail(const QString& stored)
{
    m_Email->setText(Globals::ToPrivitizedName(stored));
    StoredEmail = stored;
    EmailEdited = false;
}

// Gives the address to use for mailing and searching. With privacy on and no edit the field may
// show altered text, so the stored value is returned; after an edit, or with privacy off, the
// field's own text counts.
QString LinkControl::EmailValue() const
{
    return EmailEdited || !privacyOn() ? m_Email->text() : StoredEmail;
}

// Shows the relative's tree link for one source and moves the popup to that source. When there is
// no such link the field is left empty and the popup stays where it is.
void LinkControl::SetFTLink(qint64 sourceCode, qint64 relativeId)
{
    if (IgnoreSelection)
        return;
    m_FamilyTree->clear();
    const auto link = app().GetData(QStringLiteral("Select * from RelativeLinks where RelativeId = ? and Data_Source = ? "
                                                   "and Type_URL = 'Tree'"),
                                    {relativeId, sourceCode});
    if (!link)
        return;
    for (int row = 0; row < m_FTSourceList->count(); ++row) {
        // The validity test keeps a row without a tag from matching source 0, since an invalid
        // QVariant also converts to 0.
        if (m_FTSourceList->RowTag(row).isValid() && m_FTSourceList->RowTag(row).toLongLong() == sourceCode) {
            // SetListIndex can call FTSourceList_Change straight away. The flag makes that call
            // note the code and return; without it the handler would store a pending edit and call
            // this method again.
            IgnoreSelection = true;
            m_FTSourceList->SetListIndex(row);
            IgnoreSelection = false;
            LastFTCode = sourceCode;
            m_FamilyTree->setEnabled(true);
            m_FamilyTree->setText(link->text(QStringLiteral("The_URL")));
        }
    }
}

// Works like SetFTLink, but the link is also keyed by the profile: the same relative and source
// can have a different link under another profile.
void LinkControl::SetProfileLink(qint64 sourceCode, qint64 relativeId, qint64 profileId)
{
    if (IgnoreSelection)
        return;
    m_TestingProfile->clear();
    const auto link = app().GetData(QStringLiteral("Select * from RelativeLinks where RelativeId = ? and ProfileId = ? and "
                                                   "Data_Source = ? and Type_URL = 'Profile'"),
                                    {relativeId, profileId, sourceCode});
    if (!link)
        return;
    for (int row = 0; row < m_ProfileSourceList->count(); ++row) {
        if (m_ProfileSourceList->RowTag(row).isValid() && m_ProfileSourceList->RowTag(row).toLongLong() == sourceCode) {
            IgnoreSelection = true;
            m_ProfileSourceList->SetListIndex(row);
            IgnoreSelection = false;
            LastProfileCode = sourceCode;
            m_TestingProfile->setEnabled(true);
            m_TestingProfile->setText(link->text(QStringLiteral("The_URL")));
        }
    }
}

// --- editing ---

bool LinkControl::SaveTreeLink(bool showMessage)
{
    const qint64 source = selectedTag(m_FTSourceList);
    if (source < 0 || RelativeId < 0)
        return false;
    DbError failure;
    Globals::SaveFTLink(RelativeId, source, m_FamilyTree->text(), true, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("SaveFTLink"), failure, false);
        return false;
    }
    FTChanged = false;
    if (showMessage)
        Globals::ShowMsg(&mainWindow(), QStringLiteral("FamilyTree for ") + m_FTSourceList->currentText() +
                                            QStringLiteral(" saved"),
                         QString());
    return true;
}

// Needs a current profile in addition to a source and a relative, because the link is stored per
// profile. UpdateProfileLink is told separately when the text is empty.
bool LinkControl::SaveProfileLink(bool showMessage)
{
    const qint64 source = selectedTag(m_ProfileSourceList);
    const qint64 profile = Globals::CurrentProfileId();
    if (source < 0 || RelativeId < 0 || profile < 1)
        return false;
    const QString text = m_TestingProfile->text();
    DbError failure;
    Globals::UpdateProfileLink(RelativeId, profile, source, text, text.isEmpty(), &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("UpdateProfileLink"), failure, false);
        return false;
    }
    ProfileLinkChanged = false;
    if (showMessage)
        Globals::ShowMsg(&mainWindow(), QStringLiteral("DNA Profile link for ") + m_ProfileSourceList->currentText() +
                                            QStringLiteral(" saved"),
                         QString());
    return true;
}

QStringList LinkControl::TestingProfile_ConstructContextualMenu()
{
    return {QStringLiteral("Save DNA Profile Link"), QStringLiteral("Delete DNA Profile Link"), QStringLiteral("-"),
            QStringLiteral("Copy"), QStringLiteral("Paste")};
}

QStringList LinkControl::FamilyTree_ConstructContextualMenu()
{
    return {QStringLiteral("Save Family Tree Link"), QStringLiteral("Delete Family Tree Link"), QStringLiteral("-"),
            QStringLiteral("Copy"), QStringLiteral("Paste")};
}

QStringList LinkControl::Email_ConstructContextualMenu()
{
    return {QStringLiteral("Copy Email Address"), QStringLiteral("-"), QStringLiteral("Copy Form Letter"),
            QStringLiteral("Copy Reply Letter"), QStringLiteral("-"), QStringLiteral("Paste")};
}

// Always gives true, also when nothing was done. Deleting looks the link up by profile, relative
// and selected source and then removes that one row by its Id; the field and the flag are cleared
// only once the delete has succeeded, so a failure leaves the text on display.
bool LinkControl::TestingProfile_ContextualMenuAction(const QString& item)
{
    if (item == QLatin1String("Save DNA Profile Link")) {
        SaveProfileLink(true);
    } else if (item == QLatin1String("Delete DNA Profile Link")) {
        const qint64 source = selectedTag(m_ProfileSourceList);
        if (source < 0 || RelativeId < 0)
            return true;
        const auto link = app().GetData(QStringLiteral("Select Id from RelativeLinks where ProfileId = ? and RelativeId = ? "
                                                       "and Data_Source = ? and Type_URL = 'Profile'"),
                                        {Globals::CurrentProfileId(), RelativeId, source});
        if (!link)
            return true;
        if (!app().dbExecute(QStringLiteral("Delete from RelativeLinks where Id = ?"), {link->integer(QStringLiteral("Id"))}))
            return true;
        m_TestingProfile->clear();
        ProfileLinkChanged = false;
    } else if (item == QLatin1String("Copy")) {
        Globals::ToClipboard(m_TestingProfile->text());
    } else if (item == QLatin1String("Paste")) {
        const QString text = clipboardText();
        if (!text.isEmpty()) {
            m_TestingProfile->setText(text);
            // setText emits no textEdited, so without this line a pasted link would be lost when
            // another source is picked.
            ProfileLinkChanged = true;
        }
    }
    return true;
}

// Deletes by relative and source without a profile, since tree links are shared by the profiles.
// Text typed for a source that has no stored link is left in the field.
bool LinkControl::FamilyTree_ContextualMenuAction(const QString& item)
{
    if (item == QLatin1String("Save Family Tree Link")) {
        SaveTreeLink(true);
    } else if (item == QLatin1String("Delete Family Tree Link")) {
        const qint64 source = selectedTag(m_FTSourceList);
        if (source < 0 || RelativeId < 0)
            return true;
        const auto link = app().GetData(QStringLiteral("Select Id from RelativeLinks where RelativeId = ? and "
                                                       "Data_Source = ? and Type_URL = 'Tree'"),
                                        {RelativeId, source});
        if (!link)
            return true;
        if (!app().dbExecute(QStringLiteral("Delete from RelativeLinks where Id = ?"), {link->integer(QStringLiteral("Id"))}))
            return true;
        FTChanged = false;
        m_FamilyTree->clear();
    } else if (item == QLatin1String("Copy")) {
        Globals::ToClipboard(m_FamilyTree->text());
    } else if (item == QLatin1String("Paste")) {
        const QString text = clipboardText();
        if (!text.isEmpty()) {
            m_FamilyTree->setText(text);
            // A pasted link is the user's edit like a typed one, so it is not lost when
            // another source is picked.
            FTChanged = true;
        }
    }
    return true;
}

bool LinkControl::Email_ContextualMenuAction(const QString& item)
{
    if (item == QLatin1String("Copy Email Address")) {
        Globals::ToClipboard(m_Email->text());
    } else if (item == QLatin1String("Copy Form Letter") || item == QLatin1String("Copy Reply Letter")) {
        // CreateFormLetter marks line breaks with "~", which become real line ends for the
        // clipboard. The argument is true for the reply letter and false for the form letter.
        if (RelativeContainer* p = page())
            Globals::ToClipboard(p->CreateFormLetter(item == QLatin1String("Copy Reply Letter"))
                                     .replace(QLatin1Char('~'), App::CRLF()));
    } else if (item == QLatin1String("Paste")) {
        const QString text = clipboardText();
        if (!text.isEmpty()) {
            m_Email->setText(text);
            // Without this flag EmailValue would go on returning the stored address while privacy
            // is on.
            EmailEdited = true;
        }
    }
    return true;
}

// Only a key that changed the text marks the link changed (textEdited): the release of
// the Tab that brought the focus here, or of an arrow key, is no edit.
void LinkControl::TestingProfile_KeyUp(const QString& key)
{
    if (key == App::Quotes())
        m_TestingProfile->setText(Globals::NoDoubleQuote(m_TestingProfile->text()));
    if (key == App::CR())
        SaveProfileLink(true);
}

void LinkControl::FamilyTree_KeyUp(const QString& key)
{
    if (key == App::Quotes())
        m_FamilyTree->setText(Globals::NoDoubleQuote(m_FamilyTree->text()));
    if (key == App::CR())
        SaveTreeLink(true);
}

// The text is tested for a quote first, so a release that leaves nothing to strip does not mark
// the address edited. The return key saves nothing here, because the address is stored with the
// relative's record.
void LinkControl::Email_KeyUp(const QString& key)
{
    if (key == App::Quotes() && m_Email->text().contains(QLatin1Char('"'))) {
        m_Email->setText(Globals::NoDoubleQuote(m_Email->text()));
        EmailEdited = true;
    }
}

// Stores under LastFTCode, not the selected row, because the popup has already moved when its
// Change handler runs. If the user edits the link of source 2 and picks source 3, the text goes to
// 2. Gives true when nothing was pending. RelativeId is not checked here; FTSourceList_Change
// returns earlier when it is negative.
bool LinkControl::storePendingTreeLink()
{
    if (!FTChanged || LastFTCode < 0)
        return true;
    DbError failure;
    Globals::SaveFTLink(RelativeId, LastFTCode, m_FamilyTree->text(), true, &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("SaveFTLink"), failure, false);
        return false;
    }
    FTChanged = false;
    return true;
}

// The profile counterpart of storePendingTreeLink. Without a current profile it stores nothing,
// still gives true and leaves the flag set.
bool LinkControl::storePendingProfileLink()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (!ProfileLinkChanged || LastProfileCode < 0 || profile < 1)
        return true;
    const QString text = m_TestingProfile->text();
    DbError failure;
    Globals::UpdateProfileLink(RelativeId, profile, LastProfileCode, text, text.isEmpty(), &failure);
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("UpdateProfileLink"), failure, false);
        return false;
    }
    ProfileLinkChanged = false;
    return true;
}

// The order matters: the pending text must be stored while LastFTCode still names the old source
// and before SetFTLink clears the field. Moves made by the code, or made with no relative shown,
// only update LastFTCode.
void LinkControl::FTSourceList_Change()
{
    const int row = m_FTSourceList->ListIndex();
    if (row < 0 || row >= m_FTSourceList->count())
        return;
    const qint64 tag = selectedTag(m_FTSourceList);
    if (IgnoreSelection) {
        LastFTCode = tag;
        return;
    }
    if (RelativeId < 0) {
        LastFTCode = tag;
        return;
    }
    storePendingTreeLink();
    LastFTCode = tag;
    SetFTLink(tag, RelativeId);
    LastFTCode = tag;
}

// Follows the order of FTSourceList_Change: store under the old code, load the new link, then note
// the new code. Without a current profile no link can be looked up, so the field is emptied
// instead of keeping the text of the other source.
void LinkControl::ProfileSourceList_Change()
{
    const int row = m_ProfileSourceList->ListIndex();
    if (row < 0 || row >= m_ProfileSourceList->count())
        return;
    const qint64 tag = selectedTag(m_ProfileSourceList);
    if (IgnoreSelection || RelativeId < 0) {
        LastProfileCode = tag;
        return;
    }
    storePendingProfileLink();
    const qint64 profile = Globals::CurrentProfileId();
    if (profile > 0)
        SetProfileLink(tag, RelativeId, profile);
    else
        m_TestingProfile->clear();
    LastProfileCode = tag;
}

// --- opening and e-mail ---

QString LinkControl::CompanyPageAddress(CompanyPage page, const QString& id, const QString& testId)
{
    switch (page) {
    case CompanyPage::M23Match:
        return ImportReading::M23MemberSite() + QStringLiteral("/tools/compare/match/?remote_id=") + enc(id);
    case CompanyPage::M23Profile:
        return ImportReading::M23MemberSite() + QStringLiteral("/profile/") + enc(id) + QLatin1Char('/');
    case CompanyPage::ArchivedMatch: {
        QString domain = app().Options ? app().Options->ArchivedDomain.trimmed() : QString();
        // The path added below starts with a slash, so the ones typed at the end of the domain are
        // removed first: two trailing slashes take two passes.
        while (domain.endsWith(QLatin1Char('/')))
            domain.chop(1);
        return domain + QStringLiteral("/tests/") + enc(testId) + QStringLiteral("/match/") + enc(id);
    }
    }
    return {};
}

// Builds a mailto link with subject and body. The "~" marks must be replaced before encoding,
// because percent-encoding leaves "~" unchanged and it would show up in the message. The "@" stays
// readable, while an "&" in the letter becomes "%26" and so cannot end the body.
QString LinkControl::MatchEmailLink(const QString& addresses, const QString& relativeName, const QString& letter)
{
    QString body = letter;
    body.replace(QLatin1Char('~'), App::CRLF());
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(addresses, "@")) +
           QStringLiteral("?subject=") + enc(QStringLiteral("DNA Match with ") + relativeName) +
           QStringLiteral("&body=") + enc(body);
}

// Copies the letter, tries to open a mail message, and marks the relative as e-mailed today. The
// clipboard is filled first, so the letter can still be pasted when there is no address or no mail
// program starts.
void LinkControl::btnEmail_MouseUp()
{
    RelativeContainer* p = page();
    if (!p)
        return;
    const QString letter = p->CreateFormLetter(false);
    // The replacement works on a copy because MatchEmailLink expects the letter with its "~" marks
    // and replaces them itself.
    QString copy = letter;
    Globals::ToClipboard(copy.replace(QLatin1Char('~'), App::CRLF()));
    const QString addresses = EmailValue();
    const bool opened =
        !addresses.isEmpty() &&
        openMailAddress(QUrl(MatchEmailLink(addresses, p->RelativeName()->text(), letter), QUrl::StrictMode));
    // The status and its date are the record's edits; a relative already "Emailed" today is
    // left unchanged. A change of status marks the record changed itself.
    if (p->RelativeId >= 0) {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Compared before the new date is set, since afterwards the two would always agree. Both
        // sides pass through ToYYYYMMDD, so the same day in another notation is not taken for a
        // change.
        const bool dateMoved = Globals::ToYYYYMMDD(p->StatusDate()->text()) != Globals::ToYYYYMMDD(today);
        p->btnStatusSelect()->SetListIndex(1);
        p->StatusDate()->setText(today);
        if (dateMoved)
            p->isDataChanged = true;
    }
    if (opened)
        return;
    const QString why = addresses.isEmpty()
                            ? QStringLiteral("No mail message was opened: this relative has no e-mail address.")
                            : QStringLiteral("No mail message was opened: no mail program could be started for it.");
    Globals::ShowMsg(p, QStringLiteral("The letter is on the clipboard"),
                     why + QStringLiteral("  Paste it into a message to the relative."));
}

// A text containing "http" is opened as it stands, whatever the source. Other text is taken as an
// id, which two of the sources can turn into an address; for the rest nothing opens.
void LinkControl::btnProfile_MouseUp()
{
    const QString source = m_ProfileSourceList->ListIndex() >= 0 ? m_ProfileSourceList->currentText() : QString();
    const QString text = m_TestingProfile->text();
    const bool isAddress = Globals::Contains(text, QStringLiteral("http"));
    if (isAddress) {
        openWebAddress(text);
        return;
    }
    if (source.compare(QLatin1String("23andMe"), Qt::CaseInsensitive) == 0) {
        openWebAddress(CompanyPageAddress(CompanyPage::M23Match, text));
    } else if (source.compare(QLatin1String("Archived"), Qt::CaseInsensitive) == 0) {
        const Main& main = mainWindow();
        // The test id comes from the first key of the current profile whose source name matches in
        // any case. Without a profile or such a key the message below tells the user what to set.
        if (main.CurrentProfile)
            for (const ProfileKey& key : main.CurrentProfile->ProfileKeys)
                if (key.SourceName.compare(QLatin1String("Archived"), Qt::CaseInsensitive) == 0) {
                    openWebAddress(CompanyPageAddress(CompanyPage::ArchivedMatch, text, key.ProfileKey));
                    return;
                }
        Globals::ShowMsg(&mainWindow(), QStringLiteral("Set Archived test id value in Profiles"), QString());
    }
}

void LinkControl::btnFamilyTree_MouseUp()
{
    const QString source = m_FTSourceList->ListIndex() >= 0 ? m_FTSourceList->currentText() : QString();
    const QString text = m_FamilyTree->text();
    // For this source a text without "http" is taken as a profile id and built into an address.
    if (source.compare(QLatin1String("23andMe"), Qt::CaseInsensitive) == 0 &&
        !Globals::Contains(text, QStringLiteral("http"))) {
        openWebAddress(CompanyPageAddress(CompanyPage::M23Profile, text));
        return;
    }
    // Only a web address goes to the browser: a typed id or other text opens nothing.
    openWebAddress(text);
}

// Replaces the page's list with the relatives whose Contact_Email matches the address shown.
// EmailValue is used so that, with privacy on, the search runs on the stored address and not on
// the altered text in the field.
void LinkControl::btnSearch2_Action()
{
    App& a = app();
    RelativeContainer* p = page();
    if (!a.AppLoaded || !p)
        return;
    // The old rows and the merge form are cleared before searching, so a search without hits
    // leaves an empty list.
    p->RelativeList()->model()->removeRows(0, p->RelativeList()->model()->rowCount());
    p->MergeRelatives()->ResetMergeForm();
    const QVector<qint64> ids = Globals::SearchResults(QStringLiteral("Contact_Email"), EmailValue(), false, {});
    for (qint64 id : ids) {
        // An id whose record cannot be read is skipped, and the search goes on with the next one.
        if (const auto row = Globals::ToRelative(id))
            p->AddSearchRow(row.get());
        Yield::maybe();
    }
    // Sorted once after the last row is added, so during the yields the rows may appear in the
    // order they were found.
    p->SortRelativeList();
}
