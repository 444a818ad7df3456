#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct UserOptions;

// The overlapping list of the DNA Comparison tab without its widget: its columns, width
// texts and menu, the rule that decides which overlapping segments it lists, and the fills
// of its displays, each read with what the cells need in a query or two. The panel puts the
// rows into its list; tests and the benchmark call these directly.
namespace OverlapList {

enum Column {
    ColRelative = 0,
    ColSide = 1,
    ColChr = 2,
    ColStart = 3,
    ColEnd = 4,
    ColCMs = 5,
    ColRelationship = 6,
    ColSource = 7,
    ColSegmentId = 8,
    ColUnused = 9,
    ColGroup = 10,
    ColNote = 11,
    ColTree = 12,
    ColMutual = 13,
    ColStatus = 14,
    ColumnCount = 15,
};

QStringList Headings();
// The width text for the layout (note or group), the display mode and the relationship option.
QString Widths(bool noteOn, qint64 selectBy, bool calcRelationship);

// One list row: the tag (a relative's id, -1 for a profile) and the 15 cell texts.
struct Row
{
    qint64 tag = -1;
    QStringList cells;
};

// --- the segment displays (overlapping, triangulations, ICW) ---

// What the listing test of one segment row needs besides the row itself.
struct SegmentTest
{
    qint64 mode = 1;
    double start = 0, end = 0; // the selected segment
    double overlappingLength = 5;
    double minimumCms = 10;
};
// Whether a segment from start S to end E of C cM is listed. ownRow: its relative is the
// shown one; inICW: its relative is in common with the shown one; triangulated: a stored
// triangulation of the pair covers the selected segment. The overlapping display has no
// containment clause; the ICW display lists a row that contains the selected segment.
bool SegmentListed(const SegmentTest& t, double S, double E, double C, bool ownRow, bool inICW, bool triangulated);

// The shown relative's Triangulations rows, read once per fill.
struct Partners
{
    struct Stored
    {
        qint64 chr = 0;
        double start = 0, end = 0, cMs = 0;
    };
    qint64 relative = -1;
    // By other relative (the relative itself for a row naming it twice), in Id order.
    QHash<qint64, QVector<Stored>> rows;

    bool inCommon(qint64 other) const { return other == relative || rows.contains(other); }
    // Globals::isTriangulated's rule on the rows in memory.
    bool triangulated(qint64 other, qint64 chr, double start, double end) const;
    // Globals::TriangulationRelationship's rule on the rows in memory.
    QString relationship(qint64 other) const;
    // The relative itself, then every linked relative once (Globals::ToICW's set).
    QVector<qint64> inCommonIds() const;
};
Partners ReadPartners(qint64 relativeId);
// The relative itself, then every relative a Triangulations row links it with, once each:
// the ids of ReadPartners(relativeId).inCommonIds(), read without the segments, the others
// in the order of their first row as read.
QVector<qint64> ReadInCommonIds(qint64 relativeId);

struct SegmentFill
{
    // False when the query found no segment (or failed): the list stays empty under the
    // default title and the check box keeps its visibility.
    bool anyRows = false;
    QString title;
    bool showCalc = false;
    QVector<Row> rows;
};
// The rows of the segment display for the selected segment (the profile, chromosome and
// bounds of its Matches row). shownRelative and shownName are the Relative page's.
SegmentFill SegmentRows(qint64 profileId, qint64 chr, double start, double end, qint64 mode, qint64 shownRelative,
                        const QString& shownName, const UserOptions& options);

// --- the all-ICW display ---

// One mutual step on the listed relatives: sel's ICW partners (sel first) kept when listed.
// The result holds sel alone when no other listed relative is in common with it.
QVector<qint64> MutualStep(const QVector<qint64>& icwOfSelected, const QVector<qint64>& listed);

// The rows of the all-ICW view of the ids (repeats listed once) for the profile: relatives
// with a summary row of the profile sharing at least the minimum; column 13 is each one's
// position in mutualIds. Sorted by shared cM, largest first.
QVector<Row> AllICWRows(const QVector<qint64>& ids, qint64 profileId, const QVector<qint64>& mutualIds,
                        const UserOptions& options);

// Orders the rows by their shared cM (column 5), largest first, as the list's numeric
// comparison of that column does; rows of equal share keep their order.
void SortLargestShareFirst(QVector<Row>& rows);

// --- the profiles view ---
// One row per profile the relative shares DNA with; nullopt when it has no summary row.
std::optional<QVector<Row>> ProfileRows(qint64 relativeId);

// --- the menu, a pure function of its five inputs ---
struct MenuInputs
{
    bool listHasRows = false;
    bool segmentSelected = false;
    bool matchListHasRows = false;
    qint64 selectBy = 8;
    bool noteOn = true;
};
// An entry: "-" is a separator; an entry with items is a submenu.
struct MenuEntry
{
    QString text;
    QVector<MenuEntry> items;
};
QVector<MenuEntry> Menu(const MenuInputs& in);

// --- copies ---
// The list as aligned text: title, comparison, a blank line, then one line per row.
QString ListCopyText(const QString& title, const QString& comparison, const QVector<QStringList>& rows);
// The relative's stored triangulation segments as text; nullopt when it has none.
std::optional<QString> TriangulationCopyText(qint64 relativeId, const QString& shownName);

} // namespace OverlapList
