#pragma once

#include "app/RowSet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class QFile;
struct sqlite3;
struct sqlite3_stmt;

// A database error as the connection reported it. code 0 means no error.
struct DbError
{
    int code = 0;
    QString message;
    // A statement that would have changed the file was refused, the file being damaged:
    // what it carried was not stored.
    bool refusedWrite = false;
    // The statement that failed only read the file (outside a transaction that writes it):
    // nothing of it was to be stored.
    bool read = false;
    // A page's read stopped because the user asked for something else meanwhile (a close,
    // another page): no failure to tell, and the page reads again when it is shown next.
    bool gaveWay = false;

    bool failed() const { return code != 0; }
};

// Raised by the few routines that run statements directly on the connection and let
// a failure end the whole operation (the repairs at open, for instance).
class DbException : public std::runtime_error
{
public:
    explicit DbException(DbError e) : std::runtime_error(e.message.toStdString()), error(std::move(e)) {}
    DbError error;
};

// The result of a query: failed, or a row set (possibly without rows).
struct QueryResult
{
    DbError error;
    std::unique_ptr<RowSet> rows;

    bool failed() const { return error.failed(); }
    bool hasRows() const { return rows && rows->rowCount() > 0; }
};

// One row of a streamed query, valid only inside the callback that receives it. Columns
// are addressed by position (as the query names them); names are looked up once.
class StreamRow
{
public:
    explicit StreamRow(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    qint64 integer(int i) const;
    bool boolean(int i) const { return integer(i) != 0; }
    double real(int i) const;
    QString text(int i) const;
    // The column's text as UTF-8 bytes, without a copy: valid until the callback returns.
    QByteArrayView utf8(int i) const;

private:
    sqlite3_stmt* m_stmt;
};

// One encrypted SQLite connection. Every call takes the one lock that the user-interface
// thread and the import thread share, so statements never interleave on the connection.
class Database
{
public:
    enum class OpenStatus { Ok, CannotOpen, NotADatabase };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static std::recursive_mutex& lock();

    // Opens (or, with create, creates) the file under the key and probes it, since a wrong
    // key or a file that is not a database is accepted silently until the first read.
    OpenStatus open(const QString& path, const QByteArray& key, bool create, DbError* error = nullptr);
    // Opens a file found damaged again, as it was left: nothing of it is read, and the
    // connection is damaged from the start, with the damage told or still to tell. For the
    // program to go on where it was when a copy meant to replace the file failed.
    bool reopenDamaged(const QString& path, const QByteArray& key, bool told, DbError* error = nullptr);
    // A private database that lives in memory only, without a key: the working copy of an
    // import that is thrown away with it. Its statements still take the shared lock.
    OpenStatus openInMemory(DbError* error = nullptr);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Which opening this is: a number no other opening of a connection in this process had
    // (0 while closed), so work that read from a connection can tell it is still the one
    // open, whether the file was opened again on this object or on a new one.
    quint64 opening() const { return m_db ? m_opening : 0; }
    // How long a statement waits for another connection's lock; set before open() to
    // apply it to the open's own probe. Once a statement of a command of the user-interface
    // thread has been refused because another program holds the file, the command's next
    // ones do not wait: it stops at the refusal instead of waiting again at every write. The
    // next command waits again, as do the statements of every other thread (the import's),
    // and all of them after waitForOthersAgain.
    void setBusyTimeout(int ms);
    void waitForOthersAgain();
    int busyTimeout() const { return m_busyTimeout; }
    QString path() const { return m_path; }

    DbError exec(const QString& sql, const QVariantList& params = {});
    // One statement of a batch, with its values.
    struct Statement
    {
        QString sql;
        QVariantList params;
    };
    // Runs the statements in order, as exec runs each, all of them stepped in one go (aside
    // where exec steps aside): thousands of short writes pay one hand-over to the step's
    // thread, not one each. Stops at the first that fails, with its error.
    DbError execEach(const QVector<Statement>& batch);
    // The rows the last finished insert, update or delete of the connection changed. Read
    // it while holding lock() across the statement, so no other statement comes between.
    qint64 changes() const;
    QueryResult query(const QString& sql, const QVariantList& params = {});
    // Runs the query and hands each row to onRow as it is stepped, so memory does not grow
    // with the result; onRow returns false to stop early. The statement is compiled for
    // this run alone, so queries that the callback makes (or that run while it yields) never
    // reset it. The connection's lock is held throughout.
    DbError stream(const QString& sql, const QVariantList& params, const std::function<bool(const StreamRow&)>& onRow);
    // The same for a read of seconds without parameters whose rows only gather data: the
    // whole run, onRow included, is stepped by `Yield::aside` while this thread keeps the
    // lock, so the window stays alive meanwhile. onRow runs on the step's thread: it touches
    // no widget and calls nothing of the connection.
    DbError streamAside(const QString& sql, const std::function<bool(const StreamRow&)>& onRow);
    // A read whose rows only gather data (sums, counts) that may be short or take seconds:
    // the whole run, onRow included, steps as one statement of `query` does (`Yield::step`:
    // aside inside a command, in place elsewhere), and no row is copied into a row set.
    // onRow may run on the step's thread: it touches no widget and calls nothing of the
    // connection.
    DbError gather(const QString& sql, const QVariantList& params, const std::function<bool(const StreamRow&)>& onRow);
    // Inserts and reads the new row's id under the same lock; -1 after an error.
    qint64 insert(const QString& sql, const QVariantList& params, DbError* error = nullptr);
    // Runs several statements separated by semicolons, without parameters.
    DbError execScript(const QString& sql);
    // A statement of seconds without parameters (a defrag, the commit of a large
    // transaction), stepped by `Yield::aside` while this thread keeps the lock, so no other
    // statement slips in and the window stays alive meanwhile.
    DbError execAside(const QString& sql);

    void execOrThrow(const QString& sql, const QVariantList& params = {});

    // The journal of the main file. The fast one is write-ahead logging, synced only at
    // its checkpoints: a killed program leaves the database whole (a power cut may lose
    // its last transactions); the other is the rollback journal, synced at every commit.
    DbError setJournal(bool fast);
    // Whether the file could be opened for reading only (a read-only file or medium).
    bool isReadOnly() const;

    // Whether the path names a file that an open connection of this process holds: its
    // database, or the journal, log or shared memory beside it, by any name of the same
    // file. SQLite's locks belong to the process, and closing any other descriptor of the
    // file drops every one of them; another program then takes the file for unused and
    // removes the log that the connection still writes into. Such a file is read only
    // through its connection.
    static bool holds(const QString& path);
    // Whether another process has the database file open: its locks on the file or on the
    // shared memory beside it show it (with the fast journal, for as long as it has the file
    // open; with the other, while it reads or writes it), and so does a descriptor of a
    // process of the same user. This process's own connections are not seen, and none of
    // their locks is dropped to find out.
    static bool openInAnotherProgram(const QString& file);
    // What a file the user chose is to be: a database (to open, or to restore from) or a
    // file to import.
    enum class Chosen { Database, Import };
    // Why the file is no regular file (links followed), in the user's words; empty when it
    // is one or does not exist, which the caller tells in its own way.
    static QString notRegular(const QString& path, Chosen as);
    // Why a file the user chose is not to be opened: it is no regular file, the file of the
    // open database (open's), or a file beside the database of any connection (its journal,
    // log or shared memory), which SQLite would take for a database of its own. Empty when
    // it may be opened. Nothing is opened to find out.
    static QString refusal(const QString& path, Chosen as, const Database* open);
    // Opens the file for reading through a descriptor of its own, unless it is no regular
    // file or a connection holds it; error gets the reason when it is not opened.
    static bool openForReading(QFile& file, QString* error);
    // What the first bytes of a file are; a file a connection holds is not read, and one
    // that is no regular file is taken for unreadable.
    enum class Head { Unreadable, Held, PlainSqlite, Other };
    static Head headOf(const QString& path);

    bool inTransaction() const;
    int transactionDepth() const { return m_depth; }

    // Refusals of the storage under the connection (a full disk, an I/O error, a read-only
    // file or folder, the file held by another program), counted on every statement
    // whichever writer ran it, so a batch can tell whether any of its own writes was
    // refused since it began.
    static bool isStorageFailure(int code);
    // A refusal because another program holds the file (its lock outlasted the wait).
    static bool isInUseElsewhere(int code);
    // A read of the file that the disk refused: an input/output error of anything but a
    // write (a read, a lock, a look at the file).
    static bool isReadFailure(int code);
    // The file found damaged (or not a database any more) by a statement: another program
    // wrote over it while it was open, or its pages are spoilt.
    static bool isDamage(int code);
    // Whether a statement has found the file damaged since it was opened. From then on every
    // read of the connection fails at once with the damage, and returns no rows, so the
    // pages do not read it again and again, and every statement that would change the file
    // is refused (marked `refusedWrite`); a database opened anew is read as usual.
    bool isDamaged() const { return m_damaged; }
    // True the first time it is asked after the damage was found: the damage is told once.
    bool damageToTell();
    bool damageTold() const { return m_damageTold; }
    // Whether a statement of the text would write into the file, so that a damaged file
    // refuses it. A statement that would change nothing (a table made only if it is not there
    // while it is, a query of the journal's mode) writes nothing; what writes only the
    // temporary store does not write the file.
    bool writesTheFile(const QString& sql) const;
    qint64 storageFailures() const;
    DbError lastStorageFailure() const;
    sqlite3* handle() const { return m_db; }
    // Statements compiled so far and kept for the next run of the same text.
    int cachedStatements() const;

private:
    friend class Transaction;
    DbError lastError(int rc) const;
    // The connection's handle on the file under the key, nothing read yet; false, with the
    // error and the connection closed, when it cannot be had.
    bool openHandle(const QString& path, const QByteArray& key, bool create, DbError& err);
    // Turns a "damaged" error that followed a refused read of the connection into that read.
    void toldAsRead(DbError& e) const;
    // Runs the work on the handle by `Yield::aside` while this thread keeps the lock; the work
    // gives SQLite's result and may give a message of its own.
    DbError handleAside(const QString& sql, const std::function<int(sqlite3* handle, QString* message)>& work);
    // stream's run, or with `gathering` gather's.
    DbError readEach(const QString& sql, const QVariantList& params, const std::function<bool(const StreamRow&)>& onRow,
                     bool gathering);
    void registerFunctions();
    // The compiled statement of the text: kept from an earlier run (reset, no values
    // bound), or compiled now and kept. Null with the error in rc, or for an empty text.
    sqlite3_stmt* prepared(const QString& sql, int* rc);
    // Ends a run: the statement is reset and its values unbound, so it holds no lock and
    // no copy of the values until its next run.
    void done(sqlite3_stmt* stmt);
    void clearStatements();
    // The column names of a kept statement, as its last compilation gives them.
    std::shared_ptr<const RowSet::Columns> columnsOf(sqlite3_stmt* stmt);

    // An import runs the same few lookups and inserts for every line; compiling each one
    // anew would cost more than running it. The cache is bounded, since some callers build
    // texts that are used once.
    static constexpr int kMaxCachedStatements = 200;
    QHash<QString, sqlite3_stmt*> m_statements;
    struct KeptColumns
    {
        int compiled = 0; // the statement's recompilations when the names were made
        std::shared_ptr<const RowSet::Columns> columns;
    };
    QHash<sqlite3_stmt*, KeptColumns> m_columns;
    sqlite3* m_db = nullptr;
    quint64 m_opening = 0;
    QString m_path;
    int m_depth = 0;
    std::atomic<int> m_busyTimeout{5000};
    // The command (Yield::commandNumber) whose statement another program's lock refused, or
    // -1; read by the wait on whichever thread steps the statement.
    mutable std::atomic<qint64> m_noWaitIn{-1};
    static int waitForLock(void* self, int attempts);
    mutable qint64 m_refusedReadsAtLastError = 0;
    // A read was refused, and no statement has succeeded since.
    mutable bool m_readRefused = false;
    void succeeded() const { m_readRefused = false; }
    // Whether the connection's transaction has written (or is to write) into the file.
    bool writing() const;
    // The failure of a page's read that gave way to the user.
    static DbError gaveWay();
    // Marks a failure of a statement of the text as a read when it wrote nothing of the file.
    void markRead(DbError& e, const QString& sql, bool wasWriting) const;
    mutable std::atomic<bool> m_damaged{false};
    std::atomic<bool> m_damageTold{false};
    // The refusal of a read once the file was found damaged; true when it is refused.
    bool refusedAsDamaged(DbError* error) const;
    // The same for a statement of the text that changes the file: nothing is written onto the
    // damage. The reads, the end of a transaction and its savepoints (a rollback must undo
    // what came before the damage was found) pass, and so does what writes only the
    // connection's temporary store, which lives outside the file.
    bool refusedWriteAsDamaged(const QString& sql, DbError* error) const;
    mutable qint64 m_storageFailures = 0;
    mutable DbError m_lastStorageFailure;
};

// All-or-nothing work on the connection: BEGIN, or a savepoint when a transaction is
// already open. Holds the connection lock for its whole life so the other thread cannot
// slip statements into it. Rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return !m_begin.failed(); }
    const DbError& beginError() const { return m_begin; }
    DbError commit();
    void rollback();

private:
    Database& m_db;
    std::unique_lock<std::recursive_mutex> m_lock;
    DbError m_begin;
    QString m_savepoint;
    bool m_done = false;
};
