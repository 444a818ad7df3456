#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QVariantList>

#include <functional>

class QTextEdit;
class QTextDocument;

// Where a narrative is kept: its table, the one query that finds its row (first row only),
// the columns of that row and what a new row is given.
struct NarrativeRow
{
    QString table;        // "Narratives" or "WorkingDocuments"
    QString textColumn;   // "Narrative" or "WorkingDocument"
    QString where;        // the lookup's condition, values as "?"
    QVariantList params;  // its bound values
    QStringList insertColumns; // set on insert besides the text and the letters
    QVariantList insertValues;
    QString tag;          // the name database errors are reported under
};

// The points in which the report and the working document treat their narrative apart;
// everything else the two windows share through NarrativeEditor.
struct NarrativeKind
{
    // BoldAndCenter and AlignIt select the paragraph and style the selection (the working
    // document), instead of styling it through the paragraph without moving the selection.
    bool stylesThroughSelection = false;
    // A save of a document without paragraphs is refused ("Add narrative before saving").
    bool refusesEmpty = false;
    // A row without letters whose text is no RTF is an older plain report, rebuilt on load.
    bool readsPlainForm = false;

    static NarrativeKind Report() { return {false, true, true}; }
    static NarrativeKind Document() { return {true, false, false}; }
};

// The styled narrative of a window: the text area's paragraphs, the styling commands, the
// changed flag and the stored row. The paragraphs are the lines of the text, numbered
// from 1; a line break at the very end of the text opens no further paragraph.
class NarrativeEditor : public QObject
{
    Q_OBJECT

public:
    NarrativeEditor(QTextEdit* edit, NarrativeKind kind, QObject* parent = nullptr);

    QTextEdit* edit() const { return m_edit; }
    QTextDocument* document() const;
    const NarrativeKind& kind() const { return m_kind; }

    // True once characters were added or removed since the last load or save; a change of
    // style alone leaves it.
    bool hasChanged = false;
    void markUnchanged();

    // Writes the document's title lines; set by the window.
    std::function<void()> addTitle;

    // --- paragraphs ---
    int ParagraphCount() const;
    // Paragraph n (1 to ParagraphCount); invalid otherwise.
    QTextBlock Paragraph(int n) const;
    // The paragraph's letter: "L", "C", "R" (no alignment reads as left) or "J".
    static QString LetterOf(const QTextBlock& block);
    // One letter for every paragraph, joined by "~".
    QString Letters() const;

    // --- appending and styling the last paragraph ---
    // Writes the text at the end of the document in plain style, wherever the selection is.
    void Append(const QString& text);
    void BoldAndCenter(bool underline);
    void Boldit();
    void ItalicIt(bool underline);
    void PlainText();
    void SetAppend();
    // Gives paragraph n the alignment of the letter ("L", "C", "R", any case); another
    // letter or a number past the last paragraph changes nothing.
    void AlignIt(const QString& letter, int paragraph);

    // --- the buttons ---
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void AlignSelection(Qt::Alignment alignment);
    // One tab in front of every selected line; with nothing selected a tab at the caret.
    void Indent();
    // One leading tab less on every selected line; nothing with nothing selected.
    void Unindent();

    // --- the stored row ---
    // Fills the text area from the row, or with the title when there is none. A failed
    // lookup is reported and shows the title too; nothing is written.
    void Load(const NarrativeRow& row);
    // Stores the document (RTF and letters). False when refused, or when the lookup or the
    // write failed (reported; hasChanged stays as it was).
    bool Save(const NarrativeRow& row, QString* refusal = nullptr);
    // Empties the text area, removes the row when there is one and writes the title.
    void Delete(const NarrativeRow& row);
    // An older plain report, its lines joined by "~": appended line by line, the title
    // lines and the known headings styled.
    void ReformatNarrative(const QString& text);

private:
    enum class Found { Failed, None, Row };
    Found lookup(const NarrativeRow& row, qint64* id, QString* text, QString* letters) const;
    void selectParagraph(const QTextBlock& block);
    void styleParagraph(const QTextBlock& block, bool bold, bool italic, bool underline, bool center);
    void toggle(int property);
    void textChanged();

    QTextEdit* m_edit;
    NarrativeKind m_kind;
    QString m_shadow;
    bool m_quiet = false;
};
