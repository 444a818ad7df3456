/*
 * Builds rich-text documents, writes them as RTF, reads them back and compares the results, and
 * also reads hand-written RTF as other writers form it. A compact table of paragraphs and runs
 * becomes a QTextDocument through build; Rtf::write turns that into text and Rtf::read fills a
 * second document from it. describe then flattens a document into a string, so that a mismatch
 * shows up as readable text. A round trip is judged mainly by writing twice: the second text must
 * equal the first.
 */
#include "platform/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One stretch of text in one style. An empty family, zero points or an invalid colour means "not
// set": build leaves that property out of the format.
struct TextRun
{
    QString text;
    bool bold = false, italic = false, underline = false;
    QString family;
    double points = 0;
    QColor color;
};

// A document of paragraphs, each an alignment and its runs.
void build(QTextDocument& doc, const QVector<QPair<Qt::Alignment, QVector<TextRun>>>& paragraphs)
{
    // Runs without a family or size fall back on this font. The written text names it outright, so
    // such runs come back with Georgia 10 as their own format.
    doc.setDefaultFont(QFont(QStringLiteral("Georgia"), 10));
    QTextCursor c(&doc);
    for (int p = 0; p < paragraphs.size(); ++p) {
        // A new document already holds one empty block, which takes the first paragraph; inserting
        // a block for it too would leave an empty line in front.
        if (p > 0)
            c.insertBlock();
        QTextBlockFormat bf;
        if (paragraphs[p].first)
            bf.setAlignment(paragraphs[p].first);
        // insertBlock carries the previous paragraph's format over, so the format is set even when
        // it is empty. Otherwise a paragraph without an alignment would take on the one before it.
        c.setBlockFormat(bf);
        for (const TextRun& r : paragraphs[p].second) {
            QTextCharFormat f;
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            if (!r.family.isEmpty())
                f.setFontFamilies(QStringList{r.family});
            if (r.points > 0)
                f.setFontPointSize(r.points);
            if (r.color.isValid())
                f.setForeground(r.color);
            c.insertText(r.text, f);
        }
    }
}

// Text and style of every character, as one readable line per paragraph.
QString describe(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The mask drops the vertical flags; a paragraph with no alignment set ends up as L, like
        // a left-aligned one.
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        QString line = (a & Qt::AlignJustify) ? QStringLiteral("J|")
                       : (a & Qt::AlignHCenter) ? QStringLiteral("C|")
                       : (a & Qt::AlignRight)   ? QStringLiteral("R|")
                                                : QStringLiteral("L|");
        // A fragment is a stretch of equal format, so neighbouring runs that lost their difference
        // merge and show up under a single bracket.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Bold underlined Georgia 10 gives "[bu Georgia 10 ]Title", where the blank before the
            // bracket precedes the absent colour. An unset size prints as 0. The colour prints
            // when a foreground is set, which tells text set to black from text in the default
            // colour. The fragment's text is filled in last, so a percent sign in it cannot be
            // taken for a marker.
            line += QStringLiteral("[%1%2%3 %4 %5 %6]%7")
                        .arg(f.fontWeight() > QFont::Medium ? QStringLiteral("b") : QString(),
                             f.fontItalic() ? QStringLiteral("i") : QString(),
                             f.fontUnderline() ? QStringLiteral("u") : QString(),
                             f.fontFamilies().toStringList().value(0))
                        .arg(f.fontPointSize())
                        .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString())
                        .arg(it.fragment().text());
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

TEST(RtfLayer, WriteReadWriteIsIdenticalAndKeepsEveryStyle)
{
    using P = QPair<Qt::Alignment, QVector<TextRun>>;
    // The edge cases are a document without paragraphs, an empty paragraph in the middle and one
    // at the end, RTF's own special characters, a tab, characters outside Windows-1252 and one
    // outside the 16-bit range. The checks below pick documents by index, so a new one belongs at
    // the end.
    const QVector<QVector<P>> documents = {
        {},
        {P{Qt::AlignLeft, {TextRun{QStringLiteral("plain")}}}},
        {P{Qt::AlignHCenter, {TextRun{QStringLiteral("Title"), true, false, true}}},
         P{Qt::AlignRight, {TextRun{QStringLiteral("right "), false, true}, TextRun{QStringLiteral("bold"), true}}},
         P{Qt::AlignJustify, {TextRun{QStringLiteral("justified\tafter a tab")}}}},
        {P{{}, {TextRun{QStringLiteral("braces {} and \\ backslash")}}}, P{{}, {}}, P{{}, {TextRun{QStringLiteral("after empty")}}}},
        {P{Qt::AlignLeft,
           {TextRun{QStringLiteral("Zoë – “quotes” € "), false, false, false, QStringLiteral("Calibri"), 14},
            TextRun{QStringLiteral("\U0001F333 tree"), false, false, false, QString(), 0, QColor(0x40, 0x80, 0x80)},
            TextRun{QStringLiteral("12345"), true}}}},
        {P{Qt::AlignLeft, {TextRun{QStringLiteral("line one")}}}, P{Qt::AlignLeft, {}}},
        // Font names in any script, one beyond the first plane.
        {P{Qt::AlignLeft,
           {TextRun{QStringLiteral("明朝体"), false, false, false, QStringLiteral("ＭＳ 明朝"), 12},
            TextRun{QStringLiteral(" gothic"), false, false, false, QStringLiteral("游ゴシック 𠮟"), 12}}}},
    };
    for (int i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        QTextDocument doc;
        build(doc, documents[i]);
        const QString once = Rtf::write(doc);
        EXPECT_TRUE(once.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl")));
        QTextDocument back;
        Rtf::read(once, back);
        // The formats of doc and back are not compared directly, because what was unset in doc is
        // set in back. Equal text on the second writing shows that nothing the writer expresses
        // was lost in reading.
        EXPECT_EQ(Rtf::write(back), once);
        EXPECT_EQ(back.toRawText(), doc.toRawText());
        if (i == 2) {
            EXPECT_EQ(describe(back), QStringLiteral("C|[bu Georgia 10 ]Title\n"
                                                     "R|[i Georgia 10 ]right [b Georgia 10 ]bold\n"
                                                     "J|[ Georgia 10 ]justified\tafter a tab"));
        }
        if (i == 4) {
            EXPECT_TRUE(once.contains(QStringLiteral("\\u-10180 \\u-8397 "))); // the surrogate pair, signed
            EXPECT_TRUE(once.contains(QStringLiteral("\\red64\\green128\\blue128;")));
            // The bold run consists of digits, which must not be read as the number of the control
            // word before them, as in \b12345.
            EXPECT_EQ(describe(back), QStringLiteral("L|[ Calibri 14 ]Zoë – “quotes” € [ Georgia 10 #408080]\U0001F333 "
                                                     "tree[b Georgia 10 ]12345"));
        }
        if (i == 6)
            EXPECT_EQ(describe(back), QStringLiteral("L|[ ＭＳ 明朝 12 ]明朝体[ 游ゴシック \U00020B9F 12 ] gothic"));
    }
}

TEST(RtfLayer, ReadsTheFormsOlderVersionsStored)
{
    // As older versions wrote it: the header, "\uc0 ", the tables, "\par" for every line break.
    const QString stored = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\uc0 {\\fonttbl{\\f0\\fnil Georgia;}{\\f1\\fnil Times New Roman;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
        "\\qc\\f0\\fs24\\cf1\\b\\ul Smith\\ul0\\b0\\par\r\n"
        "\\ql\\f1\\fs20\\i Caf\\u233 \\i0  \\{x\\} \\\\ \\cf2 red\\par\r\n"
        "\\qr\\cf0 end}");
    QTextDocument doc;
    Rtf::read(stored, doc);
    // \fs counts half points, so \fs24 gives 12. One blank after a control word ends it and is not
    // text, so of the two after \i0 the second stays, in front of the brace. \cf1 is an explicit
    // black, while \cf0 means the default colour and leaves none set. The line breaks of the
    // source add nothing; \par alone ends a paragraph.
    EXPECT_EQ(describe(doc), QStringLiteral("C|[bu Georgia 12 #000000]Smith\n"
                                            "L|[i Times New Roman 10 #000000]Café[ Times New Roman 10 #000000] {x} \\ "
                                            "[ Times New Roman 10 #ff0000]red\n"
                                            "R|[ Times New Roman 10 ]end"));

    // Other writers' forms: \plain, \ulnone, \line, \'hh in Windows-1252, \ucN fallbacks, \~ and \-.
    QTextDocument other;
    Rtf::read(QStringLiteral("{\\RTF1{\\fonttbl\\f0\\fswiss Arial;}\\f0\\b\\ul x\\ulnone y\\plain z\\line "
                             "\\'93q\\'94\\'e9\\uc1\\u8364?a\\~b\\-c\\pard\\qj\\par next}"),
              other);
    // toRawText keeps the line separator, the paragraph separator and the no-break space, which
    // toPlainText would turn into line feeds and a plain blank.
    EXPECT_EQ(other.toRawText(), QStringLiteral("xyz\u2028\u201Cq\u201D\u00E9\u20ACa\u00A0bc\u2029next"));
    // \qj comes after the paragraph's text but before its \par, so it still aligns the whole
    // paragraph. The cut at 29 characters ends right after "y" and leaves the style after \plain
    // unchecked. The size is 0 because the text has no \fs.
    EXPECT_EQ(describe(other).section(QLatin1Char('\n'), 0, 0).left(29), QStringLiteral("J|[bu Arial 0 ]x[b Arial 0 ]y"));

    // A font name of \uN with fallback characters.
    QTextDocument fonts;
    Rtf::read(QStringLiteral("{\\rtf1\\uc1{\\fonttbl{\\f0\\fnil\\fcharset128 \\u26126?\\u26397? Std;}}\\f0 x}"), fonts);
    EXPECT_EQ(describe(fonts), QStringLiteral("L|[ 明朝 Std 0 ]x"));
}

TEST(RtfLayer, SkipsWhatItDoesNotCarryAndReadsNonRtfAsEmpty)
{
    QTextDocument doc;
    Rtf::read(QStringLiteral("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}}{\\*\\generator Other;}"
                             "{\\header head}{\\footer foot}{\\pict\\pngblip 89504e47}\\unknownword7 kept"
                             "{\\*\\bkmkstart mark}{\\footerl x} text}"),
              doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("kept text"));

    // Text without the header, with a blank before the opening brace, or with nothing in it counts
    // as no RTF. The old content is put in first to show that read clears the document even then.
    for (const QString& text : {QStringLiteral("Plain report\rsecond line"), QStringLiteral(" {\\rtf1 x}"), QString()}) {
        QTextDocument plain;
        plain.setPlainText(QStringLiteral("old content"));
        Rtf::read(text, plain);
        EXPECT_TRUE(plain.isEmpty()) << text.toStdString();
    }
}

// A ";" ends a font table entry and a tab word is no character there: font names holding
// either, or another control character, come back whole and keep their runs apart.
TEST(RtfLayer, FontNamesWithSemicolonsAndControlCharacters)
{
    using P = QPair<Qt::Alignment, QVector<TextRun>>;
    QTextDocument doc;
    // The runs share size and style, so the name alone keeps them apart. Cutting at the first ";"
    // would turn "Semi;Colon" into "Semi".
    build(doc, {P{Qt::AlignLeft,
                  {TextRun{QStringLiteral("one "), false, false, false, QStringLiteral("Semi;Colon"), 12},
                   TextRun{QStringLiteral("two "), false, false, false, QStringLiteral("Tab\tbed"), 12},
                   TextRun{QStringLiteral("three"), false, false, false, QStringLiteral("Bell\x07;"), 12}}}});
    const QString once = Rtf::write(doc);
    QTextDocument back;
    Rtf::read(once, back);
    EXPECT_EQ(describe(back),
              QStringLiteral("L|[ Semi;Colon 12 ]one [ Tab\tbed 12 ]two [ Bell\x07; 12 ]three"));
    EXPECT_EQ(Rtf::write(back), once);
}

// Blanks at either end of a font name are part of it, not the table's spacing; a foreign
// file's "\'3b" is a ";" of the name, not the entry's end.
TEST(RtfLayer, FontNamesKeepTheirBlanksAndWrittenCharacters)
{
    for (const char* family : {" Leading", "Trailing ", "  Both  ", "In Between", " "}) {
        SCOPED_TRACE(family);
        QTextDocument doc;
        build(doc, {{Qt::AlignLeft, {TextRun{QStringLiteral("text"), false, false, false, QLatin1String(family), 12}}}});
        const QString once = Rtf::write(doc);
        QTextDocument back;
        Rtf::read(once, back);
        // The list is compared directly because describe sets the name between blanks, where a
        // blank of the name's own would be hard to tell apart.
        EXPECT_EQ(back.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
                  QStringList{QLatin1String(family)});
        EXPECT_EQ(Rtf::write(back), once);
    }

    struct Case
    {
        const char* table;
        const char* family;
    };
    for (const Case& c : {Case{"{\\f0 Fo\\'3bnt;}", "Fo;nt"}, Case{"{\\f0  Typed Blanks  ;}", "Typed Blanks"},
                          Case{"{\\f0\\uc0 \\u32 Kept\\'20 ;}", " Kept "}, Case{"{\\f0\\uc1 A\\u59?B;}", "A;B"}}) {
        SCOPED_TRACE(c.table);
        QTextDocument doc;
        Rtf::read(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl%1}\\f0 x}").arg(QLatin1String(c.table)), doc);
        EXPECT_EQ(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
                  QStringList{QLatin1String(c.family)});
    }
}
