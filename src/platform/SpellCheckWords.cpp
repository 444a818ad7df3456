#include "platform/SpellCheck.h"

#include "app/App.h"
#include "app/Database.h"
#include "rules/RowWrites.h"
#include "gate/Yield.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QPair>
#include <QVector>
#include <QPointer>
#include <QStandardPaths>

#include <mutex>

namespace {

// The columns whose names and places the user writes about: relatives, profiles, the
// surname lists, both kinds of pedigree and the data sources, by table, so the rows
// written since the last read can be read alone.
struct WordTable
{
    const char* table;
    const char* columns;
};
const WordTable kWordTables[] = {
    {"Relatives", "Relative_Name"},
    {"Profiles", "Name"},
    {"Surnames", "Surname, Alternate_List"},
    {"ProfileSurnames", "Surname"},
    {"ProfileAhnentafel", "Name, Surname, StandardSurname, Birth_Location, Marriage_Location, Death_Location"},
    {"Ahnentafel", "Name, Surname, StdSurname, BirthPlace, DeathPlace"},
    {"Sources", "SourceName, ShortName"},
};
constexpr int kWordTableCount = int(sizeof kWordTables / sizeof kWordTables[0]);

// Past this many written rows (an import, a clean-up) one full read is cheaper.
constexpr int kMaxPendingRows = 20000;

// Rows inserted or changed in the word tables since the last read, noted by the update hook
// on whichever thread wrote them. A deleted name stays known until another database opens.
std::mutex g_pendingLock;
QVector<QPair<int, qint64>> g_pending;
bool g_overflow = false;

void onRowWritten(int op, const char* table, long long rowid)
{
    if (op == SQLITE_DELETE)
        return;
    for (int t = 0; t < kWordTableCount; ++t) {
        if (sqlite3_stricmp(table, kWordTables[t].table) != 0)
            continue;
        std::lock_guard guard(g_pendingLock);
        if (g_overflow)
            return;
        if (g_pending.size() >= kMaxPendingRows) {
            g_overflow = true;
            g_pending.clear();
        } else {
            g_pending.append({t, rowid});
        }
        return;
    }
}

// Which database, and how many rows this connection has written to it, when the words were read.
struct Stamp
{
    const void* handle = nullptr;
    QString path;
    qint64 changes = -1;
    bool operator==(const Stamp& o) const { return handle == o.handle && path == o.path && changes == o.changes; }
};

Stamp g_read;
QSet<QString> g_words;
// The last read failed: the rows written before it were not read, so the next read is whole.
bool g_readFailed = false;

void addWords(const QString& text, QSet<QString>& texts, QSet<QString>& words)
{
    if (texts.contains(text))
        return;
    texts.insert(text);
    for (const SpellWord& w : SpellChecker::Words(text))
        words.insert(text.mid(w.start, w.length));
}

// Every name and place of the database, in one column: UNION ALL with the texts told apart
// here is one hash lookup per row instead of a sorted temporary table of every name and
// place, which cost seconds on a large database. Still more than a second on a heavy one:
// aside, the rows are read beside the window, which answers the window system meanwhile.
// False when the rows could not be read.
bool readAllWords(Database* db, bool aside, QSet<QString>& words)
{
    QStringList selects;
    for (const WordTable& t : kWordTables)
        for (const QString& column : QString::fromLatin1(t.columns).split(QStringLiteral(", ")))
            selects << QStringLiteral("SELECT %1 FROM %2").arg(column, QLatin1String(t.table));
    QSet<QString> texts;
    const QString sql = selects.join(QStringLiteral(" UNION ALL "));
    const auto onRow = [&](const StreamRow& row) {
        if (!row.isNull(0))
            addWords(row.text(0), texts, words);
        return true;
    };
    return !(aside ? db->streamAside(sql, onRow) : db->stream(sql, {}, onRow)).failed();
}

// The names and places of the rows written since the last read, added to the known words;
// false when the rows could not be read.
bool readWrittenWords(Database* db, const QVector<QPair<int, qint64>>& rows, QSet<QString>& words)
{
    QSet<QString> texts;
    for (int t = 0; t < kWordTableCount; ++t) {
        QStringList ids;
        for (const auto& r : rows)
            if (r.first == t)
                ids << QString::number(r.second);
        if (ids.isEmpty())
            continue;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (SELECT value FROM json_each(?))")
                                .arg(QLatin1String(kWordTables[t].columns), QLatin1String(kWordTables[t].table));
        const QString list = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
        const DbError e = db->stream(sql, {list}, [&](const StreamRow& row) {
            for (int c = 0; c < row.columnCount(); ++c)
                if (!row.isNull(c))
                    addWords(row.text(c), texts, words);
            return true;
        });
        if (e.failed())
            return false;
    }
    return true;
}

// Brings the checker's known words up to the open database. Counting the connection's
// writes costs nothing, so this runs before every check; after the first read of a
// database only the rows written since are read, as a large one takes seconds to read whole.
void refreshDatabaseWords(SpellChecker* checker, bool aside = false)
{
    App& a = app();
    if (a.isClosing)
        return;
    Database* db = a.db.get();
    sqlite3* h = (a.isConnected && db && db->isOpen()) ? db->handle() : nullptr;
    const Stamp now{h, h ? db->path() : QString(), h ? static_cast<qint64>(sqlite3_total_changes64(h)) : 0};
    if (now == g_read)
        return;
    // An import writes all the time; its names are read once it has ended. While a step of a
    // command holds the connection nothing can be read: the names known stay, and are read
    // at the first check once it is free.
    if (h && ((a.ImportThreadActive() && g_read.changes >= 0) || !Yield::connectionFree()))
        return;
    const bool sameDatabase = h && g_read.changes >= 0 && g_read.handle == now.handle && g_read.path == now.path &&
                              !g_readFailed;
    g_read = now;
    g_readFailed = false;
    if (!h) {
        g_words.clear();
        checker->setKnownWords(g_words);
        return;
    }
    RowWrites::addListener(onRowWritten);
    QVector<QPair<int, qint64>> rows;
    bool overflow = false;
    {
        std::lock_guard guard(g_pendingLock);
        rows.swap(g_pending);
        overflow = g_overflow;
        g_overflow = false;
    }
    // The hook hears every row written after it listens; a new connection is read whole.
    const bool heard = RowWrites::listen();
    if (sameDatabase && heard && !overflow) {
        if (rows.isEmpty())
            return;
        QSet<QString> words = g_words;
        if (readWrittenWords(db, rows, words)) {
            if (words.size() != g_words.size()) {
                g_words = std::move(words);
                checker->setKnownWords(g_words);
            }
            return;
        }
    }
    // Names that could not be read are not "no names": the last ones read stay, rather than
    // every name underlined, and all are read again after the next write (not at every check,
    // as a file another program holds makes each read wait).
    QSet<QString> words;
    if (!readAllWords(db, aside, words)) {
        g_readFailed = true;
        return;
    }
    g_words = std::move(words);
    checker->setKnownWords(g_words);
}

QPointer<SpellChecker>& sharedChecker()
{
    static QPointer<SpellChecker> shared;
    return shared;
}

} // namespace

namespace SpellCheck {

QString PersonalListPath()
{
    // The data folder (App::GetDefaultFolder) without making it: the list is written only
    // when the user adds a word.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QString() : QDir(docs).filePath(QStringLiteral("Kinloom/KLNDictionary.txt"));
}

SpellChecker* Shared()
{
    QPointer<SpellChecker>& shared = sharedChecker();
    if (!shared) {
        shared = new SpellChecker(PersonalListPath(), SpellChecker::DefaultFolders(), SpellChecker::SystemLocaleName(),
                                  qApp);
        SpellChecker* c = shared;
        // The surname map is always current, whatever the database words last read.
        c->setKnownWordTest([](const QString& word) { return app().MySurnames.contains(word); });
        // A check runs inside a field's highlighting, which the window must not enter.
        c->setBeforeCheck([c] {
            const Yield::Still still;
            refreshDatabaseWords(c);
        });
    } else {
        shared->setPersonalListPath(PersonalListPath());
    }
    return shared;
}

void ReadDatabaseWords()
{
    // The first check would read them inside a field's highlighting, where the window may
    // run nothing of its own; here nothing is being drawn or edited. At the start too, where
    // no command runs: read in the highlighting, a heavy database on a disk that stalls held
    // the window unanswered for most of a minute.
    if (sharedChecker())
        refreshDatabaseWords(sharedChecker(), true);
}

} // namespace SpellCheck
