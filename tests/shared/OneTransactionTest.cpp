/*
 * Checks that work passed to Globals::RunInOneTransaction is kept or undone as a whole, by
 * counting the rows of Profiles before and after. The helper inserts one row and then ends with an
 * outcome the test picks, so the same write is seen under failure and under success.
 */
#include "records/RecordFixture.h"

#include "app/App.h"
#include "app/Database.h"
#include "shared/OneTransaction.h"

namespace {

class OneTransaction : public RecordTest
{
protected:
    qint64 profiles() { return count(QStringLiteral("SELECT count(*) FROM Profiles")); }

    DbError addThen(const DbError& outcome)
    {
        return Globals::RunInOneTransaction(*app().db, [&](Database& db) {
            const DbError e = db.exec(QStringLiteral("INSERT INTO Profiles (Name, RelativeId) VALUES ('T', -1)"));
            // An insert that fails by itself is reported in place of the chosen outcome, so it
            // cannot pass for success.
            return e.failed() ? e : outcome;
        });
    }
};

// The work's own failure comes back and takes its earlier writes with it; a clean run keeps them.
TEST_F(OneTransaction, FailedWorkIsRolledBackAndReturned)
{
    const qint64 before = profiles();

    const DbError failure = addThen(DbError{19, QStringLiteral("refused")});
    EXPECT_EQ(failure.code, 19);
    EXPECT_EQ(failure.message, QStringLiteral("refused"));
    EXPECT_EQ(profiles(), before);

    EXPECT_FALSE(addThen(DbError{}).failed());
    EXPECT_EQ(profiles(), before + 1);
}

} // namespace
