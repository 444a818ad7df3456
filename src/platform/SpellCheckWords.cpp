#include "platform/SpellCheck.h"

#include "app/App.h"
#include "app/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

namespace {

// The columns whose names and places the user writes about: relatives, profiles, the
// surname lists and both kinds of pedigree.
const char* const kWordsQuery =
    "SELECT Relative_Name FROM Relatives UNION ALL SELECT Name FROM Profiles "
    "UNION ALL SELECT Surname FROM Surnames UNION ALL SELECT Alternate_List FROM Surnames "
    "UNION ALL SELECT Surname FROM ProfileSurnames "
    "UNION ALL SELECT Name FROM ProfileAhnentafel UNION ALL SELECT Surname FROM ProfileAhnentafel "
    "UNION ALL SELECT StandardSurname FROM ProfileAhnentafel UNION ALL SELECT Birth_Location FROM ProfileAhnentafel "
    "UNION ALL SELECT Marriage_Location FROM ProfileAhnentafel UNION ALL SELECT Death_Location FROM ProfileAhnentafel "
    "UNION ALL SELECT Name FROM Ahnentafel UNION ALL SELECT Surname FROM Ahnentafel UNION ALL SELECT StdSurname FROM Ahnentafel "
    "UNION ALL SELECT BirthPlace FROM Ahnentafel UNION ALL SELECT DeathPlace FROM Ahnentafel";

// UNION ALL with the texts told apart here: one hash lookup per row instead of a sorted
// temporary table of every name and place, which cost seconds on a large database.

// Which database, and how many rows this connection has written to it, when the words were read.
struct Stamp
{
    const void* handle = nullptr;
    QString path;
    qint64 changes = -1;
    bool operator==(const Stamp& o) const { return handle == o.handle && path == o.path && changes == o.changes; }
};

Stamp g_read;

// Brings the checker's known words up to the open database. Counting the connection's
// writes costs nothing, so this runs before every check and reads only after a change.
void refreshDatabaseWords(SpellChecker* checker)
{
    App& a = app();
    if (a.isClosing)
        return;
    Database* db = a.db.get();
    sqlite3* h = (a.isConnected && db && db->isOpen()) ? db->handle() : nullptr;
    const Stamp now{h, h ? db->path() : QString(), h ? static_cast<qint64>(sqlite3_total_changes64(h)) : 0};
    if (now == g_read)
        return;
    // An import writes all the time; its names are read once it has ended.
    if (h && a.ImportThreadActive() && g_read.changes >= 0)
        return;
    g_read = now;
    QSet<QString> words;
    if (h) {
        QSet<QString> texts;
        db->stream(QString::fromLatin1(kWordsQuery), {}, [&words, &texts](const StreamRow& row) {
            if (row.isNull(0))
                return true;
            const QString text = row.text(0);
            if (texts.contains(text))
                return true;
            texts.insert(text);
            for (const SpellWord& w : SpellChecker::Words(text))
                words.insert(text.mid(w.start, w.length));
            return true;
        });
    }
    checker->setKnownWords(words);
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
    static QPointer<SpellChecker> shared;
    if (!shared) {
        shared = new SpellChecker(PersonalListPath(), SpellChecker::DefaultFolders(), SpellChecker::SystemLocaleName(),
                                  qApp);
        SpellChecker* c = shared;
        // The surname map is always current, whatever the database words last read.
        c->setKnownWordTest([](const QString& word) { return app().MySurnames.contains(word); });
        c->setBeforeCheck([c] { refreshDatabaseWords(c); });
    } else {
        shared->setPersonalListPath(PersonalListPath());
    }
    return shared;
}

} // namespace SpellCheck
