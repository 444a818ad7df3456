#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <vector>

struct sqlite3_stmt;

// The bare SQL a benchmark sets beside the program's work, on the program's own connection
// (under its lock) but for the fresh-file insert, and the timing of both.
namespace BareSql {

// One value bound to a statement.
struct Bind
{
    enum class Kind { Null, Int, Real, Text };
    Kind kind = Kind::Null;
    qint64 i = 0;
    double d = 0;
    QByteArray text;
};
Bind Int(qint64 v);
Bind Real(double v);
Bind Text(const QString& v);

// Prepares the query, binds the values and steps it to its end, reading every column of
// every row; `each` sees the statement at every row. Returns the row count. Ends the
// process with a message when the statement fails.
qint64 Step(const QString& sql, const std::vector<Bind>& binds = {},
            const std::function<void(sqlite3_stmt*)>& each = {});

// Runs statements without values; ends the process when one fails.
void Exec(const QString& sql);

// Replaces the rows of temp.`table` (Pos INTEGER PRIMARY KEY, Id INTEGER) with the ids in
// their order: one prepared insert in one transaction.
void PutIds(const QString& table, const std::vector<qint64>& ids);

// Runs one prepared statement once per row of values, all in one transaction.
void Write(const QString& sql, const std::vector<std::vector<Bind>>& rows);

// The rows of a table as the program stored them, in Id order, Id left out: what a bare
// insert writes again. Read through the program's query layer; ends the process when the
// read fails.
struct StoredRows
{
    QStringList columns;
    std::vector<std::vector<QVariant>> values;
};
StoredRows Stored(const QString& table);

// The rows put into the table, made with its indexes, of a fresh encrypted file at `path`
// keyed as the program keys its own, on a connection of its own: one prepared insert in one
// transaction. Returns the seconds from BEGIN to COMMIT; ends the process when a step fails.
double InsertIntoFreshFile(const QString& path, const QString& table, const StoredRows& rows);

// Seconds the work takes.
double Seconds(const std::function<void()>& work);

// The best of `repeat` runs of the work, each after an untimed `prepare` (may be empty):
// on a shared machine the fastest run is the one least disturbed.
double Best(int repeat, const std::function<void()>& prepare, const std::function<void()>& work);

// Takes "--repeat=N" out of the arguments; `fallback` without it.
int RepeatFromArguments(int* argc, char** argv, int fallback);

// One line of the closing table: the work's time, its bare SQL's time and their ratio.
struct Result
{
    QString name;
    qint64 rows = 0;
    double work = 0;
    double bare = 0;
};
void PrintResults(const std::vector<Result>& results);

} // namespace BareSql
