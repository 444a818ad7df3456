/*
 * Tests the writer that stores an imported relative, from the key check through the relative's row
 * and keys to the per-profile summary and links. Each test fills a Relative, calls
 * AddRelativeToDatabase or AddProfileToRelative, and reads the affected tables back. The key
 * decides the path: an unknown one adds a relative, a known one merges into the stored row under
 * the ReplaceData option, and a refused one must leave nothing. Results also come back in the
 * record itself, as Id, ProfileId and ErrorMsg. The last test covers the normalisers, which need
 * no stored rows.
 */
#include "RecordFixture.h"

#include "app/RowSet.h"
#include "records/Relative.h"
#include "shared/TextFunctions.h"

namespace {

using RelativeWriter = RecordTest;

// A failed query marks the test as failed without stopping it, and an empty result gives null, so
// callers assert on the pointer before reading. The caller owns the rows.
std::unique_ptr<RowSet> row(const QString& sql, const QVariantList& params = {})
{
    QueryResult r = app().db->query(sql, params);
    EXPECT_FALSE(r.failed()) << r.error.message.toStdString();
    return r.hasRows() ? std::move(r.rows) : nullptr;
}

} // namespace

TEST_F(RelativeWriter, NewRelativeIsStoredWithItsKeysSummarySideAndLinks)
{
    Relative r;
    r.PrimaryKey = "K1";
    r.SecondaryKey = "K2";
    r.DataSource = 2;
    // The quotes tell two paths apart: they are stripped from Relative_Name but kept in the
    // MatchName of the key.
    r.Relative_Name = "Ann \"Nan\" Lee";
    r.Ethnicity = "Scots;Irish";
    r.Surname_List = "smith; jones";
    r.Locations = "Ohio/Texas";
    r.Email = "a@x.org";
    r.Status = 3;
    r.hasHint = true;
    r.Side = "m";
    r.TotalCMS = 50;
    r.TotalSegments = 4;
    r.Family_Tree = "https://example.org/tree";
    r.OtherLink = "https://example.org/profile";
    const qint64 id = r.AddRelativeToDatabase(false);
    ASSERT_GT(id, 0) << r.ErrorMsg.toStdString();
    EXPECT_EQ(r.Id, id);
    EXPECT_EQ(r.ProfileId, profile);
    EXPECT_TRUE(r.ErrorMsg.isEmpty());

    auto rel = row("SELECT * FROM Relatives WHERE Id = ?", {id});
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->text("Relative_Name"), "Ann Nan Lee");
    // Ethnicities are sorted and joined by line breaks, surnames and locations by semicolons.
    EXPECT_EQ(rel->text("Ethnicity"), "Irish\r\nScots");
    EXPECT_EQ(rel->text("Surname_List"), "Jones;Smith");
    EXPECT_EQ(rel->text("Family_Locations"), "Ohio;Texas");
    EXPECT_EQ(rel->text("Status_Date"), Globals::toMMDDYYYY());
    // The relative's row keeps the side as given, while the summary row read further down holds it
    // as "M".
    EXPECT_EQ(rel->text("Side"), "m");
    EXPECT_EQ(rel->integer("Data_Source"), 2);
    EXPECT_EQ(rel->integer("Status"), 3);
    EXPECT_TRUE(rel->boolean("ConvertedLinks"));
    EXPECT_FALSE(rel->boolean("Ahnentafel_is_Locked"));
    EXPECT_TRUE(rel->boolean("hasAncestryHint"));

    // In "K1:211" the digits are source 2, IsNew 1 and isPrimaryKey 1. Both keys are marked
    // primary, and the second has no name.
    EXPECT_EQ(scalar("SELECT group_concat(MatchKey || ':' || MatchSource || IsNew || isPrimaryKey || ':' || MatchName, '|') "
                     "FROM MatchKeys WHERE RelativeId = ?",
                     {id}),
              "K1:211:Ann \"Nan\" Lee|K2:211:");
    EXPECT_EQ(scalar("SELECT Segments || '|' || DNA_Shared || '|' || Relationship || '|' || Side FROM RelativeToProfile "
                     "WHERE RelativeId = ? AND ProfileId = ?",
                     {id, profile}),
              "4|50.0|4th Cousin|M");
    // The tree link carries ProfileId -1, as it belongs to the relative as a whole; the profile
    // link is tied to the current profile.
    EXPECT_EQ(scalar("SELECT group_concat(Type_URL || ProfileId || ':' || Data_Source, '|') FROM RelativeLinks "
                     "WHERE RelativeId = ?",
                     {id}),
              QStringLiteral("Tree-1:2|Profile%1:2").arg(profile));
    EXPECT_EQ(app().RecordsAdded, 1);

    // The same key again is the known relative, and the writer hands back its id.
    Relative again;
    again.PrimaryKey = "K1";
    again.DataSource = 2;
    // The second record has no name or other data, which shows that the key and source alone
    // identify the relative.
    EXPECT_EQ(again.AddRelativeToDatabase(true), id);
    EXPECT_EQ(tally("Updated"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Relatives"), 1);
}

TEST_F(RelativeWriter, RefusedRecordsWriteNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        QString key;
        QString errorMsg;
    };
    const Case cases[] = {
        {"non-primary key under the primary-keys option",
         [&] {
             // The last argument plants the key as not primary, which is what the option refuses.
             app().Options->UsePrimaryKey = true;
             addRelative("Other", "SEC", 2, false, false);
         },
         "SEC", "Skipped Other Relative"},
        {"unknown key while new relatives are not added", [] { app().Options->ImportAddRelatives = false; }, "NEW",
         "New Relative Skipped"},
        {"blank key", [] {}, "", "Primary Key Blank"},
        {"key row whose relative row is missing",
         [&] {
             // SQLite rejects a key pointing at a missing relative while foreign keys are
             // enforced, so enforcement is switched off just for this insert.
             exec("PRAGMA foreign_keys = OFF");
             exec("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (2, 'LOST', 999)");
             exec("PRAGMA foreign_keys = ON");
         },
         "LOST", "Relative Record Missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().Options = std::make_unique<UserOptions>();
        c.setup();
        // Counted after the setup, since a setup may itself add a relative.
        const qint64 relatives = count("SELECT count(*) FROM Relatives");
        Relative r;
        r.PrimaryKey = c.key;
        r.DataSource = 2;
        // The tree link and the cM total give the writer something to store in RelativeLinks and
        // RelativeToProfile, so a refusal that came too late would show in the counts.
        r.Family_Tree = "https://example.org/tree";
        r.TotalCMS = 30;
        EXPECT_EQ(r.AddRelativeToDatabase(false), -1);
        EXPECT_EQ(r.ErrorMsg, c.errorMsg);
        EXPECT_EQ(count("SELECT count(*) FROM Relatives"), relatives);
        EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM RelativeLinks"), 0);
        EXPECT_EQ(tally("Added") + tally("Updated"), 0);
    }
    // The key check runs before the name is filled in.
    app().Options->UsePrimaryKey = true;
    // Key "SEC" is still stored from the first case, but the loop replaced the options, hence the
    // option is set again above. A record that passed the check without a name would have been
    // given "Name Blank".
    Relative r;
    r.PrimaryKey = "SEC";
    r.DataSource = 2;
    r.AddRelativeToDatabase(false);
    EXPECT_TRUE(r.Relative_Name.isEmpty());
}

TEST_F(RelativeWriter, KnownRelativeIsMergedByTheReplaceDataOption)
{
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "ReplaceData on" : "ReplaceData off");
        // The rows of the first pass stay in the table, so each pass works on its own key and
        // relative.
        const QString key = replace ? "ON" : "OFF";
        // Known under a key of source 2 though first stored from source 1.
        const qint64 id = addRelative("Old Name", key, 2);
        // Contact_Name is empty and Short_Note null, covering both forms of a missing text. Every
        // other text set here is filled and so falls under the option.
        exec("UPDATE Relatives SET Data_Source = 1, Sex = 'F', Ethnicity = 'Irish', Surname_List = 'Brown', "
             "Family_Locations = 'Ohio', Contact_Email = 'b@x.org', Status = 7, hasAncestryHint = 1, Side = 'P', "
             "UserDefined = 'u', Contact_Name = '', Short_Note = NULL WHERE Id = ?",
             {id});
        app().Options->ReplaceData = replace;
        app().Options->ImportAddRelatives = false; // known keys are merged all the same

        Relative r;
        r.PrimaryKey = key;
        r.DataSource = 2;
        r.Contact_Name = "Carl";
        r.Sex = "M";
        r.Ethnicity = "Welsh;Scots";
        r.Surname_List = "smith";
        r.Locations = "Texas";
        r.Email = "a@x.org";
        r.Short_Note = "note";
        // The first pass offers 0, which leaves the stored 7 alone; the second offers 3, which is
        // stored.
        r.Status = replace ? 3 : 0;
        r.Side = "M";
        r.UserDefined = "v";
        ASSERT_EQ(r.AddRelativeToDatabase(false), id) << r.ErrorMsg.toStdString();

        auto rel = row("SELECT * FROM Relatives WHERE Id = ?", {id});
        ASSERT_TRUE(rel);
        // No name was given, so "Name Blank" stands in for it and, with the option on, overwrites
        // even a real stored name.
        EXPECT_EQ(rel->text("Relative_Name"), replace ? "Name Blank" : "Old Name");
        EXPECT_EQ(rel->text("Contact_Name"), "Carl"); // an empty stored text is always filled
        EXPECT_EQ(rel->text("Short_Note"), "note");
        EXPECT_EQ(rel->text("Sex"), replace ? "M" : "F");
        EXPECT_EQ(rel->text("Ethnicity"), replace ? "Scots\r\nWelsh" : "Irish");
        // Replacing does not mean the same for every list: surnames are combined into
        // "Brown;Smith", while the location "Ohio" gives way to "Texas".
        EXPECT_EQ(rel->text("Surname_List"), replace ? "Brown;Smith" : "Brown");
        EXPECT_EQ(rel->text("Family_Locations"), replace ? "Texas" : "Ohio");
        EXPECT_EQ(rel->text("UserDefined"), replace ? "v" : "u");
        // Addresses are joined and sorted in both passes, whatever the option says.
        EXPECT_EQ(rel->text("Contact_Email"), "a@x.org;b@x.org");
        EXPECT_EQ(rel->integer("Status"), replace ? 3 : 7);
        // The flag follows the incoming record, which has no hint, so the stored 1 is cleared in
        // both passes.
        EXPECT_FALSE(rel->boolean("hasAncestryHint"));
        // Stored source 1 and incoming source 2 differ, which turns the relative's source into 0.
        EXPECT_EQ(rel->integer("Data_Source"), 0);
        EXPECT_EQ(rel->text("Side"), "P");
        // The relative's own side stays "P" in both passes. The summary row, created by this call,
        // takes "M" when replacing and otherwise the stored "P".
        EXPECT_EQ(scalar("SELECT Side FROM RelativeToProfile WHERE RelativeId = ?", {id}), replace ? "M" : "P");
        // The name on the key is refreshed in both passes, even where the relative keeps "Old
        // Name".
        EXPECT_EQ(scalar("SELECT MatchName FROM MatchKeys WHERE MatchKey = ?", {key}), "Name Blank");
    }
    EXPECT_EQ(tally("Updated"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM MatchKeys"), 2);
}

TEST_F(RelativeWriter, NoProfileIsAskedOnlyOutsideAnImport)
{
    mainSeam.profile = 0; // an id below 1 is no profile
    Relative r;
    r.PrimaryKey = "K";
    r.DataSource = 1;
    EXPECT_EQ(r.AddRelativeToDatabase(false), -1);
    EXPECT_EQ(r.ErrorMsg, "No profile selected");
    EXPECT_EQ(dialogsSeam.texts(), QStringList{"No profile selected"});

    Relative onThread;
    onThread.PrimaryKey = "K";
    onThread.DataSource = 1;
    // Starts at 0 so that the -1 must come from the call on the other thread.
    qint64 result = 0;
    onImportThread([&] { result = onThread.AddRelativeToDatabase(false); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(onThread.ErrorMsg, "No profile selected");
    // Still the one dialog from the first call: during an import the message stays in ErrorMsg.
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Relatives"), 0);
}

TEST_F(RelativeWriter, FailureLeavesNoRelativeWithoutItsKey)
{
    // The relative's row is inserted before its key, so a failure at the key shows whether the
    // earlier insert is undone.
    failOn("INSERT", "MatchKeys");
    Relative r;
    r.PrimaryKey = "K";
    r.DataSource = 1;
    r.TotalCMS = 20;
    qint64 result = 0;
    onImportThread([&] { result = r.AddRelativeToDatabase(false); });
    EXPECT_EQ(result, -1);
    // The id gained by the undone insert must not remain in the record, or callers would attach
    // data to a row that does not exist.
    EXPECT_EQ(r.Id, -1);
    EXPECT_TRUE(r.ErrorMsg.startsWith("Database Error: ")) << r.ErrorMsg.toStdString();
    EXPECT_TRUE(r.ErrorMsg.contains("injected failure"));
    EXPECT_EQ(count("SELECT count(*) FROM Relatives"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile"), 0);
    EXPECT_EQ(app().RecordsAdded, 0);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());

    // Inside an import's open batch only the writer's own work is undone.
    {
        // The trigger is still active, so the writer fails again, this time inside an outer
        // transaction. Its own rows must vanish while the batch stays usable and commits the
        // surname.
        Transaction batch(*app().db);
        exec("INSERT INTO Surnames (Surname) VALUES ('Batch')");
        Relative inBatch;
        inBatch.PrimaryKey = "K";
        inBatch.DataSource = 1;
        EXPECT_EQ(inBatch.AddRelativeToDatabase(true), -1);
        ASSERT_FALSE(batch.commit().failed());
    }
    EXPECT_EQ(count("SELECT count(*) FROM Surnames"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Relatives"), 0);
}

TEST_F(RelativeWriter, SummaryIsRaisedNotShrunkExceptFromTheArchivedSource)
{
    struct Case
    {
        double storedCm;
        qint64 storedSegments;
        const char* storedSide;
        double cm;
        qint64 segments;
        qint64 source;
        const char* side;
        const char* expected; // DNA_Shared|Segments|Side|Relationship
    };
    // Source 1 raises each figure by itself: 60 against 40 stays 60 and 3 against 5 becomes 5.
    // Source 5 overwrites, so 60 becomes 40 and 3 becomes 2. With a total of 0 cM even source 5
    // leaves both figures alone. A stored "?" takes the offered side and "P" is kept.
    const Case cases[] = {
        {60, 3, "?", 40, 5, 1, "M", "60.0|5|M|kept"},
        {60, 3, "P", 40, 5, 5, "M", "40.0|5|P|kept"},
        {60, 3, "", 40, 2, 5, "", "40.0|2||kept"},
        {60, 3, "?", 0, 2, 5, "M", "60.0|3|M|kept"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const qint64 id = addRelative("R", QString::number(++n), 1);
        exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Side, Relationship, "
             "Shared_23andMe_Status) VALUES (?, ?, ?, ?, ?, 'kept', 0)",
             {profile, id, c.storedCm, c.storedSegments, c.storedSide});
        // Id and ProfileId are set by hand because the summary writer is called directly, without
        // the step that normally finds or creates the relative.
        Relative r;
        r.Id = id;
        r.ProfileId = profile;
        r.TotalCMS = c.cm;
        r.TotalSegments = c.segments;
        r.DataSource = c.source;
        r.Side = c.side;
        // The sharing flag does not touch a row that already exists: the status stays 0, which is
        // the digit appended to the expected text.
        r.M23_Sharing = true;
        r.AddProfileToRelative();
        EXPECT_EQ(scalar("SELECT DNA_Shared || '|' || Segments || '|' || Side || '|' || Relationship || "
                         "Shared_23andMe_Status FROM RelativeToProfile WHERE RelativeId = ?",
                         {id}),
                  QString::fromLatin1(c.expected) + "0")
            << c.storedSide << " " << c.cm << " " << c.source;
    }
}

TEST_F(RelativeWriter, SummaryRowsOfNewPairsAndTheirProfile)
{
    const qint64 other = addProfile("Other");
    // Links key "PK2" to the second profile, which is not the current one.
    exec("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (?, 'PK2', '23andMe')", {other});
    auto summary = [&](qint64 id) {
        return scalar("SELECT ProfileId || '|' || DNA_Shared || '|' || Segments || '|' || ifnull(Relationship, '-') || "
                      "'|' || Shared_23andMe_Status FROM RelativeToProfile WHERE RelativeId = ?",
                      {id});
    };
    Relative r;
    r.Id = addRelative("A", "A", 1);
    r.TotalSegments = 2;
    r.M23_Sharing = true;
    r.AddProfileToRelative();
    // A total of 0 cM gives no relationship, shown as "-", though the row is still created with
    // its 2 segments. On a new row the sharing flag is stored as 1.
    EXPECT_EQ(summary(r.Id), QStringLiteral("%1|0.0|2|-|1").arg(profile));
    EXPECT_EQ(r.ProfileId, profile);

    Relative fifty;
    fifty.Id = addRelative("B", "B", 1);
    fifty.TotalCMS = 50;
    // A known profile key outranks the current profile: the row is filed under the other profile,
    // and its id is put back into the record.
    fifty.ProfileKey = "PK2";
    fifty.AddProfileToRelative();
    EXPECT_EQ(summary(fifty.Id), QStringLiteral("%1|50.0|0|4th Cousin|0").arg(other));
    EXPECT_EQ(fifty.ProfileId, other);

    Relative unknownKey;
    unknownKey.Id = addRelative("C", "C", 1);
    unknownKey.ProfileKey = "NOBODY";
    unknownKey.AddProfileToRelative();
    // An unknown key writes no summary, yet the record still ends up with the current profile's
    // id.
    EXPECT_EQ(summary(unknownKey.Id), "");
    EXPECT_EQ(unknownKey.ProfileId, profile);

    mainSeam.profile = -1;
    Relative noProfile;
    noProfile.Id = addRelative("D", "D", 1);
    noProfile.AddProfileToRelative();
    EXPECT_EQ(summary(noProfile.Id), "");
    // With neither key nor current profile there is nothing to file the row under, so none is
    // written.
    EXPECT_EQ(noProfile.ProfileId, -1);
}

TEST_F(RelativeWriter, FieldNormalisersShapeRawExportTexts)
{
    struct Sharing
    {
        const char* word;
        bool shared, open;
        qint64 status;
    };
    // The words match in any case but are not trimmed, so " SHARED" is not recognised. Three words
    // set the status to 12; the others leave the 3 it started with.
    for (const Sharing& c : {Sharing{"shared", true, false, 3}, Sharing{"OPEN_SHARING", false, true, 3},
                             Sharing{"none", false, false, 12}, Sharing{"PRE_YOUDOT_PUBLIC", false, false, 12},
                             Sharing{"PRE_YOUDOT_ANON", false, false, 12}, Sharing{" SHARED", false, false, 3},
                             Sharing{"", false, false, 3}}) {
        Relative r;
        r.Status = 3;
        r.Set23andMeSharing(c.word);
        EXPECT_EQ(r.M23_Sharing, c.shared) << c.word;
        EXPECT_EQ(r.M23_OpenSharing, c.open) << c.word;
        EXPECT_EQ(r.Status, c.status) << c.word;
    }

    const Relative r;
    EXPECT_EQ(r.FormatSurnameList("smith|jones/brown\\green, white;Smith"), "Brown;Green;Jones;Smith;White");
    // The same names in another order and with other separators must give the same text, so that
    // equal lists compare as equal.
    EXPECT_EQ(r.FormatSurnameList("smith|jones/brown\\green, white;Smith"),
              r.FormatSurnameList("smith;jones;brown;green;white;smith"));
    // The brackets and the spaces within a name are removed. The given order is kept here, with
    // the "N" entry before the "I" one.
    EXPECT_EQ(r.FormatEthnicity("[North West Europe, Irish]"), "NorthWestEurope\r\nIrish");
    EXPECT_EQ(r.FormatEthnicity("Scots"), "Scots");
    // A carriage return becomes a comma and the line feed after it stays. Double commas are
    // reduced in a single pass, so three leave two.
    const std::pair<const char*, const char*> locations[] = {
        {"Ohio\r\nTexas", "Ohio,\nTexas"}, {"a,,,b", "a,,b"}, {"Tom &AMP; Jerry", "Tom & Jerry"}, {"a\t\rb", "a,b"}, {"", ""}};
    for (const auto& [raw, shaped] : locations)
        EXPECT_EQ(r.FormatLocations(raw), shaped) << raw;
}
