#pragma once

#include <QString>

class QTextDocument;

// Our own small RTF layer for the styled documents the program stores, since Qt's text
// classes read and write HTML and Markdown only. It covers what the editors produce: bold,
// italic, underline, font family, point size and colour of the characters; left, centre,
// right and justified paragraphs; text with tabs and any Unicode character. Reading also
// accepts the forms older versions stored and skips what it does not know (pictures,
// style sheets, document information, headers, footers, "\*" destinations, unknown words).
// What write produces, read gives back, so write, read, write yields the same text.
namespace Rtf {

// Replaces the document's content with the RTF text. A text that does not begin with
// "{\rtf" (in any letter case) is no RTF: the document is left empty.
void read(const QString& text, QTextDocument& document);
// The document as RTF: "{\rtf1\ansi\ansicpg1252\uc0\deff0", the font and colour tables,
// then per paragraph "\pard" with its alignment and the runs of text, "\par" between
// paragraphs. Characters outside ASCII are written as "\uN" per UTF-16 unit.
QString write(const QTextDocument& document);

} // namespace Rtf
