/*
 * Shows a relative's research notes one page at a time, with each page a row of RelativeNotes, and
 * lets the user edit, page through, add and delete them. LoadNotes reads the pages, newest first,
 * into theNotes, and DisplayNote copies the current row into the editor and its id into NotesId.
 * Edits set hasDataChanged; paging and adding a page first store them through SaveNotes, which
 * reloads the pages and so refreshes theNotes. A NotesId of -1 means the text has no row yet and
 * the next save inserts one.
 */
#include "pages/relative/NotesContainer.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Gives -1 when there is no Relative page; callers take a value below 0 to mean that no relative
// is shown.
qint64 shownRelative()
{
    RelativeContainer* page = mainWindow().RelativePage();
    return page ? page->RelativeId : -1;
}

// Local time, year first and zero-padded, so that as text it sorts in time order. It resolves to
// whole seconds, which is why LoadNotes also sorts by Id: two pages made within one second would
// otherwise tie.
QString sqlNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

NotesContainer::NotesContainer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_Rectangle12 = new RectangleShape(this);
    m_Rectangle12->setObjectName(QStringLiteral("Rectangle12"));
    m_Rectangle12->setGeometry(0, 0, 497, 500);
    m_Rectangle12->setBorderWidth(5);
    m_Rectangle12->setFillColor(QColor(197, 228, 218));
    m_Rectangle12->setBorderTopLeftColor(QColor(64, 128, 128));
    m_Rectangle12->setBorderBottomRightColor(QColor(170, 213, 213));

    m_addNotes = new CustomLabelAction(this);
    m_addNotes->setObjectName(QStringLiteral("addNotes"));
    m_addNotes->setGeometry(10, 8, 20, 20);
    m_addNotes->setFont(Look::georgia(true, true));
    m_addNotes->setText(QStringLiteral("+"));
    m_addNotes->Help = QStringLiteral("Add separator to bottom of notes");
    connect(m_addNotes, &CustomLabelAction::MouseUp, this, [this] { addNotes_MouseUp(); });

    m_NotesTitle = Look::PlaceLabel(this, "NotesTitle", QRect(34, 8, 300, 20), QStringLiteral("Add Research Notes"),
                                    Look::georgia(true, false), Qt::AlignCenter);

    m_btnGoBack1 = PlaceButton(this, "btnGoBack1", QRect(340, 6, 36, 22), QStringLiteral("<<"),
                               QStringLiteral("Go to first note"));
    m_btnGoBack = PlaceButton(this, "btnGoBack", QRect(377, 6, 36, 22), QStringLiteral("<"),
                              QStringLiteral("Go to previous note"));
    m_btnGoForward = PlaceButton(this, "btnGoForward", QRect(414, 6, 36, 22), QStringLiteral(">"),
                                 QStringLiteral("Go to next note"));
    m_btnGoForward1 = PlaceButton(this, "btnGoForward1", QRect(451, 6, 36, 22), QStringLiteral(">>"),
                                  QStringLiteral("Go to last note"));
    connect(m_btnGoBack1, &CustomButton::MouseUp, this, [this] { btnGoBack1_MouseUp(); });
    connect(m_btnGoBack, &CustomButton::MouseUp, this, [this] { btnGoBack_MouseUp(); });
    connect(m_btnGoForward, &CustomButton::MouseUp, this, [this] { btnGoForward_MouseUp(); });
    connect(m_btnGoForward1, &CustomButton::MouseUp, this, [this] { btnGoForward1_MouseUp(); });

    m_MyNotes = new QPlainTextEdit(this);
    m_MyNotes->setObjectName(QStringLiteral("MyNotes"));
    m_MyNotes->setGeometry(8, 32, 480, 438);
    m_MyNotes->setFont(Look::georgia());
    m_MyNotes->setTabChangesFocus(true);
    m_MyNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_MyNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_MyNotes->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ECECEC; }"));
    m_MyNotes->setAccessibleName(QStringLiteral("Research Notes"));
    m_MyNotes->installEventFilter(this);
    // This fires for text set by code as well as for typing, so whatever shows stored text must
    // clear hasDataChanged after setText, not before it.
    connect(m_MyNotes, &QPlainTextEdit::textChanged, this, [this] { hasDataChanged = true; });

    m_btnDelete = PlaceButton(this, "btnDelete", QRect(8, 473, 100, 22), QStringLiteral("Delete Page"),
                              QStringLiteral("Delete Current Page"));
    m_LastUpdate = Look::PlaceLabel(this, "LastUpdate", QRect(112, 474, 270, 20), QString(), Look::georgia(),
                                    Qt::AlignCenter);
    m_btnNewPage = PlaceButton(this, "btnNewPage", QRect(386, 473, 102, 22), QStringLiteral("Add New Page"),
                               QStringLiteral("Add new Page"));
    connect(m_btnDelete, &CustomButton::MouseUp, this, [this] { btnDelete_MouseUp(); });
    connect(m_btnNewPage, &CustomButton::MouseUp, this, [this] { btnNewPage_MouseUp(); });
    // The separator, the paging and the new page all work on the notes, where the user types
    // next; Delete Page asks first and keeps the keyboard as every command does.
    for (QWidget* tool : std::initializer_list<QWidget*>{m_addNotes, m_btnGoBack1, m_btnGoBack, m_btnGoForward,
                                                         m_btnGoForward1, m_btnNewPage})
        Pressable::ServeText(tool, m_MyNotes);

    // resizeEvent uses m_kit without a test, so it has to exist before the widget gets its first
    // resize. The 497 by 500 passed to Init is the size of Rectangle12, on which the positions
    // above are laid out.
    m_kit = new ResizeMyControls(this);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->Init(this, 497, 500);
}

NotesContainer::~NotesContainer() = default;

void NotesContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
}

bool NotesContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The release comes after the editor has inserted the typed character, so MyNotes_KeyUp finds
    // it in the text. The event is then passed on, not consumed.
    if (watched == m_MyNotes && event->type() == QEvent::KeyRelease)
        MyNotes_KeyUp(static_cast<QKeyEvent*>(event)->text());
    return QWidget::eventFilter(watched, event);
}

// Replaces the whole text, which also drops the editor's undo history and puts the cursor at the
// start.
void NotesContainer::setText(const QString& text)
{
    m_MyNotes->setPlainText(text);
}

// Moves theNotes to a zero-based row by walking from the first: index 2 takes first() and two
// next() calls. An index out of range returns false and leaves the position as it was.
bool NotesContainer::seek(int index)
{
    if (!theNotes || index < 0 || index >= theNotes->rowCount())
        return false;
    theNotes->first();
    for (int i = 0; i < index; ++i)
        theNotes->next();
    return true;
}

// Reads the pages of the shown relative afresh and displays the one with noteId; -1, or an id no
// longer among them, gives the newest page. A relative without pages gets its first one here, so a
// load can also write.
void NotesContainer::LoadNotes(qint64 noteId)
{
    const qint64 relativeId = shownRelative();
    if (Globals::CurrentProfileId() < 1 || relativeId < 0)
        return;
    App& a = app();
    QueryResult pages = a.Query(QStringLiteral("Select * from RelativeNotes where RelativeId = ? "
                                               "Order By DateCreated DESC, DateUpdated DESC, Id DESC"),
                                {relativeId});
    if (pages.failed()) {
        // The pages could not be read: nothing is shown, and no page is made in their place.
        theNotes.reset();
        return;
    }
    // The page ends with the focus in the notes; given first, it reaches a reader before
    // the news of the text replaced, which would move the reader there without a word.
    m_MyNotes->setFocus();
    theNotes = pages.hasRows() ? std::move(pages.rows) : nullptr;
    if (theNotes) {
        if (noteId != -1) {
            for (; !theNotes->eof(); theNotes->next())
                if (theNotes->integer(QStringLiteral("Id")) == noteId)
                    break;
            if (theNotes->eof())
                theNotes->first();
        }
        DisplayNote();
        return;
    }
    // No page yet: the old single notes text becomes the first page, or an empty one.
    const QString old = Globals::ToRelativeField(relativeId, QStringLiteral("Research_Notes")).trimmed();
    setText(old);
    // With -1 SaveNotes inserts instead of updating. It then calls LoadNotes itself, and that
    // nested call ends in DisplayNote because it now finds the new row.
    NotesId = -1;
    if (!SaveNotes())
        return;
    if (!old.isEmpty()) {
        // Emptied only once the text is stored as a page, so a failed save leaves the old text in
        // place. If it were kept, deleting the last page would bring it back as a new first page.
        Globals::SetRelativeField(relativeId, QStringLiteral("Research_Notes"), QString(), -1);
        LoadNotes(NotesId);
        return;
    }
    // Replaces the dated title that the nested load has just set for the empty page.
    m_NotesTitle->setText(QStringLiteral("New Research Note"));
    m_LastUpdate->clear();
}

void NotesContainer::DisplayNote()
{
    if (!theNotes || theNotes->eof())
        return;
    setText(theNotes->text(QStringLiteral("Research_Notes")));
    m_NotesTitle->setText(QStringLiteral("Research Notes (") + theNotes->text(QStringLiteral("DateCreated")) +
                          QLatin1Char(')'));
    m_LastUpdate->setText(QStringLiteral("Last updated on ") + theNotes->text(QStringLiteral("DateUpdated")));
    NotesId = theNotes->integer(QStringLiteral("Id"));
    SetNotesFocus();
    // Must stay after setText, which has just raised the flag; otherwise merely viewing a page
    // would count as an edit.
    hasDataChanged = false;
}

// Stores the editor's text and returns true once it is written. The reload at the end puts the
// cursor at the end of the notes, wherever it stood before.
bool NotesContainer::SaveNotes()
{
    const qint64 relativeId = shownRelative();
    const QString now = sqlNow();
    const QString text = m_MyNotes->toPlainText();
    App& a = app();
    if (!a.db || !a.isConnected)
        return false;
    DbError failure;
    bool stored = false;
    if (NotesId >= 0) {
        const QueryResult page =
            a.Query(QStringLiteral("Select RelativeId from RelativeNotes where Id = ?"), {NotesId});
        if (page.failed())
            return false;
        // The update is made only if the row still exists and belongs to the shown relative; in
        // other cases the text goes on to the insert below.
        if (page.hasRows() && page.rows->integer(QStringLiteral("RelativeId")) == relativeId) {
            failure = a.db->exec(QStringLiteral("UPDATE RelativeNotes SET Research_Notes = ?, DateUpdated = ? WHERE Id = ?"),
                                 {text, now, NotesId});
            stored = true;
        }
    }
    // A failed update must not fall through to the insert: it is reported below, and no second
    // copy of the page is made.
    if (!stored && !failure.failed()) {
        // A new page, or the shown page went meanwhile: its text is kept as a new page
        // rather than dropped.
        if (relativeId < 0)
            return false;
        const qint64 id = a.db->insert(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, "
                                                      "Research_Notes) VALUES (?, ?, ?, ?)"),
                                       {relativeId, now, now, text}, &failure);
        // NotesId changes only after a successful insert, so a failure leaves it as it was.
        if (!failure.failed())
            NotesId = id;
    }
    if (failure.failed()) {
        Globals::myDatabaseException(QStringLiteral("SaveNotes"), failure, false);
        return false;
    }
    hasDataChanged = false;
    LoadNotes(NotesId);
    return true;
}

// Inserts through a cursor rather than setText, so the undo history survives and hasDataChanged is
// raised like for typing.
void NotesContainer::AppendNotes(const QString& text)
{
    m_MyNotes->setFocus();
    QTextCursor end = m_MyNotes->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    SetNotesFocus();
}

void NotesContainer::SetNotesFocus()
{
    m_MyNotes->setFocus();
    QTextCursor end = m_MyNotes->textCursor();
    end.movePosition(QTextCursor::End);
    // textCursor() hands out a copy, so moving it has no effect on the editor until it is set
    // back.
    m_MyNotes->setTextCursor(end);
}

// Drops unsaved text without storing it. The flag is cleared last because setText may raise it.
void NotesContainer::ClearNotes()
{
    theNotes.reset();
    NotesId = -1;
    setText(QString());
    m_NotesTitle->setText(QStringLiteral("Add Research Notes"));
    m_LastUpdate->clear();
    hasDataChanged = false;
}

// Saves pending edits, then moves; if the save fails, the page stays with its text. Row 0 is the
// newest page and both ends wrap: with three pages, Older goes from row 2 to 0 and Newer from row
// 0 to 2.
void NotesContainer::step(Step how)
{
    if (hasDataChanged && !SaveNotes())
        return;
    if (!theNotes || theNotes->eof())
        return;
    // Read after the save, because SaveNotes reloads theNotes and an earlier count or position
    // could be out of date.
    const int count = theNotes->rowCount();
    const int at = theNotes->position();
    int target = at;
    switch (how) {
    case Step::Oldest: target = count - 1; break;
    case Step::Older: target = at + 1 < count ? at + 1 : 0; break;
    case Step::Newer: target = at > 0 ? at - 1 : count - 1; break;
    case Step::Newest: target = 0; break;
    }
    if (seek(target))
        DisplayNote();
}

// "First" means first in time, which is the last row of theNotes.
void NotesContainer::btnGoBack1_MouseUp()
{
    step(Step::Oldest);
}

void NotesContainer::btnGoBack_MouseUp()
{
    step(Step::Older);
}

void NotesContainer::btnGoForward_MouseUp()
{
    step(Step::Newer);
}

void NotesContainer::btnGoForward1_MouseUp()
{
    step(Step::Newest);
}

// Stores the current edits before the editor is emptied, then inserts the blank page at once, so
// it has a row even if nothing is ever typed into it.
void NotesContainer::btnNewPage_MouseUp()
{
    if (hasDataChanged && !SaveNotes())
        return;
    if (shownRelative() < 0)
        return;
    setText(QString());
    NotesId = -1;
    if (!SaveNotes())
        return;
    m_NotesTitle->setText(QStringLiteral("New Research Note"));
    m_LastUpdate->clear();
}

void NotesContainer::btnDelete_MouseUp()
{
    if (!Globals::YesNo(this, QStringLiteral("Delete Page?"),
                        QStringLiteral("Do you want to delete this page from the Relative's research notes?"), QString()))
        return;
    app().dbExecute(QStringLiteral("Delete from RelativeNotes where Id = ?"), {NotesId});
    // Unsaved edits go with the deleted page. The newest remaining page is shown, and when none is
    // left LoadNotes makes a fresh one.
    LoadNotes(-1);
}

// Changes only the editor's text; the separator is stored with the next save.
void NotesContainer::addNotes_MouseUp()
{
    AppendNotes(App::CRLF() + QStringLiteral("-----") + App::CRLF());
}

// Turns every double quote in the notes into a single one, including those pasted earlier, which
// stay until a key release matches App::Quotes().
void NotesContainer::MyNotes_KeyUp(const QString& key)
{
    if (key != App::Quotes())
        return;
    const QString text = m_MyNotes->toPlainText();
    // Leaves early so that setText does not needlessly discard the undo history.
    if (!text.contains(QLatin1Char('"')))
        return;
    QTextCursor cursor = m_MyNotes->textCursor();
    const int at = cursor.position();
    QString replaced = text;
    replaced.replace(QLatin1Char('"'), QLatin1Char('\''));
    setText(replaced);
    cursor = m_MyNotes->textCursor();
    // The swap is one character for one, so the old position still fits: after say "hi" the cursor
    // is at 8, and the new text is 8 long too.
    cursor.setPosition(std::min(at, static_cast<int>(replaced.size())));
    m_MyNotes->setTextCursor(cursor);
}
