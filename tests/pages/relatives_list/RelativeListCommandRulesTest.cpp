/*
 * Checks three static text rules of RelativeListContainer: taking marks out of a name, taking
 * titles out of it, and reducing a list of segment sides to one side. Each test walks a table of
 * inputs with expected results and prints the input when a case differs.
 */
#include "pages/relatives_list/RelativeListContainer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char* before;
    const char* after;
};

TEST(RelativeListNameRulesTest, MarksLeaveTheTextBetweenThem)
{
    const NameCase cases[] = {
        {"Abc*", "Abc"},
        {"(Abc) Def", "Abc Def"},
        {"<abc>", "abc"},
        {"Abc Def (Ghi)*", "Abc Def Ghi"},
        {"Abc Def", "Abc Def"},
        {" *Abc ", " Abc "},
        {"", ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(RelativeListContainer::RemoveMarksFromName(QString::fromUtf8(c.before)), QString::fromUtf8(c.after))
            << c.before;
}

TEST(RelativeListNameRulesTest, TitlesGoOnceEachWithTheirBlank)
{
    // A title is matched in either letter case, but only with a blank after it, so "Ms.Abc" and a
    // closing "Dr." stay.
    const NameCase cases[] = {
        {"Mrs. Abc Def", "Abc Def"},
        {"mr. Abc Def", "Abc Def"},
        {"Mr. and Mr. Abc", "and Mr. Abc"},
        {"Abc Def Dr.", "Abc Def Dr."},
        {"Dr. Mrs. Abc", "Abc"},
        {"Ms.Abc", "Ms.Abc"},
        {"Abc MS. Def", "Abc Def"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(RelativeListContainer::RemoveTitlesFromName(QString::fromUtf8(c.before)), QString::fromUtf8(c.after))
            << c.before;
}

TEST(RelativeListSideRuleTest, SegmentSidesInOrder)
{
    struct Case
    {
        QStringList sides;
        const char* side;
    };
    const Case cases[] = {
        {{}, ""},
        {{"?"}, ""},
        {{"M", "M"}, "M"},
        {{"M", "P"}, "B"},
        {{"P", "M"}, "B"},
        {{"B", "M"}, "B"},
        {{"P", "B"}, "B"},
        {{"I", "M"}, "I"},
        {{"I", "P"}, "I"},
        {{"I", "B"}, "I"},
        {{"I", "?", "B"}, "B"},
        {{"I", "?", "M"}, "I"},
        {{"M", "I"}, "M"},
        {{"m"}, "M"},
        {{"p", "m"}, "B"},
        {{"", "MGF", "M"}, "M"},
        {{"PGM"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelativeListContainer::SideFromSegmentSides(c.sides), QString::fromLatin1(c.side))
            << c.sides.join(QLatin1Char(',')).toStdString();
}

} // namespace
