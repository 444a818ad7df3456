#include "shared/Text.h"

#include <gtest/gtest.h>

#include <cstring>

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

// The quick reading stands in for the full parser, so what it takes must come out bit for
// bit as the full parser reads it, and every other form must be left to the full parser.
TEST(TextNumbers, APlainDecimalReadsAsTheFullParserReadsIt)
{
    for (const char* text : {"7", "-3.7", "0.1", "2.675", "1000000.05", "123456789012345", "0.00000000000001",
                             "99999999999999.9", "-0.3", "0042.50"}) {
        const std::optional<double> plain = Text::plainDecimal(QString::fromLatin1(text));
        ASSERT_TRUE(plain.has_value()) << text;
        bool ok = false;
        const double full = QStringView(QString::fromLatin1(text)).toDouble(&ok);
        ASSERT_TRUE(ok) << text;
        EXPECT_EQ(std::memcmp(&*plain, &full, sizeof full), 0) << text;
    }
    for (const char* text : {"", "-", ".5", "5.", "-.5", "1.2.3", "+4", "1e3", "1,5", " 7", "7 ", "0", "-0", "0.00",
                             "1234567890123456", "--5", "5-", "inf", "nan"})
        EXPECT_FALSE(Text::plainDecimal(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_FALSE(Text::plainDecimal(QString::fromUtf8("\u0661\u0662")).has_value()); // digits beyond ASCII
}

} // namespace
