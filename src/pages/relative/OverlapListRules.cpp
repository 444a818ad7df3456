/*
 * Builds the rows, titles, menu and copy texts of the overlapping list as plain values. A fill
 * streams rows out of the database, decides which to list, writes each one as 15 cell texts
 * indexed by the Column enum, and sorts the result. The segment displays go through SegmentRows,
 * which loads the shown relative's links into a Partners when the mode or the relationship option
 * needs them and puts every candidate to SegmentListed. The all-ICW display goes through
 * AllICWRows, which takes ids such as those of ReadInCommonIds or MutualStep. Both sort on the
 * cell text, not on the stored number, so the order agrees with what is displayed.
 */
#include "pages/relative/OverlapListRules.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/segments/MatchGridRules.h"
#include "rules/Relationship.h"
#include "rules/TriangulationRules.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/RowStream.h"
#include "shared/SelectBy.h"
#include "shared/TextFunctions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <set>
#include <tuple>

namespace OverlapList {

namespace Mode = Globals::eSelectBy;
using MatchGrid::OneDecimal;

namespace {

// Takes the note by value, so the caller's text stays as it was. Later tildes are kept: "a~b~c"
// becomes "ab~c".
QString noFirstTilde(QString note)
{
    const qsizetype tilde = note.indexOf(QLatin1Char('~'));
    if (tilde >= 0)
        note.remove(tilde, 1);
    return note;
}

QString trueFalse(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The displayed name of each relative, made once per fill: the privacy filter's disguise
// changes with every call, and one relative in several rows shows one name.
class Names
{
public:
    // The reference points into the hash and may dangle after the next call inserts a name, so
    // copy it at once, as the fills do when they assign it to a cell.
    const QString& of(qint64 id, const QString& stored)
    {
        auto found = m_names.find(id);
        if (found == m_names.end())
            found = m_names.insert(id, Globals::ToPrivitizedName(stored));
        return *found;
    }

private:
    QHash<qint64, QString> m_names;
};

// The note as the profile sees it: the profile's own note when that is in force, else the
// relative's short note; the first "~" taken out and the privacy filter applied, as the
// segment grid shows its notes.
QString shownNote(bool specific, const QString& profileNote, const QString& shortNote)
{
    // The "~" put before the profile's note is the one noFirstTilde removes, so a tilde the
    // profile's note holds itself survives: "a~b" stays "a~b". A short note gets no such prefix
    // and loses its own first tilde: "a~b" becomes "ab".
    const QString note = specific ? QLatin1Char('~') + profileNote : shortNote;
    return Globals::ToPrivitizedName(noFirstTilde(note));
}

QStringList emptyCells()
{
    // Fifteen null strings, so the fills can assign cells by column number in whatever order they
    // like, and columns they don't set stay empty.
    return QStringList(ColumnCount);
}

double roundedToOneDecimal(double v)
{
    // Halves go away from zero: 10.04 becomes 10.0 and 50.06 becomes 50.1.
    return std::round(v * 10.0) / 10.0;
}

// Puts the rows in the order of their keys (largest first when descending); rows of equal
// key keep their order.
void orderRows(QVector<Row>& rows, const QVector<double>& keys, bool descending)
{
    // Sorts row numbers instead of rows, so the keys stay parallel to the unmoved rows while
    // comparing. There must be one key per row. With keys 5, 9, 5 descending the order is 1, 0, 2:
    // the two rows of key 5 keep their places relative to each other, which reversing an ascending
    // sort would not give.
    QVector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? keys.at(a) > keys.at(b) : keys.at(a) < keys.at(b); });
    QVector<Row> sorted;
    sorted.reserve(rows.size());
    // Each row number occurs once in the order, so every row is moved out exactly once before the
    // emptied vector is replaced.
    for (int i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

// Globals::CellNumber's value of a cell (0 for a cell that is no number). The shares
// this list shows are plain decimals ("1200.5"), read here without the general reading's
// copies; both give the nearest double.
double cellNumber(const QString& cell)
{
    const qsizetype n = cell.size();
    char digits[32];
    // Texts of 32 characters or more are left to the general reading, which keeps the copy below
    // within the buffer.
    bool plain = n > 0 && n < qsizetype(sizeof digits);
    bool point = false;
    // Accepts digits, a minus sign in first place and one point that is neither first nor last.
    // Another character, such as the comma in "1,200.5", ends the loop and sends the cell to
    // Globals::CellNumber.
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t c = cell.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digits[i] = static_cast<char>(c);
        else if (c == u'.' && !point && i > 0 && i + 1 < n)
            digits[i] = '.', point = true;
        else if (c == u'-' && i == 0 && n > 1)
            digits[i] = '-';
        else
            plain = false;
    }
    double v = 0;
    if (plain) {
        // from_chars needs no terminating zero and ignores the locale. The result counts only when
        // the whole text was used up.
        const std::from_chars_result read = std::from_chars(digits, digits + n, v);
        if (read.ec == std::errc() && read.ptr == digits + n)
            return v;
    }
    // Starts again from 0, because the call's return value is not looked at and v is handed back
    // either way.
    v = 0;
    Globals::CellNumber(cell, &v);
    return v;
}

} // namespace

// One heading per column, in the order of the Column enum; a column added there needs its entry
// here and in both parts of the width text.
QStringList Headings()
{
    return {QStringLiteral("Relative"), QStringLiteral("Side"),  QStringLiteral("Chr"),   QStringLiteral("Start"),
            QStringLiteral("End"),      QStringLiteral("cMs"),   QStringLiteral("Relationship"), QStringLiteral("*"),
            QStringLiteral("*"),        QStringLiteral("*"),     QStringLiteral("Group"), QStringLiteral("MRCA Note"),
            QStringLiteral("*"),        QString(),               QStringLiteral("Status")};
}

QString Widths(bool noteOn, qint64 selectBy, bool calcRelationship)
{
    // The prefix covers the first six columns and each ending below covers the other nine, 15
    // widths in all. The all-ICW display gives chromosome, start and end a width of 0, since
    // AllICWRows leaves those cells empty.
    const QString prefix = selectBy == Mode::AllICW ? QStringLiteral("25%,7%,0,0,0,7%,")
                                                    : QStringLiteral("25%,6%,6%,7%,7%,7%,");
    // The note layout gives the remaining width to the note and has no room for the relationship,
    // so calcRelationship matters only in the group layout, where the status column takes the
    // rest.
    if (noteOn)
        return prefix + QStringLiteral("0,0,0,0,0,*,0,0,0");
    return prefix + (calcRelationship ? QStringLiteral("15%,0,0,0,25%,0,0,0,*") : QStringLiteral("0,0,0,0,25%,0,0,0,*"));
}

// The steps run from weakest to strongest: the mode decides first, the shown relative's own row
// then overrides the mode, and the minimum cM overrides both. Changing the order changes which
// rows are listed.
bool SegmentListed(const SegmentTest& t, double S, double E, double C, bool ownRow, bool inICW, bool triangulated)
{
    const double ol = t.overlappingLength;
    bool listed = true;
    switch (t.mode) {
    case Mode::Overlapping:
        // The row must start at least the overlap length before the selected end, and end at least
        // that far after the selected start. With 10 to 50 selected and a length of 5, a row from
        // 45 to 80 is listed (45 + 5 is not above 50) and one from 46 to 80 is not.
        if (S + ol > t.end || t.start > E - ol)
            listed = false;
        break;
    case Mode::Triangulations:
        listed = triangulated;
        break;
    case Mode::ICW:
        if (S + ol > t.end || t.start > E - ol)
            listed = false;
        // Brings back rows around a selected segment that is too short for the overlap test. With
        // 10 to 12 selected and a length of 5, a row from 9 to 13 fails above, as 14 is greater
        // than 12, but contains the selection.
        if (S <= t.start && E >= t.end)
            listed = true;
        // Comes after the containment clause, so that containing the selection doesn't list a
        // relative who is not in common.
        if (!inICW)
            listed = false;
        break;
    // Other modes set no condition of their own; just the cM test below applies.
    default:
        break;
    }
    if (ownRow)
        listed = true;
    // A share of 0 passes whatever the minimum is, and so does one equal to the minimum. This also
    // holds back the shown relative's own short segments.
    if (C != 0 && C < t.minimumCms)
        listed = false;
    return listed;
}

bool Partners::triangulated(qint64 other, qint64 chr, double start, double end) const
{
    // The shown relative counts as triangulated with itself without a stored row.
    if (other == relative)
        return true;
    const auto found = rows.constFind(other);
    if (found == rows.cend())
        return false;
    for (const Stored& s : *found)
        if (s.chr == chr && Globals::TriangulationCovers(s.start, s.end, start, end))
            return true;
    return false;
}

// Gives an empty text when nothing is stored for the other relative or the shares add up to 0;
// otherwise the summed cM goes through Globals::CalcRelationship.
QString Partners::relationship(qint64 other) const
{
    const auto found = rows.constFind(other);
    if (found == rows.cend())
        return {};
    // One segment stored as (a, b) and again as (b, a) is still one segment.
    std::set<std::tuple<qint64, double, double>> counted;
    double sum = 0;
    // The key is chromosome, start and end without the cM. Two rows for chromosome 1 from 10 to 20
    // with 12 cM each add 12, not 24; if their cM differ, the row met first counts, which is the
    // one with the lower Id. The bounds must match exactly to be taken as one segment.
    for (const Stored& s : *found)
        if (counted.insert(std::make_tuple(s.chr, s.start, s.end)).second)
            sum += s.cMs;
    return sum == 0 ? QString() : Globals::CalcRelationship(sum);
}

QVector<qint64> Partners::inCommonIds() const
{
    // The relative goes in first and is skipped in the loop, since a row naming it twice makes it
    // a key as well. The others follow in hash order, which is not a fixed order.
    QVector<qint64> ids{relative};
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.key() != relative)
            ids.append(it.key());
    return ids;
}

Partners ReadPartners(qint64 relativeId)
{
    Partners p;
    p.relative = relativeId;
    Globals::StreamRows(QStringLiteral("SELECT RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs FROM "
                                       "Triangulations WHERE RelativeId1 = ? OR RelativeId2 = ? ORDER BY Id"),
                        {relativeId, relativeId}, [&](const StreamRow& r) {
                            const qint64 r1 = r.integer(0);
                            // The partner is whichever end of the row is not relativeId. A row
                            // with the relative at both ends is stored under the relative itself.
                            const qint64 other = r1 == relativeId ? r.integer(1) : r1;
                            p.rows[other].append({r.integer(2), r.real(3), r.real(4), r.real(5)});
                        });
    return p;
}

QVector<qint64> ReadInCommonIds(qint64 relativeId)
{
    QVector<qint64> ids{relativeId};
    // Starting with the relative in the set keeps a row that names it twice from adding it again.
    QSet<qint64> seen{relativeId};
    Globals::StreamRows(QStringLiteral("SELECT RelativeId1, RelativeId2 FROM Triangulations WHERE RelativeId1 = ?1 OR "
                                       "RelativeId2 = ?1"),
                        {relativeId}, [&](const StreamRow& r) {
                            const qint64 r1 = r.integer(0);
                            const qint64 other = r1 == relativeId ? r.integer(1) : r1;
                            if (!seen.contains(other)) {
                                seen.insert(other);
                                ids.append(other);
                            }
                        });
    return ids;
}

SegmentFill SegmentRows(qint64 profileId, qint64 chr, double start, double end, qint64 mode, qint64 shownRelative,
                        const QString& shownName, const UserOptions& options)
{
    SegmentFill fill;
    // The segments first, as the overlap lookup finds them; what the cells need of each
    // listed segment's relative (status, note, the profile's own note, whether it has a
    // tree) after the listing test, once per relative: most segments of a stretch are not
    // listed, and a relative's lookups cost more than its segment. Both reads under one
    // hold of the connection, so they see one state of the database.
    struct Raw
    {
        qint64 id, relative, source, chr;
        QString name, side, grp;
        double s, e, c;
    };
    QVector<Raw> raw;
    // Held until the function returns, so ReadPartners below also reads the same state as the two
    // queries here.
    std::lock_guard hold(Database::lock());
    // The bounds are rounded to one decimal and compared strictly, so a segment that merely
    // touches the selection is not read. For 10.04 to 50.06 the query asks for a start below 50.1
    // and an end above 10.0. The end is bound before the start, in the order of the placeholders.
    const qint64 n = Globals::StreamRows(
        QStringLiteral("SELECT Id, RelativeId, Relative_Name, Side, Start_Point, End_Point, cMs, Match_Source, Grp, Chr "
                       "FROM Matches WHERE ProfileId = ? AND Chr = ? AND Start_Point < ? AND End_Point > ?"),
        {profileId, chr, roundedToOneDecimal(end), roundedToOneDecimal(start)}, [&](const StreamRow& r) {
            raw.append({r.integer(0), r.integer(1), r.integer(7), r.integer(9), r.text(2), r.text(3), r.text(8),
                        r.real(4), r.real(5), r.real(6)});
        });
    if (n <= 0)
        return fill;
    // Set before the listing test: when that test drops every segment, the result still carries
    // its title, with no rows.
    fill.anyRows = true;
    switch (mode) {
    case Mode::Overlapping:
        fill.title = QStringLiteral("Relatives Overlapping on Profile Segment Selected and ") + shownName;
        break;
    case Mode::Triangulations:
        fill.title = QStringLiteral("Possible Triangulations with Profile and ") + shownName;
        fill.showCalc = true;
        break;
    default:
        fill.title = QStringLiteral("Relatives ICW both Profile and ") + shownName;
        break;
    }

    // The shown relative's Triangulations rows, once, for the mode test and the relationship.
    const bool calc = options.CalcRelationship;
    Partners partners;
    if (mode == Mode::Triangulations || mode == Mode::ICW || calc)
        partners = ReadPartners(shownRelative);
    // Needed when the rows were not read, as relative would otherwise stay -1.
    partners.relative = shownRelative;

    SegmentTest test;
    test.mode = mode;
    test.start = start;
    test.end = end;
    test.overlappingLength = static_cast<double>(options.OverlappingLength);
    test.minimumCms = static_cast<double>(options.MinimumComparisonCms);

    // Holds pointers into raw, so raw must not be changed from here on.
    QVector<const Raw*> listed;
    listed.reserve(raw.size());
    std::set<qint64> relatives;
    for (const Raw& m : std::as_const(raw)) {
        const bool own = m.relative == shownRelative;
        const bool inICW = mode == Mode::ICW && partners.inCommon(m.relative);
        const bool tri = mode == Mode::Triangulations && partners.triangulated(m.relative, chr, start, end);
        if (!SegmentListed(test, m.s, m.e, m.c, own, inICW, tri))
            continue;
        listed.append(&m);
        relatives.insert(m.relative);
    }

    struct About
    {
        bool hasRelative = false, specific = false, tree = false;
        qint64 status = 0;
        QString shortNote, profileNote;
    };
    QHash<qint64, About> about;
    about.reserve(static_cast<qsizetype>(relatives.size()));
    // The ids travel as one JSON text in a single parameter, so the statement is the same however
    // many relatives are listed.
    QJsonArray ids;
    for (qint64 id : relatives)
        ids.append(id);
    // The left joins return a line for every id, even one without a Relatives row, which
    // hasRelative then tells apart. Taking the lowest RelativeToProfile Id keeps an id with
    // several such rows to one line.
    const qint64 read = Globals::StreamRows(
        QStringLiteral("SELECT j.value, r.Id IS NOT NULL, r.Status, r.Short_Note, p.Specific_Note, p.MRCA_Note, "
                       "EXISTS (SELECT 1 FROM Ahnentafel a WHERE a.RelativeId = j.value AND a.Sequence = 1) "
                       "FROM json_each(?1) j LEFT JOIN Relatives r ON r.Id = j.value "
                       "LEFT JOIN RelativeToProfile p ON p.Id = (SELECT min(t.Id) FROM RelativeToProfile t WHERE "
                       "t.RelativeId = j.value AND t.ProfileId = ?2)"),
        {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)), profileId}, [&](const StreamRow& r) {
            about.insert(r.integer(0),
                         {r.boolean(1), r.boolean(4), r.boolean(6), r.integer(2), r.text(3), r.text(5)});
        });
    // A fresh result also drops the title and anyRows set above. With no relatives listed there is
    // nothing to look up, so a failure then changes nothing and the titled, empty result goes on.
    if (read < 0 && !relatives.empty())
        return SegmentFill{}; // as a failed segment query: the list stays empty

    Names names;
    QHash<qint64, QString> relationships;
    const QString minusOne = QStringLiteral("-1");
    // The names of statuses 0 to 15 are made once for all rows; a status outside that range is
    // looked up for its row.
    QStringList statusNames;
    for (int st = 0; st < 16; ++st)
        statusNames << Globals::ToStatusName(st);
    fill.rows.reserve(listed.size());
    for (const Raw* segment : std::as_const(listed)) {
        const Raw& m = *segment;
        // An id without an entry gets the defaults, which lead to an empty note and status.
        const About a = about.value(m.relative);
        Row row;
        row.tag = m.relative;
        row.cells = emptyCells();
        QStringList& c = row.cells;
        c[ColRelative] = names.of(m.relative, m.name);
        c[ColSide] = m.side;
        c[ColChr] = QString::number(m.chr);
        c[ColStart] = OneDecimal(m.s);
        c[ColEnd] = OneDecimal(m.e);
        c[ColCMs] = OneDecimal(m.c);
        if (calc) {
            auto found = relationships.find(m.relative);
            if (found == relationships.end())
                found = relationships.insert(m.relative, partners.relationship(m.relative));
            c[ColRelationship] = *found;
        }
        c[ColSource] = QString::number(m.source);
        c[ColSegmentId] = QString::number(m.id);
        c[ColGroup] = m.grp;
        c[ColNote] = shownNote(a.specific, a.profileNote, a.hasRelative ? a.shortNote : QString());
        c[ColTree] = trueFalse(a.tree);
        c[ColMutual] = minusOne;
        c[ColStatus] = !a.hasRelative ? QString()
                       : a.status >= 0 && a.status < 16 ? statusNames.at(a.status)
                                                        : Globals::ToStatusName(a.status);
        fill.rows.append(std::move(row));
    }
    // By start point as shown, as the list's numeric comparison of that column orders them;
    // each start is read once.
    QVector<double> starts(fill.rows.size());
    // Sorting on the shown text means that starts such as 12.31 and 12.34, if both appear as 12.3,
    // count as equal and stay in the order they were read.
    for (int i = 0; i < fill.rows.size(); ++i)
        starts[i] = cellNumber(fill.rows.at(i).cells.at(ColStart));
    orderRows(fill.rows, starts, false);
    return fill;
}

QVector<qint64> MutualStep(const QVector<qint64>& icwOfSelected, const QVector<qint64>& listed)
{
    // The set is used just for lookup; the order comes from icwOfSelected. Partners 7, 3, 9, 4
    // against a list of 4, 7, 3 give 7, 3, 4.
    const QSet<qint64> keep(listed.cbegin(), listed.cend());
    QVector<qint64> out;
    out.reserve(icwOfSelected.size());
    for (qint64 id : icwOfSelected)
        if (keep.contains(id))
            out.append(id);
    return out;
}

QVector<Row> AllICWRows(const QVector<qint64>& ids, qint64 profileId, const QVector<qint64>& mutualIds,
                        const UserOptions& options)
{
    QVector<Row> rows;
    // Each id once, in the order given, which is the order of rows of equal share.
    QHash<qint64, int> place;
    // Maps an id to its index in order, which is also its index in found, so the query's lines can
    // arrive in any sequence and still reach their slot.
    place.reserve(ids.size());
    QVector<qint64> order;
    order.reserve(ids.size());
    QString list = QStringLiteral("[");
    for (qint64 id : ids)
        if (!place.contains(id)) {
            if (!order.isEmpty())
                list += QLatin1Char(',');
            list += QString::number(id);
            place.insert(id, static_cast<int>(order.size()));
            order.append(id);
        }
    list += QLatin1Char(']');
    if (order.isEmpty())
        return rows;
    const double minimum = static_cast<double>(options.MinimumComparisonCms);
    // Each relative's first summary row of the profile together with its own row, in one
    // read; a relative without a Relatives row is not listed. A row's texts are taken only
    // while it is the relative's first summary row met so far.
    struct Found
    {
        qint64 rowId = -1;
        double shared = 0;
        bool specific = false, tree = false;
        qint64 source = 0, status = 0;
        QString side, profileNote, name, group, shortNote;
    };
    // Runs parallel to order. A slot whose rowId stays -1 got no line from the query and is passed
    // over below.
    QVector<Found> found(order.size());
    // Follows the column order of the SELECT below; the two must be changed together.
    enum { qId, qRow, qSide, qShared, qSpecific, qProfileNote, qName, qSource, qGroup, qStatus, qShortNote, qTree };
    Globals::StreamRows(
        QStringLiteral("SELECT t.RelativeId, t.Id, t.Side, t.DNA_Shared, t.Specific_Note, t.MRCA_Note, r.Relative_Name, "
                       "r.Data_Source, r.FamilyGroup, r.Status, r.Short_Note, "
                       "EXISTS (SELECT 1 FROM Ahnentafel a WHERE a.RelativeId = r.Id AND a.Sequence = 1) "
                       "FROM json_each(?1) j JOIN RelativeToProfile t ON t.RelativeId = j.value AND t.ProfileId = ?2 "
                       "JOIN Relatives r ON r.Id = j.value"),
        {list, profileId}, [&](const StreamRow& r) {
            const auto at = place.constFind(r.integer(qId));
            if (at == place.cend())
                return;
            Found& f = found[*at];
            const qint64 rowId = r.integer(qRow);
            // Keeps the line with the lowest row Id. If Ids 12, 8 and 15 arrive in that sequence,
            // 12 is taken, 8 replaces it and 15 is ignored.
            if (f.rowId >= 0 && f.rowId < rowId)
                return;
            // Filled by position, so this must follow the member order of Found. The two flags
            // stand side by side, as do source and status, and swapping either pair would still
            // compile.
            f = {rowId,          r.real(qShared),  r.boolean(qSpecific), r.boolean(qTree),  r.integer(qSource),
                 r.integer(qStatus), r.text(qSide), r.text(qProfileNote), r.text(qName), r.text(qGroup),
                 r.text(qShortNote)};
        });

    // Texts that many rows show are made once and shared by them.
    const QString minusOne = QStringLiteral("-1");
    QHash<qint64, QString> statusNames, sourceTexts, emptyNotes;
    // Calls make only for a key it has not met and returns a copy that shares the stored text's
    // data.
    const auto memo = [](QHash<qint64, QString>& memo, qint64 key, const auto& make) {
        auto it = memo.find(key);
        if (it == memo.end())
            it = memo.insert(key, make());
        return *it;
    };
    // The few texts of a column that repeat (relationships, sides), each kept once; a column
    // of many different texts keeps its own after the first few.
    const auto shared = [](QStringList& known, QString text) {
        for (const QString& k : std::as_const(known))
            if (k == text)
                return k;
        // Stopping at eight known texts bounds the comparisons per row; a ninth different text is
        // returned without being remembered.
        if (known.size() < 8)
            known << text;
        return text;
    };
    QStringList relationships, sides;
    rows.reserve(order.size());
    for (int i = 0; i < order.size(); ++i) {
        Found& f = found[i];
        // Skips ids without a summary row for the profile or without a Relatives row. A share
        // equal to the minimum is listed. Unlike in SegmentListed, a share of 0 gets no exception
        // and is dropped by a minimum above 0.
        if (f.rowId < 0 || minimum > f.shared)
            continue;
        const qint64 id = order.at(i);
        Row row;
        row.tag = id;
        row.cells = emptyCells();
        QStringList& c = row.cells;
        const QString status = memo(statusNames, f.status, [&] { return Globals::ToStatusName(f.status); });
        // Each relative is listed once, so its name is disguised once.
        c[ColRelative] = Globals::ToPrivitizedName(f.name);
        // Side and group are moved out of the slot, which is fine because each slot is visited
        // once and neither is read again.
        c[ColSide] = shared(sides, std::move(f.side));
        c[ColCMs] = OneDecimal(f.shared);
        c[ColRelationship] = shared(relationships, Globals::CalcRelationship(f.shared));
        c[ColSource] = memo(sourceTexts, f.source, [&] { return QString::number(f.source); });
        c[ColGroup] = std::move(f.group);
        QString note = shownNote(f.specific, f.profileNote, f.shortNote);
        // A blank note is replaced by the status name between dashes. That text depends on the
        // status alone, so the status serves as its key.
        if (note.trimmed().isEmpty())
            note = memo(emptyNotes, f.status, [&] { return QStringLiteral("- ") + status + QStringLiteral(" -"); });
        c[ColNote] = std::move(note);
        c[ColTree] = trueFalse(f.tree);
        // The position counts from 0, so the first id of mutualIds gets "0" and ids not in it get
        // "-1".
        const qsizetype mutual = mutualIds.indexOf(id);
        c[ColMutual] = mutual < 0 ? minusOne : QString::number(mutual);
        c[ColStatus] = status;
        rows.append(std::move(row));
    }
    SortLargestShareFirst(rows);
    return rows;
}

void SortLargestShareFirst(QVector<Row>& rows)
{
    // A row too short to have the cM cell yields an empty text, which reads as 0.
    QVector<double> share(rows.size(), 0.0);
    for (int i = 0; i < rows.size(); ++i)
        share[i] = cellNumber(rows.at(i).cells.value(ColCMs));
    orderRows(rows, share, true);
}

// The tag stays -1, as the row stands for a profile. The relationship column is reused for the
// segment count, so 3 segments read "3 segments".
std::optional<QVector<Row>> ProfileRows(qint64 relativeId)
{
    QVector<Row> rows;
    const qint64 n = Globals::StreamRows(
        QStringLiteral("SELECT p.Id IS NOT NULL, p.Name, t.DNA_Shared, t.Segments FROM RelativeToProfile t LEFT JOIN "
                       "Profiles p ON p.Id = t.ProfileId WHERE t.RelativeId = ? ORDER BY t.Id"),
        {relativeId}, [&](const StreamRow& r) {
            // Summary rows whose profile no longer exists are passed over. If that applies to all
            // of them, the answer is an empty list, not nullopt, which is kept for no summary row
            // or a failed read.
            if (!r.boolean(0))
                return;
            Row row;
            row.cells = emptyCells();
            row.cells[ColRelative] = r.text(1);
            row.cells[ColCMs] = OneDecimal(r.real(2));
            row.cells[ColRelationship] = QString::number(r.integer(3)) + QStringLiteral(" segments");
            row.cells[ColMutual] = QStringLiteral("-1");
            rows.append(std::move(row));
        });
    if (n <= 0)
        return std::nullopt;
    return rows;
}

// Fills the submenus independently and attaches the non-empty ones at the end. Display always has
// its two ICW entries, so even with every input false the menu holds that submenu.
QVector<MenuEntry> Menu(const MenuInputs& in)
{
    const MenuEntry separator{QStringLiteral("-"), {}};
    const auto item = [](const char* text) { return MenuEntry{QString::fromUtf8(text), {}}; };
    QVector<MenuEntry> base;
    MenuEntry display{QStringLiteral("Display"), {}}, mark{QStringLiteral("Mark Side/Group"), {}},
        tools{QStringLiteral("Analysis Tools"), {}}, exportMenu{QStringLiteral("Export"), {}},
        importMenu{QStringLiteral("Import"), {}}, remove{QStringLiteral("Delete"), {}};
    const bool allICW = in.selectBy == Mode::AllICW;
    if (in.listHasRows) {
        base.append(item(in.noteOn ? "Show Group" : "Show MRCA Note"));
        base.append(separator);
        if (allICW)
            tools.items << item("Show Mutually ICW for Selected") << separator;
        tools.items << item("Compare Ahnentafel Groups") << item("Compare Ahnentafel Surnames") << separator
                    << item("Compare Profile Groups");
    }
    if (in.segmentSelected) {
        display.items << separator << item("Show Triangulations") << item("Show Overlapping Relatives")
                      << item("Show ICW Relatives on Selected Segment") << separator;
        // With a segment selected, the three marking entries are left out for the all-ICW display
        // and the hidden list; the single all-ICW marking entry below appears only when no segment
        // is selected.
        if (!allICW && in.selectBy != Mode::HideList)
            mark.items << item("Mark side and group for Displayed Relatives")
                       << item("Mark side and group for All DNA Segments")
                       << item("Mark side and group for All DNA Segments with Side of '?'");
        exportMenu.items << item("Copy DNA Segments used in Triangulations to Clipboard");
        remove.items << item("Delete All ICWs & Triangulations for this Relative");
    } else if (allICW) {
        mark.items << item("Mark Side/Family Group for Displayed Relatives");
    }
    display.items << item("Show All ICW Relatives") << item("Show ICW Profiles");
    if (in.listHasRows) {
        exportMenu.items << item("Copy List to Clipboard") << separator << item("Export Displayed Data to .csv file");
        display.items << separator << item("Hide Relative List");
    }
    if (in.matchListHasRows)
        importMenu.items << item("Add Triangulations from GedMatch Tier 1 Segment Search");
    // This list fixes the order of the submenus, whatever order they were filled in.
    for (const MenuEntry* sub : {&display, &tools, &mark, &exportMenu, &importMenu, &remove})
        if (!sub->items.isEmpty())
            base.append(*sub);
    return base;
}

QString ListCopyText(const QString& title, const QString& comparison, const QVector<QStringList>& rows)
{
    // Gives an empty text for a missing cell, so rows with fewer than 15 cells can be copied too.
    const auto cell = [](const QStringList& cells, int c) { return c < cells.size() ? cells.at(c) : QString(); };
    QString text = title + QLatin1Char('\n') + comparison + QStringLiteral("\n\n");
    for (const QStringList& r : rows) {
        text += Globals::PadRight(cell(r, ColRelative), 30) + QLatin1Char(' ') + Globals::PadLeft(cell(r, ColSide), 5) +
                Globals::PadLeft(cell(r, ColChr), 5) + Globals::PadLeft(cell(r, ColStart), 7) + QLatin1Char('-') +
                Globals::PadLeft(cell(r, ColEnd), 5) + Globals::PadLeft(cell(r, ColCMs), 7) +
                QStringLiteral(" cMs  ") + Globals::PadLeft(cell(r, ColRelationship), 15) + QLatin1Char(' ') +
                cell(r, ColNote) + QLatin1Char('\n');
    }
    return text;
}

std::optional<QString> TriangulationCopyText(qint64 relativeId, const QString& shownName)
{
    const std::unique_ptr<RowSet> rows = Globals::ToTriangulation(relativeId);
    if (!rows)
        return std::nullopt;
    QString text = shownName + QStringLiteral(" DNA Segments used in Triangulations/ICW\n\n");
    QHash<qint64, QString> names;
    for (; !rows->eof(); rows->next()) {
        // Leaves out rows without an end point above 0. If no row is left, the result is the
        // heading alone, while nullopt is returned only when ToTriangulation gives no row set.
        if (!(rows->real(QStringLiteral("End_Point")) > 0))
            continue;
        const qint64 r1 = rows->integer(QStringLiteral("RelativeId1"));
        const qint64 other = r1 == relativeId ? rows->integer(QStringLiteral("RelativeId2")) : r1;
        // A partner often has several segments, so its name is looked up once and reused.
        auto name = names.find(other);
        if (name == names.end())
            name = names.insert(other, Globals::ToRelativeField(other, QStringLiteral("Relative_Name")));
        text += Globals::PadRight(*name, 30) + QLatin1Char(' ') +
                Globals::PadLeft(Globals::ToMatchSource(rows->integer(QStringLiteral("MatchSource")), false), 8) +
                QStringLiteral(" Chr ") + QString::number(rows->integer(QStringLiteral("Chr"))) + QLatin1Char(' ') +
                OneDecimal(rows->real(QStringLiteral("Start_Point"))) + QLatin1Char('-') +
                OneDecimal(rows->real(QStringLiteral("End_Point"))) + QLatin1Char(' ') +
                OneDecimal(rows->real(QStringLiteral("cMs"))) + QStringLiteral(" cMS\n");
    }
    return text;
}

} // namespace OverlapList
