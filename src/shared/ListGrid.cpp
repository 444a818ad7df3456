/*
 * Turns a table view into CSV text, and supplies the cell comparison and row colours that list
 * grids share. An export first copies the view into a ListSnapshot, then builds the whole text
 * from that copy and writes it, so the later steps never touch the view. Sorting rests on one test
 * of whether a cell is a number, which CellNumber and CompareCells share so that their answers
 * agree. The colours come from the App object, with the selection taken from the view.
 */
#include "shared/ListGrid.h"

#include "app/App.h"
#include "shared/CsvSavePath.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/Text.h"
#include "shared/TextFile.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>

namespace Globals {

namespace {

// An unset or null tag becomes an empty key cell. Floating-point keys go through
// Text::numberToText, other types through QVariant's own conversion.
QString tagText(const QVariant& tag)
{
    if (!tag.isValid() || tag.isNull())
        return {};
    switch (tag.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Text::numberToText(tag.toDouble());
    default:
        return tag.toString();
    }
}

// A cell is a number when, without "," and blanks, it is a plain decimal numeral with an
// optional sign and decimal point.
bool numberIn(const QString& cell, double* value)
{
    QString s = cell;
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char(' '));
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    // Rejects an empty cell and a lone "-" or ".", which pass the scan without a digit.
    if (digits == 0)
        return false;
    bool ok = false;
    *value = s.toDouble(&ok); // always the C locale
    return ok;
}

} // namespace

// Copies display texts, so the export shows what the model formats, not its raw values. A view
// without a model gives a snapshot with only its name.
ListSnapshot SnapshotOf(const QTableView& list)
{
    ListSnapshot snap;
    snap.name = list.objectName();
    const QAbstractItemModel* model = list.model();
    if (!model)
        return snap;
    const int columns = model->columnCount();
    const QVariant ownWidths = list.property("ColumnWidths");
    // The view's own width text replaces the measured widths entirely: a column hidden in the view
    // is still exported unless that text has "0" for it.
    if (ownWidths.isValid()) {
        snap.columnWidths = ownWidths.toString();
    } else {
        QStringList widths;
        for (int c = 0; c < columns; ++c)
            widths << (list.isColumnHidden(c) || list.columnWidth(c) == 0 ? QStringLiteral("0")
                                                                           : QString::number(list.columnWidth(c)));
        snap.columnWidths = widths.join(QLatin1Char(','));
    }
    for (int c = 0; c < columns; ++c)
        snap.headings << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int rows = model->rowCount();
    snap.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        ListSnapshot::Row row;
        row.tag = tagText(model->index(r, 0).data(RowTagRole));
        for (int c = 0; c < columns; ++c)
            row.cells << model->index(r, c).data(Qt::DisplayRole).toString();
        snap.rows << row;
    }
    return snap;
}

// With the widths "80, 0,120" and the headings A, B, C, the header holds Key, A and C. The
// headings set the number of columns: a shorter row is filled up with empty cells, and cells past
// the last heading are dropped.
QString ListExportText(const ListSnapshot& list)
{
    QString widths = list.columnWidths;
    widths.remove(QLatin1Char(' '));
    const QStringList entries = widths.split(QLatin1Char(','));
    // A column past the width entries has no "0" to hide it.
    const auto visible = [&](qsizetype c) { return c >= entries.size() || entries.at(c) != QLatin1String("0"); };

    const QString end = App::CRLF();
    QString out = toCSV(QStringLiteral("Key"), false);
    for (qsizetype c = 0; c < list.headings.size(); ++c)
        if (visible(c))
            out += toCSV(list.headings.at(c).trimmed(), false);
    out += end;
    for (const ListSnapshot::Row& row : list.rows) {
        out += toCSV(row.tag, false);
        for (qsizetype c = 0; c < list.headings.size(); ++c)
            if (visible(c))
                out += toCSV(c < row.cells.size() ? row.cells.at(c).trimmed() : QString(), false);
        out += end;
    }
    return out;
}

// An empty path ends the export without a message. The name "xxx" is recognised in any letter
// case.
void ExportCSV(const ListSnapshot& list, const QString& name)
{
    App& a = app();
    const QString path = GetCsvSavePath(
        QStringLiteral("Export Displayed Data to .csv file"),
        (name.compare(QLatin1String("xxx"), Qt::CaseInsensitive) == 0 ? list.name : name) + QStringLiteral(".csv"),
        a.mainWidget());
    if (path.isEmpty())
        return;
    a.SetPointer(App::Pointer::Wait);
    // Written beside the target and renamed into place, so a failed export keeps the old file.
    const bool written = TextFile::write(path, ListExportText(list));
    // Set back before the message, which is modal and would otherwise stay up under the wait
    // pointer.
    a.SetPointer(App::Pointer::Finger);
    ShowMsg(a.mainWidget(), written ? QStringLiteral("Table data exported") : list.name + QStringLiteral(" export file error"),
            QString());
}

// The snapshot is taken before the file dialog opens, so changes to the list meanwhile do not
// reach the file.
void ExportCSV(const QTableView& list, const QString& name)
{
    ExportCSV(SnapshotOf(list), name);
}

// The value pointer may be null when only the answer matters.
bool CellNumber(const QString& cell, double* value)
{
    double v = 0;
    const bool number = numberIn(cell, &v);
    if (value)
        *value = v;
    return number;
}

// "9" sorts before "1,000" because both are read as numbers; as texts they would sort the other
// way round. An empty cell is text and so comes after the numbers.
int CompareCells(const QString& first, const QString& second)
{
    double a = 0, b = 0;
    const bool numberA = numberIn(first, &a);
    const bool numberB = numberIn(second, &b);
    if (numberA && numberB)
        return a < b ? -1 : (a > b ? 1 : 0);
    if (numberA != numberB)
        return numberA ? -1 : 1;
    // QString::compare promises only the sign of its result, so it is brought to -1, 0 or 1 here.
    const int c = first.compare(second, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ListboxSort(const QAbstractItemModel& list, int row1, int row2, int column)
{
    return CompareCells(list.index(row1, column).data(Qt::DisplayRole).toString(),
                        list.index(row2, column).data(Qt::DisplayRole).toString());
}

QColor RowBackground(int row, bool selected)
{
    App& a = app();
    if (selected)
        return a.ColorSelected;
    return row % 2 == 0 ? a.ColorGrid : a.ColorWhite;
}

void PaintBackground(const QTableView& list, int row, QPainter& g, const QRect& cell)
{
    const QAbstractItemModel* model = list.model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QItemSelectionModel* selection = list.selectionModel();
    // A row with only some of its cells selected keeps its plain colour.
    const bool selected = selection && selection->isRowSelected(row, QModelIndex());
    g.fillRect(cell, RowBackground(row, selected));
}

} // namespace Globals
