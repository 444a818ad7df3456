/*
 * Fixes the behaviour of the text helpers with small tables of input and expected output, covering
 * padding, lists, dates, person names and status names. The privacy filter depends on application
 * options, so its test runs on a fixture and switches them between calls. Its made-up names differ
 * from call to call, which is why they are compared by their pattern of vowels and consonants.
 */
#include "support/TestSupport.h"

#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"

#include <QDateTime>
#include <QSet>

namespace {

using Pair = std::pair<const char*, const char*>;
using NameShapes = KinloomTest;

// The made-up name's shape: 'v' for a vowel, 'c' for a consonant of the filter's
// alphabet, the blank kept; anything else shows as itself (and fails the comparison).
QString shape(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        if (c == ' ')
            out += ' ';
        else if (QStringLiteral("aeiou").contains(c, Qt::CaseInsensitive))
            out += 'v';
        else if (QStringLiteral("bcdfghjklmnpqrstvwxyz").contains(c, Qt::CaseInsensitive))
            out += 'c';
        else
            out += c;
    }
    return out;
}

} // namespace

TEST(TextShapes, PaddingFirstNamesListsAndBlanks)
{
    using namespace Globals;
    // The width is exact, so longer text is cut. PadRight drops characters from the end and
    // PadLeft from the front, leaving "def" of "abcdef"; a width of zero or less gives an empty
    // text.
    EXPECT_EQ(PadRight("abc", 5), "abc  ");
    EXPECT_EQ(PadRight("abcdef", 3), "abc");
    EXPECT_EQ(PadLeft("abc", 5), "  abc");
    EXPECT_EQ(PadLeft("abcdef", 3), "def");
    EXPECT_EQ(PadRight("abc", 0), "");
    EXPECT_EQ(PadLeft("abc", -2), "");

    // The first word ends at a blank or comma, so "Smith, John" gives "Smith". A leading "- " is
    // skipped, an address is hidden behind a fixed text, and a leading blank leaves an empty first
    // word.
    for (const auto& [name, first] : {Pair{"Smith, John", "Smith"}, Pair{"- John Smith", "John"},
                                      Pair{"john@x.org", "Private email"}, Pair{" John", ""}, Pair{"", ""},
                                      Pair{"-", "-"}, Pair{"Ann Lee", "Ann"}})
        EXPECT_EQ(ToFirstName(name), first) << name;

    QStringList items{" b", "A", "", "a ", "  ", "c"};
    // The call changes its argument and also returns a copy without repeats. Repeats are judged
    // without letter case and the first one stays, so "A" is kept and "a" dropped.
    const QStringList unique = ToSortedList(items);
    EXPECT_EQ(items, QStringList({"", "", "A", "a", "b", "c"})); // the caller's list, trimmed and sorted
    EXPECT_EQ(unique, QStringList({"", "A", "b", "c"}));
    QStringList none;
    EXPECT_TRUE(ToSortedList(none).isEmpty());

    // Unlike ToSortedList, this one also drops empty pieces.
    EXPECT_EQ(ToUniqueSortedList(" b;A;;a ; c;B", ";"), QStringList({"A", "b", "c"}));
    EXPECT_TRUE(ToUniqueSortedList("", ";").isEmpty());
    EXPECT_TRUE(Contains("Goldsmith", "SMITH"));
    EXPECT_TRUE(StringToBoolean("tRuE"));
    // The word is compared without trimming, so a leading blank already makes it false.
    EXPECT_FALSE(StringToBoolean(" TRUE"));
    EXPECT_FALSE(StringToBoolean(""));
    // In C++ the remainder of -3 by 2 is -1, so a comparison with 1 alone would miss negative odd
    // numbers.
    EXPECT_TRUE(isOdd(-3));
    EXPECT_FALSE(isOdd(-4));
    EXPECT_TRUE(isEven(0));
    EXPECT_EQ(toInt("12.9"), 12);
    EXPECT_EQ(toInt("abc 5"), 0);

    EXPECT_EQ(RemoveDoubleSpaces("John     Smith  "), "John Smith");
    EXPECT_EQ(RemoveDoubleSpaces("   "), "");
    EXPECT_EQ(RemoveDoubleSpaces("a\t\tb"), "a\t\tb"); // only blanks are collapsed
    // The inner quote is doubled, which is how SQL writes a quote inside a text literal.
    EXPECT_EQ(SingleQuote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(DoubleQuote(""), "''");
}

TEST(TextShapes, DateTexts)
{
    using namespace Globals;
    // Slashes and dashes are both read with the month first unless the year leads: "3-7-2020" is 7
    // March. Text without a four-digit year is returned unchanged.
    for (const auto& [raw, sortable] : {Pair{"3-7-2020", "2020/03/07"}, Pair{"12/25/1850", "1850/12/25"},
                                        Pair{"2020-03-07", "2020/03/07"}, Pair{"3/7/20", "3/7/20"},
                                        Pair{"March 1850", "March 1850"}, Pair{"", ""}})
        EXPECT_EQ(ToYYYYMMDD(raw), sortable) << raw;

    const QDateTime noon(QDate(2020, 3, 10), QTime(12, 0));
    // The distance has no sign: three days before and three days after both give 3.
    EXPECT_EQ(DaysApart("03/07/2020", noon), 3);
    EXPECT_EQ(DaysApart("2020/03/13", noon), 3);
    // Calendar days of local dates: one minute before midnight is still the day before.
    EXPECT_EQ(DaysApart("03/10/2020", QDateTime(QDate(2020, 3, 11), QTime(0, 0, 30))), 1);
    EXPECT_EQ(DaysApart("03/10/2020", QDateTime(QDate(2020, 3, 10), QTime(23, 59))), 0);
    // 99999 is the answer for a date that cannot be used: a short year, month 13, 30 February, a
    // zero month or year, or letters. Callers must not take it for a real distance.
    for (const char* unusable : {"", "3/7/20", "13/01/2020", "02/30/2020", "00/10/2020", "1/1/0000", "x/y/zzzz"})
        EXPECT_EQ(DaysApart(unusable, noon), 99999) << unusable;
    EXPECT_EQ(DaysApart("03/07/2020", QDateTime()), 99999);
    // From 29 February to 10 March is ten days in 2020, one to the first of March and nine more.
    EXPECT_EQ(DaysApart("02/29/2020", noon), 10); // a leap day is a date

    // Only the first month name is shortened. In "january and january" the second is merely
    // capitalised like the other words.
    for (const auto& [raw, shortDate] : {Pair{"12 SEPTEMBER 1850", "12 Sep 1850"},
                                         Pair{"january and january", "Jan And January"},
                                         Pair{"may 1900", "May 1900"}, Pair{"abt 1850", "Abt 1850"}})
        EXPECT_EQ(ToShortDate(raw), shortDate) << raw;

    // The year is the first piece of exactly four digits after splitting at blanks, dashes and
    // slashes. "BET 1840 AND 1850" gives 1840, while "1850s", "c.1850" and the dotted date have no
    // such piece. "+850" is four characters long but not four digits, and 0000 is not a year.
    for (const auto& [raw, year] :
         {Pair{"12 MAR 1850", "1850"}, Pair{"1850-03-12", "1850"}, Pair{"3/12/1850", "1850"}, Pair{"ABT 1850", "1850"},
          Pair{"BET 1840 AND 1850", "1840"}, Pair{"1850s", ""}, Pair{"c.1850", ""}, Pair{"12.03.1850", ""},
          Pair{"", ""}, Pair{"MAR 0000", ""}, Pair{"JUNE", ""}, Pair{"3/12/50", ""}, Pair{"1st. 1850", "1850"},
          Pair{"+850 1850", "1850"}, Pair{"185a", ""}})
        EXPECT_EQ(ToYear(raw), year) << raw;

    EXPECT_EQ(toMMDDYYYY(), QDate::currentDate().toString("MM/dd/yyyy"));
}

TEST(TextShapes, PersonNames)
{
    using namespace Globals;
    // Every word but the last is cut to its first letter, with letter case kept. A closing blank
    // makes the last word empty, so "John Smith " loses its surname as well and gives "J S".
    for (const auto& [name, initials] : {Pair{"John Michael Smith", "J M Smith"}, Pair{"john smith", "j smith"},
                                         Pair{"Smith", "Smith"}, Pair{"John  Smith", "J Smith"},
                                         Pair{"John Smith ", "J S"}, Pair{" Smith", "Smith"}, Pair{"", ""}})
        EXPECT_EQ(ToInitialsLastName(name), initials) << name;

    // The part after the first comma moves to the front and anything after a second comma is
    // dropped, so "Jr." disappears.
    for (const auto& [name, reformatted] : {Pair{"Smith, John", "John Smith"}, Pair{"Smith, Mary Ann", "Mary Ann Smith"},
                                            Pair{"Smith, John, Jr.", "John Smith"}, Pair{"Smith,", "Smith"},
                                            Pair{" John Smith ", "John Smith"}})
        EXPECT_EQ(ReformatName(name), reformatted) << name;

    EXPECT_EQ(toFilteredName("  Bob O'Neil*  "), "Bob ONeil");
    // Removing the quotes and the backslash leaves two blanks before "Lee", which are then reduced
    // to one.
    EXPECT_EQ(toFilteredName("Ann \"Nan\"\\  Lee"), "Ann Nan Lee");

    EXPECT_TRUE(ContainsCommonEmail("a@x.org;B@Y.org", "c@z.org;b@y.org"));
    EXPECT_FALSE(ContainsCommonEmail("a@x.org; b@y.org", "b@y.org"));
    EXPECT_FALSE(ContainsCommonEmail("", ""));
    EXPECT_FALSE(ContainsCommonEmail("a@x.org;", "b@y.org;")); // an empty piece is no address
}

TEST(TextShapes, StatusNames)
{
    QStringList names;
    // Codes are read upwards from 0 until the first without a name, so the position in the list is
    // the code: "No Info" is 3 and "Adopted" 15. A name inserted in the middle would shift the
    // meaning of stored codes.
    for (qint64 code = 0; Globals::ToStatusName(code) != "None"; ++code)
        names << Globals::ToStatusName(code);
    EXPECT_EQ(names, QStringList({"New", "Emailed", "No Reply", "No Info", "Analysis", "MRCA", "No MRCA", "IBS",
                                  "No Contact", "Tagged", "Sharing", "Requested", "No Sharing", "No Tree", "Reviewed",
                                  "Adopted"}));
    EXPECT_EQ(Globals::ToStatusName(-1), "None");
}

TEST_F(NameShapes, PrivacyFilterChangesOnlyWhatItShowsWhileOn)
{
    using namespace Globals;
    App& a = app();
    // Set while the filter is still off, to show that the choice of initials has no effect on its
    // own.
    a.UseInitialsLastName = true;
    EXPECT_EQ(ToPrivitizedName("John Michael Smith"), "John Michael Smith"); // off: unchanged in every mode

    a.Options->Privatize = true;
    // With both switches on, initials take the place of a made-up name.
    EXPECT_EQ(ToPrivitizedName("John Michael Smith"), "J M Smith");
    a.UseInitialsLastName = false;
    EXPECT_EQ(ToPrivitizedName(""), "");

    QSet<QString> seen;
    // Several draws are needed because the letters are random: one lucky result could hide a
    // broken rule, and the final check needs more than one name to compare.
    for (int i = 0; i < 20; ++i) {
        const QString made = ToPrivitizedName("Anna Lee");
        // "Anna Lee" must keep its pattern of vowels and consonants. A wrong shape ends the test
        // at once, since the lines below read fixed positions up to the eighth character.
        ASSERT_EQ(shape(made), "vccv cvv") << made.toStdString();
        EXPECT_TRUE(made.at(0).isUpper() && made.at(5).isUpper() && made.at(1).isLower());
        // Equal letters of the name stay equal letters.
        EXPECT_EQ(made.at(0).toLower(), made.at(3));
        EXPECT_EQ(made.at(1), made.at(2));
        EXPECT_EQ(made.at(6), made.at(7));
        seen.insert(made);
    }
    EXPECT_GT(seen.size(), 1); // new draws on every call

    // Digits and signs become consonants; characters that mean something to a pattern
    // are replaced as plain characters.
    const QString key = ToPrivitizedName("A1B2.*(E)?");
    // Ten characters go in and ten come out: only A and E are vowels, at the first and eighth
    // place, and the digits, dot, star, brackets and question mark each turn into one consonant.
    EXPECT_EQ(shape(key), "vccccccvcc") << key.toStdString();
}
