/*
 * Tests the paste window that turns copied text into the lines an import reads. The fixture queues
 * a script in ui.modalScripts, calls CopyPaste::Run, and the script plays the user on the open
 * window until it closes. Import has to replace the main window's Lines, while the other ways of
 * closing leave them alone. The last two tests build the window directly and check its size and
 * layout.
 */
#include "ui/UiTestSupport.h"

#include "import/templates/widgets/CopyPaste.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <string_view>

namespace {

class CopyPasteTest : public MainWindowTest
{
protected:
    // Runs the import's paste window with the script playing the user on it; the window is
    // on the screen while the script runs.
    QPointer<CopyPaste> run(const std::function<void(CopyPaste&)>& play)
    {
        QPointer<CopyPaste> shown;
        // The script captures locals by reference, which holds because it runs inside
        // CopyPaste::Run; the check after that call makes sure it was used up. The fatal assertion
        // needs a function that returns void, which this lambda is and run is not.
        ui.modalScripts.push_back([&](QWidget* window) {
            shown = qobject_cast<CopyPaste*>(window);
            ASSERT_TRUE(shown);
            EXPECT_EQ(app().PasteWindow.data(), window);
            shown->show();
            QApplication::processEvents();
            play(*shown);
            EXPECT_FALSE(shown->isVisible()) << "the window closes";
        });
        CopyPaste::Run();
        EXPECT_TRUE(ui.modalScripts.empty());
        EXPECT_TRUE(app().PasteWindow.isNull());
        return shown;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
};

} // namespace

TEST_F(CopyPasteTest, ImportTurnsTypedTextIntoLinesAndCloses)
{
    // A paste window left open by an earlier import is closed first.
    CopyPaste stale;
    stale.show();
    // Registers the window as the open one, as an earlier import would have left it.
    app().PasteWindow = &stale;

    main->MatchSource = QStringLiteral("Ancestry");
    // Old content that must be replaced, not added to.
    main->Lines = {QStringLiteral("from before")};
    const QPointer<CopyPaste> window = run([](CopyPaste& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Paste Data"));
        // A Tab typed into the text area is a column separator, not a move to the next control.
        QTest::keyClicks(w.PasteData(), QStringLiteral("T1\tRelative A\t1,234.5"));
        QTest::keyClick(w.PasteData(), Qt::Key_Return);
        QTest::keyClicks(w.PasteData(), QStringLiteral("(tree)"));
        click(w.btnImport());
    });
    EXPECT_FALSE(stale.isVisible());
    // Tabs become ~, the comma in 1,234.5 is dropped, and the second typed line, which has no tab,
    // is joined to the first with a blank.
    EXPECT_EQ(main->Lines, QStringList({"T1~Relative A~1234.5 (tree)"}));
    EXPECT_TRUE(window.isNull()) << "a new window for every import";
}

TEST_F(CopyPasteTest, ImportReshapesAGedmatchPageAndLeavesTheCleanedTextShown)
{
    main->MatchSource = QStringLiteral("GedMatch");
    QString shownAfter;
    run([&](CopyPaste& w) {
        w.PasteData()->setPlainText(QStringLiteral("Chromosome Segment Matching\n"
                                                   "\t\t\tMatching segments on Chromosome X\n"
                                                   "1\tx\tT2 (Relative, B)\t5,000-9,000 (3.2 cM)"));
        w.GedMatchPreProcessing();
        // Read while the window is still open, since it may be gone once run returns.
        shownAfter = w.PasteData()->toPlainText();
        click(w.btnImport());
    });
    // The heading line and the data row become one line: Chromosome X gives 23, the name loses its
    // comma and brackets, and 5,000-9,000 is split into start and end.
    EXPECT_EQ(main->Lines, QStringList({"T2~Relative B~23~5000~9000~3.2"}));
    EXPECT_EQ(shownAfter, QStringLiteral("Chromosome Segment Matching\n~~~Matching segments on Chromosome X\n"
                                         "1~x~T2 (Relative B)~5000-9000 (3.2 cM)"));
}

TEST_F(CopyPasteTest, CancelAndTheCloseBoxLeaveTheLinesAlone)
{
    const std::pair<const char*, std::function<void(CopyPaste&)>> ways[] = {
        {"Cancel", [](CopyPaste& w) { click(w.btnCancel()); }},
        {"close box", [](CopyPaste& w) { w.close(); }},
        {"main window closing", [this](CopyPaste&) { main->close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // The empty second entry shows that Lines is left alone as a whole, not filtered or
        // rebuilt.
        main->Lines = {QStringLiteral("kept"), QString()};
        run([&](CopyPaste& w) {
            // Text that could be imported, so a way of closing that imports by mistake would
            // change Lines.
            w.PasteData()->setPlainText(QStringLiteral("T1\tRelative A"));
            close(w);
        });
        EXPECT_EQ(main->Lines, QStringList({"kept", ""}));
    }
}

TEST_F(CopyPasteTest, ClosingUnderThePointerPutsTheIdleTextBack)
{
    const std::pair<const char*, std::function<void(CopyPaste&)>> ways[] = {
        {"Import", [](CopyPaste& w) { click(w.btnImport()); }},
        {"Cancel", [](CopyPaste& w) { click(w.btnCancel()); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        run([&](CopyPaste& w) {
            // way is a const char*, so comparing it with a literal directly would compare
            // addresses; string_view compares the characters.
            CustomButton* button = way == std::string_view("Import") ? w.btnImport() : w.btnCancel();
            enter(button);
            EXPECT_EQ(status(), button->toolTip());
            close(w);
        });
        EXPECT_EQ(status(), HoverHelp::idleText());
    }
}

TEST_F(CopyPasteTest, PasteTakesTheClipboardTextAtTheInsertionPoint)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Kit\tName\nT1\tAnn"));
    run([](CopyPaste& w) {
        w.PasteData()->setPlainText(QStringLiteral("before "));
        // setPlainText puts the cursor at the start, where the clipboard text would land in front
        // of "before ".
        w.PasteData()->moveCursor(QTextCursor::End);
        click(w.btnPaste());
        EXPECT_EQ(w.PasteData()->toPlainText(), QStringLiteral("before Kit\tName\nT1\tAnn"));
        EXPECT_EQ(w.PasteData()->textCursor().position(), w.PasteData()->toPlainText().size());
        EXPECT_FALSE(w.PasteData()->textCursor().hasSelection());
        click(w.btnCancel());
    });
}

TEST_F(CopyPasteTest, OpensAtTheMainWindowsScaleUnlessASideWouldBeTooSmall)
{
    const struct
    {
        float ratio;
        // At 1.5 the window is 600 x 412 times 1.5, so 900 x 618. At 0.2 it would be about 120 x
        // 82, so it opens at its unscaled size instead. The text area keeps margins of 20 left and
        // right, 42 above and 50 below: 900 - 40 = 860 and 618 - 92 = 526.
        QSize size;
        QRect pasteData; // the idle kit leaves the text area fastened to the window's edges
    } cases[] = {
        {1.5f, {900, 618}, {20, 42, 860, 526}},
        {0.2f, {600, 412}, {20, 42, 560, 320}},
        {1.0f, {600, 412}, {20, 42, 560, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        // Set before the window is built, which takes its scale from the main window.
        main->ResizeMyControls1()->ratio = c.ratio;
        CopyPaste w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.size(), c.size);
        EXPECT_EQ(w.PasteData()->geometry(), c.pasteData);
    }
}

TEST_F(CopyPasteTest, ResizingScalesTheControlsThroughTheKit)
{
    // Both flags are set before the window exists, so the kit is at work when it is shown and
    // resized.
    app().UseResizeMyControls = true;
    app().AppLoaded = true;
    CopyPaste w;
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.size(), QSize(600, 412));
    EXPECT_EQ(w.btnImport()->toolTip(), QStringLiteral("Import pasted data and close window"));
    EXPECT_EQ(w.btnImport()->lblCaption()->text(), QStringLiteral("Import"));

    w.resize(1200, 824);
    QApplication::processEvents();
    // Doubling the window doubles position and size alike: 20, 42, 560, 320 becomes 40, 84, 1120,
    // 640. With fixed margins the text area would be 1160 x 732.
    EXPECT_EQ(w.PasteData()->geometry(), QRect(40, 84, 1120, 640));
    EXPECT_EQ(w.btnImport()->geometry(), QRect(960, 748, 200, 44));
    EXPECT_EQ(w.Rectangle1()->geometry(), QRect(0, 0, 1200, 824));
    EXPECT_FLOAT_EQ(w.ResizeMyControls1()->ratio, 2.0f);
}
