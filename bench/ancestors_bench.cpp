#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/ancestors/AncestorListModel.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

// The Ancestors page's work on a heavy user's encrypted database: 20,000 relatives and
// 1,000,000 segments over four profiles, each profile with a 16-generation pedigree of
// 10,000 entries, 3,000 surname spellings, and groups of 5,000 segments. Each operation
// is timed beside the bare SQL it cannot do without, in the same run:
// - the reload of the list against one SELECT of the pedigree;
// - the group names, the summaries, the MRCA names of one group and "Remove Entry" of a
//   5,000-entry branch against their reads and prepared writes in one transaction.
//
//     bench_ancestors [--repeat=N]      ("Remove Entry" the best of N runs, 3 by default)

namespace {

constexpr int kProfiles = 4;
constexpr int kRelatives = 20000;
constexpr int kSegments = 1000000;
constexpr int kSpellings = 3000;
constexpr int kGroupSize = 5000;

void must(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_ancestors: %s failed\n", what);
        std::exit(1);
    }
}

// The pedigree numbers: generations 0 to 12 whole, then three generations more above 600
// of generation 13's places: 10,000 entries, numbers below 65536.
std::vector<qint64> pedigreeNumbers()
{
    std::vector<qint64> n;
    for (qint64 s = 1; s < 8192; ++s)
        n.push_back(s);
    for (qint64 j = 0; j < 600; ++j)
        n.push_back(8192 + j);
    for (qint64 j = 0; j < 600; ++j)
        n.push_back(2 * (8192 + j));
    for (qint64 j = 0; j < 609; ++j)
        n.push_back(4 * (8192 + j) + (j % 2));
    return n;
}

int generationOf(qint64 n)
{
    int g = 0;
    for (; n > 1; n /= 2)
        ++g;
    return g;
}

QString spelling(qint64 i)
{
    return QStringLiteral("Surname%1").arg(i % kSpellings);
}

class Sql
{
public:
    explicit Sql(sqlite3* db) : m_db(db) {}
    void exec(const char* sql) { must(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        must(sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
        return s;
    }
    static void text(sqlite3_stmt* s, int i, const QString& t)
    {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    static void step(sqlite3_stmt* s)
    {
        must(sqlite3_step(s) == SQLITE_DONE, "a write");
        sqlite3_reset(s);
    }

private:
    sqlite3* m_db;
};

void generate(sqlite3* db)
{
    Sql sql(db);
    sql.exec("BEGIN");
    for (int p = 1; p <= kProfiles; ++p) {
        const QByteArray s = QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (%1, 'Tester%1 Surname%1')").arg(p).toUtf8();
        sql.exec(s.constData());
    }
    sqlite3_stmt* rel = sql.prepare("INSERT INTO Relatives (Id) VALUES (?)");
    for (int r = 1; r <= kRelatives; ++r) {
        sqlite3_bind_int64(rel, 1, r);
        Sql::step(rel);
    }
    sqlite3_finalize(rel);
    // Spellings: three to a standard surname.
    sqlite3_stmt* sur = sql.prepare("INSERT INTO Surnames (Surname, Alternate_List) VALUES (?, ?)");
    for (int i = 0; i < kSpellings; i += 3) {
        Sql::text(sur, 1, spelling(i));
        Sql::text(sur, 2, spelling(i) + QStringLiteral(", ") + spelling(i + 1) + QStringLiteral(", ") + spelling(i + 2));
        Sql::step(sur);
    }
    sqlite3_finalize(sur);
    const std::vector<qint64> numbers = pedigreeNumbers();
    sqlite3_stmt* pa = sql.prepare(
        "INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Surname, Name, Sex, Birth_Date, Birth_Location, "
        "Marriage_Date, Marriage_Location, Death_Date, Death_Location, isMaternal, isPaternal, isXM, isXP, Event_Summary, "
        "StandardSurname, GrpName) VALUES (?, ?, ?, ?, ?, ?, ?, 'Bergen, Norway', '', '', ?, 'Oslo, Norway', ?, ?, 0, 0, "
        "'', '', '')");
    for (int p = 1; p <= kProfiles; ++p) {
        for (qint64 n : numbers) {
            const QString surname = spelling(n * 7 + p);
            sqlite3_bind_int64(pa, 1, p);
            sqlite3_bind_int64(pa, 2, n);
            sqlite3_bind_int64(pa, 3, generationOf(n));
            Sql::text(pa, 4, surname);
            Sql::text(pa, 5, surname + QStringLiteral(", Given%1").arg(n));
            Sql::text(pa, 6, n % 2 ? QStringLiteral("F") : QStringLiteral("M"));
            Sql::text(pa, 7, QStringLiteral("12 MAR %1").arg(1990 - 25 * generationOf(n)));
            Sql::text(pa, 8, QStringLiteral("ABT %1").arg(2060 - 25 * generationOf(n)));
            qint64 top = n;
            while (top > 3)
                top /= 2;
            sqlite3_bind_int(pa, 9, n == 1 || top == 3);
            sqlite3_bind_int(pa, 10, n == 1 || top == 2);
            Sql::step(pa);
        }
    }
    sqlite3_finalize(pa);
    // Groups of 5,000 segments, with MRCA names and map segments.
    const int groups = kSegments / kGroupSize;
    sqlite3_stmt* gn = sql.prepare("INSERT INTO GroupNames (GroupName, Paternal_MRCA, Maternal_MRCA) VALUES (?, ?, ?)");
    sqlite3_stmt* seg = sql.prepare("INSERT INTO Segments (ProfileId, SegmentName, Paternal_Ancestor, Maternal_Ancestor) "
                                    "VALUES (?, ?, 'old', 'old')");
    for (int g = 0; g < groups; ++g) {
        Sql::text(gn, 1, QStringLiteral("Group%1-Wife%1").arg(g));
        Sql::text(gn, 2, QStringLiteral("Husband%1, John").arg(g));
        Sql::text(gn, 3, QStringLiteral("Wife%1, Mary").arg(g));
        Sql::step(gn);
        for (int k = 0; k < 20; ++k) {
            sqlite3_bind_int64(seg, 1, g % kProfiles + 1);
            Sql::text(seg, 2, QStringLiteral("Group%1-Wife%1").arg(g));
            Sql::step(seg);
        }
    }
    sqlite3_finalize(gn);
    sqlite3_finalize(seg);
    sqlite3_stmt* m = sql.prepare("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs, Grp, "
                                  "Paternal_MRCA, Maternal_MRCA) VALUES (?, ?, ?, ?, ?, 12.5, ?, ?, ?)");
    for (int i = 0; i < kSegments; ++i) {
        const int g = i / kGroupSize;
        sqlite3_bind_int64(m, 1, g % kProfiles + 1);
        sqlite3_bind_int64(m, 2, i % kRelatives + 1);
        sqlite3_bind_int64(m, 3, i % 22 + 1);
        sqlite3_bind_double(m, 4, (i % 200) * 1.0);
        sqlite3_bind_double(m, 5, (i % 200) * 1.0 + 5);
        Sql::text(m, 6, QStringLiteral("Group%1-Wife%1").arg(g));
        Sql::text(m, 7, i % 3 ? QStringLiteral("Husbnd%1, Jon (%2)").arg(g).arg(i % 9) : QString());
        Sql::text(m, 8, QStringLiteral("Wyfe%1, Mary (%2)").arg(g).arg(i % 9));
        Sql::step(m);
    }
    sqlite3_finalize(m);
    sql.exec("COMMIT");
    sql.exec("ANALYZE");
}

double secondsOf(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

template <class F>
double timed(F&& f)
{
    QElapsedTimer clock;
    clock.start();
    f();
    return secondsOf(clock);
}

// Reads every column of every row of the statement.
void readAll(sqlite3_stmt* s)
{
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            (void)sqlite3_column_text(s, c);
    sqlite3_reset(s);
}

// The bare work of a pass: one SELECT of the rows and, in one transaction, one prepared
// UPDATE per row (writes per row as given).
double bareRewrite(sqlite3* db, const char* select, const char* update, int writesPerRow, bool rollback = true)
{
    Sql sql(db);
    return timed([&] {
        sql.exec("BEGIN");
        sqlite3_stmt* s = sql.prepare(select);
        sqlite3_stmt* u = sql.prepare(update);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 2; c < sqlite3_column_count(s); ++c)
                (void)sqlite3_column_text(s, c);
            const qint64 id = sqlite3_column_int64(s, 0);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            for (int w = 0; w < writesPerRow; ++w) {
                Sql::text(u, 1, text + QStringLiteral(" x"));
                sqlite3_bind_int64(u, 2, id);
                Sql::step(u);
            }
        }
        sqlite3_finalize(s);
        sqlite3_finalize(u);
        sql.exec(rollback ? "ROLLBACK" : "COMMIT");
    });
}

void line(const char* what, double seconds, double bare)
{
    std::printf("%-34s %8.3f s   bare %8.3f s   ratio %5.2f\n", what, seconds, bare, seconds / bare);
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    App& application = session.application();
    session.openNew(QStringLiteral("Ancestors.sqlite"));
    sqlite3* db = application.db->handle();
    QElapsedTimer made;
    made.start();
    generate(db);
    std::printf("generated in %.1f s: %d profiles, %d relatives, %d segments, %zu entries per pedigree\n",
                secondsOf(made), kProfiles, kRelatives, kSegments, pedigreeNumbers().size());
    application.LoadMySurnames();

    Main& main = session.window(1);
    AncestorContainer* page = main.AncestorPage();
    page->resize(1240, 570);

    Sql sql(db);
    // The reload and its SELECT: the best of three each, as both read from the cache.
    double load = 1e9, loadBare = 1e9;
    sqlite3_stmt* select = sql.prepare("SELECT * FROM ProfileAhnentafel WHERE ProfileId = 1");
    for (int i = 0; i < 3; ++i) {
        load = std::min(load, timed([&] { page->LoadAncestors(); }));
        loadBare = std::min(loadBare, timed([&] { readAll(select); }));
    }
    sqlite3_finalize(select);
    must(page->AncestorRows()->rowCount() == 10000, "listing the pedigree");
    // The share of the program's query layer (every value read into a row set).
    double layer = 1e9;
    for (int i = 0; i < 3; ++i)
        layer = std::min(layer, timed([&] {
                    auto rows = application.GetData(QStringLiteral("SELECT * FROM ProfileAhnentafel WHERE ProfileId = 1"));
                    must(rows && rows->rowCount() == 10000, "reading the pedigree");
                }));
    std::printf("(the query layer's read of the pedigree: %.3f s)\n", layer);
    line("LoadAncestors", load, loadBare);

    const double groups = timed([&] { page->SetGroupNames(1); });
    // SetGroupNames reloads the list at its end; the bare work adds that SELECT too.
    const double groupsBare =
        bareRewrite(db, "SELECT Id, Surname FROM ProfileAhnentafel WHERE ProfileId = 2 ORDER BY Seq",
                    "UPDATE ProfileAhnentafel SET GrpName = ? WHERE Id = ?", 2) +
        loadBare;
    line("SetGroupNames", groups, groupsBare);

    const double summaries = timed([&] { page->UpdateEventSummary(); });
    const double summariesBare = bareRewrite(db, "SELECT Id, Name, Seq, Birth_Date, Birth_Location, Death_Date, Death_Location, "
                                                     "Event_Summary FROM ProfileAhnentafel WHERE ProfileId = 2 ORDER BY Seq",
                                             "UPDATE ProfileAhnentafel SET Event_Summary = ? WHERE Id = ?", 1);
    line("UpdateEventSummary", summaries, summariesBare);

    const double mrcas = timed([&] { page->UpdateMRCAs(QStringLiteral("Group0-Wife0")); });
    const double mrcasBare =
        bareRewrite(db, "SELECT Id, Paternal_MRCA FROM Matches WHERE ProfileId = 1 AND Grp = 'Group4-Wife4'",
                    "UPDATE Matches SET Paternal_MRCA = ?, Maternal_MRCA = Maternal_MRCA WHERE Id = ?", 1);
    line("UpdateMRCAs (5,000 segments)", mrcas, mrcasBare);

    // "Remove Entry" of the father's branch of profile 1 (about half of the pedigree), and
    // its bare SQL, the best of three runs each, side by side: one run of either swings with
    // the machine's load. Before each run the pedigrees of profiles 1 and 2 and their surname
    // lists are put back as they were, untimed.
    sql.exec("CREATE TEMP TABLE KeptPedigrees AS SELECT * FROM ProfileAhnentafel WHERE ProfileId IN (1, 2)");
    sql.exec("CREATE TEMP TABLE KeptSurnames AS SELECT * FROM ProfileSurnames WHERE ProfileId IN (1, 2)");
    const auto restore = [&] {
        sql.exec("BEGIN");
        sql.exec("DELETE FROM ProfileAhnentafel WHERE ProfileId IN (1, 2)");
        sql.exec("INSERT INTO ProfileAhnentafel SELECT * FROM temp.KeptPedigrees");
        sql.exec("DELETE FROM ProfileSurnames WHERE ProfileId IN (1, 2)");
        sql.exec("INSERT INTO ProfileSurnames SELECT * FROM temp.KeptSurnames");
        sql.exec("COMMIT");
    };
    QTableView* list = page->AncestorList();
    const auto count = [&] {
        return application.GetData(QStringLiteral("SELECT count(*) AS n FROM ProfileAhnentafel WHERE ProfileId = 1"))
            ->integer(QStringLiteral("n"));
    };
    const qint64 before = count();
    double remove = 1e9, removeBare = 1e9;
    for (int i = 0; i < session.repeat; ++i) {
        restore();
        page->LoadAncestors();
        int fatherRow = -1;
        for (int r = 0; r < page->AncestorRows()->rowCount() && fatherRow < 0; ++r)
            if (page->AncestorRows()->cell(r, 0) == QLatin1String("2"))
                fatherRow = r;
        list->selectRow(fatherRow);
        remove = std::min(remove, timed([&] { page->AncestorList_ContextualMenuAction(QStringLiteral("Remove Entry")); }));
        // The bare deletes of as many entries of profile 2 by Id, committed as the page's are
        // (a rolled-back delete never writes a page), and the reload's SELECT.
        removeBare = std::min(removeBare, timed([&] {
                                  sql.exec("BEGIN");
                                  sqlite3_stmt* ids = sql.prepare("SELECT Id FROM ProfileAhnentafel WHERE ProfileId = 2 "
                                                                  "ORDER BY Seq LIMIT 5000");
                                  sqlite3_stmt* del = sql.prepare("DELETE FROM ProfileAhnentafel WHERE Id = ?");
                                  while (sqlite3_step(ids) == SQLITE_ROW) {
                                      sqlite3_bind_int64(del, 1, sqlite3_column_int64(ids, 0));
                                      Sql::step(del);
                                  }
                                  sqlite3_finalize(ids);
                                  sqlite3_finalize(del);
                                  sql.exec("COMMIT");
                              }) + loadBare);
    }
    const qint64 after = count();
    std::printf("(Remove Entry deleted %lld entries)\n", before - after);
    line("Remove Entry (father's branch)", remove, removeBare);
    // The command also rebuilds the profile's surname list from the entries left and reloads
    // the MRCA box's ancestor choices, as the page must after every deletion. Their bare SQL,
    // on profile 2 after the bare deletes: the surnames left, one read of their Surnames rows,
    // the list emptied and one row written per standard surname the page wrote, committed as
    // the page's are, and the pedigree read by name.
    const qint64 standards = application.GetData(QStringLiteral("SELECT count(*) AS n FROM ProfileSurnames WHERE "
                                                                "ProfileId = 1"))->integer(QStringLiteral("n"));
    const double refreshBare = timed([&] {
        QStringList spellings;
        {
            sqlite3_stmt* left = sql.prepare("SELECT Surname FROM ProfileAhnentafel WHERE ProfileId = 2");
            QSet<QString> seen;
            while (sqlite3_step(left) == SQLITE_ROW) {
                const QString surname = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(left, 0)));
                if (!seen.contains(surname)) {
                    seen.insert(surname);
                    spellings << surname;
                }
            }
            sqlite3_finalize(left);
        }
        spellings = spellings.mid(0, standards);
        QString json = QStringLiteral("[");
        for (const QString& name : std::as_const(spellings))
            json += (json.size() > 1 ? QStringLiteral(",\"") : QStringLiteral("\"")) + name + QLatin1Char('"');
        json += QLatin1Char(']');
        sqlite3_stmt* rows = sql.prepare("SELECT Id, Surname, Alternate_List FROM Surnames WHERE Surname IN "
                                         "(SELECT value FROM json_each(?)) ORDER BY Id");
        Sql::text(rows, 1, json);
        readAll(rows);
        sqlite3_finalize(rows);
        sql.exec("BEGIN");
        sql.exec("DELETE FROM ProfileSurnames WHERE ProfileId = 2");
        sqlite3_stmt* add = sql.prepare("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (2, ?)");
        for (const QString& name : std::as_const(spellings)) {
            Sql::text(add, 1, name);
            Sql::step(add);
        }
        sqlite3_finalize(add);
        sql.exec("COMMIT");
        sqlite3_stmt* choices = sql.prepare("SELECT Id, Name, Generation, GrpName, Sex, isMaternal, isPaternal FROM "
                                            "ProfileAhnentafel WHERE ProfileId = 2 ORDER BY Name");
        readAll(choices);
        sqlite3_finalize(choices);
    });
    std::printf("(its surname list of %lld standard surnames and MRCA choices, bare: %.3f s)\n",
                static_cast<long long>(standards), refreshBare);
    line("Remove Entry with its refreshes", remove, removeBare + refreshBare);
    return 0;
}
