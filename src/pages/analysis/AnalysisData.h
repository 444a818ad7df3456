#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct DbError;

// The data side of the surname and family-group analyses, without widgets: one query per
// step over the ids put into a temporary table, never one per id or row.
namespace Analysis {

// Puts the ids, repeats kept, into temp.<table>(Pos, Id); the table name is one of the
// program's own, never outside input.
DbError PutIds(const char* table, const QVector<qint64>& ids);

// The standard surname of every named ancestor of the relatives (once per occurrence of
// the id), with the relative's id beside it, unsorted. The standard surnames still missing
// are computed first and stored in one transaction; after a failure (reported with the tag)
// nothing is stored and false comes back. Rows without a name add nothing and stay.
bool CollectSurnames(const QVector<qint64>& ids, QStringList* surnames, QVector<qint64>* surnameIds,
                     const QString& tag);
// Sorts the pairs by surname ignoring case, each id moving with its surname.
void SortSurnamePairs(QStringList* surnames, QVector<qint64>* surnameIds);
// The distinct surnames: trimmed, sorted ignoring case, case-insensitive repeats dropped.
QStringList DistinctSurnames(QStringList surnames);
// The distinct surnames (trimmed, sorted, case-insensitive repeats dropped) that at least
// two different relatives carry.
QStringList CommonSurnames(QStringList surnames, QVector<qint64> surnameIds);

// One row of the surname panel's relative list: the Ahnentafel row's relative and the ten
// cells, in column order.
struct SurnameRow
{
    qint64 relativeId = -1;
    QStringList cells;
};
// The ancestors carrying the surname (ignoring case) in the trees of the relatives whose
// entries equal it, one row per Ahnentafel row (ascending by its Id); ancestors whose
// relative has no record are left out.
QVector<SurnameRow> SurnameRelatives(const QString& surname, const QStringList& surnames,
                                     const QVector<qint64>& surnameIds, qint64 profileId);

// A group entry: the couple of one tree row that carries a group name.
struct GroupEntry
{
    qint64 relativeId = -1;
    QString father;
    QString mother;
    qint64 generation = 0;
    // The four fields joined by "~", as shown and exported.
    QString Text() const;
};
// Field by field, as the entry's text orders (the id and the generation as decimal texts),
// ignoring case.
int CompareEntries(const GroupEntry& a, const GroupEntry& b);
// The group names and entries of the relatives' trees: rows without a name, "* End of Line *"
// and names holding "private" are skipped; with profileGroups given (the profile-groups
// mode) only those names count (ignoring case). Unsorted; false after a failed read.
bool CollectGroups(const QVector<qint64>& ids, bool profileOnly, const QStringList& profileGroups,
                   QStringList* groups, QVector<GroupEntry>* entries);

// The rows of one group's relatives for the current profile: relative id, name as stored,
// status code, source code and the profile's MRCA note, for every id in one query.
struct RelativeInfo
{
    qint64 id = -1;
    bool found = false;
    QString name;
    qint64 status = 0;
    qint64 source = 0;
    QString familyGroup;
    QString note;
};
QVector<RelativeInfo> ReadRelatives(const QVector<qint64>& ids, qint64 profileId);

// The relatives (first tree row first) whose tree names the group (ignoring case) and who
// have a summary for the profile; with segmentsOnly only those with a segment of any
// profile.
QVector<qint64> GroupRelatives(const QString& group, qint64 profileId, bool segmentsOnly);

// One segment of the comparison's list, its seven cells and its relative.
struct SegmentRow
{
    qint64 relativeId = -1;
    QStringList cells;
    // The numbers of the cells as the list reads them (NaN where a cell holds none).
    QVector<double> numbers;
};
QVector<SegmentRow> ProfileSegments(const QVector<qint64>& relativeIds, qint64 profileId);

// "##0.0": one decimal place, C locale.
QString OneDecimal(double value);

} // namespace Analysis
