#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"
#include "ListSelection.h"

#include "app/App.h"
#include "app/Database.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/Deletes.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

// The Relatives list's Delete Selected Relatives on the heavy database, headless: 2,000
// relatives of the listed profile (every tenth row of the list) deleted through the list's
// menu with the window shown, beside the same statements run bare on another copy of the
// file (each relative in a transaction of its own, as the command takes them: its lookup,
// the nine deletes, prepared once). Aim: the command within 1.5 times its bare statements.
//
//     bench_delete_selected [--small | --scale=X] [--rows=N] [--reader]
//
// --rows sets how many relatives go (2,000 by default, fewer on a smaller scale). --reader
// runs the command again on another copy with accessibility on, as a screen reader turns
// it on (the events go as far as the platform, which has no bus here): aim, within 1.2
// times the command without.

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_delete_selected: %s\n", what);
    std::exit(1);
}

// What the command runs for each relative, in its order: the program's own statements.
const char* const kLookup = Globals::RelativeLookup;
const auto& kDeletes = Globals::RelativeDeletes;

qint64 relatives()
{
    QueryResult r = app().db->query(QStringLiteral("SELECT count(*) FROM Relatives"));
    return r.hasRows() ? r.rows->value(0).toLongLong() : -1;
}

void check(int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "bench_delete_selected: %s: %s\n", what, sqlite3_errstr(rc));
        std::exit(1);
    }
}

// The command's statements for the ids, bare; returns how many ran.
qint64 bareDeletes(const std::vector<qint64>& ids)
{
    const std::lock_guard<std::recursive_mutex> lock(Database::lock());
    sqlite3* db = app().db->handle();
    std::vector<sqlite3_stmt*> statements;
    for (const char* sql : {kLookup}) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), sql);
        statements.push_back(s);
    }
    for (const char* sql : kDeletes) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), sql);
        statements.push_back(s);
    }
    qint64 ran = 0;
    for (qint64 id : ids) {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
        for (sqlite3_stmt* s : statements) {
            sqlite3_bind_int64(s, 1, id);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            }
            check(rc, sqlite3_sql(s));
            sqlite3_reset(s);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
        ran += 2 + static_cast<qint64>(statements.size());
    }
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    return ran;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 1);
    int wanted = std::max(1, static_cast<int>(2000 * session.scale));
    bool reader = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--rows=", 7) == 0)
            wanted = std::max(1, std::atoi(argv[i] + 7));
        else if (qstrcmp(argv[i], "--reader") == 0)
            reader = true;
    }
    session.answers.quiet = true;
    session.answers.answer(QStringLiteral("Delete Selected Relatives"), QStringLiteral("Yes"));
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    window.resize(1280, 800);
    window.show();
    window.btnRelativeList_MouseUp(0, 0);
    QApplication::processEvents();

    RelativeListContainer* list = window.DetailedList();
    std::vector<qint64> ids;
    const qint64 before = relatives();
    // The command over the spread selection of the copy open now; its seconds.
    const auto command = [&] {
        ids = ListSelection::SelectSpread(list, wanted);
        if (ids.empty())
            fail("the list shows no relative");
        const int rows = list->RowCount();
        std::printf("%d of %d listed relatives selected, evenly over the list\n", static_cast<int>(ids.size()), rows);
        const double seconds = BareSql::Seconds([&] {
            if (!list->RelativeListBox_ContextualMenuAction(QStringLiteral("Delete Selected Relatives")))
                fail("the command did not run");
        });
        if (relatives() != before - static_cast<qint64>(ids.size()) ||
            list->RowCount() != rows - static_cast<int>(ids.size()))
            fail("the command left the selected relatives");
        return seconds;
    };
    const double work = command();
    double withReader = -1;
    if (reader) {
        app().db->close();
        session.openHeavyCopy();
        window.SetCurrentProfile(HeavyDatabase::ListedProfile);
        window.btnRelativeList_MouseUp(0, 0);
        QApplication::processEvents();
        if (!BenchSession::setAccessibility(true))
            fail("accessibility does not turn on");
        withReader = command();
        BenchSession::setAccessibility(false);
    }

    // The same relatives of the same file, bare, in the order the command takes them.
    app().db->close();
    session.openHeavyCopy();
    std::vector<qint64> reversed(ids.rbegin(), ids.rend());
    qint64 statements = 0;
    const double bare = BareSql::Seconds([&] { statements = bareDeletes(reversed); });
    if (relatives() != before - static_cast<qint64>(ids.size()))
        fail("the bare statements left the relatives");

    std::printf("%lld statements for %d relatives\n", static_cast<long long>(statements), static_cast<int>(ids.size()));
    BareSql::PrintResults({{QStringLiteral("Delete Selected Relatives"), static_cast<qint64>(ids.size()), work, bare}});
    std::printf("target: within 1.5 times the bare statements: %s\n", work <= 1.5 * bare ? "met" : "OVER");
    if (withReader >= 0)
        std::printf("with accessibility on: %.2f s against %.2f s, %.2fx, target 1.2x: %s\n", withReader, work,
                    withReader / work, withReader <= 1.2 * work ? "met" : "OVER");
    return 0;
}
