#pragma once

#include <QByteArray>
#include <QString>

class Database;
class TemporaryCopy;

// Copies of database files that never leave a half-written destination: the copy is
// written to a temporary file beside the destination, checked, and only then renamed
// over it. A failed copy leaves the destination as it was. Needs no widget.
namespace DatabaseCopy {

// Copies the (closed) source file, with the committed pages its write-ahead log may still
// hold, into one self-contained file. The copy must open under the key and pass
// PRAGMA integrity_check, so a restore source that is no database of the program, or a
// damaged one, never replaces anything. The reason of a failure goes to error. With
// replaced, the file the copy replaces is kept there until the caller lets it go, or puts
// it back with replaced->moveOver(destination). A damaged destination is kept whole beside it
// under a name that says so (TemporaryCopy::keepDamagedAside).
bool copyChecked(const QString& source, const QString& destination, const QByteArray& key, QString* error,
                 TemporaryCopy* replaced = nullptr, bool replacedIsDamaged = false);

// Writes a plain copy of the open, encrypted connection with SQLCipher's export into an
// attached database without a key. The live file is never decrypted. The copy must open
// without a key and pass the integrity check before it is renamed into place.
bool exportDecrypted(Database& open, const QString& destination, QString* error);

// Whether the file opens under the key (an empty key: as a plain SQLite file) and
// passes the integrity check.
bool isSound(const QString& file, const QByteArray& key, QString* error);

} // namespace DatabaseCopy
