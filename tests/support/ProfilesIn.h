#pragma once

#include "app/App.h"
#include "app/Database.h"

// The profiles a reader of its own counts in the file: it opens, reads and closes it; -1
// when the file does not open under the key.
inline qint64 profilesIn(const QString& file)
{
    Database reader;
    if (reader.open(file, App::DatabaseKey(), false) != Database::OpenStatus::Ok)
        return -1;
    const QueryResult r = reader.query(QStringLiteral("SELECT count(*) FROM Profiles"));
    return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
}
