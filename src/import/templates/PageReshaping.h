#pragma once

#include <QString>
#include <QStringList>

// Turns text pasted from a web page into import lines (fields joined by "~"). Every paste
// is cleaned up the same way; pages copied from GEDmatch are also recognised by their
// titles, and a per-chromosome segment matching page becomes one six-field line per
// segment: kit, name, chromosome, start, end, centimorgans.
namespace PageReshaping {

// The text with every line break ("\r\n", "\n", "\r", U+2028, U+2029) made a single CR.
QString NormaliseLineBreaks(const QString& text);

// The clean-up every paste gets, on normalised text: commas removed, " / " and tabs made
// "~", and a line beginning with "(" joined to the line before it.
QString CleanUp(const QString& text);

// The cleaned-up text cut at its line breaks; a final break gives a last, empty line and
// an empty text gives no line.
QStringList SplitLines(const QString& cleanedText);

// The lines of a per-chromosome segment matching page, one per segment. Rows before the
// first chromosome heading, and rows after a heading that names no chromosome, give none.
QStringList SegmentMatchingLines(const QStringList& lines);

struct Result
{
    QString text;      // the cleaned-up text, CR line breaks
    QStringList lines; // the import lines
};

// The whole routine: clean-up and line cutting for every paste, then, when the data source
// is "GedMatch" (any letter case), the page recognition. A triangulation page keeps its
// lines as cut; a segment matching page is reshaped.
Result Reshape(const QString& pasted, const QString& matchSource);

} // namespace PageReshaping
