/*
 * Turns single GEDCOM lines into the fields of persons and families, and cross-reference names
 * into numbers. The line setters parse their line through GedcomLine::Parse and take its xref,
 * value or pointer from the result. Ids pass through pointerNumber; with one XrefNumbers table
 * shared by a whole file, a record and the references to it get the same number. Such a number can
 * be a provisional negative one, so Finish has to run after the last Number call and before
 * Resolve makes the final numbers.
 */
#include "import/trees/GedcomRecords.h"

#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0);
}

const QString kPlaceholder = QStringLiteral("_____");

// Without a table only the digits count, so "I12" and "F12" both give 12; the table keeps them
// apart.
qint64 pointerNumber(QStringView xref, XrefNumbers* numbers)
{
    if (xref.isEmpty())
        return XrefNumbers::Nobody;
    return numbers ? numbers->Number(xref) : XrefNumbers::Plain(xref);
}

} // namespace

// The xref, tag and value are views into the given line, so its text must outlive the result.
GedcomLine GedcomLine::Parse(QStringView line)
{
    GedcomLine g;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && isBlank(line.at(i)))
        ++i;
    int level = 0;
    const qsizetype digits = i;
    // At most three digits are read; a fourth one then fails the blank test below and the line is
    // given up.
    while (i < n && i - digits < 3 && line.at(i).isDigit())
        level = level * 10 + line.at(i++).digitValue();
    if (i == digits || i >= n || !isBlank(line.at(i)))
        return g;
    while (i < n && isBlank(line.at(i)))
        ++i;
    if (i < n && line.at(i) == QLatin1Char('@')) {
        const qsizetype start = ++i;
        while (i < n && line.at(i) != QLatin1Char('@') && !isBlank(line.at(i)))
            ++i;
        g.xref = line.mid(start, i - start);
        if (i < n && line.at(i) == QLatin1Char('@'))
            ++i;
        while (i < n && isBlank(line.at(i)))
            ++i;
    }
    const qsizetype tagStart = i;
    while (i < n && !isBlank(line.at(i)))
        ++i;
    g.tag = line.mid(tagStart, i - tagStart);
    if (g.tag.isEmpty())
        return g;
    // Further blanks stay in the value, so that Join can keep a space which begins a continuation.
    if (i < n)
        ++i; // the one delimiter blank
    g.value = line.mid(i);
    g.level = level;
    return g;
}

QString GedcomLine::Value() const
{
    QString v = rawValue().trimmed().toString();
    if (v.contains(QLatin1String("@@")))
        v.replace(QLatin1String("@@"), QLatin1String("@"));
    return v;
}

// "@I12@" gives "I12"; a value not enclosed in at signs gives an empty view, which pointerNumber
// takes as nobody.
QStringView GedcomLine::Pointer() const
{
    const QStringView v = rawValue().trimmed();
    if (v.size() < 2 || v.front() != QLatin1Char('@') || v.back() != QLatin1Char('@'))
        return {};
    return v.mid(1, v.size() - 2);
}

void GedcomLine::Join(const GedcomLine& continuation, bool newLine)
{
    // The first continuation copies the value into owned text, since a view cannot grow; later
    // ones append to that copy.
    if (!hasJoined) {
        joined = value.toString();
        hasJoined = true;
    }
    if (newLine)
        joined += QLatin1Char(' ');
    joined += continuation.rawValue();
}

// Skips leading ASCII letters and reads the rest as a decimal number: "I0012" gives 12, "I12A"
// gives Nobody. Eighteen digits at most always fit a qint64.
qint64 XrefNumbers::Plain(QStringView xref)
{
    qsizetype i = 0;
    while (i < xref.size() && xref.at(i).isLetter() && xref.at(i).unicode() < 128)
        ++i;
    const qsizetype digits = xref.size() - i;
    if (digits < 1 || digits > 18)
        return Nobody;
    qint64 value = 0;
    for (; i < xref.size(); ++i) {
        const QChar c = xref.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Nobody;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The first spelling to use a plain number owns it. If "I12" came first it keeps 12, while a later
// "F12" goes to m_others and gets -2, the next such name -3. Asking again with the same spelling
// returns the same number.
qint64 XrefNumbers::Number(QStringView xref)
{
    if (xref.compare(QLatin1StringView("VOID"), Qt::CaseInsensitive) == 0)
        return Nobody;
    const qint64 plain = Plain(xref);
    if (plain != Nobody) {
        auto owner = m_plainOwner.constFind(plain);
        if (owner == m_plainOwner.cend())
            owner = m_plainOwner.insert(plain, xref.toString());
        if (*owner == xref) {
            m_maxNumeric = std::max(m_maxNumeric, plain);
            return plain;
        }
    }
    const QString key = xref.toString();
    auto it = m_others.constFind(key);
    const qint64 index = it != m_others.cend() ? *it : m_others.size();
    if (it == m_others.cend())
        m_others.insert(key, index);
    return -2 - index;
}

void XrefNumbers::Finish()
{
    // Starts above the highest number given out as plain, so resolved names cannot collide with
    // it: with a maximum of 40, -2 becomes 41 and -3 becomes 42.
    m_base = m_maxNumeric + 1;
}

qint64 XrefNumbers::Resolve(qint64 number) const
{
    return number <= -2 ? m_base + (-2 - number) : number;
}

void Fact::Constructor(Globals::eEventType kind)
{
    Fact_Type = kind;
    SpouseId = -1;
    Place.clear();
    Fact_Date_Text.clear();
}

void Individual::Constructor()
{
    Id = MotherId = FatherId = Generation = FamilyId = SpouseId = GedcomId = -1;
    ProfileId = Globals::CurrentProfileId();
    Surname.clear();
    Given_Name.clear();
    Sex.clear();
    Event_Summary.clear();
    isMaternal = isPaternal = isXM = isXP = false;
    Birth = Fact(Globals::eEventType::None);
    Death = Fact(Globals::eEventType::None);
    Marriage.clear();
    Residences.clear();
    NonBirthFamilies.clear();
}

void Individual::SetGedcomId(const QString& line, XrefNumbers* numbers)
{
    const GedcomLine g = GedcomLine::Parse(line);
    const qint64 n = pointerNumber(g.xref, numbers);
    // A record without a usable xref gets 0, which differs from the -1 of an unset id.
    GedcomId = n == XrefNumbers::Nobody ? 0 : n;
}

void Individual::SetNameFields(const QString& line)
{
    SetNameValue(GedcomLine::Parse(line).Value());
}

void Individual::SetNameValue(const QString& value)
{
    Given_Name = kPlaceholder;
    Surname = kPlaceholder;
    const QString rest = Globals::RemoveDoubleSpaces(value);
    if (rest.isEmpty())
        return;
    if (!rest.contains(QLatin1Char('/'))) {
        // A name written without a surname ("1 NAME Johanna") is all given names.
        Given_Name = rest;
        return;
    }
    // "Anna /Berg/ Jr" splits into "Anna ", "Berg" and " Jr"; the part after the second slash is
    // dropped.
    const QStringList fragments = rest.split(QLatin1Char('/'));
    Given_Name = fragments.at(0).trimmed();
    if (fragments.size() > 1 && !fragments.at(1).trimmed().isEmpty())
        Surname = fragments.at(1).trimmed();
}

// An empty or "unknown" link type counts as birth too, so only an explicit other word makes a link
// non-birth.
bool GedcomLinks::isBirth(const QString& value)
{
    const QString v = value.trimmed();
    for (const char* birth : {"", "birth", "natural", "biological", "unknown"})
        if (v.compare(QLatin1String(birth), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Individual::SetSexField(const QString& line)
{
    Sex = GedcomLine::Parse(line).Value();
}

void Family::Constructor()
{
    ChildIds.clear();
    NonBirthChildIds.clear();
    FamilyId = FatherId = MotherId = -1;
    Marriage = Fact(Globals::eEventType::Marriage);
}

void Family::SetFamilyId(const QString& line, XrefNumbers* numbers)
{
    const qint64 n = pointerNumber(GedcomLine::Parse(line).xref, numbers);
    FamilyId = n == XrefNumbers::Nobody ? 0 : n;
}

void Family::SetHusband(const QString& line, XrefNumbers* numbers)
{
    const qint64 n = pointerNumber(GedcomLine::Parse(line).Pointer(), numbers);
    // An unusable pointer leaves the earlier father in place; a later usable one replaces him.
    if (n != XrefNumbers::Nobody)
        FatherId = n;
}

void Family::SetWife(const QString& line, XrefNumbers* numbers)
{
    const qint64 n = pointerNumber(GedcomLine::Parse(line).Pointer(), numbers);
    if (n != XrefNumbers::Nobody)
        MotherId = n;
}

void Family::SetChild(const QString& line, XrefNumbers* numbers)
{
    const qint64 n = pointerNumber(GedcomLine::Parse(line).Pointer(), numbers);
    // Children keep the order of their lines, and a repeated pointer is added again.
    if (n != XrefNumbers::Nobody)
        ChildIds << n;
}
