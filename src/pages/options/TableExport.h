#pragma once

#include <QString>

// The whole-table CSV exports of the Options page, without widgets: each writes every row
// of one table, of every profile, as it is read (one streamed query, one buffered writer),
// into a file that replaces the target only once it is complete.
namespace TableExport {

enum class Kind { Matches, Relatives, MapSegments, Triangulations, Keys, Ahnentafel };

struct Spec
{
    QString fileName; // the suggested file name
    QString header;   // the first line, written as it is
    QString done;     // the message after a written export
    QString failure;  // the message after a failed one
};

const Spec& spec(Kind kind);
// The query that reads the export's rows, in the order they are written.
QString query(Kind kind);

enum class Result {
    Written, // header and rows
    Empty,   // the table has no row: the file holds the header alone
    Failed,  // nothing replaced: the file could not be written or the query failed
};

// Writes the export to path. With groupsOnly (the Ahnentafel export only) a tree row whose
// group name is blank is left out. Yields to the event loop now and then.
Result Write(Kind kind, const QString& path, bool groupsOnly = false);

} // namespace TableExport
