#include "BenchSession.h"

#include "app/App.h"
#include "app/Database.h"
#include "gate/Yield.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

// What a command pays for stepping each of its statements on a thread of its own: a run of
// short indexed updates (a bulk marking, a merge's rewrites) inside a command, beside the
// same run outside one, where every statement steps in place.
//
//     bench_step [--small | --scale=X] [--repeat=N]

namespace {

double run(int statements, bool inCommand)
{
    Database& db = *app().db;
    QElapsedTimer clock;
    clock.start();
    {
        std::optional<Yield::Busy> command;
        if (inCommand)
            command.emplace(QStringLiteral("Marking the segments"));
        Transaction t(db);
        for (int i = 1; i <= statements; ++i)
            db.exec(QStringLiteral("UPDATE Marks SET Side = ? WHERE Id = ?"), {i % 2 ? "P" : "M", i});
        t.commit();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 3);
    session.openNew(QStringLiteral("Step.sqlite"));
    const int statements = static_cast<int>(100000 * session.scale);
    Database& db = *app().db;
    db.exec(QStringLiteral("CREATE TABLE Marks (Id INTEGER PRIMARY KEY, Side TEXT)"));
    db.exec(QStringLiteral("INSERT INTO Marks (Side) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < ?) SELECT '?' FROM n"),
            {statements});
    double inPlace = 1e9, stepped = 1e9;
    for (int r = 0; r < session.repeat; ++r) {
        inPlace = std::min(inPlace, run(statements, false));
        stepped = std::min(stepped, run(statements, true));
    }
    std::printf("%d short updates: in place %.3f s, stepped aside in a command %.3f s, ratio %.2f "
                "(%.1f us a statement more)\n",
                statements, inPlace, stepped, stepped / inPlace, (stepped - inPlace) / statements * 1e6);
    return 0;
}
