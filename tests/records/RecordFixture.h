#pragma once

#include "support/TestSupport.h"

#include <functional>
#include <thread>

// A real encrypted database with one profile that is current, plus helpers to put rows
// in place and to make a statement fail inside the database.
class RecordTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        profile = addProfile(QStringLiteral("Me"));
        mainSeam.profile = profile;
    }

    qint64 addProfile(const QString& name)
    {
        exec(QStringLiteral("INSERT INTO Profiles (Name, RelativeId) VALUES (?, -1)"), {name});
        return count(QStringLiteral("SELECT max(Id) FROM Profiles"));
    }

    // A stored relative with one primary key row, as an earlier import left it.
    qint64 addRelative(const QString& name, const QString& key, qint64 source, bool isNew = false, bool primary = true)
    {
        exec(QStringLiteral("INSERT INTO Relatives (Relative_Name, Data_Source) VALUES (?, ?)"), {name, source});
        const qint64 id = count(QStringLiteral("SELECT max(Id) FROM Relatives"));
        exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, isPrimaryKey, MatchName) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {source, key, id, isNew, primary, name});
        return id;
    }

    qint64 addSegment(qint64 relative, qint64 chr, double start, double end, double cm, qint64 snps, qint64 source,
                      const QString& side = QStringLiteral("?"), const QString& grp = QString(),
                      qint64 profileId = -1)
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Chr, Start_Point, End_Point, cMs, SNPs, "
                            "Match_Source, Side, Grp, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
             {profileId < 0 ? profile : profileId, relative, chr, start, end, cm, snps, source, side, grp});
        return count(QStringLiteral("SELECT max(Id) FROM Matches"));
    }

    // Every later statement of that kind on the table fails, as a full disk or a damaged
    // file would make it.
    void failOn(const char* operation, const char* table)
    {
        exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                 .arg(QLatin1String(operation), QLatin1String(table)));
    }

    // Runs the work as the import thread does: on another thread while an import runs.
    void onImportThread(const std::function<void()>& work)
    {
        app().ImportState = App::ImportThreadState::Running;
        std::thread worker(work);
        worker.join();
        app().ImportState = App::ImportThreadState::NotRunning;
    }

    qint64 tally(const QString& message) const
    {
        for (const ErrorMessage& e : app().ErrorMessages)
            if (e.Desc == message)
                return e.Qty;
        return 0;
    }

    qint64 profile = -1;
};
