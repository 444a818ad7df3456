#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

class QTableView;

// The width text of a list grid: one entry per column, separated by ",". An entry is a
// percentage of the list's width ("17%"), pixels ("120"), "0" (the column is hidden) or "*"
// (the columns marked so share what the others leave). Applying it also stores the text in
// the view's property "ColumnWidths", from which the CSV export of the list learns which
// columns are shown.
//
// Every list of the program follows one rule: the columns the text sizes keep their share,
// and the rest of the list's width goes to the "*" columns, to the columns past the entries,
// or, where there are none, to the last shown column, so no column keeps the toolkit's
// default width and at the list's size all columns fit inside it. Only where the sized
// columns alone are wider than the list does it scroll sideways; selecting a row never does.
namespace Globals {

// The narrowest a column that takes the rest is made, even when nothing is left for it.
constexpr int MinimumRestWidth = 20;

// The pixel width of each column for a list of the given inner width; a hidden column is 0.
QVector<int> ColumnPixelWidths(const QString& widths, int columns, int totalWidth);
// Applies the text now and again whenever the view's viewport is resized or its model's
// columns change. The view scrolls sideways only when its columns are wider than it, and a
// change of the current row keeps the sideways position the user chose.
void SetColumnWidths(QTableView& view, const QString& widths);
// Whether the columns of numbers and short codes of a view whose widths are set get the room
// of their widest value (on unless turned off here): off only to measure what that costs.
void SetColumnValueFitting(QTableView& view, bool on);
// The values the fitting has read from the lists' models so far, for a benchmark to count.
qint64 ColumnValuesRead();

} // namespace Globals
