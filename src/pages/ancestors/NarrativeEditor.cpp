/*
 * Keeps the styled text of a text area and its database row in step, and carries out the styling
 * commands of the window around it. Load reads the row's RTF and then applies the stored alignment
 * letters, Save writes both back, and Delete removes the row; all three find it through lookup.
 * Styling works on paragraphs numbered from 1, mostly on the last one, so text has to be appended
 * before it is styled. Each change of the document runs through textChanged, which compares the
 * raw characters with m_shadow to decide whether hasChanged is raised. NarrativeKind picks between
 * the two ways of styling and loading.
 */
#include "pages/ancestors/NarrativeEditor.h"

#include "app/App.h"
#include "app/Database.h"
#include "platform/Rtf.h"
#include "shared/Globals.h"
#include "shared/TextFunctions.h"
#include "gate/Yield.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

namespace {

// Handed to toggle as an int, because the class declaration knows nothing of this enum.
enum class Style { Bold, Italic, Underline };

// Bold means any weight above Medium, so text in DemiBold counts as bold too and a toggle takes it
// off.
bool hasStyle(const QTextCharFormat& f, Style s)
{
    switch (s) {
    case Style::Bold:
        return f.fontWeight() > QFont::Medium;
    case Style::Italic:
        return f.fontItalic();
    case Style::Underline:
        return f.fontUnderline();
    }
    return false;
}

// Writes an explicit value for "off" as well. A merge only touches properties that are set, so
// leaving the property out would keep the old style.
void setStyle(QTextCharFormat& f, Style s, bool on)
{
    switch (s) {
    case Style::Bold:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case Style::Italic:
        f.setFontItalic(on);
        break;
    case Style::Underline:
        f.setFontUnderline(on);
        break;
    }
}

// Whether every character between the two positions carries the style.
bool wholeRangeHas(const QTextDocument* doc, int from, int to, Style s)
{
    // Walks the blocks touching the range from..to (end excluded) and tests the fragments that
    // overlap it. A range of nothing but paragraph breaks has no fragment to fail and gives true.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int start = f.position();
            const int end = start + f.length();
            // A fragment that merely touches the range is skipped: with from 5 and to 9, one
            // covering 2 to 5 or starting at 9 has no character inside.
            if (end <= from || start >= to)
                continue;
            if (!hasStyle(f.charFormat(), s))
                return false;
        }
    }
    return true;
}

// The headings of an older report, each with its style: underlined bold centred, bold
// centred, or bold only.
struct OldHeading
{
    const char* text;
    enum { Underlined, Centred, BoldOnly } style;
};
const OldHeading kOldHeadings[] = {
    {"Family Group ICW Relatives", OldHeading::Underlined},
    {"Family Group Relatives Mutually ICW Each Other", OldHeading::Underlined},
    {"Triangulated Relatives", OldHeading::Underlined},
    {"Triangulated DNA Segments", OldHeading::Underlined},
    {"Name", OldHeading::BoldOnly},
    {"Comments", OldHeading::Underlined},
    {"DNA Confirmation", OldHeading::Centred},
};

} // namespace

// The first shadow is taken here, so a style change before any Load or Save is not mistaken for
// typed text.
NarrativeEditor::NarrativeEditor(QTextEdit* edit, NarrativeKind kind, QObject* parent)
    : QObject(parent), m_edit(edit), m_kind(kind)
{
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, &NarrativeEditor::textChanged);
    m_shadow = m_edit->document()->toRawText();
}

QTextDocument* NarrativeEditor::document() const
{
    return m_edit->document();
}

// Shadow and flag have to be reset together: with an old shadow the next mere style change would
// raise the flag again.
void NarrativeEditor::markUnchanged()
{
    m_shadow = document()->toRawText();
    hasChanged = false;
}

void NarrativeEditor::textChanged()
{
    // Load sets m_quiet while it fills the document, so the text read in does not count as an
    // edit.
    if (m_quiet)
        return;
    // Qt signals style changes as content changes too; only characters count here.
    const QString now = document()->toRawText();
    if (now != m_shadow) {
        m_shadow = now;
        hasChanged = true;
    }
}

// --- paragraphs ---

int NarrativeEditor::ParagraphCount() const
{
    const QTextDocument* doc = document();
    // A QTextDocument has at least one block, and a block's length includes its separator, so an
    // empty one has length 1. "A", break, "B", break makes three blocks and counts as 2; an empty
    // document counts as 0.
    int count = doc->blockCount();
    if (doc->lastBlock().length() <= 1) // empty: the text ends with a line break, or is empty
        --count;
    return count;
}

QTextBlock NarrativeEditor::Paragraph(int n) const
{
    // In an empty document the last paragraph is number 0, which ends here as an invalid block.
    // The styling methods test for that and do nothing.
    if (n < 1 || n > ParagraphCount())
        return {};
    return document()->findBlockByNumber(n - 1);
}

QString NarrativeEditor::LetterOf(const QTextBlock& block)
{
    // The mask drops the vertical flags, which may be stored in the same value.
    const Qt::Alignment h = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
        return QStringLiteral("J");
    if (h & Qt::AlignHCenter)
        return QStringLiteral("C");
    if (h & Qt::AlignRight)
        return QStringLiteral("R");
    return QStringLiteral("L");
}

QString NarrativeEditor::Letters() const
{
    // Yields one letter per paragraph in order, such as "C~C~L" for two centred lines and a left
    // one. No paragraphs give an empty string, which Load takes as a row without letters.
    QStringList letters;
    const int count = ParagraphCount();
    for (int n = 1; n <= count; ++n) {
        letters << LetterOf(Paragraph(n));
        Yield::maybe();
    }
    return letters.join(QLatin1Char('~'));
}

// --- appending and styling ---

void NarrativeEditor::Append(const QString& text)
{
    // A cursor of its own, so the caret and selection the user sees are not set to the end.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // Plain style, so a styled heading before it does not run on into what follows.
    c.insertText(text, QTextCharFormat());
}

void NarrativeEditor::selectParagraph(const QTextBlock& block)
{
    QTextCursor c = m_edit->textCursor();
    c.setPosition(block.position());
    // The length includes the paragraph separator, which must stay out of the selection: "abc" at
    // position 10 has length 4 and is selected from 10 to 13.
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
}

void NarrativeEditor::styleParagraph(const QTextBlock& block, bool bold, bool italic, bool underline, bool center)
{
    if (!block.isValid())
        return;
    // Holds only the styles asked for, so the merge adds them and leaves the others as they are.
    // Taking styles away is the work of PlainText.
    QTextCharFormat f;
    if (bold)
        f.setFontWeight(QFont::Bold);
    if (italic)
        f.setFontItalic(true);
    if (underline)
        f.setFontUnderline(true);
    // Here the paragraph stays selected in the text area afterwards, and SetAppend measures that
    // selection.
    if (m_kind.stylesThroughSelection) {
        selectParagraph(block);
        QTextCursor c = m_edit->textCursor();
        c.mergeCharFormat(f);
        // textCursor() returns a copy, so the cursor has to be handed back to take effect in the
        // text area.
        m_edit->setTextCursor(c);
        if (center)
            m_edit->setAlignment(Qt::AlignHCenter);
        return;
    }
    QTextCursor c(block);
    if (center) {
        // Starts from the paragraph's present format, since setBlockFormat replaces the whole of
        // it and would otherwise drop settings besides the alignment.
        QTextBlockFormat bf = c.blockFormat();
        bf.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(bf);
    }
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

void NarrativeEditor::BoldAndCenter(bool underline)
{
    styleParagraph(Paragraph(ParagraphCount()), true, false, underline, true);
}

void NarrativeEditor::Boldit()
{
    styleParagraph(Paragraph(ParagraphCount()), true, false, false, false);
}

void NarrativeEditor::ItalicIt(bool underline)
{
    styleParagraph(Paragraph(ParagraphCount()), false, true, underline, true);
}

void NarrativeEditor::PlainText()
{
    const QTextBlock last = Paragraph(ParagraphCount());
    if (!last.isValid())
        return;
    // Selects the last paragraph for both kinds, unlike styleParagraph, so the visible selection
    // moves here.
    selectParagraph(last);
    QTextCursor c = m_edit->textCursor();
    QTextCharFormat f;
    // Each style is set to its off value explicitly; an empty format would merge nothing.
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    c.mergeCharFormat(f);
    m_edit->setTextCursor(c);
}

void NarrativeEditor::SetAppend()
{
    const QTextBlock last = Paragraph(ParagraphCount());
    QTextCursor c = m_edit->textCursor();
    // Puts the caret as many characters into the last paragraph as were selected before. If that
    // paragraph starts at 20 and 5 characters were selected, the caret goes to 25; right after a
    // command that selected the whole paragraph, this is its end.
    const int selected = c.selectionEnd() - c.selectionStart();
    // characterCount() includes the final separator, so one less is the last position a cursor can
    // take. The qMin below keeps a long selection elsewhere from leading past it.
    const int end = document()->characterCount() - 1;
    const int start = last.isValid() ? qMin(last.position() + selected, end) : 0;
    c.setPosition(start);
    m_edit->setTextCursor(c);
}

void NarrativeEditor::AlignIt(const QString& letter, int paragraph)
{
    const QTextBlock block = Paragraph(paragraph);
    if (!block.isValid())
        return;
    const QString l = letter.toUpper();
    // Stays empty for "J" and other letters. A justified paragraph then keeps the alignment it got
    // from the RTF.
    std::optional<Qt::Alignment> a;
    if (l == QLatin1String("L"))
        a = Qt::AlignLeft;
    else if (l == QLatin1String("C"))
        a = Qt::AlignHCenter;
    else if (l == QLatin1String("R"))
        a = Qt::AlignRight;
    if (m_kind.stylesThroughSelection) {
        // The selection moves to the paragraph even when the letter sets no alignment.
        selectParagraph(block);
        if (a)
            m_edit->setAlignment(*a);
        return;
    }
    if (!a)
        return;
    QTextCursor c(block);
    QTextBlockFormat bf = c.blockFormat();
    bf.setAlignment(*a);
    c.setBlockFormat(bf);
}

// --- the buttons ---

void NarrativeEditor::toggle(int property)
{
    const Style s = static_cast<Style>(property);
    QTextCursor c = m_edit->textCursor();
    // With nothing selected only the style for the text typed next is switched.
    if (!c.hasSelection()) {
        QTextCharFormat f = m_edit->currentCharFormat();
        QTextCharFormat change;
        setStyle(change, s, !hasStyle(f, s));
        m_edit->mergeCurrentCharFormat(change);
        return;
    }
    // A partly styled selection is first styled throughout, and only a fully styled one is
    // cleared: "ab" with just "a" bold becomes all bold, and the next press makes it normal.
    const bool all = wholeRangeHas(document(), c.selectionStart(), c.selectionEnd(), s);
    QTextCharFormat change;
    setStyle(change, s, !all);
    c.mergeCharFormat(change);
    m_edit->setTextCursor(c);
}

void NarrativeEditor::ToggleBold()
{
    toggle(static_cast<int>(Style::Bold));
}

void NarrativeEditor::ToggleItalic()
{
    toggle(static_cast<int>(Style::Italic));
}

void NarrativeEditor::ToggleUnderline()
{
    toggle(static_cast<int>(Style::Underline));
}

void NarrativeEditor::AlignSelection(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment);
}

void NarrativeEditor::Indent()
{
    QTextCursor c = m_edit->textCursor();
    // Without a selection the tab goes in at the caret, wherever that is in the line.
    if (!c.hasSelection()) {
        c.insertText(App::Tab());
        m_edit->setTextCursor(c);
        return;
    }
    // Qt's selected text separates paragraphs with U+2029, which is where the lines are cut.
    QStringList pieces = c.selectedText().split(QChar::ParagraphSeparator);
    // The first piece starts where the selection starts, so its tab lands there and not
    // necessarily at the start of the line.
    for (QString& p : pieces) {
        p.prepend(App::Tab());
        Yield::maybe();
    }
    // Joining with the same separator makes insertText open the paragraphs again. The insertion
    // replaces the selection, leaving the caret behind the new text.
    c.insertText(pieces.join(QChar::ParagraphSeparator));
    m_edit->setTextCursor(c);
}

void NarrativeEditor::Unindent()
{
    QTextCursor c = m_edit->textCursor();
    if (!c.hasSelection())
        return;
    QStringList pieces = c.selectedText().split(QChar::ParagraphSeparator);
    bool any = false;
    for (QString& p : pieces) {
        // Only a tab inside the selection counts; one before a selection that starts further along
        // the line stays.
        if (p.startsWith(QLatin1Char('\t'))) {
            p.remove(0, 1);
            any = true;
        }
        Yield::maybe();
    }
    if (!any)
        return; // nothing to take away: the selection and its styles stay as they are
    c.insertText(pieces.join(QChar::ParagraphSeparator));
    m_edit->setTextCursor(c);
}

// --- the stored row ---

NarrativeEditor::Found NarrativeEditor::lookup(const NarrativeRow& row, qint64* id, QString* text,
                                               QString* letters) const
{
    // Table and column names cannot be bound, so they are put into the text, while the values of
    // the condition travel as parameters.
    QueryResult r = app().Query(QStringLiteral("SELECT Id, %1, ColumnAlignments FROM %2 WHERE %3 ORDER BY Id LIMIT 1")
                                    .arg(row.textColumn, row.table, row.where),
                                row.params);
    // Kept apart from None, because Save inserts a row on None and must not do so when it merely
    // could not look.
    if (r.failed())
        return Found::Failed;
    if (!r.hasRows())
        return Found::None;
    // Callers pass null for what they don't need.
    if (id)
        *id = r.rows->integer(QStringLiteral("Id"));
    if (text)
        *text = r.rows->text(row.textColumn);
    if (letters)
        *letters = r.rows->text(QStringLiteral("ColumnAlignments"));
    return Found::Row;
}

void NarrativeEditor::Load(const NarrativeRow& row)
{
    QString text;
    QString letters;
    if (lookup(row, nullptr, &text, &letters) != Found::Row) {
        if (addTitle)
            addTitle();
    } else {
        // Quiet only around the reading; the flag is settled by markUnchanged at the end.
        m_quiet = true;
        Rtf::read(text, *document());
        m_quiet = false;
        // Stored letters rule out the older plain form, whatever the text looks like.
        if (!letters.isEmpty()) {
            const QStringList each = letters.split(QLatin1Char('~'));
            const int count = ParagraphCount();
            // Stops at the shorter of the two, so surplus letters are ignored and surplus
            // paragraphs keep their alignment.
            for (int n = 1; n <= count && n <= each.size(); ++n) {
                AlignIt(each.at(n - 1), n);
                Yield::maybe();
            }
        } else if (m_kind.readsPlainForm && !text.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive)) {
            // An older report: plain lines, each ended by a carriage return (read any line end).
            QString lines = text;
            // The pair has to go first; replaced singly, "\r\n" would become "~~" and add an empty
            // line.
            lines.replace(QLatin1String("\r\n"), QLatin1String("~"));
            lines.replace(QLatin1Char('\r'), QLatin1Char('~'));
            lines.replace(QLatin1Char('\n'), QLatin1Char('~'));
            ReformatNarrative(lines);
        }
    }
    QTextCursor c = m_edit->textCursor();
    c.setPosition(0);
    m_edit->setTextCursor(c);
    // Comes after the title or the rebuilt report is written, so neither makes a freshly opened
    // window ask about changes.
    markUnchanged();
}

bool NarrativeEditor::Save(const NarrativeRow& row, QString* refusal)
{
    // Only a kind with refusesEmpty stops here; the other stores an empty document too.
    if (m_kind.refusesEmpty && ParagraphCount() == 0) {
        if (refusal)
            *refusal = QStringLiteral("Add narrative before saving");
        return false;
    }
    const QString letters = Letters();
    const QString rtf = Rtf::write(*document());
    qint64 id = -1;
    const Found found = lookup(row, &id, nullptr, nullptr);
    if (found == Found::Failed)
        return false; // reported by the query; writing now could add a second row
    App& a = app();
    if (!a.db)
        return false;
    DbError e;
    if (found == Found::Row) {
        e = a.db->exec(QStringLiteral("UPDATE %1 SET ColumnAlignments = ?, %2 = ? WHERE Id = ?").arg(row.table, row.textColumn),
                       {letters, rtf, id});
    } else {
        // A new row gets the caller's columns first and then letters and text. Names and values
        // must stay in the same order, with one "?" each: two caller columns make four marks.
        QStringList columns = row.insertColumns;
        QVariantList values = row.insertValues;
        columns << QStringLiteral("ColumnAlignments") << row.textColumn;
        values << letters << rtf;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        a.db->insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(row.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values, &e);
    }
    // Covers both the update and the insert. Leaving here skips markUnchanged, so the text still
    // counts as unsaved.
    if (e.failed()) {
        Globals::myDatabaseException(row.tag, e, false);
        return false;
    }
    // The caret goes to the start of the last paragraph, or to 0 when there is none.
    const QTextBlock last = Paragraph(ParagraphCount());
    QTextCursor c = m_edit->textCursor();
    c.setPosition(last.isValid() ? last.position() : 0);
    m_edit->setTextCursor(c);
    markUnchanged();
    return true;
}

void NarrativeEditor::Delete(const NarrativeRow& row)
{
    document()->clear();
    qint64 id = -1;
    // The row is deleted by the Id just found, so at most the first row that matches goes.
    if (lookup(row, &id, nullptr, nullptr) == Found::Row && app().db) {
        const DbError e = app().db->exec(QStringLiteral("DELETE FROM %1 WHERE Id = ?").arg(row.table), {id});
        if (e.failed())
            Globals::myDatabaseException(row.tag, e, false);
    }
    if (addTitle)
        addTitle();
}

void NarrativeEditor::ReformatNarrative(const QString& text)
{
    // Only appends, so the paragraph numbers used below hold for a document that is empty at the
    // start.
    const QStringList lines = text.split(QLatin1Char('~'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // The line break closes the paragraph without opening a counted one, so ParagraphCount()
        // is the line just written, which Boldit and BoldAndCenter then style.
        Append(line + QLatin1Char('\n'));
        // Waits for the second line, so both titles exist and can be made bold and centred in one
        // go. A text of a single line gets no styling.
        if (i == 1) {
            // The report's two title lines.
            QTextCursor all(document());
            all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            all.mergeCharFormat(bold);
            for (int n = 1; n <= 2; ++n)
                AlignIt(QStringLiteral("C"), n);
        } else if (i >= 2) {
            for (const OldHeading& h : kOldHeadings) {
                if (!Globals::StartsWith(line, QLatin1String(h.text)))
                    continue;
                if (h.style == OldHeading::BoldOnly)
                    Boldit();
                else
                    BoldAndCenter(h.style == OldHeading::Underlined);
            }
        }
        Yield::maybe();
    }
}
