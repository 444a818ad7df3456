/*
 * Runs the surname and pedigree functions of Globals against database rows and the in-memory map
 * MySurnames, then compares what they return or write back. The map and the Surnames table are
 * filled separately, so a test that needs a spelling in both puts it in both. Pedigrees are
 * numbered so that n has the parents 2n and 2n + 1, which the expected walks, generations and
 * inherited standards rest on. Questions about the current profile follow mainSeam.profile, so a
 * test that sets it to -1 leaves it that way for its remaining lines.
 */
#include "records/RecordFixture.h"

#include "rules/Ancestors.h"
#include "rules/StandardSurnames.h"

namespace {

class SurnameRules : public RecordTest
{
protected:
    // Leaves StdSurname unset, so whatever standards() reads later was put there by
    // AssignStdSurnames.
    void tree(qint64 relative, qint64 seq, const QString& surname)
    {
        exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname) VALUES (?, ?, ?, ?)",
             {relative, seq, surname + ", Someone", surname});
    }
    // A negative profileId stands for the fixture's own profile. The highest Id is taken as that
    // of the row just added, which holds while ids grow with each insert.
    qint64 pedigree(qint64 seq, const QString& surname, const QString& grp = QString(), qint64 profileId = -1)
    {
        exec("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, Surname, GrpName) VALUES (?, ?, ?, ?, ?)",
             {profileId < 0 ? profile : profileId, seq, surname + ", Someone", surname, grp});
        return count("SELECT max(Id) FROM ProfileAhnentafel");
    }
    QString standards(qint64 relative)
    {
        // A row whose StdSurname is NULL makes the whole joined text NULL, and group_concat skips
        // it. A tree not yet assigned therefore reads as "", while an assigned but empty standard
        // still shows, as in "3:".
        return scalar("SELECT group_concat(Sequence || ':' || StdSurname, ' ') FROM (SELECT * FROM Ahnentafel WHERE "
                      "RelativeId = ? ORDER BY Sequence)",
                      {relative});
    }
};

TEST_F(SurnameRules, StandardSpellingsAndTheirAlternates)
{
    App& a = app();
    a.MySurnames.insert("Smyth", "Smith");
    EXPECT_EQ(Globals::ToStdSurname(" smyth "), "Smith");
    EXPECT_EQ(Globals::ToStdSurname("smythe"), "Smythe") << "an unknown spelling is its own standard";
    EXPECT_EQ(Globals::ToStdSurname("LNU"), "");

    exec("INSERT INTO Surnames (Surname, Alternate_List) VALUES ('Smith', 'Smythe, Smyth,Smyth '), ('Brown', '')");
    a.MySurnames.insert("Smythe", "Smith");
    // The spelling is first led to its standard Smith through the map, then Smith's list is split
    // at the commas, trimmed, freed of the repeated Smyth and sorted.
    EXPECT_EQ(Globals::ToAltSurnames("smythe"), (QStringList{"Smyth", "Smythe"}));
    EXPECT_TRUE(Globals::ToAltSurnames("Brown").isEmpty());
    EXPECT_TRUE(Globals::ToAltSurnames("Nobody").isEmpty());

    // A known spelling keeps its standard; a new one is added and the table rewritten.
    Globals::SaveMySurname("Smyth", "Jones");
    Globals::SaveMySurname("  ", "Jones");
    EXPECT_EQ(a.MySurnames.value("Smyth"), "Smith");
    EXPECT_EQ(count("SELECT count(*) FROM Surnames"), 2) << "nothing written";
    Globals::SaveMySurname(" Jonnes ", " Jones ");
    EXPECT_EQ(a.MySurnames.value("Jonnes"), "Jones");
    EXPECT_EQ(scalar("SELECT Alternate_List FROM Surnames WHERE Surname = 'Jones'"), "Jonnes");
    // The list was stored as 'Smythe, Smyth,Smyth ', so the rewrite also tidies rows other than
    // the one for the new spelling.
    EXPECT_EQ(scalar("SELECT Alternate_List FROM Surnames WHERE Surname = 'Smith'"), "Smyth, Smythe");
}

TEST_F(SurnameRules, StandardSurnamesCarryUpTheFatherLine)
{
    app().MySurnames.insert("Smithe", "Smith");
    const qint64 rel = addRelative("R", "R", 1);
    tree(rel, 1, "Smithe");
    tree(rel, 2, "Smyth"); // begins with the child's letter: takes the child's standard
    tree(rel, 4, "smyth"); // in lower case as well
    tree(rel, 8, "Jones");
    tree(rel, 3, "LNU");   // a mother keeps her own, here none
    tree(rel, 6, "Smyth"); // his child (3) has no standard to give
    tree(rel, 10, "Sims"); // his child (5) is missing
    const qint64 other = addRelative("O", "O", 1);
    tree(other, 1, "Brown");
    tree(other, 2, "Bruun");

    // The standard passes from child to father step by step: 1 gives Smith to 2, and 2 gives it to
    // 4. A child must be settled before his father is looked at. Jones at 8 begins with another
    // letter than Smith at 4, so he keeps his own.
    ASSERT_TRUE(Globals::AssignStdSurnames(rel));
    EXPECT_EQ(standards(rel), "1:Smith 2:Smith 3: 4:Smith 6:Smyth 8:Jones 10:Sims");
    EXPECT_EQ(standards(other), "") << "one relative's tree only";
    ASSERT_TRUE(Globals::AssignStdSurnames(-1));
    // Matched with the first tree's Smith instead of Brown, Bruun would have stayed as he is.
    EXPECT_EQ(standards(other), "1:Brown 2:Brown") << "each father is matched with his own tree's child";

    // All or nothing, shown once after the rollback.
    exec("UPDATE Ahnentafel SET Surname = 'Changed'");
    // Set only after the UPDATE above, which has to succeed. With every surname now 'Changed', a
    // write that outlived the rollback would show in the standards read below.
    failOn("UPDATE", "Ahnentafel");
    EXPECT_FALSE(Globals::AssignStdSurnames(-1));
    EXPECT_EQ(standards(rel), "1:Smith 2:Smith 3: 4:Smith 6:Smyth 8:Jones 10:Sims");
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.at(0).text.startsWith("Database Error: "));
}

TEST_F(SurnameRules, SurnamesOfTheProfileAndOfAGroup)
{
    app().MySurnames.insert("Smyth", "Smith");
    exec("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (?, 'Smith'), (?, 'Brown')",
         {profile, addProfile("Other")});
    EXPECT_TRUE(Globals::isProfileSurname("smith"));
    EXPECT_FALSE(Globals::isProfileSurname(" smith")) << "neither trimmed nor cleaned";
    EXPECT_FALSE(Globals::isProfileSurname("Brown")) << "another profile's";
    // Only Smith is stored for the profile; smyth is found because the map leads it there.
    EXPECT_TRUE(Globals::isSurnameFound("smyth"));
    for (const char* none : {"", "Private", "LNU", "Jones"})
        EXPECT_FALSE(Globals::isSurnameFound(none)) << none;
    // A surname added afterwards is seen at the next question.
    exec("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (?, 'Jones')", {profile});
    EXPECT_TRUE(Globals::isSurnameFound("jones"));
    mainSeam.profile = -1;
    EXPECT_FALSE(Globals::isProfileSurname("Smith")) << "no current profile";

    EXPECT_TRUE(Globals::isGroupSurnameFound("  smith ", {"Smith"}));
    // Now the standard of smith is Smyth, so a group that lists only SMYTH counts as holding it.
    app().MySurnames.insert("Smith", "Smyth");
    EXPECT_TRUE(Globals::isGroupSurnameFound("smith", {"SMYTH"}));
    EXPECT_FALSE(Globals::isGroupSurnameFound("Jones", {"Smith", "Smyth"}));
    // A blank name is not found even where the group itself holds an empty one.
    EXPECT_FALSE(Globals::isGroupSurnameFound("  ", {""}));
}

TEST_F(SurnameRules, AncestorNamesAndGenerations)
{
    EXPECT_EQ(Globals::GetAncestorName(1), "");
    pedigree(1, "Me");
    pedigree(2, "First");
    pedigree(2, "Second"); // the first row of a position decides
    EXPECT_EQ(Globals::GetAncestorName(1), "Me, Someone");
    EXPECT_EQ(Globals::ReturnAncestorName(2), "First, Someone");
    mainSeam.profile = -1;
    EXPECT_EQ(Globals::GetAncestorName(1), "") << "no current profile";

    const qint64 rel = addRelative("R", "R", 1);
    tree(rel, 3, "Jones");
    EXPECT_EQ(Globals::GetAhnentafelName(rel, 3), "Jones, Someone");
    EXPECT_EQ(Globals::GetAhnentafelName(rel, 1), "");

    // The generation is the number of binary digits of the position: 7 gives 3, 8 gives 4, and
    // 16384 to 32767 give 15. Zero and negative positions fall back to 1.
    const std::pair<qint64, qint64> generations[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3},  {7, 3},
                                                     {8, 4}, {16384, 15}, {32767, 15}, {0, 1}, {-7, 1}};
    for (const auto& [seq, generation] : generations)
        EXPECT_EQ(Globals::ToGeneration(seq), generation) << seq;

    pedigree(6, "Smith", "Smith-Jones");
    // The profile is passed in, so the answer does not depend on the current one, which is still
    // -1 here. The group sits at position 6, hence generation 3; -1 means that the profile has no
    // such group.
    EXPECT_EQ(Globals::ToGeneration("SMITH-JONES", profile), 3);
    EXPECT_EQ(Globals::ToGeneration("Brown-Green", profile), -1);
    EXPECT_EQ(Globals::ToGeneration("Smith-Jones", profile + 1), -1);
}

TEST_F(SurnameRules, TheSurnameWalkGoesUpFromTheStartOnly)
{
    EXPECT_TRUE(Globals::ToAncestorSurnames(9999).isEmpty());
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G"};
    // Slot 0 stays unused so that the index equals the position.
    qint64 ids[8] = {};
    for (int seq = 1; seq <= 7; ++seq)
        ids[seq] = pedigree(seq, names[seq - 1]);
    pedigree(12, "smith");
    pedigree(13, "Smith"); // another case, the same surname
    // Position 26 is the father of 13, whose surname repeats that of 12. Finding him shows that
    // the walk goes on above a person whose surname adds nothing new.
    pedigree(26, " Far ");
    pedigree(1, "Z", QString(), addProfile("Other")); // another profile's root

    const QStringList fromRoot = Globals::ToAncestorSurnames(ids[1]);
    ASSERT_EQ(fromRoot.size(), 9);
    EXPECT_EQ(fromRoot.mid(0, 8), (QStringList{"A", "B", "C", "D", "E", "F", "Far", "G"}));
    EXPECT_EQ(fromRoot.at(8).toLower(), "smith") << "one of the two forms";
    // The argument is a row Id, not a position. From position 6 the walk meets 12, 13 and 26, and
    // neither the child 3 nor the sibling 7.
    const QStringList fromSix = Globals::ToAncestorSurnames(ids[6]);
    ASSERT_EQ(fromSix.size(), 3);
    EXPECT_EQ(fromSix.mid(0, 2), (QStringList{"F", "Far"}));
    EXPECT_EQ(fromSix.at(2).toLower(), "smith");
    EXPECT_EQ(Globals::ToAncestorSurnames(ids[7]), QStringList{"G"}) << "no parents";

    // A missing father ends his branch: his stored parents are never reached.
    exec("DELETE FROM ProfileAhnentafel WHERE Seq = 3");
    // Without 3 there is no way to 6 and 7, nor to 12, 13 and 26 above them, though their rows are
    // still stored.
    EXPECT_EQ(Globals::ToAncestorSurnames(ids[1]), (QStringList{"A", "B", "D", "E"}));
}

} // namespace
