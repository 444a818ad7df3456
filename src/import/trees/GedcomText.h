#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns the bytes of a GEDCOM file into its lines. The encoding comes from the byte-order
// mark, then from the zero bytes of a UTF-16 "0 HEAD", then from the header's CHAR line
// (UTF-8, ASCII, UNICODE, ANSEL, ANSI or IBM WINDOWS, IBMPC, MACINTOSH); without one the file is UTF-8. A UTF-8 file with
// invalid bytes is read as Windows-1252, with a note. Lines end at CR, LF or CR LF; empty
// lines are left out.
namespace GedcomText {

struct Result
{
    bool ok = false;
    QString error;      // the message of a refusal
    QString encoding;   // the encoding read ("UTF-8", "UTF-16LE", "ANSEL", ...)
    QStringList lines;
    QStringList notes;  // what the user is told after the load
};

Result Decode(const QByteArray& bytes);
Result ReadFile(const QString& path);

// The text of a byte array in an 8-bit set.
QString FromWindows1252(const QByteArray& bytes);
QString FromCodePage437(const QByteArray& bytes);
QString FromMacRoman(const QByteArray& bytes);
// ANSEL writes each mark before its letter; the text has it after, composed (NFC).
QString FromAnsel(const QByteArray& bytes);
// Splits at CR, LF and CR LF; empty lines are left out.
QStringList SplitLines(const QString& text);

QString NotGedcomMessage();
QString CharacterSetMessage(const QString& name);

} // namespace GedcomText
