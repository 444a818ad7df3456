#include "ui/UiTestSupport.h"

namespace {

class MainImportTest : public MainWindowTest
{
};

// The end of a tree import offers to assign the group names, unless a refused write (a
// full disk) stopped it: then the failure is all it says.
TEST_F(MainImportTest, OnlyACompletedTreeImportOffersTheGroupNames)
{
    ASSERT_TRUE(openDatabase());
    const auto offered = [this] {
        return ui.texts().filter(QStringLiteral("This routine will assign group names")).size();
    };
    main->ProgressEnd(QStringLiteral("Failed"), QStringLiteral("Ahnentafel"),
                      QStringLiteral("The disk is full: no lines were stored"));
    EXPECT_EQ(offered(), 0);
    ui.answers = {QStringLiteral("No")};
    main->ProgressEnd(QStringLiteral("Completed"), QStringLiteral("Ahnentafel"));
    EXPECT_EQ(offered(), 1);
}

} // namespace
