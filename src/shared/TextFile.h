#pragma once

#include <QString>
#include <QStringList>

// Reading and writing the program's text files. Files are UTF-8; a byte-order mark at
// the start is dropped; CR LF, LF and CR all end a line.
namespace TextFile {

bool read(const QString& path, QString* text, QString* error = nullptr);
// Writes through a temporary file beside the target, so a failed write keeps the old file.
bool write(const QString& path, const QString& text, QString* error = nullptr);
// The lines of a text; a final line break does not start another line.
QStringList splitLines(const QString& text);

} // namespace TextFile
