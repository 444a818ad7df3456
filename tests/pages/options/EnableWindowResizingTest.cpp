/*
 * Drives EnableWindowResizing on the options page through a table of starting states and scripted
 * answers, resetting the application before each row. A switch must flip the flag, request a quit,
 * announce the restart and put the new value on disk; the other rows must leave the flag alone.
 */
#include "../../ui/UiTestSupport.h"

#include "pages/options/OptionsContainer.h"

namespace {

using EnableWindowResizingTest = MainWindowTest;

TEST_F(EnableWindowResizingTest, AnswersAndSwitchesTheResizingOption)
{
    struct Case
    {
        bool resizingOn;
        bool maximizing;
        const char* answer; // nullptr: no question
        // True only where resizing was on and stays on; switching it on also returns false.
        bool result;
        bool switched;
    };
    const Case cases[] = {
        {true, true, nullptr, true, false}, {true, false, "No", true, false}, {true, false, "Yes", false, true},
        {false, true, "No", false, false},  {false, true, "Yes", false, true},
    };
    for (const Case& c : cases) {
        resetApp();
        ui.messages.clear();
        app().UseResizeMyControls = c.resizingOn;
        if (c.answer)
            ui.answers = {QLatin1String(c.answer)};
        EXPECT_EQ(main->OptionsPage()->EnableWindowResizing(c.maximizing), c.result);
        // The flag differs from its start exactly when switched: true != true expects false.
        EXPECT_EQ(app().UseResizeMyControls, c.resizingOn != c.switched);
        EXPECT_EQ(app().quitRequested(), c.switched);
        EXPECT_EQ(ui.messages.size(), (c.answer ? 1 : 0) + (c.switched ? 1 : 0));
        if (c.switched) {
            EXPECT_EQ(ui.texts().last(), QStringLiteral("Please restart"));
            const QStringList lines = readFile(dataFile(QStringLiteral("KLNOptions.txt"))).split(QLatin1Char('\n'));
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines.at(2), c.resizingOn ? QStringLiteral("False") : QStringLiteral("True"));
        }
    }
}

} // namespace
