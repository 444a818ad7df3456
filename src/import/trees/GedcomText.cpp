/*
 * Works out the encoding of a family tree file from its bytes, converts it to text and cuts that
 * into lines. ReadFile loads the bytes and hands them to Decode, which tries the signs of UTF-16
 * first, then a UTF-8 mark, then the set the header declares. The 8-bit sets go through tables;
 * ANSEL has a routine of its own because its marks precede their letters. Text from each branch
 * passes one check, that its first line is a level 0 record, before it is split. A refusal comes
 * back as a Result with ok false, a message in error and no lines.
 */
#include "import/trees/GedcomText.h"

#include "import/trees/GedcomRecords.h"

#include "app/Database.h"

#include <QFile>
#include <QStringDecoder>

namespace GedcomText {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; its five unused codes are kept
// as the control characters Latin-1 gives them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 437 (the IBM PC's) and Mac Roman from 0x80; below that both are ASCII.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8-FF
};
// Entries are found by position, byte less 0x80, so none may be moved or dropped: byte 0x8E is
// entry 14, U+00E9 here but U+00C4 in the code page 437 table.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80-87
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88-8F
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90-97
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98-9F
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0-A7
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8-AF
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0-B7
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8-BF
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0-C7
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8-CF
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0-D7
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8-DF
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0-E7
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8-EF
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0-F7
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8-FF
};

// An 8-bit set given from 0x80 by its table; the bytes below, and any above the table's
// end, are the Latin-1 code points.
template <unsigned N>
QString fromHighTable(const QByteArray& bytes, const char16_t (&high)[N])
{
    // One character is written for each byte, so the size is exact and the loop fills every slot.
    // A loop that skipped a byte would leave uninitialised characters at the end.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // With the 32-entry Windows-1252 table, 0x80 gives index 0 and U+20AC, 0xE9 gives index
        // 105, past the end, and stays U+00E9, and 0x41 gives a negative index and stays "A".
        const int i = b - 0x80;
        *to++ = QChar(i >= 0 && i < int(N) ? high[i] : char16_t(b));
    }
    return out;
}

// ANSEL's spacing characters from 0xA1 and its combining marks from 0xE0; 0 is unused.
constexpr char16_t kAnselSpacing[0x30] = {
    0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, // A0-A7
    0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,      // A8-AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, // B0-B7
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0,      0,      // B8-BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, // C0-C7
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF, // C8-CF (CD, CE: GEDCOM's e, o; CF: sharp s)
};
// Indexed by byte less 0xE0. FromAnsel drops a mark whose entry is 0, whereas an unused spacing
// byte becomes U+FFFD there.
constexpr char16_t kAnselMarks[0x20] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, // E0-E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, // E8-EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, // F0-F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313, 0,      // F8-FF
};

// The value of the header's CHAR line, as written, or empty when the header has none.
// Only the bytes before the first record after HEAD are looked at.
QString headerCharacterSet(const QByteArray& bytes)
{
    // The search ends after 64 KiB, so a large file without a CHAR line or a second record is not
    // scanned to its end.
    const qsizetype limit = std::min<qsizetype>(bytes.size(), 1 << 16);
    qsizetype pos = 0;
    bool first = true;
    while (pos < limit) {
        qsizetype end = pos;
        while (end < limit && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        // Latin-1 turns every byte into one character and cannot fail, which suits a search made
        // before the encoding is known; the tags looked for are ASCII. The string needs a name
        // because the parsed line holds views into it.
        const QString line = QString::fromLatin1(bytes.constData() + pos, end - pos);
        const GedcomLine g = GedcomLine::Parse(line);
        // The first level 0 line is HEAD itself, so only a later one ends the header. A CHAR line
        // inside another record is therefore not taken for the declaration.
        if (g.level == 0 && !first)
            break;
        // Blank lines have level -1 and leave the flag alone, so empty lines before HEAD do not
        // make HEAD look like the second record.
        if (g.level >= 0)
            first = false;
        if (g.level == 1 && g.isTag("CHAR"))
            return g.Value();
        // Steps over one line-end character. CR LF gives an empty line in between, which parses to
        // level -1 and is passed over.
        pos = end + 1;
    }
    return {};
}

// Judges the text by its first line that is not blank: level 0 passes, anything else fails, and so
// does a text of blank lines. The tag is not compared, so a first record other than HEAD is
// accepted too.
bool looksLikeGedcom(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (!line.trimmed().isEmpty())
            return GedcomLine::Parse(line).level == 0;
        start = end + 1;
    }
    return false;
}

// Decodes from the byte at skip, which is 2 to step over a byte-order mark and 0 when the order
// was told from zero bytes. The caller must have checked that the array holds at least skip bytes.
QString decodeUtf16(const QByteArray& bytes, bool littleEndian, qsizetype skip, bool* ok)
{
    // Stateless makes an incomplete sequence at the end count as an error, so a file cut in the
    // middle of a character is reported through ok.
    QStringDecoder d(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                     QStringConverter::Flag::Stateless);
    // The conversion runs when the result is stored in the string, so hasError has to be asked
    // after this line.
    QString text = d.decode(QByteArrayView(bytes.constData() + skip, bytes.size() - skip));
    *ok = !d.hasError();
    return text;
}

} // namespace

QString NotGedcomMessage()
{
    return QStringLiteral("This file is not a GEDCOM file.");
}

QString CharacterSetMessage(const QString& name)
{
    return QStringLiteral("KLN cannot read the character set ") + name +
           QStringLiteral(" of this GEDCOM file.  Save it again as UTF-8.");
}

QString FromWindows1252(const QByteArray& bytes)
{
    return fromHighTable(bytes, kCp1252High);
}

QString FromCodePage437(const QByteArray& bytes)
{
    return fromHighTable(bytes, kCp437High);
}

QString FromMacRoman(const QByteArray& bytes)
{
    return fromHighTable(bytes, kMacRomanHigh);
}

// Holds marks back until their letter arrives: the bytes E2 65 put U+0301 in marks, then write "e"
// followed by U+0301, which the final normalisation composes to U+00E9. Several marks before one
// letter keep their order.
QString FromAnsel(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    QString marks; // marks read before their letter
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0xE0) {
            const char16_t m = kAnselMarks[b - 0xE0];
            if (m)
                marks += QChar(m);
            continue;
        }
        // Stays U+FFFD for bytes the set does not define: 0x80 to 0x9F, 0xD0 to 0xDF and the zero
        // entries of the spacing table. The loss is thus visible in the text.
        char16_t ch = 0xFFFD;
        if (b < 0x80)
            ch = b;
        else if (b >= 0xA0 && b < 0xD0 && kAnselSpacing[b - 0xA0])
            ch = kAnselSpacing[b - 0xA0];
        out += QChar(ch);
        if (!marks.isEmpty()) {
            // Marks belong to a letter, not to a line end: before one they stand alone.
            if (ch == u'\n' || ch == u'\r')
                out.insert(out.size() - 1, marks);
            else
                out += marks;
            marks.clear();
        }
    }
    // Marks at the very end of the input have no letter to follow and are kept as they are.
    out += marks;
    return out.normalized(QString::NormalizationForm_C);
}

// A line is stored when its end is met and it has at least one character, so "a", CR LF, CR LF,
// "b" gives two lines. A line of blanks is not empty and is kept.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    // A guess at the number of lines from an average length; a wrong one costs memory or a
    // reallocation, not correctness.
    lines.reserve(text.size() / 24);
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        // The characters are copied, so the lines do not depend on the text after the return.
        if (i > start)
            lines << QString(data + start, i - start);
        // Takes CR LF as one line end by stepping over the LF, so start lands on the first
        // character of the next line.
        if (c == u'\r' && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // The last line may have no line end, in which case the loop has not stored it.
    if (n > start)
        lines << QString(data + start, n - start);
    return lines;
}

// Fills encoding as soon as a branch is chosen, so a refusal at the last check still carries it.
// The order of the tests matters: UTF-16 must be recognised before the header is searched, as that
// search reads one byte per character.
Result Decode(const QByteArray& bytes)
{
    Result r;
    if (bytes.startsWith("PK\x03\x04")) { // a GEDZIP or any other zip archive
        r.error = NotGedcomMessage();
        return r;
    }
    QString text;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    bool ok = true;
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        r.encoding = b[0] == 0xFF ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        text = decodeUtf16(bytes, b[0] == 0xFF, 2, &ok);
    } else if (n >= 2 && b[0] != 0 && b[1] == 0) {
        // Without a mark, the "0" that opens a file is 30 00 in little-endian order and 00 30 in
        // big-endian order. One zero among the first two bytes therefore tells both the encoding
        // and the order.
        r.encoding = QStringLiteral("UTF-16LE");
        text = decodeUtf16(bytes, true, 0, &ok);
    } else if (n >= 2 && b[0] == 0 && b[1] != 0) {
        r.encoding = QStringLiteral("UTF-16BE");
        text = decodeUtf16(bytes, false, 0, &ok);
    } else {
        const bool bom = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
        // A UTF-8 mark outranks the header: declared stays empty, which leads to the UTF-8 branch
        // whatever the CHAR line says. The mark is cut off so that the first line starts with its
        // level number.
        const QByteArray body = bom ? bytes.mid(3) : bytes;
        const QString declared = bom ? QString() : headerCharacterSet(body);
        // "IBM WINDOWS" is written with a blank, an underscore or a hyphen, or without.
        QString set = declared.toUpper();
        // Also makes "UTF-8" into "UTF8". The spelling in declared is left untouched for the
        // message of a refusal.
        set.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
        if (set == QLatin1String("ANSEL")) {
            r.encoding = QStringLiteral("ANSEL");
            text = FromAnsel(body);
        } else if (set == QLatin1String("ANSI") || set == QLatin1String("IBMWINDOWS")) {
            r.encoding = QStringLiteral("Windows-1252");
            text = FromWindows1252(body);
        } else if (set == QLatin1String("IBMPC")) {
            r.encoding = QStringLiteral("Code page 437");
            text = FromCodePage437(body);
        } else if (set == QLatin1String("MACINTOSH")) {
            r.encoding = QStringLiteral("Mac Roman");
            text = FromMacRoman(body);
        } else if (set.isEmpty() || set == QLatin1String("UTF8") || set == QLatin1String("ASCII") ||
                   set == QLatin1String("UNICODE")) {
            r.encoding = QStringLiteral("UTF-8");
            QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            text = d.decode(body);
            // Asked after the text has been stored, as the decoding runs then. One bad byte sends
            // the whole body through Windows-1252, which has a character for every byte, so this
            // branch does not touch ok.
            if (d.hasError()) {
                r.encoding = QStringLiteral("Windows-1252");
                text = FromWindows1252(body);
                r.notes << QStringLiteral("The file holds bytes that are not UTF-8; it was read as Windows-1252 (ANSI).");
            }
        } else {
            r.error = CharacterSetMessage(declared);
            return r;
        }
    }
    // Only the UTF-16 branches can clear ok. The check on the text also refuses an empty file,
    // which reaches this point through the UTF-8 branch.
    if (!ok || !looksLikeGedcom(text)) {
        r.error = NotGedcomMessage();
        return r;
    }
    r.lines = SplitLines(text);
    r.ok = true;
    return r;
}

Result ReadFile(const QString& path)
{
    QFile f(path);
    QString reason;
    if (!Database::openForReading(f, &reason)) {
        Result r;
        r.error = QStringLiteral("KLN cannot read this file: ") + reason;
        return r;
    }
    const QByteArray bytes = f.readAll();
    // readAll has no way to report a failure and returns what it got, so without this test a file
    // read in part would be decoded as if it were whole.
    if (f.error() != QFileDevice::NoError) {
        Result r;
        r.error = QStringLiteral("KLN cannot read this file: ") + f.errorString();
        return r;
    }
    return Decode(bytes);
}

} // namespace GedcomText
