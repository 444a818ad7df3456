/*
 * Loads and saves whole text files as UTF-8 and cuts a text into lines; read and write answer
 * false on failure, and read sets its text only once the whole file has come in.
 */
#include "shared/TextFile.h"

#include "app/Database.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace TextFile {

bool read(const QString& path, QString* text, QString* error)
{
    QFile f(path);
    if (!Database::openForReading(f, error))
        return false;
    QByteArray bytes = f.readAll();
    // readAll returns whatever it got before a fault, so only the error state tells a cut-off file
    // from a short one.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decode(QStringDecoder::Utf8);
    *text = decode(bytes);
    return true;
}

bool write(const QString& path, const QString& text, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // The target is replaced only by commit; returning before it makes QSaveFile drop its
    // temporary file.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2029)) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    // "a\n\nb" gives "a", "" and "b", but "a\n" gives only "a", and an empty text gives no lines.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

} // namespace TextFile
