/*
 * Turns a QTextDocument into RTF text and back, carrying font family, size, text colour, bold,
 * italic, underline and paragraph alignment. write walks the blocks and their fragments once,
 * collecting fonts and colours while it builds the body, and puts the tables in front at the end.
 * read empties the document and hands the text to a Reader, which goes through it one character at
 * a time. The Reader stacks its state at each opening brace and gathers text until a format
 * change, a brace or a paragraph end makes it insert that text with the format still in force.
 */
#include "platform/Rtf.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>

#include <cmath>
#include <optional>

namespace Rtf {

namespace {

// --- writing ---

// The character attributes the layer carries, as the writer compares them run by run.
struct RunStyle
{
    // These starting values never decide anything: write gives the first run all its attributes,
    // whatever the last style holds.
    int font = -1;
    int halfPoints = -1;
    int color = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Only the first family is kept, since a font table entry holds one name. A run that names none
// gets the document's default family, so that every run has a font number.
QString familyOf(const QTextCharFormat& f, const QTextDocument& doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return doc.defaultFont().family();
}

// RTF counts font sizes in half points, so 10.5 points become 21. A size between two steps is
// rounded: 10.3 points give 20.6, written as 21 and read back as 10.5.
int halfPointsOf(const QTextCharFormat& f, const QTextDocument& doc)
{
    double pt = f.fontPointSize();
    if (pt <= 0)
        pt = doc.defaultFont().pointSizeF();
    // A default font sized in pixels reports -1 points, and then 12 is taken.
    if (pt <= 0)
        pt = 12;
    return static_cast<int>(std::lround(pt * 2));
}

// A font name or text piece: "\", "{" and "}" escaped, tabs and line separators as their
// words, every UTF-16 unit outside ASCII as "\uN" with N signed. Control words end in a
// blank, which the reader takes as their delimiter.
void appendEscaped(QString& out, const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\tab ");
        } else if (c == QChar::LineSeparator || c == QLatin1Char('\n')) {
            out += QLatin1String("\\line ");
        } else if (u == 0xFFFC || u == '\r') {
            // An embedded object or a stray carriage return: nothing the layer carries.
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else {
            // The cast to short makes units above 0x7FFF negative: U+FB01 is 64257 and goes out as
            // -1279. A character beyond U+FFFF goes out as its two surrogates, one control each,
            // and the reader joins them again by appending both to the same text.
            out += QStringLiteral("\\u%1 ").arg(static_cast<short>(u));
        }
    }
}

// A font name as its table entry: a ";" would end the entry and a tab or line word would
// be no character there, so those and every control character go as "\uN", which the
// reader takes as a character of the name. So do the blanks at either end, which a reader
// drops as the table's own spacing.
void appendFontName(QString& out, const QString& name)
{
    qsizetype lead = 0, trail = name.size();
    while (lead < name.size() && name.at(lead) == QLatin1Char(' '))
        ++lead;
    while (trail > lead && name.at(trail - 1) == QLatin1Char(' '))
        --trail;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char(';') || c.unicode() < 0x20 || i < lead || i >= trail)
            out += QStringLiteral("\\u%1 ").arg(c.unicode());
        else
            appendEscaped(out, QString(c));
    }
}

QString alignmentWord(Qt::Alignment a)
{
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
        return QStringLiteral("\\qj");
    if (h & Qt::AlignHCenter)
        return QStringLiteral("\\qc");
    if (h & Qt::AlignRight)
        return QStringLiteral("\\qr");
    // An alignment without a horizontal flag counts as left, so each written paragraph states one.
    return QStringLiteral("\\ql");
}

// --- reading ---

// Windows-1252 bytes 0x80 to 0x9F; the others are the Latin-1 code points.
const ushort kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar fromCp1252(int byte)
{
    // Byte 0x93 takes entry 19 of the table, while 0xE9 lies outside its range and becomes U+00E9
    // directly.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kCp1252[byte - 0x80]);
    return QChar(static_cast<ushort>(byte));
}

// A font table entry as it is read. The blanks typed around the name are the table's
// spacing; a character written as "\uN" or "\'hh" (a blank, a ";", a tab) belongs to the
// name, so the trimming stops at the first and the last of those.
struct FontEntry
{
    QString text;
    qsizetype keptFrom = -1, keptTo = -1; // the written characters' span, none when -1

    void add(QChar c) { text += c; }
    void addWritten(QChar c)
    {
        // The start is taken before the character is appended and the end after it, so the span is
        // half open, and typed characters between two written ones lie inside it.
        if (keptFrom < 0)
            keptFrom = text.size();
        text += c;
        keptTo = text.size();
    }
    void clear()
    {
        text.clear();
        keptFrom = keptTo = -1;
    }
    QString name() const
    {
        qsizetype from = 0, to = text.size();
        const qsizetype fromLimit = keptFrom < 0 ? to : keptFrom, toLimit = keptTo < 0 ? 0 : keptTo;
        while (from < fromLimit && text.at(from) == QLatin1Char(' '))
            ++from;
        while (to > qMax(from, toLimit) && text.at(to - 1) == QLatin1Char(' '))
            --to;
        return text.mid(from, to - from);
    }
};

// Where plain characters go at the moment. It is part of the state a brace saves, so the end of a
// table or skipped group leads back to the destination around it without further bookkeeping.
enum class Destination { Text, FontTable, ColorTable, Skip };

struct ReadState
{
    Destination dest = Destination::Text;
    int font = -1;
    int halfPoints = -1;
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int uc = 1;
    // Empty until an alignment word comes and again after "\pard"; the paragraph then keeps the
    // block format's own alignment.
    std::optional<Qt::Alignment> align;
};

// Reads one text into one document in a single pass. The rule its methods share: text in m_pending
// belongs to the current m_state, so whatever changes a character attribute, the destination or
// the group calls flushText first.
class Reader
{
public:
    Reader(const QString& text, QTextDocument& doc) : m_text(text), m_doc(doc), m_cursor(&doc) {}

    void run()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('{')) {
                ++m_pos;
                flushText();
                m_stack.push_back(m_state);
                // True only for the very next character, because "\*" counts as a destination mark
                // only directly after the brace.
                m_groupStart = true;
                continue;
            }
            if (c == QLatin1Char('}')) {
                ++m_pos;
                // The gathered text and an unfinished font entry belong to the closing group, so
                // both are stored before the outer state comes back.
                flushText();
                endDestinationEntry();
                // read lets in only text that starts with a brace, so one saved state means that
                // only the document's group is open. Its state is not restored here: finishBlock
                // still needs the alignment of the last paragraph.
                if (m_stack.size() <= 1)
                    break; // the document's own group is closed: what follows is no RTF
                m_state = m_stack.takeLast();
                m_groupStart = false;
                continue;
            }
            const bool atGroupStart = m_groupStart;
            m_groupStart = false;
            if (c == QLatin1Char('\\')) {
                ++m_pos;
                controlAt(atGroupStart);
                continue;
            }
            ++m_pos;
            // Raw line ends only lay out the file; paragraphs come from control words. They do not
            // use up the count of fallback characters either.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            addChar(c);
        }
        // The last paragraph has no "\par" after it, and a text cut short has no closing brace, so
        // what is left is inserted and aligned here.
        flushText();
        finishBlock();
    }

private:
    void controlAt(bool atGroupStart)
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        // A backslash before anything but an ASCII letter is a control of that single character.
        // Otherwise the letters form a word, then comes an optional number: "\fs24 Hi" gives "fs",
        // 24 and then the text "Hi".
        if (!c.isLetter() || c.unicode() > 0x7F) {
            ++m_pos;
            symbol(c, atGroupStart);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && m_text.at(m_pos).unicode() < 0x80 && m_text.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_text.mid(start, m_pos - start);
        std::optional<int> param;
        qsizetype numStart = m_pos;
        if (m_pos < n && m_text.at(m_pos) == QLatin1Char('-'))
            ++m_pos;
        const qsizetype digits = m_pos;
        while (m_pos < n && m_text.at(m_pos).isDigit() && m_text.at(m_pos).unicode() < 0x80)
            ++m_pos;
        if (m_pos > digits) {
            bool ok = false;
            const qlonglong v = m_text.mid(numStart, m_pos - numStart).toLongLong(&ok);
            // Numbers are held within the range of int; one too long even for 64 bits counts as 0,
            // but still as given.
            param = ok ? static_cast<int>(qBound<qlonglong>(-2147483647LL, v, 2147483647LL)) : 0;
        } else {
            m_pos = numStart; // a lone "-" is text
        }
        // Just one blank belongs to the control word; a second one is text.
        if (m_pos < n && m_text.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        controlWord(word, param);
    }

    void symbol(QChar c, bool atGroupStart)
    {
        switch (c.unicode()) {
        case '\\':
        case '{':
        case '}':
            addChar(c);
            break;
        case '~':
            addChar(QChar(0x00A0));
            break;
        case '_':
            addChar(QChar(0x2011));
            break;
        case '*':
            if (atGroupStart)
                m_state.dest = Destination::Skip;
            break;
        case '\'': {
            const QString hex = m_text.mid(m_pos, 2);
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            // When the two characters are no hex number the position stays, and they are read as
            // ordinary text.
            if (ok && hex.size() == 2) {
                m_pos += 2;
                addWritten(fromCp1252(byte));
            }
            break;
        }
        case '\r':
        case '\n':
            breakParagraph(); // "\" before a raw line end stands for "\par"
            break;
        default:
            break; // "\-" (optional hyphen), "\|" and other symbols carry nothing here
        }
    }

    void controlWord(const QString& w, std::optional<int> p)
    {
        // A switch without a number is on, as in "\b"; "\b0" turns it off.
        const bool on = !p || *p != 0;
        // Destinations whose content the layer does not carry.
        static const QStringList skipped = {
            QStringLiteral("stylesheet"), QStringLiteral("info"),      QStringLiteral("pict"),
            QStringLiteral("header"),     QStringLiteral("headerl"),   QStringLiteral("headerr"),
            QStringLiteral("headerf"),    QStringLiteral("footer"),    QStringLiteral("footerl"),
            QStringLiteral("footerr"),    QStringLiteral("footerf"),   QStringLiteral("object"),
            QStringLiteral("fldinst"),    QStringLiteral("themedata"), QStringLiteral("colorschememapping"),
            QStringLiteral("latentstyles"), QStringLiteral("datastore"), QStringLiteral("listtable"),
            QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"), QStringLiteral("generator"),
            QStringLiteral("xmlnstbl"), QStringLiteral("filetbl"), QStringLiteral("revtbl"), QStringLiteral("footnote"),
            QStringLiteral("annotation"), QStringLiteral("bkmkstart"), QStringLiteral("bkmkend")};
        // Comes before all other words, so that nothing in a skipped group, a nested table
        // included, can change the state; only the closing brace ends the skipping.
        if (m_state.dest == Destination::Skip)
            return;
        if (skipped.contains(w)) {
            flushText();
            m_state.dest = Destination::Skip;
            return;
        }
        if (w == QLatin1String("fonttbl")) {
            flushText();
            m_state.dest = Destination::FontTable;
            m_entryFont = -1;
            m_entry.clear();
            return;
        }
        if (w == QLatin1String("colortbl")) {
            flushText();
            m_state.dest = Destination::ColorTable;
            m_red = m_green = m_blue = -1;
            return;
        }
        // Unicode characters are read alike in text and in font names.
        if (w == QLatin1String("u") && p) {
            // Undoes the signed form: -1279 + 65536 = 64257, which is U+FB01. A number written
            // unsigned is taken as it is.
            const int v = *p < 0 ? *p + 65536 : *p;
            addWritten(QChar(static_cast<ushort>(v & 0xFFFF)));
            m_skip = m_state.uc;
            return;
        }
        if (w == QLatin1String("uc") && p) {
            // Kept from going negative, because addWritten takes only a count of exactly 0 as
            // nothing left to skip.
            m_state.uc = qMax(0, *p);
            return;
        }
        // Inside a table the words must not reach the text branches below: here "\f1" numbers the
        // entry being read, while in text it chooses a font.
        if (m_state.dest == Destination::FontTable) {
            if (w == QLatin1String("f") && p)
                m_entryFont = *p;
            return;
        }
        if (m_state.dest == Destination::ColorTable) {
            if (w == QLatin1String("red") && p)
                m_red = *p;
            else if (w == QLatin1String("green") && p)
                m_green = *p;
            else if (w == QLatin1String("blue") && p)
                m_blue = *p;
            return;
        }
        if (w == QLatin1String("par")) {
            breakParagraph();
        } else if (w == QLatin1String("line")) {
            addChar(QChar::LineSeparator);
        } else if (w == QLatin1String("tab")) {
            addChar(QLatin1Char('\t'));
        } else if (w == QLatin1String("b")) {
            setStyle(m_state.bold, on);
        } else if (w == QLatin1String("i")) {
            setStyle(m_state.italic, on);
        } else if (w == QLatin1String("ul")) {
            setStyle(m_state.underline, on);
        } else if (w == QLatin1String("ulnone")) {
            setStyle(m_state.underline, false);
        } else if (w == QLatin1String("f") && p) {
            if (m_state.font != *p) {
                flushText();
                m_state.font = *p;
            }
        } else if (w == QLatin1String("fs") && p) {
            if (m_state.halfPoints != *p) {
                flushText();
                m_state.halfPoints = *p;
            }
        } else if (w == QLatin1String("cf") && p) {
            if (m_state.color != *p) {
                flushText();
                m_state.color = *p;
            }
        } else if (w == QLatin1String("plain")) {
            // Resets the character attributes only; alignment and the fallback count stay. A size
            // of -1 leaves the size out of the format.
            flushText();
            m_state.bold = m_state.italic = m_state.underline = false;
            m_state.font = m_defaultFont;
            m_state.halfPoints = -1;
            m_state.color = 0;
        } else if (w == QLatin1String("deff") && p) {
            m_defaultFont = *p;
            // A font already chosen is not replaced by the default.
            if (m_state.font < 0)
                m_state.font = *p;
        } else if (w == QLatin1String("pard")) {
            m_state.align.reset();
        } else if (w == QLatin1String("ql")) {
            m_state.align = Qt::AlignLeft;
        } else if (w == QLatin1String("qc")) {
            m_state.align = Qt::AlignHCenter;
        } else if (w == QLatin1String("qr")) {
            m_state.align = Qt::AlignRight;
        } else if (w == QLatin1String("qj")) {
            m_state.align = Qt::AlignJustify;
        }
        // Every other word carries nothing the layer keeps.
    }

    void setStyle(bool& field, bool on)
    {
        // The text gathered so far must keep the old value, so it goes out first; a word that
        // changes nothing does not split the run.
        if (field != on) {
            flushText();
            field = on;
        }
    }

    // A character written as a control ("\uN", "\'hh"): in a font name it is part of
    // the name, a ";" too; a fallback character after "\uN" is skipped as any other.
    void addWritten(QChar c)
    {
        if (m_state.dest == Destination::FontTable && m_skip == 0)
            m_entry.addWritten(c);
        else
            addChar(c);
    }

    void addChar(QChar c)
    {
        // Counted before the destination is looked at, so fallback characters are dropped in font
        // names as well as in text.
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (m_state.dest) {
        case Destination::Text:
            m_pending += c;
            break;
        case Destination::FontTable:
            if (c == QLatin1Char(';')) {
                // An entry that came without a "\f" number cannot be referred to and is dropped.
                if (m_entryFont >= 0)
                    m_fonts.insert(m_entryFont, m_entry.name());
                m_entry.clear();
            } else {
                m_entry.add(c);
            }
            break;
        case Destination::ColorTable:
            if (c == QLatin1Char(';')) {
                // An entry without components stands for the automatic colour; it is stored as an
                // invalid colour so that later numbers keep their places. Components left out of a
                // partly given entry count as 0: ";\red255;" gives no colour at 0 and pure red at
                // 1.
                m_colors.push_back(m_red < 0 && m_green < 0 && m_blue < 0
                                       ? QColor()
                                       : QColor(qBound(0, m_red, 255), qBound(0, m_green, 255), qBound(0, m_blue, 255)));
                m_red = m_green = m_blue = -1;
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    // A font entry closed by its group's end without a ";".
    void endDestinationEntry()
    {
        // The name is empty when a ";" has already stored the entry, and inserting it again would
        // overwrite the stored name with nothing.
        if (m_state.dest == Destination::FontTable && m_entryFont >= 0 && !m_entry.name().isEmpty()) {
            m_fonts.insert(m_entryFont, m_entry.name());
            m_entry.clear();
        }
    }

    QTextCharFormat currentFormat() const
    {
        QTextCharFormat f;
        // Without a font of its own the run takes the "\deff" one. A number the table does not
        // hold sets no family, which leaves the document's default font.
        const int font = m_state.font >= 0 ? m_state.font : m_defaultFont;
        if (font >= 0 && m_fonts.contains(font))
            f.setFontFamilies(QStringList{m_fonts.value(font)});
        if (m_state.halfPoints > 0)
            f.setFontPointSize(m_state.halfPoints / 2.0);
        f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_state.italic);
        f.setFontUnderline(m_state.underline);
        // Colour 0, a number past the table's end and an automatic entry set no foreground, so the
        // text keeps the default colour.
        if (m_state.color > 0 && m_state.color < m_colors.size() && m_colors.at(m_state.color).isValid())
            f.setForeground(m_colors.at(m_state.color));
        return f;
    }

    void flushText()
    {
        if (m_pending.isEmpty())
            return;
        m_cursor.insertText(m_pending, currentFormat());
        m_pending.clear();
    }

    void finishBlock()
    {
        // The alignment in force at the paragraph's end decides, wherever in the paragraph it was
        // set. One set in a group that closes before "\par" is gone by then, and one that stays in
        // force also applies to the following paragraphs until "\pard".
        if (m_state.align) {
            QTextBlockFormat bf = m_cursor.blockFormat();
            bf.setAlignment(*m_state.align);
            m_cursor.setBlockFormat(bf);
        }
    }

    void breakParagraph()
    {
        // A backslash before a raw line end gets here from any destination, so tables and skipped
        // groups are turned away here.
        if (m_state.dest != Destination::Text)
            return;
        flushText();
        finishBlock();
        // A fresh block format keeps the new paragraph from inheriting the last one's alignment.
        // The character format goes along so that an empty paragraph also has the current font and
        // size.
        m_cursor.insertBlock(QTextBlockFormat(), currentFormat());
    }

    const QString& m_text;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    ReadState m_state;
    QVector<ReadState> m_stack;
    bool m_groupStart = false;
    QString m_pending;
    int m_skip = 0;
    int m_defaultFont = -1;
    QHash<int, QString> m_fonts;
    QVector<QColor> m_colors;
    int m_entryFont = -1;
    FontEntry m_entry;
    int m_red = -1, m_green = -1, m_blue = -1;
};

} // namespace

void read(const QString& text, QTextDocument& document)
{
    document.clear();
    // Any other text leaves the document empty. The test also assures the Reader that its first
    // character opens a group.
    if (!text.startsWith(QLatin1String("{\\rtf"), Qt::CaseInsensitive))
        return;
    Reader reader(text, document);
    reader.run();
}

QString write(const QTextDocument& document)
{
    QStringList fonts;
    QVector<QColor> colors;
    // A family's place in the list is its number in the font table, so the body can use it before
    // the table is written.
    const auto fontIndex = [&](const QString& family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return static_cast<int>(i);
    };
    const auto colorIndex = [&](const QTextCharFormat& f) {
        if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
            return 0;
        const QColor c = f.foreground().color().toRgb();
        // Rebuilt without transparency, so colours that differ only in that share one entry.
        const QColor plain(c.red(), c.green(), c.blue());
        qsizetype i = colors.indexOf(plain);
        if (i < 0) {
            colors << plain;
            i = colors.size() - 1;
        }
        // One higher than the list position, because entry 0 of the written table is the automatic
        // colour.
        return static_cast<int>(i) + 1;
    };

    QString body;
    RunStyle last;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // "\par" stands between blocks, not after each: three blocks give two of them, and reading
        // makes three blocks again.
        if (block != document.begin())
            body += QLatin1String("\\par\n");
        body += QLatin1String("\\pard") + alignmentWord(block.blockFormat().alignment());
        bool words = true; // a control word ends the text so far: the next text needs a blank
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.text().isEmpty())
                continue;
            const QTextCharFormat f = frag.charFormat();
            RunStyle s;
            s.font = fontIndex(familyOf(f, document));
            s.halfPoints = halfPointsOf(f, document);
            s.color = colorIndex(f);
            // RTF knows only bold or not: weights above Medium, such as DemiBold, are written as
            // bold and come back as Bold.
            s.bold = f.fontWeight() > QFont::Medium;
            s.italic = f.fontItalic();
            s.underline = f.fontUnderline();
            QString change;
            // Only what differs from the run before is written, across paragraphs too, since
            // "\pard" leaves the character attributes alone.
            if (first || s.font != last.font)
                change += QStringLiteral("\\f%1").arg(s.font);
            if (first || s.halfPoints != last.halfPoints)
                change += QStringLiteral("\\fs%1").arg(s.halfPoints);
            if (first || s.color != last.color)
                change += QStringLiteral("\\cf%1").arg(s.color);
            if (first || s.bold != last.bold)
                change += s.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
            if (first || s.italic != last.italic)
                change += s.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
            if (first || s.underline != last.underline)
                change += s.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ul0");
            first = false;
            last = s;
            if (!change.isEmpty()) {
                body += change;
                words = true;
            }
            // Without the blank, "\ql" and the text "Hi" would read as one word "\qlHi". A blank
            // that starts the text itself survives, as the reader takes only the first.
            if (words)
                body += QLatin1Char(' ');
            words = false;
            appendEscaped(body, frag.text());
        }
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) {
        out += QStringLiteral("{\\f%1\\fnil ").arg(i);
        appendFontName(out, fonts.at(i));
        out += QLatin1String(";}");
    }
    // The lone ";" is the empty entry 0 that colorIndex counts on.
    out += QLatin1String("}{\\colortbl;");
    for (const QColor& c : std::as_const(colors))
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    out += QLatin1String("}\n");
    out += body;
    out += QLatin1String("}");
    return out;
}

} // namespace Rtf
