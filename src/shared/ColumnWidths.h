#pragma once

#include <QString>
#include <QVector>

class QTableView;

// The width text of a list grid: one entry per column, separated by ",". An entry is a
// percentage of the list's width ("17%"), pixels ("120"), "0" (the column is hidden) or "*"
// (the columns marked so share what the others leave). Applying it also stores the text in
// the view's property "ColumnWidths", from which the CSV export of the list learns which
// columns are shown.
namespace Globals {

// The pixel width of each entry for a list of the given inner width; a hidden column is 0.
// Columns past the entries keep -1 (left as they are).
QVector<int> ColumnPixelWidths(const QString& widths, int columns, int totalWidth);
// Applies the text now and again whenever the view's viewport is resized.
void SetColumnWidths(QTableView& view, const QString& widths);

} // namespace Globals
