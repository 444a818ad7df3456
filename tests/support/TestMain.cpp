#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App application(argc, argv);
    // Tests without the common fixture draw seeded values too.
    application.SeedRandomizer(TestRandomSeed);
    // A child that a test started to kill it half-way runs its piece instead of the tests.
    if (const std::optional<int> code = TestChild::runIfChild(application.arguments()))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
