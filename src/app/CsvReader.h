#pragma once

#include <QString>
#include <QStringList>

// Turns CSV text into ImportLine records: fields in file order joined by "~". Quoted
// stretches keep their commas and line breaks; a doubled quote inside one stands for a
// quote. A "~" inside a field would split it for every reader, so it becomes "-".
class CsvRecordMachine
{
public:
    // Feeds one character; next is the character after it (null at the end). Returns true
    // when the character ended a record, which is then in *ended.
    bool feed(QChar c, QChar next, QString* ended);
    // The record still open after the last character.
    QString pending() const { return m_record; }
    void reset();

private:
    QString m_record;
    int m_quotes = 0;
};

namespace Csv {

// The records of a whole CSV text, each with its double quotes removed; empty records
// (blank lines) give nothing. Same result for any size of input.
QStringList records(const QString& text);

// Streams a file through the machine without holding its text twice. False on a read
// error, with the message.
bool readFile(const QString& path, QStringList* records, QString* error);

} // namespace Csv
