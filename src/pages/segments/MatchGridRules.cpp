/*
 * Decides which segment rows are listed, how their texts read and how their cells are painted,
 * from the values passed in and without keeping state between calls. The row fill also takes its
 * colours from the application object. MRCANameFont and CellBaseline work as a pair: both measure
 * the same sample letters, so a name shrunk to fit by the one is placed uncut by the other.
 */
#include "pages/segments/MatchGridRules.h"

#include "app/App.h"
#include "records/FalsePositive.h"
#include "shared/TextFunctions.h"

#include <QFontMetricsF>
#include <QStringList>

#include <cmath>

namespace MatchGrid {

namespace {

bool is(const QString& text, const char* value)
{
    return text.compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

const QString kMenuTip = QStringLiteral("Right click for menu");

} // namespace

QStringList Headings()
{
    // The order is that of Column, one entry for each; the empty headings and the single space
    // belong to columns of width 0 in Widths.
    return {QStringLiteral("Profile"), QStringLiteral("Relative"), QStringLiteral("Side"), QStringLiteral("Group"),
            QStringLiteral("Chr"), QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("cMs"),
            QStringLiteral("Status"), QString(),
            QString(17, QLatin1Char(' ')) + QStringLiteral("Graphic of Base Pair Start and End Positions"),
            QStringLiteral(" "), QString(), QString(), QString(), QString()};
}

bool PassesFilter(const Filter& f, const RowFacts& row)
{
    const QString& side = row.side;
    // A row starts out rejected and the side and hidden tests can only let it in. The tests after
    // them can only take it out, so their order matters.
    bool keep = false;
    if (f.hidden && is(side, "I"))
        keep = true;
    if (f.hidden && row.isHidden)
        keep = true;
    if (f.maternal && is(side, "M"))
        keep = true;
    if (f.paternal && is(side, "P"))
        keep = true;
    if (f.unknown && side == QLatin1String("?"))
        keep = true;
    if ((f.maternal || f.paternal) && is(side, "B"))
        keep = true;
    if (f.sourceCode >= 1) {
        // An ordinary row must be of the chosen source itself. A combined row is judged by its
        // relative's keys, and stays if the relative has none.
        if (!row.combinedSource) {
            if (row.source != f.sourceCode)
                keep = false;
        } else if (row.relativeHasKeys && keep) {
            keep = row.relativeHasSourceKey;
        }
    }
    // Both limits are inclusive: with a minimum of 7, a row of 7.0 stays and one of 6.9 goes.
    if (f.minCms && f.hideCms > row.cMs)
        keep = false;
    if (f.maxCms && row.cMs > f.hideMaxCms)
        keep = false;
    // With hidden rows off, these statuses remove a row even when its side was let in above.
    if (!f.hidden) {
        if (row.isHidden)
            keep = false;
        for (const char* s : {"No Tree", "No Sharing", "Adopted", "No Info", "No Reply"})
            if (is(row.statusName, s))
                keep = false;
    }
    return keep;
}

QString OneDecimal(double value)
{
    QString s = QString::number(value, 'f', 1);
    // A small negative such as -0.04 rounds to "-0.0"; the sign is dropped.
    if (s == QLatin1String("-0.0"))
        s = QStringLiteral("0.0");
    return s;
}

QString GraphHeading(bool notes)
{
    return notes ? Globals::PadLeft(QStringLiteral("MRCA Notes"), 75)
                 : Globals::PadLeft(QStringLiteral("Graphic of Base Pair Start and End Position"), 85);
}

QString NoteCellText(const QString& note)
{
    QString s = note;
    // Each character is replaced by itself, so a CR LF pair shows as "//".
    s.replace(QLatin1Char('\n'), QLatin1Char('/'));
    s.replace(QLatin1Char('\r'), QLatin1Char('/'));
    const qsizetype tilde = s.indexOf(QLatin1Char('~'));
    if (tilde >= 0)
        s.remove(tilde, 1);
    return s;
}

qint64 FinalScrollIndex(const QVector<qint64>& rowRelativeIds, qint64 currentRelative, qint64 kept)
{
    qint64 index = kept;
    for (qsizetype i = 0; i < rowRelativeIds.size(); ++i)
        if (rowRelativeIds.at(i) == currentRelative)
            index = i + 20;
    if (index >= rowRelativeIds.size())
        index = rowRelativeIds.size() - 1;
    return index;
}

std::optional<QColor> RowFill(bool selected, bool currentRelative, qint64 ageDays, qint64 showNewDays, bool hasMRCA)
{
    const App& a = app();
    if (selected)
        return a.ColorSelected;
    if (currentRelative)
        return a.ColorRose;
    // The limit itself still counts as new: with 30 days set, an age of 30 is filled and 31 is
    // not.
    if (showNewDays > 0 && ageDays <= showNewDays)
        return a.ColorYellow;
    if (hasMRCA)
        return a.ColorMRCA;
    return std::nullopt;
}

namespace {

// Where a name's letters reach above and below the baseline.
QRectF lettersOf(const QFontMetricsF& fm)
{
    return fm.tightBoundingRect(QStringLiteral("Mbdfhklgjpqy"));
}

} // namespace

double CellBaseline(const QFont& font, int cellHeight)
{
    const QFontMetricsF fm(font);
    if (fm.height() <= cellHeight)
        return (cellHeight - fm.height()) / 2 + fm.ascent();
    const QRectF letters = lettersOf(fm);
    // The letters' top is negative, being above the baseline, so subtracting it moves down:
    // letters 18 high with top -14 in a cell of 20 give 1 + 14 = 15.
    return (cellHeight - letters.height()) / 2 - letters.top();
}

QFont MRCANameFont(QFont rowFont, double ratio, int rowHeight)
{
    constexpr double DesignPoints = 14.0;
    constexpr double Step = 0.5;
    rowFont.setBold(true);
    double size = DesignPoints * (ratio > 0 ? ratio : 1.0);
    rowFont.setPointSizeF(size);
    // Its letters, from the tops of capitals and ascenders to the ends of descenders, fit the
    // cell (the row less its grid line); its line, taller than them, may not (CellBaseline).
    const int cell = rowHeight - 1;
    // The font is measured again at each half point less. The lower bound keeps the size above
    // zero however low the row is.
    while (size > Step && lettersOf(QFontMetricsF(rowFont)).height() > cell) {
        size -= Step;
        rowFont.setPointSizeF(size);
    }
    return rowFont;
}

QRect BarRect(double start, double end, double ratio)
{
    // Both edges are rounded and the width is their difference, so segments that share an end
    // point meet without a gap. From 10 to 12.5 at ratio 1.5, the edges are 30 and 38, the width
    // 8.
    const int x = static_cast<int>(std::floor(ratio * (2 * start) + 0.5));
    const int x2 = static_cast<int>(std::floor(ratio * (2 * end) + 0.5));
    const int y = static_cast<int>(std::floor(5 * ratio + 0.5));
    const int h = static_cast<int>(std::floor(8 * ratio + 0.5));
    return QRect(x, y, x2 - x, h);
}

QString SideToolTip(qint64 chr, double start, double end, const QVector<FalsePositive>& regions)
{
    QString tip = kMenuTip;
    for (const FalsePositive& r : regions)
        if (r.Chr == chr && r.EndPoint >= start && r.StartPoint <= end)
            tip = QStringLiteral("False postive region {%1}-{%2}").arg(OneDecimal(r.StartPoint), OneDecimal(r.EndPoint));
    return tip;
}

QString GroupToolTip(const QString& paternalMRCA, const QString& maternalMRCA)
{
    QString tip = paternalMRCA;
    if (!paternalMRCA.isEmpty() && !maternalMRCA.isEmpty())
        tip += QStringLiteral(" and ");
    tip += maternalMRCA;
    return tip.isEmpty() ? kMenuTip : tip;
}

QString SegmentClipboardText(const QVector<QStringList>& rows)
{
    QString text;
    for (const QStringList& cells : rows) {
        QString line;
        for (int c = 0; c <= ColStatus; ++c)
            line += (c < cells.size() ? cells.at(c) : QString()) + App::Tab();
        text += line + App::CRLF();
    }
    return text;
}

} // namespace MatchGrid
