#include "support/TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App application(argc, argv);
    // Tests without the common fixture draw seeded values too.
    application.SeedRandomizer(TestRandomSeed);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
