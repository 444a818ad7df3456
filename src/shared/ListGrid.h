#pragma once

#include "gate/Yield.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtCore/qnamespace.h>

class QAbstractItemModel;
class QPainter;
class QRect;
class QTableView;

// What every list grid of the program shares: the CSV export of what it shows, the row
// comparison of sortable lists and the row backgrounds. The lists are QTableViews over a
// model of their own; the record key behind a row is the data of its first cell under
// RowTagRole, by which the user's place finds its row again.
namespace Globals {

using Yield::RowTagRole;

// A list as shown: its name, its column-width text (entry "0" hides a column), headings,
// and per row the tag and the cell texts.
struct ListSnapshot
{
    struct Row
    {
        QString tag;
        QStringList cells;
    };
    QString name;
    QString columnWidths;
    QStringList headings;
    QVector<Row> rows;
};

// Reads the view: a hidden column (or one of width 0) has the width entry "0"; a view
// may carry its own width text in the property "ColumnWidths".
ListSnapshot SnapshotOf(const QTableView& list);
// The ListExportFile text: a header of "Key" and the visible headings, then one line per
// row, every cell written by toCSV and followed by ",", every line ending in CR LF.
QString ListExportText(const ListSnapshot& list);
// Asks for the file (name "xxx" offers the list's own name) and writes the list to it;
// tells the user when done, or "<list name> export file error".
void ExportCSV(const ListSnapshot& list, const QString& name);
void ExportCSV(const QTableView& list, const QString& name);

// Row comparison of sortable lists: -1, 0 or 1. Cells that are numbers (once "," and
// blanks are removed) compare as numbers and sort before text; texts compare ignoring case.
// A strict weak ordering, so it can drive any sort.
int CompareCells(const QString& first, const QString& second);
// Whether CompareCells reads the cell as a number, and that number; for lists that read
// their sort keys once before a sort.
bool CellNumber(const QString& cell, double* value);
int ListboxSort(const QAbstractItemModel& list, int row1, int row2, int column);

// The background of a list row: the grid colour for even rows, white for odd ones, the
// selection colour for a selected one.
QColor RowBackground(int row, bool selected);
// Paints one cell's background; nothing for a row outside the list.
void PaintBackground(const QTableView& list, int row, QPainter& g, const QRect& cell);

} // namespace Globals
