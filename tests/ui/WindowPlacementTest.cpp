// Every window of the program stands with its whole frame inside the room its screen leaves
// to windows: at its first show, once the window manager has told its frame, and at each
// show after a question hid it.
#include "SecondaryWindows.h"
#include "UiTestSupport.h"

#include "pages/analysis/AdvanceSearch.h"
#include "shared/DialogSeam.h"
#include "ui/WindowPlacement.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QTest>

namespace {

using WindowPlacement::CentredClientRect;
using WindowPlacement::ClientRect;

// The frame openbox gives a resizable window: a one-pixel border, a 20-pixel title bar
// and a 5-pixel handle at the bottom.
const QMargins Openbox(1, 20, 1, 5);
// The walk's window manager: Qt's offscreen platform moves a client closer than two pixels
// to the screen's edge away from it, as if it had a frame of its own.
const QMargins Walk(3, 22, 3, 6);

std::string text(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

TEST(WindowPlacementRule, TheClientRectKeepsTheWholeFrameInsideTheRoom)
{
    const QSize main(1280, 739); // the design size with the menu bar
    struct Case
    {
        const char* name;
        QRect room;
        QMargins frame;
        QRect wanted; // empty position: centred in the room
        bool centred;
        QRect expected;
        QSize minimum = QSize(64, 64);
    };
    const Case cases[] = {
        {"1024 x 600: the largest size the frame leaves", QRect(0, 0, 1024, 600), Openbox, QRect(QPoint(), main), true,
         QRect(1, 20, 1022, 575)},
        {"1366 x 768: the title bar on the screen", QRect(0, 0, 1366, 768), Openbox, QRect(QPoint(), main), true,
         QRect(43, 22, 1280, 739)},
        {"2560 x 1440: centred, its own size", QRect(0, 0, 2560, 1440), Openbox, QRect(QPoint(), main), true,
         QRect(640, 358, 1280, 739)},
        {"under a task bar", QRect(0, 40, 1024, 560), Openbox, QRect(0, 0, 800, 400), false, QRect(1, 60, 800, 400)},
        {"saved right of and above the screen", QRect(0, 0, 1024, 600), Openbox, QRect(1500, -40, 600, 400), false,
         QRect(423, 20, 600, 400)},
        {"saved low on a taller screen", QRect(0, 0, 1024, 600), Openbox, QRect(100, 500, 800, 400), false,
         QRect(100, 195, 800, 400)},
        {"saved inside: kept", QRect(0, 0, 1366, 768), Openbox, QRect(200, 100, 600, 400), false,
         QRect(200, 100, 600, 400)},
        {"larger than the screen both ways", QRect(0, 0, 1024, 600), Openbox, QRect(-300, -200, 3000, 2000), false,
         QRect(1, 20, 1022, 575)},
        {"a second screen to the left", QRect(-1366, 0, 1366, 768), Openbox, QRect(-10, 300, 800, 400), false,
         QRect(-801, 300, 800, 400)},
        {"negative frame counts as none", QRect(0, 0, 1024, 600), QMargins(-3, -10, -3, -3), QRect(-5, -5, 500, 300),
         false, QRect(0, 0, 500, 300)},
        {"a title bar only", QRect(0, 0, 1024, 600), QMargins(0, 37, 0, 0), QRect(0, 0, 1024, 600), false,
         QRect(0, 37, 1024, 563)},
        {"uneven sides", QRect(0, 0, 1024, 600), QMargins(7, 24, 3, 9), QRect(0, 590, 1024, 100), false,
         QRect(7, 491, 1014, 100)},
        {"odd sizes centred", QRect(0, 0, 1025, 601), Openbox, QRect(0, 0, 501, 301), true, QRect(262, 157, 501, 301)},
        {"no frame known", QRect(0, 0, 1024, 600), QMargins(), QRect(QPoint(), main), true, QRect(0, 0, 1024, 600)},
        {"a minimum wider than the room keeps the title bar in it", QRect(0, 0, 1024, 600), Openbox,
         QRect(-50, -50, 1200, 300), false, QRect(1, 20, 1200, 300), QSize(1200, 64)},
    };
    for (const Case& c : cases) {
        const QRect wanted = c.centred ? CentredClientRect(c.room, c.frame, c.wanted.size()) : c.wanted;
        const QRect got = ClientRect(c.room, c.frame, wanted, c.minimum);
        EXPECT_EQ(got, c.expected) << c.name << ": " << text(got) << ", wanted " << text(c.expected);
        const QMargins f(std::max(0, c.frame.left()), std::max(0, c.frame.top()), std::max(0, c.frame.right()),
                         std::max(0, c.frame.bottom()));
        if (c.minimum.width() <= c.room.width())
            EXPECT_TRUE(c.room.contains(got.marginsAdded(f))) << c.name;
    }
}

// How far the frame's centre is from the centre of `over`, in half pixels.
QPoint offCentre(const QRect& frame, const QRect& over)
{
    return QPoint(2 * frame.x() + frame.width() - 2 * over.x() - over.width(),
                  2 * frame.y() + frame.height() - 2 * over.y() - over.height());
}

// Where the frame is not centred on `over` (by more than half a pixel): nothing when it is.
std::string notCentred(const QRect& frame, const QRect& over)
{
    const QPoint off = offCentre(frame, over);
    if (std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1)
        return {};
    return "frame " + text(frame) + " over " + text(over) + " off by " + std::to_string(off.x()) + "," +
           std::to_string(off.y()) + " half pixels";
}

TEST(WindowPlacementRule, TheFrameIsCentredNotTheClient)
{
    const QRect main(42, 2, 1282, 764); // the main window's frame on 1366 x 768
    const QRect unframed(43, 15, 1280, 739); // the main window hidden before it was framed
    const QMargins dialog(1, 20, 1, 1); // openbox frames a dialog without a handle
    struct Case
    {
        QRect over;
        QMargins frame;
        QSize size;
    };
    const Case cases[] = {
        {main, Openbox, QSize(700, 508)},       {main, Openbox, QSize(289, 128)},
        {unframed, dialog, QSize(289, 128)},    {unframed, dialog, QSize(500, 156)},
        {main, QMargins(7, 24, 3, 9), QSize(501, 301)}, {main, QMargins(), QSize(788, 412)},
        {main, QMargins(0, 37, 0, 0), QSize(1, 1)},     {QRect(10, 10, 301, 201), Openbox, QSize(600, 400)},
    };
    for (const Case& c : cases) {
        const QRect client = CentredClientRect(c.over, c.frame, c.size);
        EXPECT_EQ(client.size(), c.size);
        EXPECT_EQ(notCentred(client.marginsAdded(c.frame), c.over), "");
        // Inside the room the rule leaves the centred window where it is.
        if (c.over == main)
            EXPECT_EQ(ClientRect(QRect(0, 0, 1366, 768), c.frame, client, QSize(64, 64)).topLeft(), client.topLeft());
    }
}

// The walk: the main window and every secondary window, each shown as the program shows it,
// on small screens, with the frame told before the show or only once the window is up.
class WindowPlacementTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        WindowPlacement::SetFrameMarginsHook({});
        MainWindowTest::TearDown();
    }

    void useScreen(const QRect& area)
    {
        m_area = area;
        WindowPlacement::SetAvailableAreaHook([area](const QWidget*) { return area; });
    }

    // The frame is told from the start, or only once `framed` is set.
    void useFrame(const QMargins& frame)
    {
        m_frame = frame;
        WindowPlacement::SetFrameMarginsHook([this](const QWidget*) { return m_framed ? m_frame : QMargins(); });
    }

    // The main window on a screen of that size, shown and framed by the walk's window manager.
    void showFramedMain(const QRect& area)
    {
        useScreen(area);
        useFrame(Walk);
        m_framed = false;
        showMain();
        frame(main.get());
    }

    // The window manager frames the shown window: it moves the client into its frame.
    void frame(QWidget* window)
    {
        if (m_framed)
            return;
        m_framed = true;
        QMoveEvent intoFrame(window->pos() + QPoint(m_frame.left(), m_frame.top()), window->pos());
        QApplication::sendEvent(window, &intoFrame);
        QApplication::processEvents();
    }

    // Where the window is wrong: its frame outside the room.
    std::string outside(const QWidget* window) const
    {
        const QRect outer = window->geometry().marginsAdded(m_frame);
        if (m_area.contains(outer))
            return {};
        return "frame " + text(outer) + " outside " + text(m_area);
    }

    QRect m_area;
    QMargins m_frame;
    bool m_framed = false;
};

TEST_F(WindowPlacementTest, EveryWindowOpensWithItsFrameInsideSmallAndLargeScreens)
{
    struct Case
    {
        const char* name;
        QRect area;
        bool knownBeforeShow;
    };
    const Case cases[] = {
        {"1024 x 600, framed once shown", QRect(0, 0, 1024, 600), false},
        {"1024 x 600, frame known", QRect(0, 0, 1024, 600), true},
        {"1366 x 768 under a task bar, framed once shown", QRect(0, 30, 1366, 738), false},
        {"2560 x 1440 right of another screen", QRect(1920, 0, 2560, 1440), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScreen(c.area);
        useFrame(Walk);
        m_framed = c.knownBeforeShow;
        app().setMainSeam(&mainSeam);
        main = std::make_unique<Main>();
        app().setMainSeam(main.get());
        showMain();
        frame(main.get());
        EXPECT_EQ(outside(main.get()), "") << "the main window";

        const QRect mainFrame = main->geometry().marginsAdded(m_frame);
        for (const auto& [name, make] : SecondaryWindows(main.get(), &ui)) {
            m_framed = c.knownBeforeShow;
            const std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
            frame(window.get());
            EXPECT_EQ(outside(window.get()), "") << name;
            // Centred on the main window, with its frame at its final size, where the room
            // leaves it the place.
            const QRect outer = window->geometry().marginsAdded(m_frame);
            const QRect ideal = CentredClientRect(mainFrame, m_frame, window->size()).marginsAdded(m_frame);
            if (c.area.contains(ideal))
                EXPECT_EQ(notCentred(outer, mainFrame), "") << name;
            // Hidden and shown again (a question hid it): still inside, in the place it had.
            const QRect was = window->geometry();
            window->hide();
            m_framed = false;
            window->show();
            QApplication::processEvents();
            frame(window.get());
            EXPECT_EQ(outside(window.get()), "") << name << " shown again";
            EXPECT_EQ(window->geometry(), was) << name << " shown again";
            window->hide();
        }
    }
}

// The fault of the first start: while a question hid the main window, the window manager
// left it where its title bar is off the screen; shown again, it is brought back with its
// frame, also when the frame becomes known with no event to tell it.
TEST_F(WindowPlacementTest, TheMainWindowShownAfterAQuestionIsBroughtBackWithItsFrame)
{
    showFramedMain(QRect(0, 0, 1366, 768));
    ASSERT_EQ(outside(main.get()), "");

    struct Case
    {
        const char* name;
        QPoint leftAt; // the client's place while hidden
        bool moveComes;
    };
    const Case cases[] = {
        {"title bar above the screen", QPoint(43, 2), true},
        {"title bar above the screen, no move told", QPoint(43, 2), false},
        {"below and right of the screen", QPoint(900, 500), true},
    };
    for (const Case& c : cases) {
        main->hideWindow();
        main->setGeometry(QRect(c.leftAt, main->size()));
        m_framed = false;
        main->showWindow();
        QApplication::processEvents();
        if (c.moveComes) {
            frame(main.get());
        } else {
            m_framed = true;
            EXPECT_TRUE(QTest::qWaitFor([this] { return outside(main.get()).empty(); }, 10000)) << c.name;
        }
        EXPECT_EQ(outside(main.get()), "") << c.name;
        EXPECT_EQ(main->size(), QSize(Main::DesignWidth, Main::DesignHeight + main->menuBar()->height())) << c.name;
    }
}

// A file dialog, a secondary window and a question open centred on the main window's frame:
// where it is, or where it stood while a message hides it, with the frame known before the
// show or only once the window is up. At the first start the main window was never on the
// screen: they open centred in the room.
TEST_F(WindowPlacementTest, FileDialogsWindowsAndQuestionsOpenCentredOnTheMainWindow)
{
    enum class MainIs { Shown, HiddenByAMessage, NeverShown };
    const auto told = [](MainIs m) {
        return m == MainIs::Shown ? ", main shown" : m == MainIs::NeverShown ? ", main never shown" : ", main hidden";
    };
    struct Window
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Window windows[] = {
        {"Backup Database",
         [this] {
             FileRequest r;
             r.mode = FileRequest::Mode::Save;
             r.title = "Backup Database";
             r.folder = home();
             r.suggestedName = "Family_Backup_.sqlite";
             r.filterName = "sqlite database/sqlite";
             r.extension = "sqlite";
             r.parent = dialogOwner(nullptr);
             return std::unique_ptr<QWidget>(makeFileDialog(r).release());
         }},
        {"Advanced Search", [this] { return std::unique_ptr<QWidget>(new AdvanceSearch(main.get())); }},
        {"a question",
         [] {
             MessageRequest r;
             r.icon = MessageRequest::Icon::Question;
             r.title = "KLN Database";
             r.text = "A KLN database could not be found.";
             r.informative = "Select Open to find an existing database or New to create a new database.";
             r.buttons = {"Open", "New", "Quit"};
             r.parent = dialogOwner(nullptr);
             return std::unique_ptr<QWidget>(makeMessageBox(r).release());
         }},
    };
    const QRect screens[] = {QRect(0, 0, 1366, 768), QRect(0, 0, 1600, 1000)};
    for (const QRect& screen : screens) {
        for (const MainIs mainIs : {MainIs::Shown, MainIs::HiddenByAMessage, MainIs::NeverShown}) {
            for (const bool knownBeforeShow : {true, false}) {
                SCOPED_TRACE(text(screen) + told(mainIs) + (knownBeforeShow ? ", frame known" : ", framed once shown"));
                newMain();
                QRect over = screen;
                useScreen(screen);
                useFrame(Walk);
                if (mainIs != MainIs::NeverShown) {
                    showFramedMain(screen);
                    over = main->geometry().marginsAdded(Walk);
                    if (mainIs == MainIs::HiddenByAMessage) {
                        main->hideWindow();
                        ASSERT_FALSE(main->isVisible());
                    }
                }
                for (const Window& w : windows) {
                    m_framed = knownBeforeShow;
                    const std::unique_ptr<QWidget> window = w.make();
                    window->setAttribute(Qt::WA_DeleteOnClose, false);
                    window->show();
                    QApplication::processEvents();
                    frame(window.get());
                    EXPECT_EQ(notCentred(window->geometry().marginsAdded(Walk), over), "") << w.name;
                    window->hide();
                }
                if (mainIs == MainIs::HiddenByAMessage)
                    main->showWindow();
            }
        }
    }
}

// A question that takes another size once it is up (a longer text, a font come late) ends
// centred at that size.
TEST_F(WindowPlacementTest, AQuestionThatChangesSizeAfterItsShowEndsCentred)
{
    showFramedMain(QRect(0, 0, 1366, 768));
    const QRect over = main->geometry().marginsAdded(Walk);
    for (const bool knownBeforeShow : {true, false}) {
        SCOPED_TRACE(knownBeforeShow ? "frame known" : "framed once shown");
        m_framed = knownBeforeShow;
        MessageRequest r;
        r.title = "Kinloom";
        r.text = "The backup is done.";
        r.parent = main.get();
        const std::unique_ptr<QMessageBox> box = makeMessageBox(r);
        box->show();
        const QSize first = box->size();
        box->setFixedSize(first + QSize(160, 90));
        QApplication::processEvents();
        frame(box.get());
        EXPECT_EQ(box->size(), first + QSize(160, 90));
        EXPECT_EQ(notCentred(box->geometry().marginsAdded(Walk), over), "");
        box->hide();
    }
}

} // namespace
