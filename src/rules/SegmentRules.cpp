#include "rules/SegmentRules.h"

#include "app/App.h"
#include "rules/FalsePositiveSnapshot.h"
#include "shared/RowWriter.h"
#include "shared/Text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// How far a segment may stick out of a false-positive region and still count as lying in it.
constexpr double kFalsePositiveTolerance = 5.0;

double overlappingLength()
{
    const App& a = app();
    return a.Options ? static_cast<double>(a.Options->OverlappingLength) : 5.0;
}

bool holdsSegment(double regionStart, double regionEnd, double start, double end)
{
    // The region must reach the segment (touching counts) and the segment must not stick out
    // of it by the tolerance or more at either end.
    return regionEnd >= start && end >= regionStart && regionStart - start < kFalsePositiveTolerance
           && end - regionEnd < kFalsePositiveTolerance;
}

double basePairsToMegabases(double value)
{
    // Always cut downwards: base pairs become megabases with one decimal.
    return std::floor(value / 100000.0) / 10.0;
}

// The position written with one decimal, rounded as the text form rounds, and read back.
double roundedToOneDecimal(double value)
{
    return QLocale::c().toDouble(QString::number(value, 'f', 1));
}

bool overlapsBy(double minimumOverlap, double start1, double end1, double start2, double end2)
{
    const double ol = minimumOverlap;
    bool r = end2 >= start1 && end1 >= start2;
    if (start1 + ol > end2)
        r = false;
    if (start2 > end1 - ol)
        r = false;
    if (start2 <= start1 && end1 <= end2)
        r = true; // the first lies within the second, however short
    if (start1 <= start2 && end2 <= end1)
        r = true; // the second lies within the first
    return r;
}

} // namespace

namespace Globals {

bool isOverlap(qint64 /*chr*/, double start1, double end1, double start2, double end2)
{
    return overlapsBy(overlappingLength(), start1, end1, start2, end2);
}

double OverlapBound(double value)
{
    return roundedToOneDecimal(value);
}

std::unique_ptr<RowSet> ToOverlappingSegments(qint64 profileId, qint64 chr, double start, double end, DbError* error)
{
    // The bounds are rounded to one decimal as the segment lists show them, and bound as
    // numbers, so no number format of the system ever reaches the statement.
    QueryResult r = Rows::query(QStringLiteral("SELECT * FROM Matches WHERE ProfileId = ? AND Chr = ? AND "
                                               "Start_Point < ? AND End_Point > ?"),
                                {profileId, chr, roundedToOneDecimal(end), roundedToOneDecimal(start)}, error);
    if (r.failed() || !r.hasRows())
        return nullptr;
    return std::move(r.rows);
}

QString ToSideCode(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    const QChar c = text.at(0).toUpper();
    if (QStringLiteral("MPB?I").contains(c))
        return QString(c);
    return QStringLiteral("?");
}

QString isSideorX(qint64 n, bool noSide)
{
    if (noSide)
        return {};
    while (n > 3)
        n = (n % 2 != 0) ? (n - 1) / 2 : n / 2; // to the child's number
    if (n == 2)
        return QStringLiteral("P");
    if (n == 3)
        return QStringLiteral("M");
    return QStringLiteral("B");
}

bool isFalsePositive(qint64 chr, qint64 profileId, double start, double end)
{
    // Every region of the profile and chromosome is asked, not only the first that reaches
    // the segment: a segment inside the second of two overlapping regions is rejected too.
    for (const FalsePositive& fp : app().FalsePositives)
        if (fp.Chr == chr && fp.ProfileId == profileId && holdsSegment(fp.StartPoint, fp.EndPoint, start, end))
            return true;
    return false;
}

double BasePairValue(const QString& sourceName, double value)
{
    for (const Sources& s : app().SourceList)
        if (s.Name.compare(sourceName, Qt::CaseInsensitive) == 0)
            return s.DivideBasePairs ? basePairsToMegabases(value) : value;
    return value;
}

} // namespace Globals

// ---------------------------------------------------------------------------------------

std::shared_ptr<const FalsePositiveSnapshot> FalsePositiveSnapshot::take()
{
    const App& a = app();
    return std::make_shared<const FalsePositiveSnapshot>(a.FalsePositives, a.SourceList);
}

FalsePositiveSnapshot::FalsePositiveSnapshot(const QVector<FalsePositive>& regions, const QVector<Sources>& sources)
{
    for (const FalsePositive& fp : regions)
        m_regions[{fp.ProfileId, fp.Chr}].append(Region{fp.StartPoint, fp.EndPoint});
    m_sources.reserve(sources.size());
    for (const Sources& s : sources)
        m_sources.append(Source{s.Name, s.DivideBasePairs});
}

bool FalsePositiveSnapshot::isFalsePositive(qint64 chr, qint64 profileId, double start, double end) const
{
    const auto it = m_regions.constFind({profileId, chr});
    if (it == m_regions.cend())
        return false;
    for (const Region& r : *it)
        if (holdsSegment(r.start, r.end, start, end))
            return true;
    return false;
}

double FalsePositiveSnapshot::BasePairValue(const QString& sourceName, double value) const
{
    for (const Source& s : m_sources)
        if (s.name.compare(sourceName, Qt::CaseInsensitive) == 0)
            return s.divideBasePairs ? basePairsToMegabases(value) : value;
    return value;
}

// ---------------------------------------------------------------------------------------

namespace Globals {

namespace {

struct SortColumns
{
    qint64 key = 0, chr = 0, start = 0, end = 0; // counted from 1; 0 when the map names none
    qint64 largest = 0;                          // the largest column the map names
    bool any = false;
};

SortColumns readColumnMap(const QString& inputColumns)
{
    SortColumns c;
    for (const QString& entry : inputColumns.split(QLatin1Char(';'))) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        const qint64 column = static_cast<qint64>(Text::leadingNumber(parts.at(1)));
        if (column >= 1)
            c.largest = std::max(c.largest, column);
        const QString& code = parts.at(0);
        qint64* target = code == QLatin1String("8")    ? &c.key
                         : code == QLatin1String("12") ? &c.chr
                         : code == QLatin1String("13") ? &c.start
                         : code == QLatin1String("14") ? &c.end
                                                       : nullptr;
        if (target) {
            *target = column; // the last entry of a code counts
            c.any = true;
        }
    }
    return c;
}

QStringView fieldAt(const QList<QStringView>& fields, qint64 column)
{
    return column >= 1 && column <= fields.size() ? fields.at(column - 1) : QStringView();
}

// A field that is no number (an "X" chromosome, an empty column) always reads as 0, so
// the order stays total.
double numberIn(QStringView field)
{
    field = field.trimmed();
    if (const std::optional<double> plain = Text::plainDecimal(field))
        return *plain;
    static const QLocale c = QLocale::c();
    bool ok = false;
    const double v = c.toDouble(field, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// At least `digits` digits before the decimal point, with leading zeros.
QString padded(double value, int decimals, int digits)
{
    QString s = QString::number(std::fabs(value), 'f', decimals);
    const bool negative = value < 0 && QLocale::c().toDouble(s) != 0;
    const qsizetype point = decimals > 0 ? s.indexOf(QLatin1Char('.')) : s.size();
    if (point < digits)
        s.prepend(QString(digits - point, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + s : s;
}

} // namespace

void toSortMatches(QStringList& lines, const QString& inputColumns, qint64 minimumColumnCount)
{
    if (lines.size() <= 1)
        return;
    const SortColumns c = readColumnMap(inputColumns);
    if (!c.any)
        return;
    const qint64 minimum = minimumColumnCount >= 0 ? minimumColumnCount : c.largest;

    // Each key is built once; the lines are then put into the order of their keys. Lines
    // too short to supply every column keep their order after all the others.
    struct Keyed
    {
        QString key;
        bool hasKey;
        qsizetype index;
    };
    QVector<Keyed> keyed;
    keyed.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Views into the line: the key is built without a copy of every field.
        const QList<QStringView> fields = QStringView(lines.at(i)).split(QLatin1Char('~'));
        if (fields.size() < minimum) {
            keyed.append({QString(), false, i});
            continue;
        }
        QString key = fieldAt(fields, c.key).toString();
        key += QLatin1Char(' ') + padded(std::round(numberIn(fieldAt(fields, c.chr))), 0, 2);
        key += QLatin1Char(' ') + padded(numberIn(fieldAt(fields, c.start)), 1, 10);
        key += QLatin1Char(' ') + padded(numberIn(fieldAt(fields, c.end)), 1, 10);
        keyed.append({key, true, i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.hasKey != b.hasKey)
            return a.hasKey;
        return a.hasKey && a.key < b.key;
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const Keyed& k : keyed)
        sorted.append(lines.at(k.index));
    lines = std::move(sorted);
}

} // namespace Globals
