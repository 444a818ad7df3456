#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>

class Database;
class FalsePositiveSnapshot;
struct DbError;

// The database work of the clean-up routines, without a widget: the clean-up page asks
// its questions and shows its messages, and calls these for the reading and writing, so
// the tests and the benchmark run the same work. Every write below runs on the database it
// is given and opens no transaction of its own: the caller wraps each routine in one, so
// a routine that fails part-way leaves the database as it was.
namespace Cleanup {

// The error code of a failure that the code which met it has already shown the user: it
// still rolls the routine back, but is reported no second time.
constexpr int AlreadyReported = -1000;

// What applying a review row does with its record.
enum class ReviewKind : quint8 { Segment, FalsePositive, HideFalsePositive, DeleteRelatives, RemoveKeys, Other };

// The kind's text as the list holds it in its hidden first column.
QString KindText(ReviewKind kind);
// The kind of a text, compared without regard to case; Other for any other text.
ReviewKind KindOf(const QString& text);

// One row of the review list: what it does, the record it stands for and what the user reads.
struct ReviewRow
{
    ReviewKind kind = ReviewKind::Other;
    qint64 id = 0;
    QString text;
    QString otherKind; // the kind text of a row of no known kind
};

// The review list's own model: column 0 the kind, column 1 the text, the Id under
// Globals::RowTagRole. Rows are plain values, so a listing of a million segments costs no
// item per row.
class ReviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ReviewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QVector<ReviewRow>& rows() const { return m_rows; }
    // Replaces every row.
    void setRows(QVector<ReviewRow> rows);
    void clear();
    void append(const ReviewRow& row);
    void removeRowAt(int row);
    // Removes the rows of the indexes given, each once.
    void removeRowsAt(QVector<int> rows);
    // Column 1 of every row, each followed by CR LF.
    QString clipboardText() const;

private:
    QVector<ReviewRow> m_rows;
};

// Sorts the rows once by their text, character by character.
void SortByText(QVector<ReviewRow>& rows);

// The segment description of the review list: "Ann Lee vs Bob Ray  7: 12.3-45.7 23.4 cMs
// 2500 SNPs", numbers to the tenth with the given decimal separator.
QString SegmentText(const QString& profileName, const QString& relativeName, qint64 chr, double start, double end,
                    double cms, qint64 snps, QChar decimalPoint);
// A number rounded to the nearest tenth, as the criteria are read.
double ToTenth(double value);
// A criterion field's text as a number in the C locale; 0 when it holds none.
double CriterionValue(const QString& text);

// The segment listing of routines 0 to 4: every Matches row that the condition (SQL over
// the columns of Matches, values bound from params) selects, narrowed to the source code
// unless all sources are asked for, and to the profile unless it is negative; sorted by
// text. The false-positive kinds keep only the segments that the snapshot finds in a region.
struct SegmentFilter
{
    QString condition;
    QVariantList params;
    bool allSources = true;
    qint64 sourceCode = -1;
    qint64 profileId = -1;
};
// Queried counts the rows the query gave before the region test.
DbError ListSegments(Database& db, const SegmentFilter& filter, ReviewKind kind, const FalsePositiveSnapshot* regions,
                     QVector<ReviewRow>* out, qint64* queried = nullptr);
// The conditions of routines 0 to 4 from the criteria.
SegmentFilter CmsFilter(double cms);
SegmentFilter SnpsFilter(double snps);
SegmentFilter LengthFilter(double length);
SegmentFilter AllSegmentsFilter();
// Routine 25: every match key that holds a blank.
DbError ListKeysWithBlanks(Database& db, QVector<ReviewRow>* out);
// Routine 7: every relative that no profile holds and that is no profile's own record.
DbError ListRelativesWithoutProfile(Database& db, QVector<ReviewRow>* out);

// Applies the rows by kind as set statements over a temporary table of Ids: "Segment"
// removes the segment with the triangulations of its relative inside it, "False Positive"
// the segment alone, "Hide False Positive" hides it, "Delete Relatives" removes the
// relative with everything that hangs on it (never a profile's own record), "Remove Keys"
// the key. Rows of any other kind are left alone.
DbError ApplyReview(Database& db, const QVector<ReviewRow>& rows);
// What applying the rows does, as the status line names it while it runs: "Deleting
// 1,000,000 listed segments"; a list of several kinds counts its changes.
QString ApplyingText(const QVector<ReviewRow>& rows);

// Whether the query finds a row; a failure is returned apart from "none".
DbError Exists(Database& db, const QString& sql, bool* found, const QVariantList& params = {});

// --- immediate routines ---

// Routine 5: the per-profile summary of every pair that has segments. Pairs counts the
// pairs written.
DbError RecalculateTotals(Database& db, bool resetRelationship, qint64* pairs);
// Routine 6: the items "true" and "false" out of both haplogroups; a short note made of
// such items only is emptied.
DbError RemoveTrueFalse(Database& db);
// A haplogroup without its "true" and "false" items (the other items kept as they are).
QString WithoutTrueFalse(const QString& haplogroup);
// True when every ";" item of the note is "true" or "false".
bool OnlyTrueFalse(const QString& note);
// Routine 8: every relative and everything hanging on them.
DbError DeleteAllRelativeData(Database& db);
// Routine 10: the group names no segment carries; removed counts them.
DbError RemoveUnusedGroupNames(Database& db, qint64* removed);
// Routine 11 and 12.
DbError RemoveTriangulations(Database& db);
DbError RemoveSegmentsAndTriangulations(Database& db);
// Routine 17: relatives without segments, but for the "Archived" source and profiles'
// own records.
DbError DeleteRelativesWithoutSegments(Database& db, qint64* deleted);
// Routine 18: triangulations (not ICW links) below the threshold.
DbError DeleteWeakTriangulations(Database& db, double threshold, qint64* deleted);
// Routine 19: every segment's copy of its relative's name from the relative.
DbError ResetRelativeNames(Database& db);
// Routine 9 and 21.
DbError LockAhnentafels(Database& db);
DbError UnlockAhnentafels(Database& db);
// Routine 22: the trees without a father or mother row, with the relative's lock.
DbError RemoveTreesWithoutParents(Database& db, qint64* removed);
// Routines 20 and 27: the relatives whose trees are to be named (every one, or the
// unlocked ones), in the order of their root rows.
DbError TreesToName(Database& db, bool all, QVector<qint64>* ids);
DbError LockTree(Database& db, qint64 relativeId);
// Names the groups of those trees (Globals::AssignGroupNames, which shows its own failure)
// and locks each relative once its names are written.
DbError AssignTreeGroupNames(Database& db, bool all);

// Routine 15.
struct MrcaCounts
{
    qint64 triangulation = 0;
    qint64 icw = 0;
};
// The generations whose "(g)" ends the MRCA names; empty for none (g from 1 to 15).
QVector<int> MrcaGenerations(const QString& maternal, const QString& paternal);
// Reads the known segments; found is false when there are none.
DbError AssignMrcaGroups(Database& db, int lowestTriangulationGeneration, bool icw, bool* found, MrcaCounts* counts);

// Routine 13: replaces every occurrence of the old text, ignoring case, in the relatives'
// short and research notes and the profile-specific MRCA notes; counts the rows written.
// An empty old text writes nothing.
DbError ReplaceNotes(Database& db, const QString& oldValue, const QString& newValue, qint64* rows);

// Routine 16's segment test: both relatives have the same number (1 to 5) of segments and
// each of the kept one's meets one of the other's of the same profile and chromosome.
DbError CommonSegments(Database& db, qint64 keptId, qint64 otherId, bool* agree);
// One entry of a merge pass.
struct MergeEntry
{
    QString key;
    qint64 id = 0;
};
// The e-mail entries: each address of a cleaned field, lower-cased and trimmed. Stores
// the cleaned field back where it differs; found is false when no relative has an address.
DbError EmailEntries(Database& db, bool* found, QVector<MergeEntry>* entries);
DbError NameEntries(Database& db, bool* found, QVector<MergeEntry>* entries);
// The neighbours with equal keys after the sort, from the last down, as the pass pairs them.
struct MergePair
{
    qint64 kept = 0;
    qint64 merged = 0;
};
// Sorts the entries and gives every pair of equal neighbours (n kept, n-1 merged) in
// the order of the pass, and the number of equal neighbours.
QVector<MergePair> PairEntries(QVector<MergeEntry> entries, qint64* commonKeys);

} // namespace Cleanup
