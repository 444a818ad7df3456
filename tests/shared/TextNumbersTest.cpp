#include "shared/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextNumbers, TheLeadingNumberOfATable)
{
    struct Case
    {
        const char* text;
        double number;
        qint64 integer;
    };
    const Case cases[] = {
        {"12.5x", 12.5, 12}, {"  7", 7, 7},       {"-3.7", -3.7, -3},   {"+4", 4, 4},   {".5", 0.5, 0},
        {"1,234", 1, 1},     {"abc", 0, 0},       {"", 0, 0},           {"-", 0, 0},    {"1e3", 1000, 1000},
        {"1E-2", 0.01, 0},   {"2e", 2, 2},        {"2e+", 2, 2},        {"3.5e1cM", 35, 35},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Text::leadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
        EXPECT_EQ(Text::leadingInteger(QString::fromLatin1(c.text)), c.integer) << c.text;
    }
}

} // namespace
