#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
#include <utility>

class FalsePositive;
class Sources;

// What the import thread reads of the false-positive regions and the source list: a copy
// taken on the user-interface thread before the import starts, never changed afterwards,
// so the reference-tables page or a database switch cannot change it under the thread.
//
//     auto rules = FalsePositiveSnapshot::take();   // user-interface thread
//     ... hand `rules` to the import thread ...
//     if (rules->isFalsePositive(chr, profileId, start, end)) ...
class FalsePositiveSnapshot
{
public:
    // A copy of App::FalsePositives and App::SourceList as they are now.
    static std::shared_ptr<const FalsePositiveSnapshot> take();

    FalsePositiveSnapshot(const QVector<FalsePositive>& regions, const QVector<Sources>& sources);

    // The rules of Globals::isFalsePositive and Globals::BasePairValue over the copy.
    bool isFalsePositive(qint64 chr, qint64 profileId, double start, double end) const;
    double BasePairValue(const QString& sourceName, double value) const;

private:
    struct Region
    {
        double start;
        double end;
    };
    struct Source
    {
        QString name;
        bool divideBasePairs;
    };
    // The regions of one profile and chromosome, in the order they were loaded.
    QHash<std::pair<qint64, qint64>, QVector<Region>> m_regions;
    QVector<Source> m_sources;
};
