/*
 * Splits CSV text into records, one character at a time. Both entry points push their text through
 * a Collector, which holds one character back so that the machine sees each with its successor.
 * The machine tells by the parity of the field's quote count whether a comma or line end divides
 * or is text. Finished records lose their quotes, and empty ones are dropped. The last feed must
 * be marked as such, or the held character and the open record are lost.
 */
#include "app/CsvReader.h"

#include "app/Database.h"
#include "gate/Yield.h"

#include <QFile>
#include <QStringDecoder>

// m_openAt and m_quotesBeforeOpen keep their old values: they are read only while a quote is open,
// and the opening quote sets them.
void CsvRecordMachine::reset()
{
    m_record.clear();
    m_quotes = 0;
    m_sinceOpen.clear();
}

bool CsvRecordMachine::feed(QChar c, QChar next, QString* ended)
{
    if (m_quotes % 2 == 1)
        m_sinceOpen += c;
    if (c == QLatin1Char('"')) {
        if (m_quotes % 2 == 0) {
            m_openAt = m_record.size();
            m_quotesBeforeOpen = m_quotes;
            m_sinceOpen.clear();
        }
        ++m_quotes;
        if (m_quotes % 2 == 0) {
            m_sinceOpen.clear();
            // Of a doubled quote the first closes the stretch and is kept as text, the second
            // opens it again: "a""b" gives a"b with a count of 4.
            if (next == QLatin1Char('"'))
                m_record += QLatin1Char('"');
        }
        return false;
    }
    if (c == QLatin1Char(',')) {
        if (m_quotes % 2 == 0) {
            m_record += QLatin1Char('~');
            m_quotes = 0;
        } else {
            m_record += c;
        }
        return false;
    }
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        if (m_quotes % 2 == 0) {
            *ended = m_record;
            reset();
            return true;
        }
        m_record += c;
        return false;
    }
    m_record += c == QLatin1Char('~') ? QLatin1Char('-') : c;
    return false;
}

QStringList CsvRecordMachine::finish()
{
    QStringList out;
    // Every later quote would have closed the open one, so the text after it holds none:
    // one pass over it is enough. The loop only guards that reasoning.
    while (m_quotes % 2 == 1) {
        const QString rest = std::move(m_sinceOpen);
        m_sinceOpen.clear();
        // For a,"b, a line end and c, the record goes back to a~ and gains the quote as text; the
        // rest then gives a~"b and c as two records.
        m_record.truncate(m_openAt);
        m_record += QLatin1Char('"');
        m_quotes = m_quotesBeforeOpen;
        QString ended;
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (feed(rest.at(i), i + 1 < rest.size() ? rest.at(i + 1) : QChar(), &ended))
                out << ended;
    }
    out << m_record;
    reset();
    return out;
}

namespace Csv {

namespace {

class Collector
{
public:
    explicit Collector(QStringList* out) : m_out(out) {}

    void add(QString record)
    {
        // A line of two quotes alone becomes empty here and is dropped, while a line of two commas
        // stays as ~~.
        record.remove(QLatin1Char('"'));
        if (!record.isEmpty())
            m_out->append(record);
    }

    // Feeds text; a CR LF pair counts as one line end, also across chunks.
    void feed(const QString& text, bool last)
    {
        QString ended;
        for (qsizetype i = 0; i < text.size(); ++i) {
            QChar c = text.at(i);
            if (m_held.isNull()) {
                m_held = c;
                continue;
            }
            step(c, &ended);
        }
        if (last) {
            if (!m_held.isNull()) {
                if (m_machine.feed(m_held, QChar(), &ended))
                    add(ended);
                m_held = QChar();
            }
            for (const QString& record : m_machine.finish())
                add(record);
        }
    }

private:
    void step(QChar c, QString* ended)
    {
        // One character of look-ahead: the machine needs to see the next one.
        const QChar cur = m_held;
        if (cur == QLatin1Char('\r') && c == QLatin1Char('\n')) {
            m_held = QLatin1Char('\r');
            return; // CR LF is one line end: drop the LF
        }
        if (m_machine.feed(cur, c, ended))
            add(*ended);
        m_held = c;
        Yield::maybe();
    }

    QStringList* m_out;
    CsvRecordMachine m_machine;
    QChar m_held;
};

} // namespace

QStringList records(const QString& text)
{
    QStringList out;
    Collector c(&out);
    c.feed(text, true);
    return out;
}

bool readFile(const QString& path, QStringList* records, QString* error)
{
    QFile f(path);
    if (!Database::openForReading(f, error))
        return false;
    QStringList out;
    Collector c(&out);
    QStringDecoder decode(QStringDecoder::Utf8);
    bool first = true;
    while (true) {
        QByteArray chunk = f.read(1 << 16);
        // A failed read also returns an empty chunk, which would pass for the end of the file if
        // the error were not looked at first.
        if (f.error() != QFileDevice::NoError) {
            *error = f.errorString();
            return false;
        }
        if (first && chunk.startsWith("\xEF\xBB\xBF"))
            chunk.remove(0, 3);
        first = false;
        const bool last = chunk.isEmpty();
        // The decoder keeps the bytes of a character cut by the chunk's end until the next call,
        // so one decoder serves the whole file.
        c.feed(decode(chunk), last);
        if (last)
            break;
    }
    *records = std::move(out);
    return true;
}

} // namespace Csv
