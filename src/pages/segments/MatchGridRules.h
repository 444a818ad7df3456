#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>

#include <optional>

class FalsePositive;

// The segment grid's rules that need no widget: its columns, the row filter, the cell
// texts and the painting decisions. The page applies them to its rows.
namespace MatchGrid {

enum Column {
    ColProfile = 0,
    ColRelative = 1,
    ColSide = 2,
    ColGroup = 3,
    ColChr = 4,
    ColStart = 5,
    ColEnd = 6,
    ColCMs = 7,
    ColStatus = 8,
    ColSource = 9,
    ColNote = 10,
    ColRelativeId = 11,
    ColPaternalMRCA = 12,
    ColMaternalMRCA = 13,
    ColDays = 14,
    ColTree = 15,
    ColumnCount = 16,
};

QStringList Headings();
inline QString Widths()
{
    return QStringLiteral("5%,17%,3%,9%,3%,5%,5%,5%,6%,0,*,0,0,0,0,0");
}

// The states of the filter controls and the thresholds for one reload.
struct Filter
{
    bool maternal = true, paternal = true, unknown = true, hidden = true, minCms = false, maxCms = false;
    qint64 sourceCode = 0; // 0: all sources
    double hideCms = 0, hideMaxCms = 0;
};

// What the filter reads of one segment row.
struct RowFacts
{
    QString side;
    bool isHidden = false;
    qint64 source = 0;
    bool combinedSource = false;      // the row's source is "Combined"
    bool relativeHasKeys = false;     // the relative has any MatchKeys row
    bool relativeHasSourceKey = false; // one of them is of the chosen source
    double cMs = 0;
    QString statusName;
};

// The side, source, cM, hidden and status tests, in their order; the mode test follows.
bool PassesFilter(const Filter& filter, const RowFacts& row);

// "##0.0": the nearest tenth, at least one digit before the point, C locale.
QString OneDecimal(double value);
// Column 10's heading for the notes option.
QString GraphHeading(bool notes);
// The note as the cell shows it (before the privacy filter): line feeds and carriage
// returns as "/", the first "~" taken out.
QString NoteCellText(const QString& note);
// The row a reload selects: 20 below the last row of the Relative page's relative,
// else the kept index, clamped to the last row (-1 for an empty list).
qint64 FinalScrollIndex(const QVector<qint64>& rowRelativeIds, qint64 currentRelative, qint64 kept);

// --- painting ---

// The fill of a row by its precedence: selection, the Relative page's relative, a new
// segment, an MRCA; none for the ordinary alternating background.
std::optional<QColor> RowFill(bool selected, bool currentRelative, qint64 ageDays, qint64 showNewDays, bool hasMRCA);
// The font of the relative's name on a segment with an MRCA: the row's font in bold at
// 14 pt at the design size, scaled with the page's other text by its ratio, and made smaller
// only where its letters would not fit the row.
QFont MRCANameFont(QFont rowFont, double ratio, int rowHeight);
// Where the baseline of a one-line text in the font lies, down from the top of a cell of
// that height: the font's line centred in the cell; a line taller than the cell (the MRCA
// name's) has its letters centred instead, so that the cell cuts none of them.
double CellBaseline(const QFont& font, int cellHeight);
// The base-pair bar within the cell: 2 pixels per megabase, 5 down and 8 high, all scaled.
QRect BarRect(double start, double end, double ratio);
// The tooltip of the side cell: the last region of the chromosome (of any profile) that
// the segment touches, else "Right click for menu".
QString SideToolTip(qint64 chr, double start, double end, const QVector<FalsePositive>& regions);
// The tooltip of the group cell: the MRCA names, else "Right click for menu".
QString GroupToolTip(const QString& paternalMRCA, const QString& maternalMRCA);

// The tab-separated copy of the listed rows: columns 0 to 8, each followed by a tab, CR LF
// after every line.
QString SegmentClipboardText(const QVector<QStringList>& rows);

} // namespace MatchGrid
