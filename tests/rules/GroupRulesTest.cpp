/*
 * Covers the rules for family groups: naming them after couples in a tree, telling their side of
 * the profile's pedigree, keeping their GroupNames records, renaming their labels and colouring
 * them. Trees are numbered so that the parents of position n are at 2n and 2n+1, father first.
 * Triggers make some writes fail part-way, to show that a tree or a set of tables changes as a
 * whole or not at all. Reading a colour does not write at once: a missing record is queued and
 * created later from the event loop or by CreatePendingGroups.
 */
#include "records/RecordFixture.h"

#include "rules/Groups.h"
#include "shared/Globals.h"

#include <QCoreApplication>

namespace {

class GroupRules : public RecordTest
{
protected:
    // Leaving std out stores NULL, which the rollback check relies on to tell an untouched row
    // from a written one.
    qint64 tree(qint64 relative, qint64 seq, const QString& name, const QString& surname, const QVariant& std = {})
    {
        exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, StdSurname) VALUES (?, ?, ?, ?, ?)",
             {relative, seq, name, surname, std});
        return count("SELECT max(Id) FROM Ahnentafel");
    }
    qint64 pedigree(qint64 seq, const QString& surname, const QString& grp = QString(), bool paternal = false,
                    bool maternal = false)
    {
        exec("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, Surname, GrpName, isPaternal, isMaternal) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {profile, seq, surname + ", Someone", surname, grp, paternal, maternal});
        return count("SELECT max(Id) FROM ProfileAhnentafel");
    }
    QString group(const QString& name)
    {
        // In SQL a NULL operand makes the whole concatenation NULL, so an expected text such as
        // "#0000FF|Smith,Jones||" also shows that the MRCA columns hold empty text.
        return scalar("SELECT ColorMe || '|' || SurnameList || '|' || Paternal_MRCA || '|' || Maternal_MRCA FROM "
                      "GroupNames WHERE GroupName = ?",
                      {name});
    }
    bool isRandomPaletteColour(const QString& text)
    {
        // A random colour cannot be predicted, so a match with any of the palette entries 2 to 18
        // is accepted.
        for (int i = 2; i <= 18; ++i)
            if (Globals::ColorToText(app().GetColor(i)) == text)
                return true;
        return false;
    }
};

TEST_F(GroupRules, CoupleGroupNameFromTheParentsRows)
{
    struct Parent
    {
        // False leaves the parent's row out altogether, which is a different case from a row whose
        // standard surname is empty.
        bool present;
        const char* std;
        const char* name;
    };
    struct Case
    {
        Parent father, mother;
        const char* group;
    };
    const Parent none{false, "", ""};
    // A mother without a standard surname is called by her given name and LNU. Blanks, underscores
    // and question marks drop out of that name, so "Mary ? Ann" gives "MaryAnn LNU", and a lone
    // "?" leaves just " LNU". A missing parent counts as Unknown as long as the other one has a
    // name to offer.
    const Case cases[] = {
        {{true, "Smith", ""}, {true, "Jones", ""}, "Smith-Jones"},
        {none, none, ""},
        {{true, "", "John"}, none, ""}, // "Unknown-Unknown" is no group
        {{true, "Smith", ""}, none, "Smith-Unknown"},
        {none, {true, "Jones", ""}, "Unknown-Jones"},
        {{true, "Smith", ""}, {true, "", "___, Mary"}, "Smith-Mary LNU"},
        {{true, "Smith", ""}, {true, "", "Mary ? Ann"}, "Smith-MaryAnn LNU"},
        {none, {true, "", "?"}, "Unknown- LNU"},
        {{true, "O'Neil", ""}, {true, "Jones", ""}, "O'Neil-Jones"}, // quotes stay in what is read
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a relative of its own, so the rows of earlier cases cannot be taken for
        // this one's parents.
        const qint64 rel = addRelative("R", QString::number(++n), 1);
        if (c.father.present)
            tree(rel, 2, c.father.name, "", c.father.std);
        if (c.mother.present)
            tree(rel, 3, c.mother.name, "", c.mother.std);
        // The 1 is the child's position, which puts the parents at 2 and 3.
        EXPECT_EQ(Globals::GetGroupNames(rel, 1), c.group) << "case " << n;
    }
}

TEST_F(GroupRules, AssigningNamesRewritesTheWholeTreeOrNothing)
{
    // The dictionary is keyed by the cleaned form, so the tree's "oneil" is found as Oneil and
    // gets the standard O'Neil.
    app().MySurnames.insert("Oneil", "O'Neil");
    const qint64 rel = addRelative("R", "R", 1);
    const qint64 root = tree(rel, 1, "Kid", "kid");
    const qint64 father = tree(rel, 2, "Oneil, Pat", "oneil");
    tree(rel, 3, "Jones, Mary", "jones");
    // A leftover label shows both outcomes: it must survive the failed run and be replaced by the
    // successful one.
    exec("UPDATE Ahnentafel SET GrpName = 'Stale' WHERE Id = ?", {father});

    // The group names must not be written unless all are: a failure half-way rolls the
    // standard surnames back as well, and is shown once.
    exec("CREATE TRIGGER fail_grp BEFORE UPDATE OF GrpName ON Ahnentafel WHEN NEW.GrpName = '' "
         "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    // The parents have no parents of their own in this tree, so their group name is empty and
    // writing it sets off the trigger.
    EXPECT_FALSE(Globals::AssignGroupNames(rel));
    // The one row counted is the father's with Stale. A standard surname left behind on the kid or
    // the mother would raise the count.
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel WHERE StdSurname IS NOT NULL OR GrpName IS NOT NULL"), 1);
    ASSERT_EQ(dialogsSeam.texts(), QStringList{"Database Error: injected failure"});

    exec("DROP TRIGGER fail_grp");
    EXPECT_TRUE(Globals::AssignGroupNames(rel));
    // The standard surname keeps its apostrophe, but the stored group name drops it: O'Neil and
    // Jones give ONeil-Jones. The father's Stale has given way to empty text.
    EXPECT_EQ(scalar("SELECT group_concat(Sequence || ':' || StdSurname || ':' || GrpName, ' ') FROM "
                     "(SELECT * FROM Ahnentafel ORDER BY Sequence)"),
              "1:Kid:ONeil-Jones 2:O'Neil: 3:Jones:");
    EXPECT_EQ(scalar("SELECT GrpName FROM Ahnentafel WHERE Id = ?", {root}), "ONeil-Jones");

    const qint64 bare = addRelative("B", "B", 1);
    EXPECT_TRUE(Globals::AssignGroupNames(bare)) << "a relative without a tree";
}

TEST_F(GroupRules, SideOfAGroupInTheProfilesPedigree)
{
    pedigree(2, "Smith", "Smith-Jones", true, false);
    pedigree(3, "Brown", "Brown-Green", false, true);
    pedigree(4, "Neither", "Neither-Side");
    // The side comes from the isPaternal and isMaternal flags of the row that carries the label,
    // and "?" stands for neither. The label must match in case here, unlike in the renames, so
    // smith-jones is not found.
    const std::pair<const char*, const char*> cases[] = {{"   ", "?"},         {"Smith-Jones", "P"},
                                                         {"Brown-Green", "M"}, {"Neither-Side", "?"},
                                                         {"smith-jones", "?"}, {"Nobody", "?"}};
    for (const auto& [name, side] : cases)
        EXPECT_EQ(Globals::GetProfileGroupSide(profile, name), side) << name;
    EXPECT_EQ(Globals::GetProfileGroupSide(profile + 1, "Smith-Jones"), "?");
}

TEST_F(GroupRules, GroupRecordWriters)
{
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // The life dates in brackets are cut off before the MRCA name is stored.
    ASSERT_TRUE(Globals::UpdateGroup("Smith-Jones", red, "Smith,Jones", "John Smith (1820-1890)", "Mary Jones"));
    EXPECT_EQ(group("Smith-Jones"), "#FF0000|Smith,Jones|John Smith|Mary Jones");
    // An empty list keeps the stored one; empty MRCA names clear theirs.
    ASSERT_TRUE(Globals::UpdateGroup("Smith-Jones", blue, "", "", ""));
    EXPECT_EQ(group("Smith-Jones"), "#0000FF|Smith,Jones||");
    ASSERT_TRUE(Globals::UpdateGroup("SMITH-JONES", blue, "", "", ""));
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 2) << "another case is another group";

    // A couple recorded from the profile's pedigree carries the surnames above it.
    const qint64 child = pedigree(1, "Kid");
    pedigree(2, "Brown");
    pedigree(3, "Green");
    // An empty name and the end-of-line marker are not groups: the call returns an empty name and
    // adds no record, so the count stays at 2.
    EXPECT_EQ(Globals::UpdateGroupName(child, "", "M", "P", false), "");
    EXPECT_EQ(Globals::UpdateGroupName(child, "* END OF LINE *", "M", "P", false), "");
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 2);
    // The maternal name is passed before the paternal one here, the reverse of UpdateGroup. The
    // child's row Id locates the couple, and the list is made of the surnames Brown, Green and the
    // child's own Kid.
    EXPECT_EQ(Globals::UpdateGroupName(child, "Brown-Green", "Green, Ann", "Brown, Bob", false), "Brown-Green");
    const QStringList stored = group("Brown-Green").split('|');
    EXPECT_TRUE(isRandomPaletteColour(stored.at(0))) << stored.at(0).toStdString();
    EXPECT_EQ(stored.mid(1), (QStringList{"Brown,Green,Kid", "Brown, Bob", "Green, Ann"}));

    // Another couple's names are not replaced without leave; the same names in another case are.
    exec("UPDATE GroupNames SET SurnameList = 'old' WHERE GroupName = 'Brown-Green'");
    EXPECT_EQ(Globals::UpdateGroupName(child, "Brown-Green", "Other, Eve", "Brown, Bob", false), "");
    EXPECT_EQ(group("Brown-Green").section('|', 1), "old|Brown, Bob|Green, Ann");
    // Names that differ just in case count as the same couple, and the new spelling is stored.
    EXPECT_EQ(Globals::UpdateGroupName(child, "Brown-Green", "GREEN, ANN", "brown, bob", false), "Brown-Green");
    EXPECT_EQ(group("Brown-Green").section('|', 1), "Brown,Green,Kid|brown, bob|GREEN, ANN");
    // The last argument is the leave to replace another couple's names. The record is updated in
    // place, hence the same colour and a count of one.
    EXPECT_EQ(Globals::UpdateGroupName(child, "Brown-Green", "Other, Eve", "", true), "Brown-Green");
    EXPECT_EQ(group("Brown-Green").section('|', 0, 0), stored.at(0)) << "the colour stays";
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames WHERE GroupName = 'Brown-Green'"), 1);
}

TEST_F(GroupRules, RenamesIgnoreCaseAndSpanTheTablesTogether)
{
    const qint64 rel = addRelative("R", "R", 1);
    for (const char* g : {"Smith-Jones", "SMITH-JONES", "smith-jones", "Other"})
        addSegment(rel, 1, 0, 1, 10, 0, 1, "?", g);
    // The pedigree already carries the target name, so after the next rename both tables share a
    // label that RenameGroupLabels can change.
    pedigree(2, "Smith", "Smith-Brown");

    // Table and column are given in lower case and still accepted. The three spellings of the
    // label are renamed together, and Other is left alone.
    EXPECT_TRUE(Globals::ChangeDBGroupName("matches", "grp", "smith-jones", "Smith-Brown"));
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Grp = 'Smith-Brown'"), 3);

    // Only the group-label columns of the schema are ever named in a statement.
    EXPECT_FALSE(Globals::ChangeDBGroupName("Matches; DROP TABLE Matches", "Grp", "a", "b"));
    EXPECT_FALSE(Globals::ChangeDBGroupName("Matches", "Notes", "a", "b"));
    // Each of the two refusals is reported to the user.
    EXPECT_EQ(dialogsSeam.messages.size(), 2);

    // A rename reaches the pedigree too, or, when one table fails, no table at all.
    dialogsSeam.messages.clear();
    failOn("UPDATE", "ProfileAhnentafel");
    EXPECT_FALSE(Globals::RenameGroupLabels("Smith-Brown", "Renamed"));
    // Still three under the old name, so the change to Matches did not outlive the failure in the
    // pedigree table.
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Grp = 'Smith-Brown'"), 3);
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.at(0).text.startsWith("ChangeDBGroupName Database Error: "));
    exec("DROP TRIGGER fail_UPDATE_ProfileAhnentafel");
    EXPECT_TRUE(Globals::RenameGroupLabels("smith-brown", "Renamed"));
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Grp = 'Renamed'"), 3);
    EXPECT_TRUE(Globals::ClearGroupLabels("RENAMED"));
    // Clearing writes empty text instead of NULL, on three segments and one pedigree row.
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE Grp = ''") + count("SELECT count(*) FROM ProfileAhnentafel "
                                                                            "WHERE GrpName = ''"),
              4);
}

TEST_F(GroupRules, RelativesAndSurnamesOfAGroup)
{
    const qint64 other = addProfile("Other");
    const qint64 r1 = addRelative("R1", "R1", 1), r2 = addRelative("R2", "R2", 1);
    // Two segments of r1 must still list it once. The exact label of r2 is in the other profile,
    // and in the current one it has just a lower-case spelling, so limiting the search to the
    // profile drops r2.
    addSegment(r1, 1, 0, 1, 10, 0, 1, "?", "Smith-Jones");
    addSegment(r1, 2, 0, 1, 10, 0, 1, "?", "Smith-Jones");
    addSegment(r2, 2, 0, 1, 10, 0, 1, "?", "Smith-Jones", other);
    addSegment(r2, 3, 0, 1, 10, 0, 1, "?", "smith-jones");

    EXPECT_EQ(Globals::GetGroupRelatives("Smith-Jones"), (QVector<qint64>{r1, r2}));
    app().Options->ProfileSpecificSearchResults = true;
    EXPECT_EQ(Globals::GetGroupRelatives("Smith-Jones"), QVector<qint64>{r1});
    app().Options->ProfileSpecificSearchResults = false;
    // Without a current profile the result is empty even though the search is not limited to one.
    mainSeam.profile = -1;
    EXPECT_TRUE(Globals::GetGroupRelatives("Smith-Jones").isEmpty()) << "no current profile";

    app().MySurnames.insert("Smyth", "Smith");
    exec("UPDATE Relatives SET Surname_List = 'Adams; Smyth;Jones;Brown' WHERE Id = ?", {r1});
    EXPECT_TRUE(Globals::GetGroupSurnames("Smith-Jones", r1).isEmpty()) << "no group record";
    ASSERT_TRUE(Globals::UpdateGroup("Smith-Jones", QColor(), "Smith,Jones", "", ""));
    // Surnames are compared by their standard form: Smyth leads to Smith, which is in the group's
    // list, while Adams and Brown are not. The pieces come back as written in Surname_List,
    // including the leading blank.
    EXPECT_EQ(Globals::GetGroupSurnames("Smith-Jones", r1), (QStringList{" Smyth", "Jones"}));
    EXPECT_TRUE(Globals::GetGroupSurnames("Smith-Jones", 9999).isEmpty()) << "no relative";
}

TEST_F(GroupRules, ColoursComeFromACacheAndMissingRecordsAreCreatedAfterThePaint)
{
    // A group without a name gets the palette colour of its seed, or black for a seed of 30, and
    // queues no record, as the count after the event loop shows.
    EXPECT_EQ(Globals::GetGroupColor("", 3), app().GetColor(3));
    EXPECT_EQ(Globals::GetGroupColor("", 30), app().ColorBlack);
    QCoreApplication::processEvents();
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 0);

    // Asked for while painting: the default colour, and no write until the event returns.
    EXPECT_EQ(Globals::GetGroupColor("Smith-\"Jones\"", 3), app().GetColor(3));
    // Quotes are dropped from the name, so both spellings mean one group. It is already pending
    // with colour 3, and the new seed 5 has no effect.
    EXPECT_EQ(Globals::GetGroupColor("Smith-Jones", 5), app().GetColor(3)) << "the colour of its first use";
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(group("Smith-Jones"), Globals::ColorToText(app().GetColor(3)) + "|||");
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 1);
    EXPECT_EQ(Globals::GetGroupColor("Smith-Jones", 7), app().GetColor(3)) << "the stored colour, whatever the seed";

    // Any write, by whatever route, is seen at the next paint.
    exec("UPDATE GroupNames SET ColorMe = '#102030'");
    EXPECT_EQ(Globals::GetGroupColor("Smith-Jones", 0), QColor(16, 32, 48));

    // A record created meanwhile is not overwritten by the pending creation.
    EXPECT_EQ(Globals::GetGroupColor("Late", 4), app().GetColor(4));
    ASSERT_TRUE(Globals::UpdateGroupColor("Late", "#010203"));
    // Called directly to run the queue at this point, after the record for Late has come into
    // being by another route.
    Globals::CreatePendingGroups();
    EXPECT_EQ(group("Late"), "#010203|||");
    EXPECT_EQ(Globals::GetGroupColor("Late", 4), QColor(1, 2, 3));
}

TEST_F(GroupRules, SettingAGroupsColour)
{
    // An empty group name is reported as success but must not leave a nameless record.
    ASSERT_TRUE(Globals::UpdateGroupColor("", "#FFFFFF"));
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 0);
    ASSERT_TRUE(Globals::UpdateGroupColor("Given", "#123456"));
    EXPECT_EQ(group("Given"), "#123456|||");
    ASSERT_TRUE(Globals::UpdateGroupColor("Given", ""));
    EXPECT_EQ(group("Given"), "#123456|||") << "an empty text keeps the stored colour";
    // With no stored colour to keep, a new group needs one, and it is drawn from the palette.
    ASSERT_TRUE(Globals::UpdateGroupColor("Random", ""));
    EXPECT_TRUE(isRandomPaletteColour(group("Random").section('|', 0, 0)));
    EXPECT_EQ(count("SELECT count(*) FROM GroupNames"), 2);
}

} // namespace
