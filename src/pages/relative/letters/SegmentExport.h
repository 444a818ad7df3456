#pragma once

#include <QString>

// The relative segment export: one relative's DNA segments and the triangulations that
// name the relative, for one data source, as a CSV text with CR LF line ends.
namespace SegmentExport {

QString Header();

enum class Outcome { Written, NoSegments };

// The file text: the header line, a line per segment of the relative (every profile and
// source, in stored order) whose profile has a key under the source's name, then a line per
// triangulation above 0 cM whose other relative has a key at the source. Keys are read once
// into tables, not once per line. With no segment the text is the header alone.
struct Text
{
    Outcome outcome = Outcome::Written;
    QString text;
};
Text Build(qint64 relativeId, qint64 sourceCode, const QString& relativeKey, const QString& relativeName);

} // namespace SegmentExport
