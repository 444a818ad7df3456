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
    // The records left after the last character. A quote still open at the end of the text
    // would make the rest of the file one record: its quote is read as text instead, so its
    // line ends its record and every line after it is read as it stands.
    QStringList finish();
    void reset();

private:
    QString m_record;
    int m_quotes = 0;
    // Where the open quote began: the record's length and the field's quote count before
    // it, and every character fed since.
    qsizetype m_openAt = 0;
    int m_quotesBeforeOpen = 0;
    QString m_sinceOpen;
};

namespace Csv {

// The records of a whole CSV text, each with its double quotes removed; empty records
// (blank lines) give nothing. Same result for any size of input.
QStringList records(const QString& text);

// Streams a file through the machine without holding its text twice. False on a read
// error, with the message.
bool readFile(const QString& path, QStringList* records, QString* error);

} // namespace Csv
