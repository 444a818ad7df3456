/*
 * Shows and edits the working document of one ancestor, stored in the row that ProfileId and Seq
 * pick out. Loading, saving and deleting each build a fresh row description and hand it to the
 * inherited editor, which does the work. The constructor sets ProfileId but neither Seq nor the
 * ancestor's real name, so both must be in place before the document is loaded or saved. The
 * context menu passes the chosen item's text to a single handler, which appends sections through
 * that same editor.
 */
#include "pages/ancestors/DocumentAncestor.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/analysis/AnalysisPanels.h"
#include "shared/DialogSeam.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "platform/SpellCheck.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>

namespace {

const QString kEol = QStringLiteral("\n");
// Headings that share one plain branch of the menu handler. Timeline is absent because it also
// pulls in stored text. The submenu spells these names out again, so a new heading must be added
// in both places with identical text.
const QStringList kHeadings = {QStringLiteral("Birth"),        QStringLiteral("Marriage"),       QStringLiteral("Death"),
                               QStringLiteral("Biography"),    QStringLiteral("Family Story"),   QStringLiteral("Eulogy"),
                               QStringLiteral("Obituary"),     QStringLiteral("References"),     QStringLiteral("Research Notes")};
// Both fills the submenu and recognises the choice, so one edit here covers the two.
const QStringList kConfidence = {QStringLiteral("Confident"), QStringLiteral("Circumstantial"), QStringLiteral("Speculative")};

// Keys released on the hidden name label reach the double-quote rule.
class KeyUpFilter : public QObject
{
public:
    // The label is passed as parent, so the filter is destroyed with it; the window pointer is
    // borrowed.
    KeyUpFilter(DocumentAncestor* window, QObject* parent) : QObject(parent), m_window(window) {}
    // The type test must precede the cast, which is valid only for key events. Returning false
    // lets the label still receive the event.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease)
            m_window->AncestorName_KeyUp(static_cast<QKeyEvent*>(event)->text());
        return false;
    }

private:
    DocumentAncestor* m_window;
};

} // namespace

DocumentAncestor::DocumentAncestor(QWidget* parent)
    : NarrativeWindow(QStringLiteral("Working Document"), 555, 720, NarrativeKind::Document(), parent)
{
    setObjectName(QStringLiteral("DocumentAncestor"));
    // Fixed at construction, so a later change of the current profile does not redirect this
    // window's saves to another row.
    ProfileId = Globals::CurrentProfileId();
    placeFrame();
    QWidget* f = Rectangle16();
    m_AncestorName = Look::PlaceLabel(f, "AncestorName", {7, 8, 540, 22}, QStringLiteral("Ancestor Name"),
                                      Look::georgia(true, false), Qt::AlignCenter);
    // Although hidden, the label holds data: its text becomes the AncestorName value of a new row
    // and the first title line.
    m_AncestorName->setTextInteractionFlags(Qt::NoTextInteraction);
    m_AncestorName->hide();
    m_AncestorName->installEventFilter(new KeyUpFilter(this, m_AncestorName));
    placeNarrative({5, 5, 545, 685});
    editor().addTitle = [this] { AddNarrativeTitle(); };
    // With this policy Qt emits the signal below instead of opening the text edit's standard menu.
    Narrative()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Narrative(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        if (!Narrative_ConstructContextualMenu(&menu, at.x(), at.y()))
            return;
        SpellCheck::AddMenuItems(&menu, Narrative(), at);
        // The click position is relative to the viewport, so the viewport maps it to the screen. A
        // dismissed menu yields null and nothing runs. SpellCheck gets the action first, and only
        // one it declines reaches the window's own handler.
        if (QAction* chosen = menu.exec(Narrative()->viewport()->mapToGlobal(at)))
            if (!SpellCheck::Run(chosen))
                Narrative_ContextualMenuAction(chosen->data().toString());
    });
    m_btnSave = placeButton("btnSave", {420, 695, 60, 22}, QStringLiteral("Save"), QStringLiteral("Save Working Document"),
                            [this] { btnSave_MouseUp(); });
    m_btnDelete = placeButton("btnDelete", {10, 695, 60, 22}, QStringLiteral("Delete"), QString(),
                              [this] { btnDelete_MouseUp(); });
    m_btnLeft = placeButton("btnLeft", {230, 695, 60, 22}, QStringLiteral("Left"), QStringLiteral("Align Left"), [] {});
    m_btnCenter = placeButton("btnCenter", {291, 695, 60, 22}, QStringLiteral("Center"), QStringLiteral("Center"), [] {});
    m_btnRight = placeButton("btnRight", {352, 695, 60, 22}, QStringLiteral("Right"), QStringLiteral("Align Right"), [] {});
    m_btnUnderline = placeButton("btnUnderline", {140, 695, 30, 22}, QStringLiteral("U"), QStringLiteral("Underline"), [] {});
    m_btnItilac = placeButton("btnItilac", {110, 695, 30, 22}, QStringLiteral("I"), QStringLiteral("Itilac"), [] {});
    m_btnBold = placeButton("btnBold", {80, 695, 30, 22}, QStringLiteral("B"), QStringLiteral("Bold"), [] {});
    m_btnCancel = placeButton("btnCancel", {489, 695, 60, 22}, QStringLiteral("Close"), QString(),
                              [this] { btnCancel_MouseUp(); });
    placeKit({7, 8, 20, 20});
    m_btnIndent = placeButton("btnIndent", {199, 695, 20, 22}, QStringLiteral(">"), QStringLiteral("Indent"),
                              [this] { btnIndent_MouseUp(); });
    m_btnUnindent = placeButton("btnUnindent", {180, 695, 20, 22}, QStringLiteral("<"), QStringLiteral("Unindent"),
                                [this] { btnUnindent_MouseUp(); });
    wireFormatButtons();
    Pressable::ServeText(m_btnIndent, Narrative());
    Pressable::ServeText(m_btnUnindent, Narrative());
}

void DocumentAncestor::closeEvent(QCloseEvent* event)
{
    App& a = app();
    // The comparison leaves the pointer alone when another window is registered there.
    if (a.DocumentAncestorWindow == this)
        a.DocumentAncestorWindow = nullptr;
    NarrativeWindow::closeEvent(event);
}

NarrativeRow DocumentAncestor::storedRow() const
{
    NarrativeRow r;
    r.table = QStringLiteral("WorkingDocuments");
    r.textColumn = QStringLiteral("WorkingDocument");
    r.where = QStringLiteral("ProfileId = ? AND Seq = ?");
    // The order must follow the placeholders in the where text: profile first, then Seq. The
    // insert columns and values below are likewise paired by position.
    r.params = {ProfileId, Seq};
    r.insertColumns = {QStringLiteral("ProfileId"), QStringLiteral("Seq"), QStringLiteral("AncestorName")};
    r.insertValues = {ProfileId, Seq, m_AncestorName->text()};
    r.tag = QStringLiteral("DocumentAncestor/Save");
    return r;
}

void DocumentAncestor::LoadNarrative()
{
    editor().Load(storedRow());
}

void DocumentAncestor::btnSave_MouseUp()
{
    editor().Save(storedRow());
}

void DocumentAncestor::btnDelete_MouseUp()
{
    editor().Delete(storedRow());
}

// Each line is formatted straight after it is appended, because the formatting calls name no text
// and apply to the newest line. Appending both lines first would leave the name unformatted.
void DocumentAncestor::AddNarrativeTitle()
{
    NarrativeEditor& e = editor();
    e.Append(m_AncestorName->text() + kEol);
    e.BoldAndCenter(false);
    e.Append(QStringLiteral("Working Document") + kEol);
    e.BoldAndCenter(false);
    e.Append(kEol);
}

void DocumentAncestor::btnCancel_MouseUp()
{
    closeAsked(QStringLiteral("Working Document Changed"),
               QStringLiteral("Working Document has changed.  Do you want to close without saving?"));
}

// --- the menu ---

bool DocumentAncestor::Narrative_ConstructContextualMenu(QMenu* menu, int, int)
{
    AnalysisPanels::AddItems(menu, {QStringLiteral("Reset Font"), QStringLiteral("-")});
    auto* section = new QMenu(QStringLiteral("Append Section"), menu);
    AnalysisPanels::AddItems(section, {QStringLiteral("Birth"), QStringLiteral("Marriage"), QStringLiteral("Death"),
                                       QStringLiteral("-"), QStringLiteral("Timeline"), QStringLiteral("-"),
                                       QStringLiteral("Biography"), QStringLiteral("Family Story"), QStringLiteral("-"),
                                       QStringLiteral("Eulogy"), QStringLiteral("Obituary"), QStringLiteral("-"),
                                       QStringLiteral("References"), QStringLiteral("Research Notes")});
    section->menuAction()->setData(section->title());
    menu->addMenu(section);
    auto* confidence = new QMenu(QStringLiteral("Append Confidence"), menu);
    AnalysisPanels::AddItems(confidence, kConfidence);
    confidence->menuAction()->setData(confidence->title());
    menu->addMenu(confidence);
    AnalysisPanels::AddItems(menu, {QStringLiteral("-"), QStringLiteral("Copy Text")});
    // The signature is offered only when Delta is set and a non-empty name is stored in the
    // options.
    const App& a = app();
    if (a.Delta && a.Options && !a.Options->SignatureName.isEmpty())
        AnalysisPanels::AddItems(menu, {QStringLiteral("-"), QStringLiteral("Signature")});
    return true;
}

// Expects the caller to have called SetAppend first. With no matching row it adds nothing, not
// even the heading; if several rows match, the lowest Id wins.
void DocumentAncestor::appendTimeline()
{
    NarrativeEditor& e = editor();
    // The row of this window's ancestor, whatever the Ancestors list shows selected now.
    auto row = app().GetData(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq = ? "
                                            "ORDER BY Id LIMIT 1"),
                             {ProfileId, Seq});
    if (!row)
        return;
    e.Append(kEol);
    e.Append(QStringLiteral("Timeline") + kEol);
    e.BoldAndCenter(true); // the heading, before the empty line under it opens a paragraph of its own
    e.Append(kEol);
    // The two-character break comes first so that it counts once: "A\r\nB" gives A and B, whereas
    // trying \r first would put an empty piece between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2029"));
    // "Name\nBorn 1850\nDied 1910" splits into three pieces, and the loop writes the last two. An
    // empty summary gives one empty piece, so only the heading appears.
    const QStringList pieces = row->text(QStringLiteral("Event_Summary")).split(lineBreak);
    // The first piece is the person's name the GEDCOM import opens the summary with.
    for (int i = 1; i < pieces.size(); ++i) {
        e.Append(App::Tab() + App::Tab() + pieces.at(i) + kEol);
        // The count is read again on each pass because every append adds a paragraph.
        e.AlignIt(QStringLiteral("L"), e.ParagraphCount());
    }
}

// Matches on the exact menu text. An unknown item changes nothing and still returns true.
bool DocumentAncestor::Narrative_ContextualMenuAction(const QString& item)
{
    NarrativeEditor& e = editor();
    QTextEdit* edit = Narrative();
    if (item == QLatin1String("Copy Text")) {
        dialogs().setClipboardText(e.document()->toPlainText());
    } else if (item == QLatin1String("Reset Font")) {
        QTextCursor c = edit->textCursor();
        c.select(QTextCursor::Document);
        // Only family and size are set, so merging keeps bold, italic and underline. The point
        // size is -1 when the font was set in pixels, hence the fallback to 12.
        QTextCharFormat f;
        f.setFontFamilies(QStringList{edit->font().family()});
        f.setFontPointSize(edit->font().pointSizeF() > 0 ? edit->font().pointSizeF() : 12);
        c.mergeCharFormat(f);
        // Handing the cursor back leaves the whole document selected.
        edit->setTextCursor(c);
    } else if (kHeadings.contains(item)) {
        e.SetAppend();
        e.Append(kEol);
        e.Append(item + kEol);
        e.BoldAndCenter(true);
    } else if (item == QLatin1String("Timeline")) {
        e.SetAppend();
        appendTimeline();
    } else if (kConfidence.contains(item)) {
        e.SetAppend();
        // "Confident" is written as "(Confident)".
        e.Append(QStringLiteral("(") + item + QStringLiteral(")") + kEol);
        e.ItalicIt(false); // the note itself, before the empty line after it opens a paragraph
        e.Append(kEol);
    } else if (item == QLatin1String("Signature")) {
        const App& a = app();
        e.SetAppend();
        e.Append(kEol);
        e.Append((a.Options ? a.Options->SignatureName : QString()) + kEol);
        // Name and date are separate paragraphs, so each needs its own right alignment.
        e.AlignIt(QStringLiteral("R"), e.ParagraphCount());
        // One locale style for both parts of the moment.
        e.Append(QLocale().toString(Now(), QLocale::ShortFormat) + kEol);
        e.AlignIt(QStringLiteral("R"), e.ParagraphCount());
    }
    return true;
}
