#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"


#include <cstdio>

// Makes the heavy database of the scale when it is missing and prints its path and counts;
// each further argument is a query whose rows are printed, to look into the file.
//
//     bench_heavy_database [--small | --scale=X] ["SELECT ..."]...

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    App& application = session.application();
    const QString file = HeavyDatabase::Ensure(session.scale);
    HeavyDatabase::Open(file);
    std::printf("%s\n", qPrintable(file));
    if (argc < 2) {
        HeavyDatabase::PrintCounts();
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        QueryResult r = application.db->query(QString::fromLocal8Bit(argv[i]));
        if (r.failed()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error.message));
            return 1;
        }
        std::printf("%s\n", qPrintable(r.rows->columns().join(QLatin1Char('|'))));
        for (; !r.rows->eof(); r.rows->next()) {
            QStringList cells;
            for (int c = 0; c < r.rows->columns().size(); ++c)
                cells << r.rows->value(c).toString();
            std::printf("%s\n", qPrintable(cells.join(QLatin1Char('|'))));
        }
    }
    return 0;
}
