#include "pages/options/TableExport.h"

#include "app/App.h"
#include "app/Database.h"
#include "gate/Yield.h"

#include <QByteArray>
#include <QHash>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace TableExport {

namespace {

// How a selected column becomes a cell.
enum class Cell : char {
    Text,    // as stored; NULL gives an empty cell
    Integer, // plain digits; NULL gives 0
    Real,    // one decimal, "." as separator; NULL gives 0.0
    Source,  // a source code written as the source's full name
};

struct Layout
{
    QString sql;
    QVector<Cell> cells;
    int skipWhenNull = -1;  // a row whose column is NULL is left out (a missing profile)
    int groupColumn = -1;   // the column the Ahnentafel filter looks at
};

const Layout& layoutOf(Kind kind)
{
    using C = Cell;
    static const Layout layouts[] = {
        {QStringLiteral("SELECT Profile_Name, Relative_Name, RelativeId, Side, Grp, Match_Source, Chr, Start_Point, "
                        "End_Point, cMs, SNPs, Maternal_MRCA, Paternal_MRCA, Notes FROM Matches ORDER BY Id"),
         {C::Text, C::Text, C::Integer, C::Text, C::Text, C::Source, C::Integer, C::Real, C::Real, C::Real, C::Integer,
          C::Text, C::Text, C::Text}},
        {QStringLiteral("SELECT Relative_Name, Id, Sex, Maternal_Haplogroup, Paternal_Haplogroup, Contact_Name, "
                        "Contact_Email, Contact_Phone, Status, Status_Date, Surname_List, Ancestor_List, "
                        "Family_Locations, Short_Note, Research_Notes FROM Relatives ORDER BY Id"),
         {C::Text, C::Integer, C::Text, C::Text, C::Text, C::Text, C::Text, C::Text, C::Integer, C::Text, C::Text,
          C::Text, C::Text, C::Text, C::Text}},
        // The profile's name comes by a join (its key is the rowid); the first column is
        // the profile's own id, only there to tell a deleted profile.
        {QStringLiteral("SELECT p.Id, p.Name, s.SegmentName, s.Generation, s.Chr, s.Start_Point, s.End_Point, s.Side, "
                        "s.Paternal_Ancestor, s.Maternal_Ancestor, s.Description FROM Segments s "
                        "LEFT JOIN Profiles p ON p.Id = s.ProfileId ORDER BY s.Id"),
         {C::Integer, C::Text, C::Text, C::Integer, C::Integer, C::Real, C::Real, C::Text, C::Text, C::Text, C::Text},
         0},
        {QStringLiteral("SELECT r1.Relative_Name, t.RelativeId1, r2.Relative_Name, t.RelativeId2, t.MatchSource, t.Chr, "
                        "t.Start_Point, t.End_Point FROM Triangulations t "
                        "LEFT JOIN Relatives r1 ON r1.Id = t.RelativeId1 "
                        "LEFT JOIN Relatives r2 ON r2.Id = t.RelativeId2 ORDER BY t.Id"),
         {C::Text, C::Integer, C::Text, C::Integer, C::Source, C::Integer, C::Real, C::Real}},
        {QStringLiteral("SELECT k.RelativeId, r.Relative_Name, k.MatchKey, k.MatchSource FROM MatchKeys k "
                        "LEFT JOIN Relatives r ON r.Id = k.RelativeId ORDER BY k.Id"),
         {C::Integer, C::Text, C::Text, C::Integer}},
        {QStringLiteral("SELECT a.RelativeId, r.Relative_Name, a.Sequence, a.Name, a.Surname, a.BirthYear, a.BirthPlace, "
                        "a.DeathYear, a.DeathPlace, a.GrpName, a.StdSurname FROM Ahnentafel a "
                        "LEFT JOIN Relatives r ON r.Id = a.RelativeId ORDER BY a.Id"),
         {C::Integer, C::Text, C::Integer, C::Text, C::Text, C::Integer, C::Text, C::Integer, C::Text, C::Text,
          C::Text},
         -1, 9},
    };
    return layouts[static_cast<int>(kind)];
}

// The file's bytes, gathered in one buffer that is written out whenever it is full: the
// cells are made straight into it, without a text object per cell.
class Out
{
public:
    static constexpr std::size_t kFlushAt = 1 << 20;

    explicit Out(QSaveFile& file) : m_file(file), m_data(new char[kFlushAt * 2]), m_size(kFlushAt * 2) {}

    // Room for n more bytes.
    char* room(std::size_t n)
    {
        if (m_used + n > m_size) {
            const std::size_t size = std::max(m_size * 2, m_used + n);
            std::unique_ptr<char[]> bigger(new char[size]);
            std::memcpy(bigger.get(), m_data.get(), m_used);
            m_data = std::move(bigger);
            m_size = size;
        }
        return m_data.get() + m_used;
    }
    void advance(char* end) { m_used = static_cast<std::size_t>(end - m_data.get()); }
    void put(QByteArrayView bytes)
    {
        char* p = room(static_cast<std::size_t>(bytes.size()));
        std::memcpy(p, bytes.data(), static_cast<std::size_t>(bytes.size()));
        advance(p + bytes.size());
    }
    void put(char c)
    {
        *room(1) = c;
        ++m_used;
    }
    // Writes what is gathered once the buffer is full; false when the file refuses it.
    bool maybeFlush() { return m_used < kFlushAt || flush(); }
    bool flush()
    {
        const auto n = static_cast<qint64>(m_used);
        m_used = 0;
        return m_file.write(m_data.get(), n) == n;
    }

private:
    QSaveFile& m_file;
    std::unique_ptr<char[]> m_data; // not cleared first: every byte written is made here
    std::size_t m_size;
    std::size_t m_used = 0;
};

// The cell text of Globals::toCSV, made from the stored bytes: each line break (CR LF, LF or
// CR) becomes ";", inner quotes are doubled, the whole is enclosed in quotes.
void appendQuoted(Out& out, QByteArrayView value)
{
    const char* s = value.data();
    const char* end = s + value.size();
    char* p = out.room(static_cast<std::size_t>(value.size()) * 2 + 2);
    *p++ = '"';
    while (s < end) {
        const char c = *s++;
        if (c == '"') {
            *p++ = '"';
            *p++ = '"';
        } else if (c == '\r') {
            if (s < end && *s == '\n')
                ++s;
            *p++ = ';';
        } else if (c == '\n') {
            *p++ = ';';
        } else {
            *p++ = c;
        }
    }
    *p++ = '"';
    out.advance(p);
}

void appendInteger(Out& out, qint64 value)
{
    char* p = out.room(24);
    *p++ = '"';
    p = std::to_chars(p, p + 21, value).ptr;
    *p++ = '"';
    out.advance(p);
}

// "0.0": rounded to one decimal (halves away from zero), always one digit after the point.
void appendReal(Out& out, double value)
{
    double tenths = std::round(value * 10.0);
    if (!std::isfinite(tenths) || tenths == 0)
        tenths = 0; // also no "-0.0"
    char* p = out.room(330);
    *p++ = '"';
    const auto r = std::to_chars(p, p + 326, tenths / 10.0, std::chars_format::fixed, 1);
    if (r.ec != std::errc()) {
        std::memcpy(p, "0.0", 3);
        p += 3;
    } else {
        p = r.ptr;
    }
    *p++ = '"';
    out.advance(p);
}

bool isBlank(QByteArrayView text)
{
    bool ascii = true;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            continue;
        if (static_cast<unsigned char>(c) < 0x80)
            return false;
        ascii = false;
    }
    return ascii || QString::fromUtf8(text).trimmed().isEmpty();
}

} // namespace

const Spec& spec(Kind kind)
{
    static const Spec specs[] = {
        {QStringLiteral("ChromosomeBrowser.csv"),
         QStringLiteral("Profile,Relative,RelativeId,Side,Group,Source,Chr,Start_Point,End_Point,cMs,SNPs,Maternal_MRCA,"
                        "Paternal_MRCA,Notes"),
         QStringLiteral("Chromosome data exported"), QStringLiteral("DNA segments export file error")},
        {QStringLiteral("Relatives.csv"),
         QStringLiteral("Relative,RelativeId,Sex,Maternal_Haplogroup,Paternal_Haplogroup,Contact_Name,Contact_Email,"
                        "Contact_Phone,Status,Status_Date,Surname_List,Ancestor_List,Family_Locations,MRCA_Note,"
                        "Research_Notes"),
         QStringLiteral("Relative data exported"), QStringLiteral("Relatives export file error")},
        {QStringLiteral("Segments.csv"),
         QStringLiteral("Profile,Group,Generation,Chr,Start_Point,End_Point,Side,Paternal_Ancestor,Maternal_Ancestor,"
                        "Description"),
         QStringLiteral("Map segment data exported"), QStringLiteral("Map segment export file error")},
        {QStringLiteral("Triangulations.csv"),
         QStringLiteral("Relative1,RelativeId1,Relative2,RelativeId2,Source,Chr,Start_Point,End_Point"),
         QStringLiteral("Triangulation and ICW data exported"), QStringLiteral("Triangulation Export file error")},
        {QStringLiteral("RelativeKeys.csv"), QStringLiteral("Relative Id, Relative Name,Key,Source"),
         QStringLiteral("Relative Keys exported"), QStringLiteral("Relative Key Export file error")},
        {QStringLiteral("Ahnentafels.csv"),
         QStringLiteral("RelativeId,RelativeName,Seq,Ancestor,Surname,Birth,BirthPlace,Death,DeathPlace,GroupName,"
                        "StdSurname"),
         QStringLiteral("Ahnentafels exported"), QStringLiteral("Ahnentafel Export file error")},
    };
    return specs[static_cast<int>(kind)];
}

QString query(Kind kind)
{
    return layoutOf(kind).sql;
}

Result Write(Kind kind, const QString& path, bool groupsOnly)
{
    App& a = app();
    const Layout& layout = layoutOf(kind);
    // Source names as the in-memory source list gives them: the first source of a code.
    QHash<qint64, QByteArray> sourceNames;
    for (const Sources& s : a.SourceList)
        if (!sourceNames.contains(s.SourceCode))
            sourceNames.insert(s.SourceCode, s.Name.toUtf8());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::Failed;
    Out out(file);
    out.put(spec(kind).header.toUtf8());
    out.put(QByteArrayView("\r\n"));

    const bool filter = groupsOnly && layout.groupColumn >= 0;
    const int first = layout.skipWhenNull >= 0 ? 1 : 0; // the id column is not written
    const int count = static_cast<int>(layout.cells.size());
    bool writeFailed = false;
    qint64 rows = 0;
    const bool read = a.StreamData(layout.sql, {}, [&](const StreamRow& row) {
        ++rows;
        if ((rows & 1023) == 0)
            Yield::maybe();
        if (layout.skipWhenNull >= 0 && row.isNull(layout.skipWhenNull))
            return true;
        if (filter && isBlank(row.utf8(layout.groupColumn)))
            return true;
        for (int i = first; i < count; ++i) {
            switch (layout.cells.at(i)) {
            case Cell::Text:
                appendQuoted(out, row.utf8(i));
                break;
            case Cell::Integer:
                appendInteger(out, row.integer(i));
                break;
            case Cell::Real:
                appendReal(out, row.real(i));
                break;
            case Cell::Source:
                appendQuoted(out, sourceNames.value(row.integer(i)));
                break;
            }
            if (i + 1 < count)
                out.put(',');
        }
        out.put(QByteArrayView("\r\n"));
        if (!out.maybeFlush()) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    if (!read || writeFailed || !out.flush()) {
        file.cancelWriting();
        return Result::Failed;
    }
    // The commit puts the file on the disk before it replaces the old one.
    if (!file.commit())
        return Result::Failed;
    return rows > 0 ? Result::Written : Result::Empty;
}

} // namespace TableExport
