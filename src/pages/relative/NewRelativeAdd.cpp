/*
 * Edits one relative's key, shared cM and segment count together with a grid of ICW rows, and
 * stores them in one transaction. The constructor builds and connects the controls, then
 * Event_Open fills them from the relative page. Saving has two phases: SaveMatchKey does the
 * checks and questions and leaves its write in m_storeKey, then SaveRelativeData runs that write,
 * SaveRTP and the grid rows together. Id and the m_RelativeId label carry the relative being
 * edited, with -1 for a new one. While m_saving is set, the window refuses to close and the button
 * handlers return early.
 */
#include "pages/relative/NewRelativeAdd.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relative/SharedMatchesPage.h"
#include "platform/ResizeMyControls.h"
#include "records/Relative.h"
#include "records/Triangulation.h"
#include "rules/Relationship.h"
#include "rules/TriangulationRules.h"
#include "shared/ColumnWidths.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"
#include "shared/RecordAccess.h"
#include "shared/RowWriter.h"
#include "shared/Text.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowRules.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cmath>

namespace {

// Serves both as the menu text and as the action's data, which ICWListbox_ContextualMenuAction
// compares to find the chosen command.
const QString kAddICW = QStringLiteral("Add ICW");
const QString kCopyPaste = QStringLiteral("Copy/Paste");
// A save that ends without a database error (the relative writer stored nothing): the
// transaction is rolled back like after a failure, but there is nothing to report.
constexpr int kSaveStopped = -1;

const QColor kBackground(0xC5, 0xE4, 0xDA);
const QColor kFieldBackground(0xEC, 0xEC, 0xEC);

// The cells' editors: the cM and segment cells take at most four digits.
class ICWCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Gets the row and column after an edit has been written to the model, so the handler can read
    // the new text there.
    std::function<void(int, int)> onEdited;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFont(Look::georgia());
        // The pattern also accepts an empty text, so a number can be cleared again. The validator
        // is a child of the editor and is deleted with it.
        if (index.column() == NewRelativeAdd::ColCMs || index.column() == NewRelativeAdd::ColSegments) {
            editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), editor));
            editor->setMaxLength(4);
        }
        Q_UNUSED(option)
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The base class must write the text first; a handler called before this would change the
        // old text and then be overwritten.
        QStyledItemDelegate::setModelData(editor, model, index);
        if (onEdited)
            onEdited(index.row(), index.column());
    }
};

QLabel* placeCaption(QWidget* parent, const char* name, const QRect& place, const QString& text, bool bold, bool italic,
                     Qt::Alignment align)
{
    return Look::PlaceLabel(parent, name, place, text, Look::georgia(bold, italic), align | Qt::AlignVCenter);
}

RelativeContainer* relativePage()
{
    return mainWindow().RelativePage();
}

// The relative a label or a field names: the text read as a number, truncated.
qint64 idFromText(const QString& text)
{
    return static_cast<qint64>(std::trunc(Text::leadingNumber(text)));
}

// The key row of a key under a source, looked up exactly as stored (letter case included).
QueryResult keyLookup(const QString& key, qint64 sourceCode)
{
    // The error stays in the returned result instead of being shown here, so the caller tests
    // failed() before it looks at the rows.
    return Rows::quietQuery(QStringLiteral("Select * from MatchKeys where MatchKey = ? and MatchSource = ?"),
                            {key, sourceCode});
}

// The relative writer's failure as a database error; its other refusals are none.
bool writerFailed(const Relative& r, DbError* error)
{
    // The prefix is what tells the two kinds of refusal apart: "Database Error: disk full" becomes
    // code 1 with the text "disk full", while a message without it returns false and leaves *error
    // untouched.
    static const QString prefix = QStringLiteral("Database Error: ");
    if (!r.ErrorMsg.startsWith(prefix))
        return false;
    *error = DbError{1, r.ErrorMsg.mid(prefix.size())};
    return true;
}

} // namespace

// Places the controls at fixed positions for a window of DesignWidth by DesignHeight, the size
// that Event_Open later hands to m_ResizeMyControls1.
NewRelativeAdd::NewRelativeAdd(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("NewRelativeAdd"));
    setWindowTitle(QStringLiteral("Add/Update Relative ICWs"));
    setMinimumSize(64, 64);
    resize(DesignWidth, DesignHeight);
    WindowPlacement::CentreOnFirstShow(this);
    // As the close box does; a save under way keeps the window (closeEvent).
    WindowRules::CloseByEscape(this, [this] { close(); });

    m_Rectangle13 = PlaceFrame(this, "Rectangle13", {0, 0, DesignWidth, DesignHeight}, kBackground, QColor(0x40, 0x80, 0x80),
                               QColor(0x96, 0xCB, 0xCB), 5);
    m_Rectangle1 = PlaceFrame(this, "Rectangle1", {5, 5, 590, 64}, kBackground, QColor(0x00, 0x80, 0x80),
                              QColor(0x00, 0x80, 0x40), 0);
    m_ResizeMyControls1 = new ResizeMyControls(this);

    m_RelativeName = new CustomTextField(this);
    m_RelativeName->setObjectName(QStringLiteral("RelativeName"));
    m_RelativeName->setGeometry(72, 11, 299, 22);
    m_RelativeName->setPlaceholderText(QStringLiteral("Relative Name"));
    m_RelativeName->setFont(Look::georgia());
    {
        QPalette p = m_RelativeName->palette();
        p.setColor(QPalette::Base, kFieldBackground);
        m_RelativeName->setPalette(p);
    }
    // The name opens for typing in clearForNewRelative; for a stored relative it stays locked,
    // though CopyPaste can still set it.
    m_RelativeName->setEnabled(false);
    QLabel* label1 = placeCaption(this, "Label1", {5, 11, 55, 20}, QStringLiteral("Name"), true, false, Qt::AlignRight);
    AccessibleName::FromLabel(label1, m_RelativeName);

    m_SourceList = new CustomPopupMenu(this);
    m_SourceList->setObjectName(QStringLiteral("SourceList"));
    m_SourceList->setGeometry(380, 11, 138, 22);
    m_SourceList->setFont(Look::georgia());
    m_SourceList->setToolTip(QStringLiteral("Select the source of the family tree"));
    // Index 0 is a placeholder with tag -1. SourceList_Change and SaveRelativeData both read an
    // index of 0 or less as "no source chosen", so this row has to stay first.
    m_SourceList->AddRow(QStringLiteral("Source"), qint64(-1));
    m_SourceList->SetListIndex(0);

    m_btnNew = PlaceButton(this, "btnNew", {525, 11, 62, 22}, QStringLiteral("New"),
                           QStringLiteral("Click here to add New Relative"));

    m_RelativeKey = Look::PlaceField(this, "RelativeKey", {72, 39, 245, 22}, QStringLiteral("Relative Key"),
                                     kFieldBackground, Qt::AlignLeft);
    // Unlocked by clearForNewRelative, or by SourceList_Change when the relative has no key under
    // the chosen source.
    m_RelativeKey->setEnabled(false);
    QLabel* label3 = placeCaption(this, "Label3", {5, 39, 55, 20}, QStringLiteral("Key"), true, false, Qt::AlignRight);
    AccessibleName::FromLabel(label3, m_RelativeKey);
    QLabel* label5 = placeCaption(this, "Label5", {318, 39, 34, 20}, QStringLiteral("cMs"), true, false, Qt::AlignRight);
    m_TotalCMS = Look::PlaceField(this, "TotalCMS", {356, 39, 77, 22}, QStringLiteral("Total cMs"),
                                  kFieldBackground, Qt::AlignCenter);
    // Four digits and one decimal, read in the C locale whatever the user's locale says.
    m_TotalCMS->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}(\\.\\d?)?")), m_TotalCMS));
    AccessibleName::FromLabel(label5, m_TotalCMS);
    QLabel* label6 =
        placeCaption(this, "Label6", {433, 39, 69, 20}, QStringLiteral("Segments"), true, false, Qt::AlignRight);
    m_NumSegments = Look::PlaceField(this, "NumSegments", {506, 39, 83, 22}, QStringLiteral("# Segments"),
                                     kFieldBackground, Qt::AlignCenter);
    m_NumSegments->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_NumSegments));
    m_NumSegments->setMaxLength(3);
    AccessibleName::FromLabel(label6, m_NumSegments);

    placeCaption(this, "Label4", {0, 74, 463, 20},
                 QStringLiteral("Right Click to Add ICW Row, enter Name and Key then press Enter"), false, true,
                 Qt::AlignHCenter);
    m_btnCaps = new CustomCheckBox(this);
    m_btnCaps->setObjectName(QStringLiteral("btnCaps"));
    m_btnCaps->setGeometry(473, 74, 117, 20);
    m_btnCaps->setText(QStringLiteral("Capitalize Keys"));
    m_btnCaps->setFont(Look::georgia(false, true));
    m_btnCaps->setFocusPolicy(Qt::StrongFocus);

    // The fifth column has no caption and is hidden below. It carries the hint text of pasted rows
    // through to the save.
    m_rows = new QStandardItemModel(0, ColumnCount, this);
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Key"), QStringLiteral("Total cMs"), QStringLiteral("# Segments"), QString()});
    m_ICWListbox = Look::PlaceList(this, "ICWListbox", {5, 98, 590, 272}, m_rows, QAbstractItemView::SingleSelection, 20);
    m_ICWListbox->setToolTip(QStringLiteral("Right click to add row then enter ICW Name and Key"));
    m_ICWListbox->setAccessibleName(m_ICWListbox->toolTip());
    // Qt's own edit triggers are off, so editing starts from the explicit edit() call in
    // ICWListbox_CellClick, which leaves the hint column out.
    m_ICWListbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ICWListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ICWListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ICWListbox->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ICWListbox->setFocusPolicy(Qt::StrongFocus);
    m_ICWListbox->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_ICWListbox->horizontalHeader()->setStretchLastSection(false);
    Globals::SetColumnWidths(*m_ICWListbox, QStringLiteral("25%, 45%,15%,*,0"));
    m_ICWListbox->setColumnHidden(ColHint, true);
    {
        // Every row in the list colour, selected ones too.
        QPalette p = m_ICWListbox->palette();
        p.setColor(QPalette::Highlight, app().ColorGrid);
        p.setColor(QPalette::HighlightedText, app().ColorBlack);
        p.setColor(QPalette::Text, app().ColorBlack);
        m_ICWListbox->setPalette(p);
    }
    // The view does not take ownership of a delegate, so it is made a child of the view to be
    // deleted with it.
    auto* delegate = new ICWCellDelegate(m_ICWListbox);
    delegate->onEdited = [this](int row, int column) { ICWListbox_CellAction(row, column); };
    m_ICWListbox->setItemDelegate(delegate);

    // More than a display: SourceList_Change and SaveRelativeData read the relative's id back from
    // this text, so code that changes Id for a later save must change the label too.
    m_RelativeId = Look::PlaceLabel(this, "RelativeId", {9, 372, 55, 22}, QStringLiteral("1"), Look::calibri());
    {
        QPalette p = m_RelativeId->palette();
        p.setColor(QPalette::WindowText, QColor(0x51, 0x51, 0x51));
        m_RelativeId->setPalette(p);
    }
    m_RelativeId->setEnabled(false);
    placeCaption(this, "Label2", {76, 372, 423, 20}, QStringLiteral("ICW Relatives will be Added if Not Found"), false,
                 true, Qt::AlignHCenter);
    m_btnSave = PlaceButton(this, "btnSave", {503, 372, 45, 22}, QStringLiteral("Save"),
                            QStringLiteral("Click here to Save Relative and ICWs"));
    m_btnClose =
        PlaceButton(this, "btnClose", {550, 372, 45, 22}, QStringLiteral("Close"), QStringLiteral("Click here to close window"));
    for (CustomButton* b : {m_btnNew, m_btnSave, m_btnClose}) {
        b->TopLeft = QColor(0x40, 0x80, 0x80);
        b->BottomRight = QColor(0x2C, 0x58, 0x58);
    }

    setTabOrder(m_RelativeName, m_RelativeKey);
    setTabOrder(m_RelativeKey, m_SourceList);
    setTabOrder(m_SourceList, m_TotalCMS);
    setTabOrder(m_TotalCMS, m_NumSegments);

    connect(m_SourceList, &CustomPopupMenu::Change, this, &NewRelativeAdd::SourceList_Change);
    connect(m_RelativeKey, &QLineEdit::textChanged, this, &NewRelativeAdd::RelativeKey_TextChange);
    // clicked comes from the user's own action, not from setChecked(), so ticking the box in code
    // would not convert the keys.
    connect(m_btnCaps, &QCheckBox::clicked, this, &NewRelativeAdd::btnCaps_Action);
    connect(m_btnNew, &CustomButton::MouseUp, this, &NewRelativeAdd::btnNew_MouseUp);
    connect(m_btnSave, &CustomButton::MouseUp, this, &NewRelativeAdd::btnSave_MouseUp);
    connect(m_btnClose, &CustomButton::MouseUp, this, &NewRelativeAdd::btnClose_MouseUp);
    connect(m_ICWListbox, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { ICWListbox_CellClick(index.row(), index.column()); });
    // For a scroll area the position is in viewport coordinates, hence the mapping through
    // viewport(). exec() returns null when the menu is dismissed, and the action's data is read
    // while the menu that owns it still exists.
    connect(m_ICWListbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        ICWListbox_ConstructContextualMenu(&menu);
        if (QAction* chosen = menu.exec(m_ICWListbox->viewport()->mapToGlobal(at)))
            ICWListbox_ContextualMenuAction(chosen->data().toString());
    });

    // Comes last because it needs the controls, and because a source change made while it runs is
    // to reach the slots connected above.
    Event_Open();
}

// Shows the relative page's current relative, or blank fields when the page has none (-1). The
// sources are loaded first, since the stored key's source is then looked up among those rows.
void NewRelativeAdd::Event_Open()
{
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    LoadSources();
    const qint64 shown = relativePage()->RelativeId;
    if (shown == -1) {
        clearForNewRelative();
    } else {
        const qint64 profile = Globals::CurrentProfileId();
        // Without a profile, or without a summary row for it, the cM and segment fields simply
        // stay blank.
        if (profile >= 1) {
            if (auto summary = Globals::ToProfileToRelative(shown, profile); summary && !summary->eof()) {
                // One decimal, as the field's validator allows: 1234.56 is shown as 1234.6.
                m_TotalCMS->setText(QString::number(summary->real(QStringLiteral("DNA_Shared")), 'f', 1));
                m_NumSegments->setText(QString::number(summary->integer(QStringLiteral("Segments"))));
            }
        }
        if (auto keys = Globals::ToMatchKeyRecords(shown); keys && !keys->eof()) {
            // The first key row decides the source; further keys of the relative are not looked
            // at. The value is copied out before the row set is released, as the selection below
            // can lead to another query in SourceList_Change.
            const qint64 source = keys->integer(QStringLiteral("MatchSource"));
            keys.reset();
            // A source that LoadSources leaves out matches no tag, and the list then stays on the
            // placeholder.
            for (int i = 0; i < m_SourceList->count(); ++i) {
                if (m_SourceList->RowTag(i).toLongLong() == source) {
                    m_SourceList->SetListIndex(i);
                    break;
                }
            }
        }
    }
    // From here on SourceList_Change takes the id from the m_RelativeId label instead of from the
    // relative page.
    isOpen = true;
}

// The constructor's resize() happens before m_ResizeMyControls1 exists, but Qt holds back the
// resize event of a hidden widget until it is shown, when Init has already run.
void NewRelativeAdd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

void NewRelativeAdd::closeEvent(QCloseEvent* event)
{
    // A save runs to its end (commit or rollback) before the window may go.
    if (m_saving) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Without a connection it returns before clearing, so the placeholder row added by the constructor
// remains.
void NewRelativeAdd::LoadSources()
{
    const App& a = app();
    if (!a.isConnected)
        return;
    m_SourceList->RemoveAllRows();
    const QVector<Sources> sources = Globals::GetSources();
    // RemoveAllRows took the placeholder away as well; it goes back in first so that index 0 still
    // means "no source".
    m_SourceList->AddRow(QStringLiteral("Source"), qint64(-1));
    // The combined and the CoA sources hold no keys of their own.
    for (const Sources& s : sources)
        if (s.SourceCode != 0 && s.SourceCode != 4)
            m_SourceList->AddRow(s.Name, s.SourceCode);
    m_SourceList->SetListIndex(0);
}

// Fetches the relative's key for the newly chosen source. When there is one, the key field is
// filled and its enabled state left alone; otherwise the field is emptied, unlocked and focused so
// that the user can type the key.
void NewRelativeAdd::SourceList_Change()
{
    const int index = m_SourceList->ListIndex();
    if (index <= 0)
        return;
    // While Event_Open runs, the relative page is the authority for the id; afterwards the label
    // is, because btnNew_MouseUp may have switched the window to a new relative.
    Id = isOpen ? idFromText(m_RelativeId->text()) : relativePage()->RelativeId;
    const qint64 source = m_SourceList->RowTag(index).toLongLong();
    auto rows = app().GetData(QStringLiteral("Select * from MatchKeys where RelativeId = ? and MatchSource = ?"),
                              {Id, source});
    if (rows && !rows->eof()) {
        m_RelativeKey->setText(rows->text(QStringLiteral("MatchKey")));
        return;
    }
    m_RelativeKey->clear();
    m_RelativeKey->setEnabled(true);
    m_RelativeKey->setFocus();
    Globals::ShowMsg(this, QStringLiteral("Relative Key not found for selected source.  Please enter."), QString());
}

// Converts the key while it is typed or set, if the box is ticked. The setText below emits
// textChanged and enters this slot again; the comparison with the upper-case text ends that second
// call.
void NewRelativeAdd::RelativeKey_TextChange()
{
    if (!m_btnCaps->isChecked())
        return;
    const QString upper = m_RelativeKey->text().toUpper();
    if (upper == m_RelativeKey->text())
        return;
    // setText moves the cursor to the end, which would disturb typing in the middle of a key. With
    // "AbC" and the cursor at 2, the text becomes "ABC" and the cursor returns to 2; qMin keeps it
    // inside the text.
    const int cursor = m_RelativeKey->cursorPosition();
    m_RelativeKey->setText(upper);
    m_RelativeKey->setCursorPosition(qMin(cursor, int(upper.size())));
}

// Ticking the box converts the keys already entered, in the field and in the grid. Clearing it
// changes nothing: the original letter case is not kept.
void NewRelativeAdd::btnCaps_Action()
{
    if (!m_btnCaps->isChecked())
        return;
    m_RelativeKey->setText(m_RelativeKey->text().toUpper());
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (QStandardItem* key = m_rows->item(r, ColKey))
            key->setText(key->text().toUpper());
}

// Shared by Event_Open and btnNew_MouseUp. It leaves the source selection, Id and the label alone,
// so the caller has to deal with those.
void NewRelativeAdd::clearForNewRelative()
{
    m_RelativeName->clear();
    m_RelativeName->setEnabled(true);
    m_RelativeKey->clear();
    m_RelativeKey->setEnabled(true);
    m_TotalCMS->clear();
    m_NumSegments->clear();
    m_rows->removeRows(0, m_rows->rowCount());
    // A name taken from an earlier pasted page must not count as the page's name for the next
    // relative.
    m_nameFromPage = false;
}

void NewRelativeAdd::btnNew_MouseUp()
{
    if (m_saving)
        return;
    clearForNewRelative();
    Id = -1;
    // The save starts by reading the id from this label, so setting Id alone would still save to
    // the former relative.
    m_RelativeId->setText(QString::number(Id));
}

void NewRelativeAdd::btnClose_MouseUp()
{
    if (m_saving)
        return;
    // Reloads the relative page so that it shows the stored relative; for a new one (-1) there is
    // no record to load.
    if (Id != -1)
        relativePage()->LoadRelativeRecord(Id, -1);
    close();
}

// Takes the cells in column order. QStringList::value gives an empty string past the end, so
// addRow({}) makes a blank row, and a list of five fills the hidden hint as well.
void NewRelativeAdd::addRow(const QStringList& cells)
{
    QList<QStandardItem*> items;
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QStandardItem(cells.value(c));
        item->setEditable(c != ColHint);
        item->setBackground(app().ColorGrid);
        if (c == ColCMs || c == ColSegments)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    // The model takes ownership of the items.
    m_rows->appendRow(items);
}

void NewRelativeAdd::ICWListbox_ConstructContextualMenu(QMenu* menu)
{
    QAction* add = menu->addAction(kAddICW);
    add->setData(kAddICW);
    // The paste command is offered only while app().Delta is set; the handler itself does not test
    // this again.
    if (app().Delta) {
        QAction* paste = menu->addAction(kCopyPaste);
        paste->setData(kCopyPaste);
    }
}

bool NewRelativeAdd::ICWListbox_ContextualMenuAction(const QString& item)
{
    if (item == kAddICW) {
        addRow({});
        // The new row is the last one: with three rows before, it is row 3. Selecting it shows the
        // user where to type.
        m_ICWListbox->selectRow(m_rows->rowCount() - 1);
    } else if (item == kCopyPaste) {
        if (!CopyPaste())
            Globals::ShowMsg(this, QStringLiteral("Data format issue"), QString());
    }
    return true;
}

bool NewRelativeAdd::ICWListbox_CellClick(int row, int column)
{
    if (column >= ColName && column <= ColSegments)
        m_ICWListbox->edit(m_rows->index(row, column));
    return true;
}

// Runs after the delegate has stored an edit. Changing the item here goes straight to the model
// and not through the delegate, so it does not call itself again.
void NewRelativeAdd::ICWListbox_CellAction(int row, int column)
{
    if (column != ColKey || !m_btnCaps->isChecked())
        return;
    if (QStandardItem* key = m_rows->item(row, column))
        key->setText(key->text().toUpper());
}

// Fills the fields and the grid from a copied web page. False means the page could not be read or
// was not consistent, and the caller then reports a format issue.
bool NewRelativeAdd::CopyPaste()
{
    // The prompt has to come before the clipboard is read, as the user copies the page in answer
    // to it.
    Globals::ShowMsg(this, QStringLiteral("Copy page then hit Okay"), QString());
    const SharedMatchesPage page = ReadSharedMatchesPage(dialogs().clipboardHtmlFormat(), app().ICWDomain);
    if (!page.readable)
        return false;
    if (page.relativeKey)
        m_RelativeKey->setText(*page.relativeKey);
    if (page.relativeName) {
        m_RelativeName->setText(*page.relativeName);
        // Makes SaveMatchKey write this name to a stored relative's key row instead of the name on
        // record.
        m_nameFromPage = true;
    }
    // Key and name have been put into the fields by now; an inconsistent page keeps those but adds
    // no rows to the grid.
    if (!page.consistent)
        return false;
    for (const SharedMatchesPage::Row& r : page.rows)
        addRow({r.name, r.key, r.cM, r.segments, r.hint});
    return true;
}

// The buttons are only part of the lock: the title bar and Escape also close the window, and
// closeEvent stops those by testing m_saving.
void NewRelativeAdd::setSaving(bool saving)
{
    m_saving = saving;
    m_btnSave->setEnabled(!saving);
    m_btnClose->setEnabled(!saving);
    m_btnNew->setEnabled(!saving);
}

// The checking half of the save. It writes nothing itself: on true, m_storeKey holds the write to
// run inside the transaction; on false, the save must not go on. It can change Id, when the user
// agrees to add the ICWs to the relative that already owns the key.
bool NewRelativeAdd::SaveMatchKey(qint64 sourceCode)
{
    const QString key = m_RelativeKey->text();
    // Cleared first, so that a refused save leaves no write behind from an earlier attempt.
    m_storeKey = nullptr;
    if (Id != -1 && key.trimmed().isEmpty()) {
        Globals::ShowFieldMsg(m_RelativeKey, QStringLiteral("Invalid Relative Key"));
        return false;
    }
    QueryResult found = keyLookup(key, sourceCode);
    if (found.failed()) {
        Globals::myDatabaseException(windowTitle(), found.error, false);
        return false;
    }
    const qint64 profile = Globals::CurrentProfileId();
    if (Id == -1) {
        if (found.hasRows()) {
            const qint64 owner = found.rows->integer(QStringLiteral("RelativeId"));
            if (!Globals::YesNo(this, QStringLiteral("Relative Exists"), QStringLiteral("This Relative Key is already in use."),
                                QStringLiteral("Add the ICWs to ") +
                                    Globals::ToRelativeField(owner, QStringLiteral("Relative_Name")) +
                                    QStringLiteral("?")))
                return false;
            Id = owner; // the stored relative is saved; the typed name is not used
            // The key row already exists, so there is nothing to store; the empty DbError lets the
            // transaction carry on with the summary and the links.
            m_storeKey = [] { return DbError{}; };
            return true;
        }
        if (key.trimmed().isEmpty()) {
            Globals::ShowFieldMsg(m_RelativeKey, QStringLiteral("Invalid Relative Key"));
            return false;
        }
        const QString name = m_RelativeName->text();
        // Name, key, source and profile are copied into the closure because it runs after this
        // method has returned. It captures this as well, to read the cM and segment fields and to
        // set Id.
        m_storeKey = [this, name, key, sourceCode, profile]() -> DbError {
            Relative r;
            r.Relative_Name = name;
            r.ProfileId = profile;
            r.PrimaryKey = key;
            r.OtherLink = key;
            r.DataSource = sourceCode;
            // Its summary takes the typed values, so it gets a relationship as a stored
            // relative's new summary does.
            r.TotalCMS = Text::leadingNumber(m_TotalCMS->text());
            r.TotalSegments = Text::leadingInteger(m_NumSegments->text());
            r.Side = QStringLiteral("?");
            const qint64 id = r.AddRelativeToDatabase(false);
            DbError e;
            // Both outcomes end the transaction. A database error is passed on to be reported,
            // while kSaveStopped rolls back without a message.
            if (id == -1)
                return writerFailed(r, &e) ? e : DbError{kSaveStopped, QString()};
            // SaveRTP and the link loop run after this and use Id, so they work on the relative
            // just created.
            Id = id;
            return {};
        };
        return true;
    }

    // A stored relative: its key row keeps the stored name, unless the page reader gave one.
    const QString name = m_nameFromPage ? m_RelativeName->text()
                                        : Globals::ToRelativeField(Id, QStringLiteral("Relative_Name"));
    if (found.hasRows()) {
        // Unlike a new relative, a stored one cannot be switched to the key's owner: a key that
        // belongs to another relative is refused.
        if (found.rows->integer(QStringLiteral("RelativeId")) != Id) {
            Globals::ShowMsg(this, QStringLiteral("This Relative Key is already in use."), QString());
            return false;
        }
        const qint64 row = found.rows->integer(QStringLiteral("Id"));
        // The key row is already this relative's, so MatchName is the one column rewritten.
        m_storeKey = [row, name] {
            return Rows::update(QStringLiteral("MatchKeys"), row, {{QStringLiteral("MatchName"), name}});
        };
        return true;
    }
    const qint64 relative = Id;
    // No row holds this key under this source yet, so one is added for the stored relative. Id is
    // copied to a local first, because a capture by value of a member would capture this instead.
    m_storeKey = [relative, key, name, sourceCode] {
        Relative r;
        r.Id = relative;
        DbError e;
        r.AddMatchKeyRecord(sourceCode, key, name, &e);
        return e;
    };
    return true;
}

// Writes the shared cM and segments between the current profile and the relative. An existing row
// has just these two columns updated, so its Side and Relationship stay as they are; otherwise a
// full row is inserted.
DbError NewRelativeAdd::SaveRTP(qint64 relativeId, double sharedCM, qint64 segments)
{
    const qint64 profile = Globals::CurrentProfileId();
    DbError e;
    QueryResult row = Rows::query(QStringLiteral("Select * from RelativeToProfile where ProfileId = ? AND RelativeId = ?"),
                                  {profile, relativeId}, &e);
    if (e.failed())
        return e;
    if (row.hasRows())
        return Rows::update(QStringLiteral("RelativeToProfile"), row.rows->integer(QStringLiteral("Id")),
                            {{QStringLiteral("DNA_Shared"), sharedCM}, {QStringLiteral("Segments"), segments}});
    ColumnValues values = {{QStringLiteral("ProfileId"), profile},
                           {QStringLiteral("RelativeId"), relativeId},
                           {QStringLiteral("Segments"), segments},
                           {QStringLiteral("DNA_Shared"), sharedCM},
                           {QStringLiteral("Shared_23andMe_Status"), false},
                           {QStringLiteral("Side"), QStringLiteral("?")}};
    // A relationship is worked out from the cM, so with 0 the new row goes in without one.
    if (sharedCM > 0)
        values << qMakePair(QStringLiteral("Relationship"), QVariant(Globals::CalcRelationship(sharedCM)));
    Rows::insert(QStringLiteral("RelativeToProfile"), values, &e);
    return e;
}

// Runs the whole save: the checks first, then the writes in one transaction, then the report. A
// check that fails returns before setSaving, so the window stays open and usable.
void NewRelativeAdd::SaveRelativeData()
{
    if (m_saving)
        return;
    App& a = app();
    if (m_SourceList->ListIndex() <= 0) {
        Globals::ShowMsg(this, QStringLiteral("Select Source"), QString());
        return;
    }
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1) {
        Globals::ShowMsg(this, QStringLiteral("No profile selected"), QString());
        return;
    }
    if (!a.db || !a.isConnected)
        return;
    // Kept because the steps below may change Id. If a new relative (-1) is stored as 57 and a
    // later row fails, the rollback removes 57 and Id must go back to -1.
    const qint64 before = idFromText(m_RelativeId->text());
    Id = before;
    const qint64 sourceCode = m_SourceList->RowTag(m_SourceList->ListIndex()).toLongLong();
    if (!SaveMatchKey(sourceCode))
        return;

    // From here on nothing asks and nothing yields: every write of the save is committed
    // together or rolled back together.
    setSaving(true);
    qint64 added = 0;
    const DbError failure = Globals::RunInOneTransaction(*a.db, [&](Database&) -> DbError {
        // Must run first: it settles Id, which the summary, the list of links and the new links
        // all depend on.
        DbError e = m_storeKey();
        if (e.failed())
            return e;
        if ((e = SaveRTP(Id, Text::leadingNumber(m_TotalCMS->text()), Text::leadingInteger(m_NumSegments->text())))
                .failed())
            return e;
        // Read once before the loop, so it holds the relatives that were linked before the grid
        // rows are handled.
        const QVector<qint64> linked = Globals::ToICW(Id, &e);
        if (e.failed())
            return e;
        for (int r = 0; r < m_rows->rowCount(); ++r) {
            const auto cell = [&](int c) { return m_rows->item(r, c) ? m_rows->item(r, c)->text() : QString(); };
            const QString name = cell(ColName);
            const QString key = cell(ColKey);
            // A row without a name or a key is passed over silently, so a blank row left in the
            // grid does not stop the save.
            if (name.isEmpty() || key.isEmpty())
                continue;
            const bool hint = cell(ColHint).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
            qint64 icwId = Globals::ToRelativeId(key, sourceCode, &e);
            // The error is tested before the id, so that a failed lookup is not taken for "not
            // found" and followed by adding the relative.
            if (e.failed())
                return e;
            if (icwId != -1) {
                // A relative already on record keeps its name, cM and segments; the typed values
                // serve new ones. A hint is the one thing written to it.
                if (hint) {
                    auto stored = Globals::ToRelative(icwId, &e);
                    if (e.failed())
                        return e;
                    if (stored && !stored->eof()) {
                        ColumnValues values = {{QStringLiteral("hasAncestryHint"), true}};
                        // The group is filled in only when empty, so a family group already
                        // assigned survives the hint.
                        if (stored->text(QStringLiteral("FamilyGroup")).isEmpty())
                            values << qMakePair(QStringLiteral("FamilyGroup"), QVariant(QStringLiteral("Hint")));
                        if ((e = Rows::update(QStringLiteral("Relatives"), icwId, values)).failed())
                            return e;
                    }
                }
            } else {
                Relative icw;
                icw.Relative_Name = name;
                icw.ProfileId = profile;
                icw.PrimaryKey = key;
                icw.OtherLink = key;
                icw.DataSource = sourceCode;
                icw.TotalCMS = Text::leadingNumber(cell(ColCMs));
                icw.TotalSegments = Text::leadingInteger(cell(ColSegments));
                if (hint) {
                    icw.hasHint = true;
                    icw.Status = 9; // Tagged
                }
                icwId = icw.AddRelativeToDatabase(false);
                if (icwId == -1) {
                    if (writerFailed(icw, &e))
                        return e;
                    continue; // not stored (new relatives switched off): nothing to link
                }
            }
            // Already linked relatives are skipped and do not count as added, so saving the same
            // grid again does not link them twice.
            if (linked.contains(icwId))
                continue;
            Triangulation link;
            link.r1 = Id;
            link.r2 = icwId;
            link.MatchSource = sourceCode;
            // False without an error means that no link was added; the row is then left out of the
            // count and the loop goes on.
            if (link.AddToDatabase(&e))
                ++added;
            else if (e.failed())
                return e;
        }
        return {};
    });
    if (failure.failed()) {
        Id = before;
        // Unlocks the window before the error is shown. The fields and the grid keep their
        // contents, so the user can correct them and save again.
        setSaving(false);
        if (failure.code != kSaveStopped)
            Globals::myDatabaseException(windowTitle(), failure, false);
        return;
    }
    Globals::ShowMsg(this, QStringLiteral("ICWs added: ") + QString::number(added), QString());
    relativePage()->LoadRelativeRecord(Id, -1);
    // Has to come before close(), since closeEvent ignores the request while m_saving is set and
    // the window would stay open. The message and the page reload above still run under the lock.
    setSaving(false);
    close();
}
