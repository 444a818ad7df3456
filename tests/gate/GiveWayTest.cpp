// A page's read gives way to the user: a close or another page's tab asked while it reads
// stops the read and is answered at once; a close asked during a command that writes is
// answered as soon as the command has ended, and nothing of it is lost.
#include "ui/UiTestSupport.h"

#include "app/Database.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "ui/PagePanel.h"

#include <QTest>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

namespace {

// A read of many seconds: it ends early only when it is stopped.
const QString kLongRead = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 60000000) SELECT count(*) FROM c");

// Notes the closes that reach a window of its own (no program ends with it).
class ClosedWindow : public QWidget
{
public:
    int closes = 0;
    bool closedDuringWork = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        closedDuringWork = closedDuringWork || Yield::Busy::running() || Yield::ReadsAside::active();
        QWidget::closeEvent(event);
    }
};

class GiveWayTest : public FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        showMain();
        other.resize(200, 100);
        other.show();
        QApplication::processEvents();
    }

    // The window manager's close, as the window system brings it: it comes while the work runs.
    void closeAsked() { QWindowSystemInterface::handleCloseEvent(other.windowHandle()); }

    // A click on the page's tab as the window system brings it.
    void tabClicked(int page)
    {
        QWidget* tab = main->TabBar.value(page);
        ASSERT_NE(tab, nullptr);
        QWindow* window = main->windowHandle();
        const QPoint global = tab->mapToGlobal(tab->rect().center());
        const QPointF local = window->mapFromGlobal(global);
        QWindowSystemInterface::handleMouseEvent(window, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(window, local, QPointF(global), Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease);
    }

    void settle()
    {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    }

    ClosedWindow other;
};

TEST_F(GiveWayTest, AReadGivesWayToACloseAndToAnotherPageAndIsToldAsNoFailure)
{
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    settle();
    QWidget* page = main->myPagePanel()->Page(Main::SegmentsIndex);
    ui.messages.clear();

    struct Case
    {
        const char* asked;
        std::function<void()> ask;
        std::function<void()> answered;
        int readAgain; // the page still on show afterwards reads again
    };
    const Case cases[] = {
        {"a close", [&] { closeAsked(); },
         [&] {
             EXPECT_EQ(other.closes, 1);
             EXPECT_FALSE(other.closedDuringWork);
         },
         1},
        {"another page's tab", [&] { tabClicked(Main::ProfilesIndex); },
         [&] { EXPECT_EQ(main->myPagePanel()->Value(), int(Main::ProfilesIndex)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        int again = 0;
        QueryResult read;
        {
            const Yield::ReadsAside reads(page, [&] {
                if (main->myPagePanel()->Value() == Main::SegmentsIndex)
                    ++again;
            });
            c.ask();
            read = app().db->query(kLongRead);
            // Every later read of the page is refused at once.
            EXPECT_TRUE(app().db->query(QStringLiteral("SELECT count(*) FROM Profiles")).error.gaveWay);
        }
        EXPECT_TRUE(read.failed());
        EXPECT_TRUE(read.error.gaveWay) << read.error.message.toStdString();
        settle();
        c.answered();
        EXPECT_EQ(again, c.readAgain);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        // The next read is read as usual.
        EXPECT_FALSE(app().db->query(QStringLiteral("SELECT count(*) FROM Profiles")).failed());
        other.show();
        main->myPagePanel()->SetValue(Main::SegmentsIndex);
        settle();
    }
}

TEST_F(GiveWayTest, APageStillShownAfterItGaveWayReadsAgainAndAReadLeftAloneRunsToItsEnd)
{
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    settle();
    QWidget* page = main->myPagePanel()->Page(Main::SegmentsIndex);
    QueryResult read;
    int again = 0;
    {
        const Yield::ReadsAside reads(page, [&] { ++again; });
        tabClicked(Main::SegmentsIndex); // its own tab lies outside the page: the read gives way
        read = app().db->query(kLongRead);
    }
    EXPECT_TRUE(read.error.gaveWay);
    settle();
    EXPECT_EQ(main->myPagePanel()->Value(), int(Main::SegmentsIndex));
    EXPECT_EQ(again, 1) << "the page still shown reads again";

    // A read nobody interrupts runs to its end.
    {
        const Yield::ReadsAside reads(page);
        read = app().db->query(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) SELECT count(*) FROM c"));
    }
    ASSERT_FALSE(read.failed());
    EXPECT_EQ(read.rows->value(0).toLongLong(), 300000);
}

TEST_F(GiveWayTest, ACloseDuringACommandThatWritesIsAnsweredAtItsEnd)
{
    exec(QStringLiteral("CREATE TABLE Counted (x INTEGER)"));
    DbError written;
    {
        const Yield::Busy command(QStringLiteral("Writing"));
        closeAsked();
        written = app().db->exec(QStringLiteral(
            "INSERT INTO Counted WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000) "
            "SELECT x FROM c"));
        EXPECT_EQ(other.closes, 0);
    }
    EXPECT_FALSE(written.failed()) << written.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Counted")), 2000000);
    settle();
    EXPECT_EQ(other.closes, 1);
    EXPECT_FALSE(other.closedDuringWork);
}

// The Relatives list's fill only reads: a click on another page's tab during it shows that
// page, and the list is read again when it is shown next.
TEST_F(GiveWayTest, AFillOfTheRelativesListGivesWayToAnotherPageAndIsReadWhenShownNext)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                        "INSERT INTO Relatives (Id, Relative_Name, Status, Data_Source) "
                        "SELECT 1000 + i, 'Relative number ' || i, 1, 2 FROM n"));
    exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Relationship, "
                        "Largest_Segment) SELECT 1, Id, 40, 2, 'Cousin', 20 FROM Relatives WHERE Id > 1000"));
    main->myPagePanel()->SetValue(Main::RelativeListIndex);
    settle();
    RelativeListContainer* list = main->DetailedList();
    CustomPopupMenu* sources = list->SourceList();
    const int all = sources->findText(QStringLiteral("All Sources"));
    ASSERT_GT(all, 0);
    ui.messages.clear();
    tabClicked(Main::ProfilesIndex);
    {
        // Each statement steps aside and the loop turns: the click comes during the fill.
        const Yield::EveryTime reports;
        sources->SetListIndex(all);
    }
    settle();
    EXPECT_EQ(main->myPagePanel()->Value(), int(Main::ProfilesIndex));
    EXPECT_EQ(list->Model()->RowCount(), 0);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();

    main->myPagePanel()->SetValue(Main::RelativeListIndex);
    settle();
    EXPECT_EQ(list->Model()->RowCount(), 300);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
}

} // namespace
