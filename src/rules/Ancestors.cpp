#include "rules/Ancestors.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"

#include <QHash>

#include <deque>
#include <limits>

namespace Globals {

namespace {

// The walk ends once it has taken more steps than this, whatever is still queued.
constexpr qint64 kMaximumSteps = 5000;
// Stands in the walk's queue for a parent's number that would not fit in 64 bits: such
// a position costs its step like any other and is never found.
constexpr qint64 kNoPosition = std::numeric_limits<qint64>::min();

qint64 parentPosition(qint64 n, int mother)
{
    return n >= 0 && n <= (std::numeric_limits<qint64>::max() - 1) / 2 ? 2 * n + mother : kNoPosition;
}

QString nameAt(const QString& sql, qint64 owner, qint64 position)
{
    auto row = app().GetData(sql, {owner, position});
    return row ? row->text(QStringLiteral("Name")) : QString();
}

} // namespace

QString GetAncestorName(qint64 seq)
{
    const qint64 profile = CurrentProfileId();
    if (profile < 1)
        return {};
    return nameAt(QStringLiteral("SELECT Name FROM ProfileAhnentafel WHERE ProfileId = ? AND Seq = ? ORDER BY Id LIMIT 1"),
                  profile, seq);
}

QString ReturnAncestorName(qint64 seq)
{
    return GetAncestorName(seq);
}

QString GetAhnentafelName(qint64 relativeId, qint64 sequence)
{
    return nameAt(QStringLiteral("SELECT Name FROM Ahnentafel WHERE RelativeId = ? AND Sequence = ? ORDER BY Id LIMIT 1"),
                  relativeId, sequence);
}

qint64 ToGeneration(const QString& groupName, qint64 profileId)
{
    auto row = app().GetData(QStringLiteral("SELECT Seq FROM ProfileAhnentafel WHERE ProfileId = ? AND "
                                            "lower(GrpName) = lower(?) ORDER BY Id LIMIT 1"),
                             {profileId, groupName});
    return row ? ToGeneration(row->integer(QStringLiteral("Seq"))) : -1;
}

QStringList ToAncestorSurnames(qint64 ancestorRowId)
{
    App& a = app();
    auto start = a.GetData(QStringLiteral("SELECT ProfileId, Seq, Surname FROM ProfileAhnentafel WHERE Id = ?"),
                           {ancestorRowId});
    if (!start)
        return {};
    QStringList collected{start->text(QStringLiteral("Surname"))};
    const qint64 profile = start->integer(QStringLiteral("ProfileId"));

    // The pedigree is read once and walked in memory; the first row of a position counts.
    // A failed read has been reported, and every position then counts as missing.
    QHash<qint64, QString> pedigree;
    QueryResult all = a.Query(QStringLiteral("SELECT Seq, Surname FROM ProfileAhnentafel WHERE ProfileId = ? ORDER BY Id"),
                              {profile});
    if (all.hasRows())
        for (RowSet& rows = *all.rows; !rows.eof(); rows.next()) {
            const qint64 seq = rows.integer(QStringLiteral("Seq"));
            if (!pedigree.contains(seq))
                pedigree.insert(seq, rows.text(QStringLiteral("Surname")));
        }

    // Generation by generation, the mother before the father; a missing person ends its
    // branch, and every queued position costs one step, found or not.
    std::deque<qint64> queue{start->integer(QStringLiteral("Seq"))};
    for (qint64 steps = 0; !queue.empty() && steps <= kMaximumSteps; queue.pop_front()) {
        ++steps;
        const qint64 n = queue.front();
        const auto person = n == kNoPosition ? pedigree.cend() : pedigree.constFind(n);
        if (person == pedigree.cend())
            continue;
        collected << *person;
        for (const int mother : {1, 0}) {
            const qint64 parent = parentPosition(n, mother);
            const auto found = parent == kNoPosition ? pedigree.cend() : pedigree.constFind(parent);
            if (found != pedigree.cend())
                collected << *found;
            queue.push_back(parent);
        }
    }
    return ToUniqueSortedList(collected.join(QLatin1Char(',')), QStringLiteral(","));
}

} // namespace Globals
