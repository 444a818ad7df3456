/*
 * Runs the cleanup routines by their code against a filled database and checks messages, review
 * list and tables. Some routines change the data at once; others put rows into the review list,
 * and btnCleanUp then applies these according to their kind. Questions are answered from a queue
 * that must be filled in the order in which they are asked. Further tests cover long work:
 * progress in the status line, input refused meanwhile, a full disk, and how often the window
 * system is answered. Two small helper classes catch the moment at which a statement is running or
 * about to start.
 */
#include "OptionsTestSupport.h"

#include "pages/options/CleanupWork.h"
#include "pages/options/DatabaseCleanup.h"
#include "pages/options/NotesReplace.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "gate/Yield.h"
#include "support/FullDisk.h"
#include "ui/ReaderCall.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "../../ui/StatementThreads.h"
#include "../../ui/WindowPaint.h"
#include "../../ui/WindowSystemWaits.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sqlcipher/sqlite3.h>

namespace {

using Cleanup::ReviewKind;

class DatabaseCleanupTest : public OptionsPageTest
{
protected:
    // The false positives are read into memory by LoadFalsePositives, so emptying the table alone
    // would not be enough. The same holds for each test that changes the table. The profile menu
    // is filled last.
    void SetUp() override
    {
        OptionsPageTest::SetUp();
        exec(QStringLiteral("DELETE FROM FalsePositiveSegments"));
        app().LoadFalsePositives();
        cleanup()->LoadProfiles();
    }

    DatabaseCleanup* cleanup() const { return page()->DatabaseCleanupPage(); }

    // Returns the Id of the new row, which is the highest one. The source defaults to 1; tests of
    // archived relatives pass 5.
    qint64 relative(const QString& name, qint64 source = 1)
    {
        exec(QStringLiteral("INSERT INTO Relatives (Relative_Name, Data_Source) VALUES (?, ?)"), {name, source});
        return count(QStringLiteral("SELECT max(Id) FROM Relatives"));
    }
    void link(qint64 rel, qint64 profile)
    {
        exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (?, ?)"), {profile, rel});
    }
    // A negative profile stands for the fixture's own. The two names are the same for every
    // segment whatever the ids, so tests tell rows apart by chromosome and position in the listed
    // text.
    qint64 segment(qint64 rel, qint64 chr, double start, double end, double cms = 10, qint64 snps = 1000,
                   const QString& side = QStringLiteral("?"), qint64 profile = -1, const QString& maternal = {},
                   const QString& grp = {})
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Profile_Name, Relative_Name, Match_Source, "
                            "Side, Grp, Chr, Start_Point, End_Point, cMs, SNPs, Maternal_MRCA, isHidden) VALUES "
                            "(?, ?, 'Ann Lee', 'Bob Ray', 1, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
             {profile < 0 ? profileId : profile, rel, side, grp, chr, start, end, cms, snps, maternal});
        return count(QStringLiteral("SELECT max(Id) FROM Matches"));
    }
    // A row with chromosome 0 and both points 0 is an ICW link, not a triangulated segment.
    void triangulation(qint64 r1, qint64 r2, qint64 chr, double start, double end, double cms = 10)
    {
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {r1, r2, chr, start, end, cms});
    }
    // Runs the routine with the answers; the messages it showed after them.
    QStringList run(qint64 code, std::initializer_list<const char*> answers)
    {
        for (const char* a : answers)
            dlg.answers.push_back(QLatin1String(a));
        const qsizetype before = dlg.messages.size();
        cleanup()->RunRoutine(code);
        // Each queued answer must have been asked for; one left over means that a question did not
        // come and would spoil the next run.
        EXPECT_TRUE(dlg.answers.empty());
        QStringList out;
        // Boxes with a single button are notices. Those with more are questions and are left out
        // of the result.
        for (qsizetype i = before; i < dlg.messages.size(); ++i)
            if (dlg.messages[i].buttons.size() == 1)
                out << dlg.messages[i].text;
        return out;
    }
    QStringList listed() const { return column(cleanup()->ChangeList(), 1); }
};

TEST_F(DatabaseCleanupTest, TheCatalogueListsFourHeadingsAndTwentyFiveRoutinesByCode)
{
    QStandardItemModel* m = qobject_cast<QStandardItemModel*>(cleanup()->DatabaseRoutines()->model());
    ASSERT_EQ(m->rowCount(), 29);
    EXPECT_TRUE(cleanup()->DatabaseRoutines()->isColumnHidden(0));
    QStringList headings;
    // A heading is a row with code -1. The code column is hidden, so only the bold type tells the
    // user.
    for (int r = 0; r < 29; ++r)
        if (m->item(r, 0)->text() == QLatin1String("-1")) {
            headings << m->item(r, 1)->text();
            EXPECT_TRUE(m->item(r, 1)->font().bold());
        }
    EXPECT_EQ(headings, (QStringList{"DNA Segment Routines", "Relative Data Routines", "Ahnentafel Routines",
                                     "Miscellaneous"}));
    EXPECT_EQ(m->item(1, 0)->text(), QStringLiteral("15"));
    EXPECT_EQ(m->item(28, 1)->text(), QStringLiteral("Remove Relative Name from Match Keys"));
    // The window opens at its design size, which means that no scaling is applied here.
    EXPECT_EQ(cleanup()->size(), QSize(1040, 570));
    EXPECT_EQ(cleanup()->ResizeMyControls1()->designSize(), QSize(1040, 570));
}

TEST_F(DatabaseCleanupTest, TheDispatcherEndsByCode)
{
    RelativeListContainer* list = main->DetailedList();
    list->ClearList();
    // Moves the source filter off its first entry, so that the ending's reset to 0 can be seen.
    // The signals are blocked to keep the move itself from setting anything off.
    auto moveSourceFilter = [&] {
        const QSignalBlocker b(list->SourceList());
        list->SourceList()->setCurrentIndex(list->SourceList()->count() - 1);
    };
    // With a single entry the last index would be 0 and the move would prove nothing.
    ASSERT_GT(list->SourceList()->count(), 1);
    // A heading runs nothing, but the common ending resets the Relatives list.
    moveSourceFilter();
    EXPECT_TRUE(run(-1, {}).isEmpty());
    EXPECT_EQ(list->SourceList()->currentIndex(), 0);
    // "No" to the dispatcher's own question: no ending.
    moveSourceFilter();
    EXPECT_TRUE(run(0, {"No"}).isEmpty());
    EXPECT_NE(list->SourceList()->currentIndex(), 0);
    // "No" inside a called operation: the ending runs.
    EXPECT_TRUE(run(9, {"No"}).isEmpty());
    // The two refusals differ: after "No" to routine 0 the filter keeps its place, after "No"
    // inside routine 9 it is reset.
    EXPECT_EQ(list->SourceList()->currentIndex(), 0);
    // No selection: nothing at all.
    const qsizetype before = dlg.messages.size();
    cleanup()->DatabaseRoutines()->clearSelection();
    cleanup()->DatabaseRoutines_DoubleClick();
    EXPECT_EQ(dlg.messages.size(), before);
}

TEST_F(DatabaseCleanupTest, TheFiltersCarryProfileIdsAndSkipTheBuiltInSource)
{
    // Two profiles with the same name: a look-up by name could not tell them apart, so the menu
    // has to carry the Id.
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Twin')"));
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Twin')"));
    const qint64 second = count(QStringLiteral("SELECT max(Id) FROM Profiles"));
    app().Options->ImportCMS = 0;
    cleanup()->LoadProfiles();
    EXPECT_EQ(cleanup()->cmsCriteria()->text(), QStringLiteral("0"));
    CustomPopupMenu* p = cleanup()->SelectProfile();
    // The entry for all profiles, the fixture's own profile and the two twins.
    ASSERT_EQ(p->count(), 4);
    p->setCurrentIndex(3);
    EXPECT_EQ(cleanup()->ProfileId, second);
    p->setCurrentIndex(0);
    // -1 stands for all profiles.
    EXPECT_EQ(cleanup()->ProfileId, -1);
    EXPECT_FALSE(p->isEditable());
    cleanup()->UpdateSources();
    CustomPopupMenu* s = cleanup()->SelectSource();
    EXPECT_EQ(s->itemText(0), QStringLiteral("All Sources"));
    // Index 0 is "All Sources"; below it no entry may carry the built-in source 0.
    for (int i = 1; i < s->count(); ++i)
        EXPECT_NE(s->RowTag(i).toLongLong(), 0);
}

TEST_F(DatabaseCleanupTest, SegmentDescriptionAndThresholdListings)
{
    // Positions and cMs are rounded to one decimal: 12.34 gives 12.3 and 45.66 gives 45.7. Two
    // spaces stand before the chromosome, which is not padded.
    EXPECT_EQ(Cleanup::SegmentText(QStringLiteral("Ann Lee"), QStringLiteral("Bob Ray"), 7, 12.34, 45.66, 23.4, 2500,
                                   QLatin1Char('.')),
              QStringLiteral("Ann Lee vs Bob Ray  7: 12.3-45.7 23.4 cMs 2500 SNPs"));
    EXPECT_EQ(Cleanup::SegmentText({}, {}, 23, 0.04, 1, 0, 0, QLatin1Char('.')), QStringLiteral(" vs   23: 0.0-1.0 0.0 cMs 0 SNPs"));
    const qint64 r = relative(QStringLiteral("Bob Ray"));
    // Each segment has its own chromosome, so the listing tells which one was found. They sit on
    // both sides of each limit: 4.9 and 5.0 cMs, 499 and 500 SNPs, lengths 1.9 and 2.0.
    const qint64 weak = segment(r, 1, 10, 30, 4.9, 1000);
    segment(r, 2, 10, 30, 5.0, 1000);
    segment(r, 3, 10, 30, 9, 499);
    segment(r, 4, 10, 30, 9, 500);
    segment(r, 5, 10, 30, 9, 0);
    segment(r, 6, 10.0, 11.9, 9, 1000);
    segment(r, 10, 10.0, 12.0, 9, 1000);
    cleanup()->cmsCriteria()->setText(QStringLiteral("5"));
    cleanup()->snpsCriteria()->setText(QStringLiteral("500"));
    cleanup()->lengthCriteria()->setText(QStringLiteral("2"));
    EXPECT_TRUE(run(0, {"Yes"}).isEmpty());
    // The comparison is "below": 5.0 with the criterion 5 is not listed.
    EXPECT_EQ(listed(), QStringList{"Ann Lee vs Bob Ray  1: 10.0-30.0 4.9 cMs 1000 SNPs"});
    EXPECT_EQ(column(cleanup()->ChangeList(), 0), QStringList{"Segment"});
    // The tag is the Id in Matches, by which the apply finds the segment to delete.
    EXPECT_EQ(cleanup()->ChangeList()->model()->index(0, 0).data(Globals::RowTagRole).toLongLong(), weak);
    EXPECT_EQ(cleanup()->btnCleanUp()->Caption, QStringLiteral("Delete All"));
    EXPECT_TRUE(dlg.texts().contains(
        QStringLiteral("Delete DNA segments for All Profiles from All Sources where cMs is below 5?")));
    run(1, {"Yes"});
    // The segment with 0 SNPs is not listed either, although 0 is below 500.
    EXPECT_EQ(listed(), QStringList{"Ann Lee vs Bob Ray  3: 10.0-30.0 9.0 cMs 499 SNPs"});
    run(2, {"Yes"});
    // A length of exactly 2.0 stays, 1.9 is listed.
    EXPECT_EQ(listed(), QStringList{"Ann Lee vs Bob Ray  6: 10.0-11.9 9.0 cMs 1000 SNPs"});
    // Routine 4 lists all, sorted character by character.
    run(4, {"Yes"});
    EXPECT_EQ(listed().size(), 7);
    // The character after the 1 decides, and "0" comes before ":".
    EXPECT_TRUE(listed().at(0).contains(QLatin1String("  10: "))); // "10" sorts before "1:"
    // A decimal criterion is taken as it is typed.
    cleanup()->cmsCriteria()->setText(QStringLiteral("4.95"));
    run(0, {"Yes"});
    // 4.9 is below 4.95 and 5.0 is not, so one row is listed. A criterion cut to 4 would find
    // none.
    EXPECT_EQ(listed().size(), 1);
    // Nothing qualifies: "None found" and the list stays.
    cleanup()->cmsCriteria()->setText(QStringLiteral("1"));
    EXPECT_EQ(run(0, {"Yes"}), QStringList{"None found"});
    // The row of the run before is still listed, because an empty result does not touch the list.
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(DatabaseCleanupTest, FalsePositiveRegionsDecideTheListing)
{
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Other')"));
    const qint64 other = count(QStringLiteral("SELECT max(Id) FROM Profiles"));
    exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (?, 1, 12, 18)"),
         {profileId});
    exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (?, 2, 10, 11)"),
         {profileId});
    exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (?, 2, 5, 30)"),
         {profileId});
    // The regions were written behind the program's back, so its copy in memory has to be read
    // again.
    app().LoadFalsePositives();
    const qint64 r = relative(QStringLiteral("Bob Ray"));
    // The region on chromosome 1 runs from 12 to 18. Overlap alone does not decide: 10 to 20 spans
    // it and is listed, 5 to 20 spans it too and is not. 8 to 12 and 7 to 12 both just touch its
    // start, yet only the shorter one is listed.
    const struct
    {
        double start, end;
        bool listed;
    } cases[] = {{10, 20, true}, {13, 14, true}, {8, 12, true}, {7, 12, false}, {5, 20, false}, {18, 25, false},
                 {20, 30, false}};
    for (const auto& c : cases)
        segment(r, 1, c.start, c.end);
    // Same place as the first case, but for the other profile, which has no region there: it must
    // not be listed.
    segment(r, 1, 10, 20, 10, 1000, QStringLiteral("?"), other);
    // Lies inside the second region of chromosome 2 while the first one covers just a small part
    // of it; it must be listed.
    segment(r, 2, 6, 29);
    // The second answer decides what happens to the findings: "No" offers them for deletion, "Yes"
    // for hiding.
    run(3, {"Yes", "No"});
    QStringList expected;
    for (const auto& c : cases)
        if (c.listed)
            expected << Cleanup::SegmentText(QStringLiteral("Ann Lee"), QStringLiteral("Bob Ray"), 1, c.start, c.end, 10,
                                             1000, QLocale().decimalPoint().at(0));
    // The routine writes numbers with the locale's decimal point, so the expected text has to use
    // the same one.
    expected << Cleanup::SegmentText(QStringLiteral("Ann Lee"), QStringLiteral("Bob Ray"), 2, 6, 29, 10, 1000,
                                     QLocale().decimalPoint().at(0));
    // The listing is sorted by its text, not by position, so the expectation is sorted the same
    // way.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(column(cleanup()->ChangeList(), 0).first(), QStringLiteral("False Positive"));
    EXPECT_EQ(cleanup()->btnCleanUp()->Caption, QStringLiteral("Delete All"));
    run(3, {"Yes", "Yes"});
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(cleanup()->btnCleanUp()->Caption, QStringLiteral("Hide All"));
    EXPECT_TRUE(cleanup()->btnCleanUp()->isEnabled());
    // Segments outside every region: "None Found", the list emptied, both buttons off.
    exec(QStringLiteral("DELETE FROM FalsePositiveSegments"));
    app().LoadFalsePositives();
    // Unlike the threshold routines, which keep the former rows when nothing is found, this one
    // empties the list.
    EXPECT_EQ(run(3, {"Yes", "No"}), QStringList{"None Found"});
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(cleanup()->btnCleanUp()->isEnabled());
    EXPECT_FALSE(cleanup()->btnCancelCleanUp()->isEnabled());
}

TEST_F(DatabaseCleanupTest, ApplyingActsByKindInOneTransaction)
{
    const qint64 a = relative(QStringLiteral("A")), b = relative(QStringLiteral("B")), c = relative(QStringLiteral("C"));
    link(a, profileId);
    const qint64 deleted = segment(a, 1, 10, 50);
    const qint64 falsePositive = segment(b, 2, 10, 50);
    const qint64 hidden = segment(c, 3, 10, 50);
    triangulation(a, b, 1, 20, 30);  // inside the deleted segment: goes with it
    triangulation(c, a, 1, 5, 30);   // reaches out of it: stays
    triangulation(b, c, 2, 20, 30);  // inside the false positive: stays
    triangulation(a, c, 0, 0, 0);    // an ICW link: stays
    exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (1, 'Bob Ray', ?)"), {b});
    const qint64 key = count(QStringLiteral("SELECT max(Id) FROM MatchKeys"));
    Cleanup::ReviewModel* m = cleanup()->ReviewList();
    // One row of each kind tried here, plus one of kind Other, for which nothing is done, and a
    // repeat of the first segment, which must do no harm.
    m->setRows({{ReviewKind::Segment, deleted, QStringLiteral("s"), {}},
                {ReviewKind::FalsePositive, falsePositive, QStringLiteral("f"), {}},
                {ReviewKind::HideFalsePositive, hidden, QStringLiteral("h"), {}},
                {ReviewKind::RemoveKeys, key, QStringLiteral("k"), {}},
                {ReviewKind::Other, a, QStringLiteral("o"), QStringLiteral("Something")},
                {ReviewKind::Segment, deleted, QStringLiteral("again"), {}}});

    // A failure at a late statement takes all of it back; the list keeps its rows.
    exec(QStringLiteral("CREATE TEMP TRIGGER failKeys BEFORE DELETE ON MatchKeys BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // The refused statement is the deletion of the key. The segments and the triangulation being
    // back, and nothing hidden, shows that the earlier steps belong to the same transaction.
    cleanup()->btnCleanUp_MouseUp();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE isHidden = 1")), 0);
    // The rows stay listed, so the user can try again.
    EXPECT_EQ(m->rowCount(), 6);
    EXPECT_TRUE(dlg.texts().last().contains(QLatin1String("injected")));
    exec(QStringLiteral("DROP TRIGGER temp.failKeys"));

    dlg.answers = {QStringLiteral("No")}; // the defrag question
    cleanup()->btnCleanUp_MouseUp();
    EXPECT_EQ(m->rowCount(), 0);
    // Segment and false positive are both deleted; the hidden one keeps its row with isHidden set.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT isHidden FROM Matches WHERE Id = ?"), {hidden}), 1);
    // Of the four, just the one inside the deleted segment is gone. The one inside the false
    // positive stays, although its segment was deleted as well.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations WHERE RelativeId1 = ? AND RelativeId2 = ?"), {a, b}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), 0);
    EXPECT_EQ(dlg.messages.last().title, QStringLiteral("Defrag Database"));
    EXPECT_EQ(main->LastPage, -1);
}

TEST_F(DatabaseCleanupTest, ALongApplyShowsItsProgressAndTakesNoOtherCommand)
{
    const qint64 a = relative(QStringLiteral("Ann"));
    cleanup()->ReviewList()->setRows({{ReviewKind::Segment, segment(a, 1, 10, 50), QStringLiteral("s1"), {}},
                                      {ReviewKind::Segment, segment(a, 2, 10, 50), QStringLiteral("s2"), {}}});
    RelativeContainer* relativePage = main->RelativePage();
    // The search is prepared beforehand, so that a single Return would be enough to start it.
    relativePage->btnSearchSelection()->SetListIndex(0); // "Search Names"
    relativePage->Search()->setText(QStringLiteral("Ann"));

    // Every step of the work lets the window repaint, as a step of a long run would.
    const Yield::EveryTime yields;
    bool ran = false, waiting = false;
    QString status;
    // A reader's call, answered between two steps of the work.
    ReaderCall::post([&] {
        // What the user would see is noted from inside the work; the checks follow after the apply
        // has ended.
        ran = true;
        status = main->Status()->text();
        waiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // The user's Return in a search field would start a search inside the transaction.
        QTest::keyClick(relativePage->Search(), Qt::Key_Return);
    });
    dlg.answers = {QStringLiteral("No")}; // the defrag question
    cleanup()->btnCleanUp_MouseUp();

    ASSERT_TRUE(ran);
    // The status line names the work, not the button.
    EXPECT_TRUE(status.startsWith(QLatin1String("Deleting 2 listed segments"))) << status.toStdString();
    EXPECT_TRUE(waiting);
    // The Return sent during the work found nothing, and it was not kept back to start a search
    // afterwards either.
    EXPECT_EQ(relativePage->RelativeList()->model()->rowCount() + main->DetailedList()->RowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 0);
    EXPECT_EQ(main->Status()->text(), App::NoticeText());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Once it has ended, input is taken again.
    QTest::keyClick(relativePage->Search(), Qt::Key_Return);
    // The same key now finds Ann, which shows that the 0 above came from refused input and not
    // from a search that could not succeed.
    EXPECT_EQ(relativePage->RelativeList()->model()->rowCount() + main->DetailedList()->RowCount(), 1);
}

// Runs a call at the status line's first paint that shows a running statement.
class AtStatementPaint : public QObject
{
public:
    AtStatementPaint(QLabel* status, QString caption, std::function<void()> call)
        : m_status(status), m_caption(std::move(caption)), m_call(std::move(call))
    {
        status->installEventFilter(this);
    }
    // Waits for a paint of the label while its text starts with the caption, a space and an
    // ellipsis. The flag is set before the call, so a paint caused by the call itself cannot start
    // it a second time.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_status && event->type() == QEvent::Paint && !called &&
            m_status->text().startsWith(m_caption + QStringLiteral(" \u2026"))) {
            called = true;
            m_call();
        }
        // The event is only watched; the label still gets its paint.
        return false;
    }
    bool called = false;

private:
    QLabel* m_status;
    QString m_caption;
    std::function<void()> m_call;
};

TEST_F(DatabaseCleanupTest, RoutineTwelveShowsItsDeletesGoingAndTakesNoInputMeanwhile)
{
    const qint64 a = relative(QStringLiteral("Ann")), b = relative(QStringLiteral("Bob"));
    // Forty rows over 22 chromosomes, so the numbers start again: i = 22 gives chromosome 1.
    for (int i = 0; i < 40; ++i) {
        segment(a, 1 + i % 22, i, i + 5);
        triangulation(a, b, 1 + i % 22, i, i + 3);
    }
    RelativeContainer* relativePage = main->RelativePage();
    relativePage->btnSearchSelection()->SetListIndex(0); // "Search Names"
    relativePage->Search()->setText(QStringLiteral("Ann"));
    showMain();
    // A search result may land in either list, so both are counted.
    auto searched = [&] { return relativePage->RelativeList()->model()->rowCount() + main->DetailedList()->RowCount(); };

    // The deletes are single statements: only their own reports show them going, and the
    // event loop gets no turn before they end.
    const Yield::EveryTime reports;
    AtStatementPaint during(main->Status(), QStringLiteral("Remove all DNA Segment, Triangulation and ICW data"), [&] {
        // A Return in another page's search field, sent while the statement runs, would
        // read the database in the middle of it; one queued meanwhile would start a
        // search the moment the routine ends.
        QTest::keyClick(relativePage->Search(), Qt::Key_Return);
        // Posted events wait in the queue until the event loop turns, unlike keyClick above, which
        // delivers its key at once.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(relativePage->Search(), new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
    });
    const QStringList said = run(12, {"Yes", "No"}); // the routine's question, then the defrag one
    // Hands out whatever is still queued. If the posted Return had been kept, the search would
    // start here and the count below would not be 0.
    QApplication::processEvents();

    // Without this check the test would also pass if the statement had never shown itself in the
    // status line.
    EXPECT_TRUE(during.called);
    EXPECT_EQ(said, QStringList{"DNA Segments, Triangulation and ICW data removed."});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 0);
    EXPECT_EQ(searched(), 0);
    EXPECT_EQ(main->Status()->text(), App::NoticeText());
    QTest::keyClick(relativePage->Search(), Qt::Key_Return);
    // The control: with the routine over, the same Return finds Ann.
    EXPECT_EQ(searched(), 1);
}

// The routines that empty whole tables step every statement of their work aside, so the
// window answers the window system however long a delete takes.
TEST_F(DatabaseCleanupTest, WholeTableRoutinesStepTheirDeletesAside)
{
    // Routine 12 asks about a defrag after its own question, routine 8 does not, hence the
    // different answers.
    const struct
    {
        qint64 code;
        std::initializer_list<const char*> answers;
        const char* said;
    } routines[] = {
        {12, {"Yes", "No"}, "DNA Segments, Triangulation and ICW data removed."},
        {8, {"Yes"}, "All Relative and DNA Segments data deleted."},
    };
    for (const auto& r : routines) {
        // The routine before has emptied the tables, so each round needs its own rows; otherwise
        // the deletes would have nothing to do.
        const qint64 ann = relative(QStringLiteral("Ann")), bob = relative(QStringLiteral("Bob"));
        link(ann, profileId);
        segment(ann, 1, 10, 50);
        triangulation(ann, bob, 1, 10, 50);
        const StatementThreads threads;
        EXPECT_EQ(run(r.code, r.answers), QStringList{QLatin1String(r.said)}) << r.code;
        // None of the deletes may run here; Matches and Triangulations alone make at least two
        // that run aside.
        const auto [here, aside] = threads.of("DELETE");
        EXPECT_EQ(here, 0) << r.code;
        EXPECT_GE(aside, 2) << r.code;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 0);
    }
}

TEST_F(DatabaseCleanupTest, AFullDiskDuringRoutineTwelveOrTheDefragIsToldPlainlyAndChangesNothing)
{
    const qint64 a = relative(QStringLiteral("Ann")), b = relative(QStringLiteral("Bob"));
    for (int i = 0; i < 400; ++i) {
        segment(a, 1 + i % 22, i, i + 5);
        triangulation(a, b, 1 + i % 22, i, i + 3);
    }
    FullDisk disk;
    ASSERT_TRUE(disk.reopenDatabase());
    // The path is read after the reopening, so that it names the file then in use.
    const QString full = QDir::toNativeSeparators(app().db->path()) + QStringLiteral(" can no longer be written: the disk is full");
    // Both tables are counted together: 400 segments and 400 triangulations make 800 while nothing
    // is lost.
    const auto rows = [&] {
        return count(QStringLiteral("SELECT count(*) FROM Matches")) + count(QStringLiteral("SELECT count(*) FROM Triangulations"));
    };

    struct Case
    {
        const char* name;
        qint64 code;
        std::initializer_list<const char*> answers; // no defrag question after a failed removal
        const char* explanation;
    };
    const Case cases[] = {
        {"routine 12", 12, {"Yes"}, "Nothing was changed."},
        {"the defrag", 26, {"Yes"}, "The database was not defragmented: nothing was changed."},
    };
    for (const Case& c : cases) {
        // Clears what was told before, so that each case has to report the failure itself.
        Globals::ForgetToldStorageFailures();
        disk.fill(true);
        const qsizetype before = dlg.messages.size();
        const QStringList said = run(c.code, c.answers);
        // The disk is freed right after the run, before the database is read again for the checks.
        disk.fill(false);
        // One notice and no more: the failure is not followed by a message of success or by a
        // second report.
        EXPECT_EQ(said, QStringList{full}) << c.name << ": " << said.join('|').toStdString();
        ASSERT_GT(dlg.messages.size(), before);
        EXPECT_EQ(dlg.messages.last().informative, QString(c.explanation)) << c.name;
        EXPECT_EQ(rows(), 800) << c.name;
    }
    // With room again the same routine runs to its end.
    Globals::ForgetToldStorageFailures();
    // The defrag reports before the routine does, so its message comes first.
    EXPECT_EQ(run(12, {"Yes", "Yes"}), QStringList({"Defrag complete", "DNA Segments, Triangulation and ICW data removed."}));
    EXPECT_EQ(rows(), 0);
}

// Runs a call at the first statement the connection starts once the call's condition holds.
class AtFirstStatement
{
public:
    // The object passes its own address to SQLite, so it has to stay where it is while the trace
    // is on. A connection has one trace callback, and setting this one replaces any set before.
    AtFirstStatement(sqlite3* handle, std::function<bool()> armed, std::function<void()> call)
        : m_handle(handle), m_armed(std::move(armed)), m_call(std::move(call))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &AtFirstStatement::traced, this);
    }
    // Takes the trace off again; otherwise the next statement would call into a destroyed object.
    ~AtFirstStatement() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    bool called = false;

private:
    // Static, because the C interface takes a plain function; the object comes back through the
    // context pointer.
    static int traced(unsigned, void* self, void*, void*)
    {
        auto* me = static_cast<AtFirstStatement*>(self);
        // The flag is set before the call, so a statement started by the call does not lead into
        // it again.
        if (!me->called && me->m_armed()) {
            me->called = true;
            me->m_call();
        }
        return 0;
    }
    sqlite3* m_handle;
    std::function<bool()> m_armed;
    std::function<void()> m_call;
};

TEST_F(DatabaseCleanupTest, ARoutineBeginsItsWorkOverTheWholeWindowPaintedAfterItsQuestion)
{
    segment(relative(QStringLiteral("Ann")), 1, 10, 50);
    showMain();
    // A precondition: without this option the question would not take the window away and the test
    // would show nothing.
    ASSERT_TRUE(app().Options->HideWindow);
    // The question takes the window off the screen; what was on it before counts for nothing.
    const QRect tab = WindowPaint::partOf(main->btnProfiles()), status = WindowPaint::partOf(main->Status());
    ASSERT_TRUE(main->rect().contains(tab));
    ASSERT_TRUE(main->rect().contains(status));
    // Both spots are spoilt first, so they can look right later only if they have been painted
    // anew.
    WindowPaint::spoil(main.get(), tab);
    WindowPaint::spoil(main.get(), status);
    bool mapped = false, tabShown = false, statusShown = false;
    // Armed once a message has been shown, which lets the statements before the question pass.
    const AtFirstStatement first(
        app().db->handle(), [&] { return !dlg.messages.isEmpty(); },
        [&] {
            // The state is taken at this very moment. By the end of the routine the window would
            // have been painted anyway.
            mapped = main->testAttribute(Qt::WA_Mapped);
            tabShown = WindowPaint::shownAsPainted(main.get(), tab);
            statusShown = WindowPaint::shownAsPainted(main.get(), status);
        });
    EXPECT_EQ(run(8, {"Yes"}), QStringList{"All Relative and DNA Segments data deleted."});
    // The three flags below mean something only if the call was made.
    ASSERT_TRUE(first.called);
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(tabShown);
    EXPECT_TRUE(statusShown);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 0);
}

TEST(CleanupApplyingText, NamesTheWorkByItsKindAndCount)
{
    // Builds a review list from pairs of kind and count; the running number serves as the Id and
    // the texts stay empty.
    const auto rows = [](std::initializer_list<std::pair<ReviewKind, int>> kinds) {
        QVector<Cleanup::ReviewRow> out;
        for (const auto& [kind, n] : kinds)
            for (int i = 0; i < n; ++i)
                out.append({kind, i, QString(), QString()});
        return out;
    };
    // Segments and false positives are both deleted as segments, so 1 + 2 gives 3. A row of kind
    // Other does not count: two keys and one such row give 2 keys. Different works in one list
    // fall back to "Applying" and "changes". A count of one takes the singular, and thousands are
    // grouped.
    const struct
    {
        QVector<Cleanup::ReviewRow> rows;
        const char* text;
    } cases[] = {
        {rows({{ReviewKind::Segment, 2500}}), "Deleting 2,500 listed segments"},
        {rows({{ReviewKind::Segment, 1}, {ReviewKind::FalsePositive, 2}}), "Deleting 3 listed segments"},
        {rows({{ReviewKind::HideFalsePositive, 1}}), "Hiding 1 listed segment"},
        {rows({{ReviewKind::DeleteRelatives, 2}}), "Deleting 2 listed relatives"},
        {rows({{ReviewKind::RemoveKeys, 2}, {ReviewKind::Other, 1}}), "Deleting 2 listed keys"},
        {rows({{ReviewKind::Segment, 1}, {ReviewKind::RemoveKeys, 1}}), "Applying 2 listed changes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cleanup::ApplyingText(c.rows), QLatin1String(c.text));
}

TEST_F(DatabaseCleanupTest, TheReviewMenuTrimsAndCopies)
{
    Cleanup::ReviewModel* m = cleanup()->ReviewList();
    QVector<Cleanup::ReviewRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.append({ReviewKind::RemoveKeys, i, QStringLiteral("key %1").arg(i), {}});
    m->setRows(rows);
    QTableView* list = cleanup()->ChangeList();
    // Gives a point two pixels below the upper edge of the row, as a right click there would.
    auto at = [list](int row) { return QPoint(10, list->rowViewportPosition(row) + 2); };
    EXPECT_EQ(cleanup()->ChangeList_ConstructContextualMenu(at(0)), nullptr); // nothing selected
    for (int r : {1, 3, 4})
        list->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Below the last row there is no menu, even with rows selected.
    EXPECT_EQ(cleanup()->ChangeList_ConstructContextualMenu(QPoint(10, list->rowViewportPosition(4) + 200)), nullptr);
    // The menu opens on row 0, which is not among the selected rows; it does not have to be.
    EXPECT_EQ(commands(cleanup()->ChangeList_ConstructContextualMenu(at(0))),
              (QStringList{"Remove this Item from List", "Remove Selected Items from List", "Copy List to Clipboard"}));
    cleanup()->ChangeList_ContextualMenuAction(QStringLiteral("Remove Selected Items from List"));
    EXPECT_EQ(listed(), (QStringList{"key 0", "key 2"}));
    list->selectRow(0);
    cleanup()->ChangeList_ContextualMenuAction(QStringLiteral("Copy List to Clipboard"));
    // The copy takes the whole list, not just the selected row, and ends each line with CR LF.
    EXPECT_EQ(m->clipboardText(), QStringLiteral("key 0\r\nkey 2\r\n"));
    cleanup()->ChangeList_ContextualMenuAction(QStringLiteral("Remove this Item from List"));
    EXPECT_EQ(listed(), QStringList{"key 2"});
    cleanup()->btnCancelCleanUp_MouseUp();
    EXPECT_EQ(m->rowCount(), 0);
    // An emptied list has nothing to apply, so the button goes off with it.
    EXPECT_FALSE(cleanup()->btnCleanUp()->isEnabled());
}

TEST_F(DatabaseCleanupTest, TrueAndFalseItemsGoAndOnlyPureNotesAreEmptied)
{
    // The text is split at semicolons, and an item goes if it is exactly true or false in any
    // case. " True" with its space stays, and so does "Untrue". In "true;;H1a" the empty item is
    // kept, which leaves ";H1a".
    const struct
    {
        const char* in;
        const char* out;
    } haplogroups[] = {{"H1a;True", "H1a"}, {"True;FALSE", ""}, {";true", ""}, {"true;;H1a", ";H1a"},
                       {"H1a; True", "H1a; True"}, {"Untrue", "Untrue"}};
    for (const auto& h : haplogroups)
        EXPECT_EQ(Cleanup::WithoutTrueFalse(QLatin1String(h.in)), QLatin1String(h.out)) << h.in;
    EXPECT_TRUE(Cleanup::OnlyTrueFalse(QStringLiteral("True")));
    EXPECT_TRUE(Cleanup::OnlyTrueFalse(QStringLiteral("true;FALSE")));
    // A note that contains other words is not touched, whereas a haplogroup loses single items.
    EXPECT_FALSE(Cleanup::OnlyTrueFalse(QStringLiteral("Not true")));
    EXPECT_FALSE(Cleanup::OnlyTrueFalse(QStringLiteral("confirmed true by DNA")));
    const qint64 r = relative(QStringLiteral("A"));
    exec(QStringLiteral("UPDATE Relatives SET Maternal_Haplogroup = 'H1a;True', Paternal_Haplogroup = 'false', "
                        "Short_Note = 'Not true' WHERE Id = ?"),
         {r});
    const qint64 s = relative(QStringLiteral("B"));
    exec(QStringLiteral("UPDATE Relatives SET Short_Note = 'TRUE' WHERE Id = ?"), {s});
    EXPECT_EQ(run(6, {"Yes"}), QStringList{"True/False Removal complete"});
    // "H1a;True" keeps its first item, "false" becomes an empty text, and the note "Not true" is
    // left alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Maternal_Haplogroup || '|' || Paternal_Haplogroup || '|' || Short_Note FROM "
                                    "Relatives WHERE Id = ?"),
                     {r}),
              QStringLiteral("H1a||Not true"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Short_Note FROM Relatives WHERE Id = ?"), {s}), QString());
}

TEST_F(DatabaseCleanupTest, RelativeDeletionsKeepProfileRecordsAndArchived)
{
    const qint64 own = relative(QStringLiteral("Ann Profile"));
    // This makes the relative the profile's own record, which no routine here may delete.
    exec(QStringLiteral("UPDATE Profiles SET RelativeId = ? WHERE Id = ?"), {own, profileId});
    const qint64 held = relative(QStringLiteral("Held"));
    link(held, profileId);
    segment(held, 2, 1, 20);
    const qint64 loose = relative(QStringLiteral("Loose"));
    const qint64 archived = relative(QStringLiteral("Archived"), 5);
    const qint64 nosource = relative(QStringLiteral("No Source"));
    // A NULL source makes an SQL comparison neither true nor false, so a plain "is not" test would
    // miss this relative. It has to be listed all the same.
    exec(QStringLiteral("UPDATE Relatives SET Data_Source = NULL WHERE Id = ?"), {nosource});
    // An ICW link alone does not hold a relative: Loose must still be listed.
    triangulation(loose, held, 0, 0, 0);

    EXPECT_EQ(run(7, {"Yes"}), QStringList{"Finished"});
    EXPECT_EQ(listed(), (QStringList{"Loose", "Archived", "No Source"}));
    EXPECT_EQ(cleanup()->btnCleanUp()->Caption, QStringLiteral("Delete Relatives"));
    // A profile's own record in the list is still kept by the apply.
    cleanup()->ReviewList()->append({ReviewKind::DeleteRelatives, own, QStringLiteral("Ann Profile"), {}});
    dlg.answers = {QStringLiteral("No")};
    cleanup()->btnCleanUp_MouseUp();
    // Three listed relatives are gone. The profile's own record and Held are left, although the
    // former was in the list.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 2);

    relative(QStringLiteral("Again"));
    const qint64 withSegment = relative(QStringLiteral("With"));
    segment(withSegment, 1, 1, 20);
    const qint64 archived2 = relative(QStringLiteral("Archived 2"), 5);
    // "Again" is the one deletion. Routine 17 passes over archived relatives, which routine 7
    // lists.
    EXPECT_EQ(run(17, {"Yes", "No"}), QStringList{"Relatives Deleted: 1"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id IN (?, ?, ?, ?)"),
                    {own, held, withSegment, archived2}),
              4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Profiles WHERE RelativeId = ?"), {own}), 1);
    Q_UNUSED(archived);
}

TEST_F(DatabaseCleanupTest, TotalsAreRecalculatedPerProfile)
{
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Second')"));
    const qint64 second = count(QStringLiteral("SELECT max(Id) FROM Profiles"));
    const qint64 r = relative(QStringLiteral("Both"));
    // For the first profile this makes 2 segments, 20 + 30 = 50 cMs in all and 30 as the largest.
    segment(r, 1, 1, 10, 20);
    segment(r, 2, 1, 10, 30);
    segment(r, 3, 1, 10, 100, 1000, QStringLiteral("?"), second);
    const qint64 zero = relative(QStringLiteral("Zero"));
    // A segment without cMs: the sum of 0 must not overwrite the totals already stored.
    segment(zero, 1, 1, 10, 0);
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Largest_Segment, Segments, "
                        "Relationship) VALUES (?, ?, 77, 40, 9, 'Aunt')"),
         {profileId, zero});
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, Relationship) VALUES (?, ?, 'Typed')"),
         {profileId, r});
    // The second answer is the reset of relationships: "No" keeps the typed ones.
    EXPECT_EQ(run(5, {"Yes", "No"}), QStringList{"Finished"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Segments || '|' || DNA_Shared || '|' || Largest_Segment || '|' || "
                                    "Relationship FROM RelativeToProfile WHERE ProfileId = ? AND RelativeId = ?"),
                     {profileId, r}),
              QStringLiteral("2|50.0|30.0|Typed"));
    // The second profile had no link to this relative; the routine adds one and fills in the
    // estimate for 100 cMs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Segments || '|' || DNA_Shared || '|' || Relationship FROM RelativeToProfile "
                                    "WHERE ProfileId = ? AND RelativeId = ?"),
                     {second, r}),
              QStringLiteral("1|100.0|3rd Cousin"));
    // The count is corrected from 9 to 1, while 77 and 40 stay because there is nothing better to
    // put in their place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Segments || '|' || DNA_Shared || '|' || Largest_Segment FROM "
                                    "RelativeToProfile WHERE RelativeId = ?"),
                     {zero}),
              QStringLiteral("1|77.0|40.0"));
    // With the reset the typed relationship gives way to the estimate.
    EXPECT_EQ(run(5, {"Yes", "Yes"}), QStringList{"Finished"});
    // The same 50 cMs as before, now with the estimate in place of "Typed".
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relationship FROM RelativeToProfile WHERE ProfileId = ? AND RelativeId = ?"),
                     {profileId, r}),
              QStringLiteral("4th Cousin"));
    EXPECT_EQ(app().Options->UseMemoryJournal, false);
    // Whatever journal mode the routine works with, the connection is back at "delete" afterwards.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toLower(), QStringLiteral("delete"));
}

TEST_F(DatabaseCleanupTest, MergePairingAndSegmentAgreement)
{
    const qint64 a = relative(QStringLiteral("A")), b = relative(QStringLiteral("B"));
    segment(a, 1, 10, 20);
    segment(b, 1, 20, 30); // touches only
    bool agree = true;
    ASSERT_FALSE(Cleanup::CommonSegments(*app().db, a, b, &agree).failed());
    // 10 to 20 and 20 to 30 share one point, which is not enough.
    EXPECT_FALSE(agree);
    segment(b, 1, 15, 16);
    segment(a, 1, 22, 25);
    ASSERT_FALSE(Cleanup::CommonSegments(*app().db, a, b, &agree).failed());
    // Now 15 to 16 lies inside 10 to 20, and 22 to 25 inside 20 to 30.
    EXPECT_TRUE(agree);
    qint64 common = 0;
    const QVector<Cleanup::MergePair> pairs = Cleanup::PairEntries(
        {{QStringLiteral("jo"), 1}, {QStringLiteral("x"), 9}, {QStringLiteral("jo"), 2}, {QStringLiteral("jo"), 3},
         {QStringLiteral("y"), 4}, {QStringLiteral("y"), 4}},
        &common);
    // Each repeat of a key counts: two for "jo" and one for "y", even though both "y" entries are
    // the same relative.
    EXPECT_EQ(common, 3);
    ASSERT_EQ(pairs.size(), 2);
    // Of equal keys the relative with the higher Id is kept.
    EXPECT_EQ(pairs[0].kept, 3);
    EXPECT_EQ(pairs[0].merged, 2);

    // Two addresses that differ in case alone, with a space in front and a line break behind.
    exec(QStringLiteral("UPDATE Relatives SET Contact_Email = ' Jo@X.org;jo@x.org\n' WHERE Id = ?"), {a});
    bool found = false;
    QVector<Cleanup::MergeEntry> entries;
    ASSERT_FALSE(Cleanup::EmailEntries(*app().db, &found, &entries).failed());
    EXPECT_TRUE(found);
    EXPECT_EQ(entries.size(), 2);
    // The space and line break are removed from the stored field; the spelling of the addresses is
    // left as it was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Contact_Email FROM Relatives WHERE Id = ?"), {a}),
              QStringLiteral("Jo@X.org;jo@x.org"));
}

TEST_F(DatabaseCleanupTest, AMergePassWithoutSharedAddressesCountsNothing)
{
    const qint64 a = relative(QStringLiteral("A")), b = relative(QStringLiteral("B"));
    exec(QStringLiteral("UPDATE Relatives SET Contact_Email = 'a@x.org' WHERE Id = ?"), {a});
    exec(QStringLiteral("UPDATE Relatives SET Contact_Email = 'b@x.org' WHERE Id = ?"), {b});
    // The answer "No" to the last question ends the run with the e-mail pass, so there is one
    // summary and no pass over names.
    EXPECT_EQ(run(16, {"Yes", "Yes", "No"}),
              QStringList{"Common Emails Found: 0\n\nSegment Mismatch: 0\n\nTotal Merges: 0"});
}

TEST_F(DatabaseCleanupTest, ThreeEqualNamesGiveOneMergePerRun)
{
    qint64 ids[3];
    int k = 0;
    for (qint64& id : ids) {
        id = relative(QStringLiteral("Same Name"));
        segment(id, 1, 10, 20);
        // Addresses that differ, so the e-mail pass finds none in common and the name pass follows.
        exec(QStringLiteral("UPDATE Relatives SET Contact_Email = ? WHERE Id = ?"), {QStringLiteral("r%1@x.org").arg(++k), id});
    }
    // Three equal names make two repeats, yet one run carries out a single merge.
    EXPECT_EQ(run(16, {"Yes", "Yes", "Yes"}).last(),
              QStringLiteral("Common Names Found: 2\n\nSegment Mismatch: 0\n\nTotal Merges: 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name = 'Same Name'")), 2);
    run(16, {"Yes", "Yes", "Yes"});
    // The second run merges the remaining two: 3, then 2, then 1.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name = 'Same Name'")), 1);
}

// Each merge runs under a hold of the event loop, in statements too short to turn a loop of
// their own: the window system is still answered twice a second.
TEST_F(DatabaseCleanupTest, TheMergeOfLikeRelativesReadsTheWindowSystemTwiceASecond)
{
    for (int k = 1; k <= 3; ++k) {
        const qint64 id = relative(QStringLiteral("Same Name"));
        segment(id, 1, 10, 20);
        // A shared address lets the e-mail pass find the three, so no pass over names is needed.
        exec(QStringLiteral("UPDATE Relatives SET Contact_Email = 'same@x.org' WHERE Id = ?"), {id});
    }
    WindowSystemWaits waits(100);
    run(16, {"Yes", "Yes", "No"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name = 'Same Name'")), 2);
    // A lower bound, because in a very short run no long wait could occur and the limit below
    // would hold for nothing.
    EXPECT_GE(waits.now(), 2000) << "the pass runs long enough to tell";
    // Twice a second means 500 ms between two reads; 100 ms are allowed on top.
    EXPECT_LE(waits.longest(), 600) << waits.reads() << " reads in " << waits.now() << " ms";
}

TEST_F(DatabaseCleanupTest, MrcaGroupsGoOldestGenerationFirstToCandidatesOnly)
{
    // The number in brackets at the very end of a name is its generation. Text after the bracket,
    // 0 and 16 all give none.
    EXPECT_EQ(Cleanup::MrcaGenerations(QStringLiteral("Ann (8)"), QStringLiteral("Bob (5)")), (QVector<int>{8, 5}));
    EXPECT_TRUE(Cleanup::MrcaGenerations(QStringLiteral("Ann (16)"), QStringLiteral("Bob (5) x")).isEmpty());
    EXPECT_TRUE(Cleanup::MrcaGenerations(QStringLiteral("Ann (0)"), QStringLiteral("Bob")).isEmpty());
    const qint64 old = relative(QStringLiteral("Old")), young = relative(QStringLiteral("Young"));
    const qint64 cand = relative(QStringLiteral("Candidate")), icw = relative(QStringLiteral("Icw"));
    // Young has generation 5 and side P, Old has 8 and side M. Both triangulate with the candidate
    // on chromosome 1, so the order of work decides which side it gets.
    segment(young, 1, 10, 50, 10, 1000, QStringLiteral("P"), -1, QStringLiteral("Y (5)"), QStringLiteral("Young-Group"));
    segment(old, 1, 10, 50, 10, 1000, QStringLiteral("M"), -1, QStringLiteral("O (8)"), QStringLiteral("O'Neil\"Group"));
    segment(old, 2, 10, 50, 10, 1000, QStringLiteral("B"), -1, QStringLiteral("O (9)"), QStringLiteral("Both"));
    const qint64 target = segment(cand, 1, 20, 40);
    // Overlaps just like the target but already names an MRCA, so it is no candidate.
    const qint64 named = segment(cand, 1, 20, 40, 10, 1000, QStringLiteral("?"), -1, QStringLiteral("Z"));
    // Matches the source on chromosome 2, whose side is B; such a source gives nothing on.
    const qint64 onB = segment(cand, 2, 20, 40);
    const qint64 viaIcw = segment(icw, 1, 20, 40, 10, 1000, QStringLiteral("?"), -1, {}, QStringLiteral("Mine"));
    triangulation(old, cand, 1, 5, 60);
    triangulation(cand, young, 1, 5, 60);
    triangulation(cand, old, 2, 5, 60);
    triangulation(icw, old, 0, 0, 0);
    EXPECT_EQ(run(15, {"Yes", "No", "Yes"}), QStringList{"1 triangulation and 0 ICW goups assigned."});
    // Old went first and Young did not replace it. The quote marks are gone from the group:
    // O'Neil"Group arrives as ONeilGroup.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side || Grp FROM Matches WHERE Id = ?"), {target}), QStringLiteral("MONeilGroup"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side FROM Matches WHERE Id = ?"), {named}), QStringLiteral("?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side FROM Matches WHERE Id = ?"), {onB}), QStringLiteral("?"));
    // "Yes" to the second question brings in the ICW links. The triangulated target is settled
    // from the run before and is not counted again.
    EXPECT_EQ(run(15, {"Yes", "Yes", "Yes"}), QStringList{"0 triangulation and 1 ICW goups assigned."});
    // The segment had the group "Mine" but no side, and its group is replaced along with the side.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Side || Grp FROM Matches WHERE Id = ?"), {viaIcw}), QStringLiteral("MONeilGroup"));
    // A third run finds no candidate left, so the routine can be repeated without changing
    // anything.
    EXPECT_EQ(run(15, {"Yes", "Yes", "Yes"}), QStringList{"0 triangulation and 0 ICW goups assigned."});
}

TEST_F(DatabaseCleanupTest, TreesWithoutParentsGoAndUnlock)
{
    const qint64 mother = relative(QStringLiteral("Mother Only")), none = relative(QStringLiteral("No Parents"));
    // 2 and 3 are the parents of 1. The first tree has a 3; the second has a 4 but neither parent,
    // so it counts as a tree without parents.
    for (const auto& [rel, seq] : {std::pair{mother, 1}, std::pair{mother, 3}, std::pair{none, 1}, std::pair{none, 4}})
        exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, ?, 'x')"), {rel, seq});
    EXPECT_EQ(run(9, {"Yes"}), QStringList{"Ahnentafels Locked"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Ahnentafel_is_Locked = 1")), 2);
    // The lock does not protect a tree from this routine, which also takes off the lock of the
    // relative concerned.
    EXPECT_EQ(run(22, {"Yes"}), QStringList{"Ahnentafels removed:  1"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?"), {mother}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?"), {none}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Ahnentafel_is_Locked FROM Relatives WHERE Id = ?"), {none}), 0);
    EXPECT_EQ(run(27, {"Yes"}), QStringList{"Finished"}); // both trees are locked: none is named
    EXPECT_EQ(run(21, {"Yes"}), QStringList{"Ahnentafels Unlocked"});
    EXPECT_EQ(run(27, {"Yes"}), QStringList{"Finished"});
    // Routine 21 took the lock off before; routine 27 has set it again for the tree that has a
    // parent.
    EXPECT_EQ(count(QStringLiteral("SELECT Ahnentafel_is_Locked FROM Relatives WHERE Id = ?"), {mother}), 1);
    exec(QStringLiteral("DELETE FROM Ahnentafel"));
    EXPECT_EQ(run(22, {"Yes"}), QStringList{"None found"});
}

TEST_F(DatabaseCleanupTest, UnusedGroupsAndWeakTriangulationsGo)
{
    const qint64 r = relative(QStringLiteral("A"));
    segment(r, 1, 1, 10, 10, 1000, QStringLiteral("?"), -1, {}, QStringLiteral("Used"));
    segment(r, 2, 1, 10); // a NULL-free empty group does not keep every group
    // A NULL in the list of a NOT IN makes the test NULL for each name that is not found, so no
    // group would be deleted.
    exec(QStringLiteral("UPDATE Matches SET Grp = NULL WHERE Chr = 2"));
    for (const char* g : {"Used", "used", "Used ", "Gone"})
        exec(QStringLiteral("INSERT INTO GroupNames (GroupName) VALUES (?)"), {QLatin1String(g)});
    EXPECT_EQ(run(10, {"Yes"}), QStringList{"Unused group names removed"});
    // The names are compared exactly: another case or a trailing space makes a different, unused
    // group.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(GroupName) FROM GroupNames")), QStringLiteral("Used"));

    // The limit works as 6.9 here, with one decimal: 6.92 stays although it is below 6.94, and
    // 6.85 goes.
    cleanup()->cmsCriteria()->setText(QStringLiteral("6.94"));
    triangulation(r, r + 1, 1, 1, 5, 6.92);
    triangulation(r, r + 1, 1, 1, 5, 6.85);
    triangulation(r, r + 1, 0, 0, 0, 0.1);
    EXPECT_EQ(run(18, {"Yes"}), QStringList{"Triangulations deleted: 1"});
    // The ICW link stays too, although its 0.1 is far below the limit.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 2);
    EXPECT_EQ(run(18, {"Yes"}), QStringList{"None found"});
}

TEST_F(DatabaseCleanupTest, ReplaceAllReplacesEveryOccurrenceAndCountsRows)
{
    const qint64 a = relative(QStringLiteral("A")), b = relative(QStringLiteral("B"));
    relative(QStringLiteral("C"));
    // The word occurs twice in one note and in different case; the message counts less than each
    // occurrence.
    exec(QStringLiteral("UPDATE Relatives SET Short_Note = 'John SMITH and smith family', Research_Notes = 'smith' "
                        "WHERE Id = ?"),
         {a});
    exec(QStringLiteral("UPDATE Relatives SET Research_Notes = 'a smith-b' WHERE Id = ?"), {b});
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, MRCA_Note, Specific_Note) VALUES (?, ?, "
                        "'Smith', 0)"),
         {profileId, a});
    exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, Research_Notes) VALUES (?, 'smith')"), {a});
    // Runs while the window is open and modal, so it has to be queued before the routine starts.
    // It fills in both fields and presses the button in the user's place.
    dlg.modalScripts.push_back([](QWidget* w) {
        auto* window = qobject_cast<NotesReplace*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(app().ReplaceWindow, w);
        window->OldValue()->setText(QStringLiteral("smith"));
        window->NewValue()->setText(QStringLiteral("Smyth"));
        window->btnGo_Action();
    });
    EXPECT_EQ(run(13, {}), QStringList{"3 note values found and replaced"});
    // The pointer is set while the window is open and cleared once it has closed.
    EXPECT_EQ(app().ReplaceWindow, nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Short_Note FROM Relatives WHERE Id = ?"), {a}),
              QStringLiteral("John Smyth and Smyth family"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM Relatives WHERE Id = ?"), {b}), QStringLiteral("a Smyth-b"));
    // The RelativeNotes table is not part of the replacement.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM RelativeNotes")), QStringLiteral("smith"));
    qint64 rows = -1;
    ASSERT_FALSE(Cleanup::ReplaceNotes(*app().db, QStringLiteral("a"), QStringLiteral("aa"), &rows).failed());
    // The new text contains the old one. It must not be searched again, or the replacement would
    // find no end: "a" becomes "aa" once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM Relatives WHERE Id = ?"), {b}), QStringLiteral("aa Smyth-b"));
    ASSERT_FALSE(Cleanup::ReplaceNotes(*app().db, QString(), QStringLiteral("x"), &rows).failed());
    // An empty search text fits everywhere, so nothing is replaced. The 0 is written by the call,
    // since rows still held the count from before.
    EXPECT_EQ(rows, 0);
}

} // namespace
