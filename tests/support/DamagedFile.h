#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

// Another program writes random bytes over the first page of a database file and every
// seventh page after it, as the file's own size allows.
inline bool overwritePages(const QString& file)
{
    constexpr qint64 pageSize = 4096;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QRandomGenerator random(78);
    QByteArray bytes(pageSize, '\0');
    for (qint64 page = 0; page * pageSize < f.size(); page += 7) {
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        if (!f.seek(page * pageSize) || f.write(bytes) != bytes.size())
            return false;
    }
    return f.flush();
}
