#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

struct DbError;

// Shared-cM summaries per relative and profile, and the relationship they suggest.
namespace Globals {

// The estimate for a total: "" for 0, then "Distant Cousin" up to "Close Family".
QString CalcRelationship(double totalCM);
// True for one of the six computed labels, in any letter case.
bool IsCalculated(const QString& text);
// Recomputes the relative's summary row of every profile it has counted segments with
// (chromosome X only with includeX). A failure goes back to the caller, which reports it.
DbError SummarizeSharedCMS(qint64 relativeId, bool includeX);
// The same for each of the relatives in turn, all in one transaction: one read of their
// segments and one of their summary rows, however many they are.
DbError SummarizeSharedCMS(const QVector<qint64>& relativeIds, bool includeX);
// Writes one pair's summary row, inserting it when missing. An empty relationship keeps
// text the user typed and lets a computed label follow the total; a total of 0 or less
// leaves the stored label as it is.
DbError UpdateProfileToRelative(qint64 relativeId, qint64 profileId, qint64 segments, double totalCM, double largestCM,
                                const QString& relationship);

} // namespace Globals
