/*
 * Checks the rules on Ahnentafel numbers, in which the father of n is 2n and the mother 2n + 1,
 * and the texts built around them. The helpers build the flags of numbers 1 to 15 from the root
 * upwards and collect the numbers that carry a given flag, so that a whole table can be compared
 * as a set. The other tests call the rule functions directly, without a database or window.
 */
#include "rules/PedigreeRules.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <map>

using namespace Globals;

namespace {

// Flags of every number 1 to 15 for a root of the given sex, each written from its child.
std::map<qint64, PedigreeFlags> pedigree(const QString& rootSex)
{
    std::map<qint64, PedigreeFlags> f;
    f[1] = RootFlags(rootSex);
    // The order matters: each number reads the flags of its child, which is half of it and so
    // already filled in.
    for (qint64 n = 2; n < 16; ++n) {
        const qint64 child = ChildOf(n);
        // Beyond the root the sex follows from the number, even for men and odd for women. For n =
        // 10 the child is 5, hence "F".
        const QString childSex = child == 1 ? rootSex : (child % 2 ? QStringLiteral("F") : QStringLiteral("M"));
        f[n] = ParentFlags(n, f[child], childSex);
    }
    return f;
}

// The flag is passed as a pointer to member, so one function serves all the flag columns.
QSet<qint64> where(const std::map<qint64, PedigreeFlags>& f, bool PedigreeFlags::*flag)
{
    QSet<qint64> out;
    for (const auto& [n, flags] : f)
        if (flags.*flag)
            out.insert(n);
    return out;
}

} // namespace

TEST(PedigreeRules, TheFlagTableOfAManAndAWomanRoot)
{
    const auto man = pedigree(QStringLiteral("M"));
    const auto woman = pedigree(QStringLiteral("F"));
    // A man has his X from his mother, so the father's side drops out at once. 12 is missing
    // because 6, a man, has his X from 13.
    EXPECT_EQ(where(man, &PedigreeFlags::isXM), (QSet<qint64>{1, 3, 6, 7, 13, 14, 15}));
    EXPECT_EQ(where(man, &PedigreeFlags::isXP), QSet<qint64>{});
    EXPECT_EQ(where(woman, &PedigreeFlags::isXM), (QSet<qint64>{1, 2, 3, 6, 7, 13, 14, 15}));
    // A woman also has an X from her father 2, who has it from his mother 5, and she from both of
    // her parents, 10 and 11.
    EXPECT_EQ(where(woman, &PedigreeFlags::isXP), (QSet<qint64>{1, 2, 5, 10, 11}));
    for (const auto* f : {&man, &woman}) {
        // The root counts for both sides; the sex of the root makes no difference here.
        EXPECT_EQ(where(*f, &PedigreeFlags::isPaternal), (QSet<qint64>{1, 2, 4, 5, 8, 9, 10, 11}));
        EXPECT_EQ(where(*f, &PedigreeFlags::isMaternal), (QSet<qint64>{1, 3, 6, 7, 12, 13, 14, 15}));
    }
    // A root of neither sex carries no X flag; a child of neither sex passes none to its father.
    EXPECT_FALSE(RootFlags(QStringLiteral("U")).isXM);
    const PedigreeFlags child{true, false, true, true};
    EXPECT_FALSE(ParentFlags(10, child, QStringLiteral("U")).isXP);
    EXPECT_TRUE(ParentFlags(11, child, QStringLiteral("U")).isXP);
}

TEST(PedigreeRules, WalksHalveTheNumberDownToTheEntry)
{
    QList<qint64> kept;
    for (qint64 n = 1; n <= 15; ++n)
        if (IsInBranch(n, 3))
            kept << n;
    // Halving leads 12 to 6 and then 3, so it is in the branch, and the entry itself belongs to
    // it.
    EXPECT_EQ(kept, (QList<qint64>{3, 6, 7, 12, 13, 14, 15}));
    for (qint64 n : {10, 11, 20, 21, 22, 23, 40})
        EXPECT_TRUE(IsAncestorOf(n, 5)) << n;
    // Unlike a branch, the ancestors of 5 do not include 5.
    for (qint64 n : {5, 12, 24, 2, 1})
        EXPECT_FALSE(IsAncestorOf(n, 5)) << n;
    // Halving 4 ends at 0, yet 0 is no entry and has no branch.
    EXPECT_FALSE(IsInBranch(4, 0));
    // The direct line of 5 is 5, 2 and 1, both ends included.
    EXPECT_TRUE(IsOnDirectLine(1, 5) && IsOnDirectLine(2, 5) && IsOnDirectLine(5, 5));
    EXPECT_FALSE(IsOnDirectLine(3, 5) || IsOnDirectLine(10, 5));
}

TEST(PedigreeRules, SummaryTextsAreExact)
{
    // Missing values leave their spaces in place, and without names the text ends after the blank
    // line.
    EXPECT_EQ(PedigreeEventSummary(QStringLiteral("1950"), QStringLiteral("Porto"), QString(), QString(), {}),
              QStringLiteral("Birth: 1950 in Porto\r\nDeath:  in \r\n\r\n"));
    SummaryNames all{true, true, true, QStringLiteral("Lima, Bruno"), QStringLiteral("Sousa, Clara"), QStringLiteral("Reis, Eva")};
    EXPECT_EQ(PedigreeEventSummary(QString(), QString(), QStringLiteral("2001"), QStringLiteral("Lisboa"), all),
              QStringLiteral("Birth:  in \r\nDeath: 2001 in Lisboa\r\n\r\nFather:  Lima, Bruno\r\nMother:  Sousa, Clara\r\n"
                             "Spouse:  Reis, Eva"));
    EXPECT_TRUE(IsPedigreeSummary(QString()));
    EXPECT_TRUE(IsPedigreeSummary(QStringLiteral("Birth: 1950 in ")));
    EXPECT_FALSE(IsPedigreeSummary(QStringLiteral("b. 12 MAR 1850, Ohio")));
}

TEST(PedigreeRules, MrcaNamesKeepTheirTail)
{
    struct Case
    {
        const char *stored, *group, *expected;
        bool changed;
    };
    // In "Smyth, Jon (4)" the tail " (4)" is kept behind the group's name. A stored name without
    // such a tail, or an empty group, is returned as it was.
    const Case cases[] = {
        {"Smyth, Jon (4)", "Smith, John", "Smith, John (4)", true},
        {"Jon(4)", "Smith, John", "Smith, Johnn(4)", true},
        {"(4)", "Smith, John", "Smith, John(4)", true},
        {"Smyth, Jon", "Smith, John", "Smyth, Jon", false},
        {"Smyth, Jon (4)", "", "Smyth, Jon (4)", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that does not write the flag
        // fails the test.
        bool changed = !c.changed;
        EXPECT_EQ(RewriteMrcaName(QString::fromUtf8(c.stored), QString::fromUtf8(c.group), &changed),
                  QString::fromUtf8(c.expected))
            << c.stored;
        EXPECT_EQ(changed, c.changed) << c.stored;
    }
}

TEST(PedigreeRules, NamesOfPastedAndTypedEntries)
{
    EXPECT_EQ(PastedEntryName(QStringLiteral("John Smith"), QStringLiteral("Smith")), QStringLiteral("Smith, John"));
    // The last word matches the surname without regard to case and is taken off; the surname is
    // written as it was passed in.
    EXPECT_EQ(PastedEntryName(QStringLiteral("Smith Smithson Smith"), QStringLiteral("smith")),
              QStringLiteral("smith, Smith Smithson"));
    EXPECT_EQ(PastedEntryName(QStringLiteral("John Smithson"), QStringLiteral("Smith")), QStringLiteral("Smith, John Smithson"));
    EXPECT_EQ(PastedEntryName(QStringLiteral("John Smith"), QStringLiteral("_____")), QStringLiteral("_____, John Smith"));
    EXPECT_EQ(SurnameOfStoredName(QStringLiteral("van dyke, Jan")), QStringLiteral("Van Dyke"));
    // Without a comma the first word is taken as the surname.
    EXPECT_EQ(SurnameOfStoredName(QStringLiteral("Smith John")), QStringLiteral("Smith"));
    EXPECT_EQ(SurnameOfStoredName(QString()), QString());
}
