/*
 * Drives the Help page inside a real main window and checks it from outside: where a click leads,
 * what the status line says, and which texts the columns hold. Opened addresses and messages are
 * read from the fixture's ui object, whose opened list the tests clear before they count. The last
 * test leaves the page aside and calls openWebAddress directly to pin down which addresses it lets
 * through.
 */
#include "UiTestSupport.h"

#include "shared/DialogSeam.h"
#include "ui/AboutContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/WebAddresses.h"

#include <QTest>

namespace {

using AboutPageTest = MainWindowTest;

TEST_F(AboutPageTest, LinksOpenTheirPageAndChangeNothingElse)
{
    showMain();
    AboutContainer* about = main->AboutPage();
    struct Case
    {
        QWidget* control;
        QString address;
        const char* caption;
        const char* help;
    };
    const Case cases[] = {
        {about->LinkWebsite(), WebAddresses::Website(), "KLN Website", "Click to open KLN Web Page"},
        {about->LinkWebsite1(), WebAddresses::UserGuide(), "KLN User Guide", "Click to open KLN User Guide"},
        {about->LinkVideo(), WebAddresses::Videos(), "Kinloom Videos", "Click to open browser to KLN video tutorials"},
        {about->LinkUserGroup(), WebAddresses::UsersGroup(), "Facebook Users Group",
         "Click to open Facebook users group in browser"},
        {about->LinkNewRelease(), WebAddresses::Download(), "Check for New Release",
         "Click to open website download page"},
        {about->btnDonate(), WebAddresses::Donation(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared per row, so the comparison with a one-element list proves that this click opened
        // its address exactly once.
        ui.opened.clear();
        main->setStatus(QStringLiteral("before"));
        QTest::mouseClick(c.control, Qt::LeftButton);
        EXPECT_EQ(ui.opened, QStringList{c.address});
        EXPECT_EQ(status(), QStringLiteral("before"));
        EXPECT_EQ(main->myPagePanel()->Value(), 0);
        // The row with null caption and help is the donation picture, a Canvas; the cast keeps it
        // out of the label checks, where those nulls would be read as text.
        if (auto* link = qobject_cast<CustomLabelAction*>(c.control)) {
            EXPECT_EQ(link->text(), QLatin1String(c.caption));
            EXPECT_EQ(link->Help, QLatin1String(c.help));
            EXPECT_TRUE(link->font().underline());
        }
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(AboutPageTest, DonationPictureShowsItsHelpAndRestoresTheIdleText)
{
    Canvas* donate = main->AboutPage()->btnDonate();
    EXPECT_FALSE(donate->backdrop().isNull()) << "Donate.png beside the program";
    main->setStatus(QStringLiteral("Importing"));
    enter(donate);
    EXPECT_EQ(status(), QStringLiteral("Click to make a Paypal donation"));
    // Set again because entering replaced it. Leaving must show App::NoticeText(), not bring back
    // the "Importing" that stood there before.
    main->setStatus(QStringLiteral("Importing"));
    leave(donate);
    EXPECT_EQ(status(), App::NoticeText());
}

TEST_F(AboutPageTest, ColumnTextsAreTheProgramsOwn)
{
    const QStringList left = AboutContainer::CommentsText().split(QStringLiteral("\r\n"));
    // Twenty pieces mean nineteen line breaks. The size is asserted so that at(18) below cannot
    // run past the end of a shorter list.
    ASSERT_EQ(left.size(), 20);
    EXPECT_EQ(left.at(4), QStringLiteral("1.  The profile is not set up correctly"));
    EXPECT_EQ(left.at(18), QStringLiteral("   - Before a data import as import formats may change; and "));
    EXPECT_EQ(left.last(), QStringLiteral("   - At the end of the session."));
    const QStringList right = AboutContainer::GettingStartedText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(right.size(), 20);
    EXPECT_EQ(right.at(15), QStringLiteral("3.  File -> Restore (backup file)"));
    EXPECT_FALSE(right.last().isEmpty());
    EXPECT_FALSE(AboutContainer::GettingStartedText().endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(main->AboutPage()->Label1()->text(), QStringLiteral("Welcome to Kinloom"));
    EXPECT_EQ(main->AboutPage()->Label1()->font().pixelSize(), 20);
}

TEST_F(AboutPageTest, OnlyWebAddressesReachTheBrowser)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://kinloom.example.org/a?b=c", true}, {"http://example.org", true},
        {"file:///etc/passwd", false},                {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},               {"https://", false},
        {"", false},                                   {"ftp://example.org/x", false},
    };
    for (const auto& [address, allowed] : cases) {
        ui.opened.clear();
        EXPECT_EQ(openWebAddress(QLatin1String(address)), allowed) << address;
        EXPECT_EQ(ui.opened.size(), allowed ? 1 : 0) << address;
    }
}

} // namespace
