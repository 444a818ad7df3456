/*
 * Checks the letters sent to a relative and the CSV export of DNA segments. The letter tests first
 * call Letters::Build with hand-made rows, then go through the page, where loading a relative
 * fills the tables the letter reads and the email button puts the same text on the clipboard and
 * into a mail link. In letter text "~" stands for a line break and becomes CR LF on the way out.
 * The export tests answer the file dialog in advance, write the file and read it back with the
 * app's own CSV reader.
 */
#include "RelativePageSupport.h"

#include "app/CsvReader.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/letters/FormLetter.h"
#include "pages/segments/MatchListBox.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrlQuery>

namespace {

using Letters::SegmentRow;

// Alice (A) and Bob (B) share 30 cM in 2 segments with relative 1; the profile Z has a
// name of 25 characters.
class RelativeLettersTest : public RelativePageFixture
{
protected:
    // The base SetUp has to run first: it opens the database and adds profiles 1 and 2, which the
    // rows below refer to.
    void SetUp() override
    {
        RelativePageFixture::SetUp();
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order, RelativeId) VALUES "
                            "(3, 'Bartholomew Zacharias Quo', 'Z', 3, -1)"));
        relative(1, QStringLiteral("Ann Lee"), {}, {Alice, Bob});
        // These values overrun the relationship table's columns: 1234.56 is shown as 1234.6, and
        // only the last 14 of the 15 letters fit.
        exec(QStringLiteral("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Relationship) "
                            "VALUES (3, 1, 1234.56, 4, 'ABCDEFGHIJKLMNO')"));
    }

    void keys(qint64 relativeId, std::initializer_list<int> sources)
    {
        for (int s : sources)
            exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (?, ?, ?)"),
                 {relativeId, s, QStringLiteral("k%1").arg(s)});
    }

    // Builds a letter without the page. Of the relationship the input holds only the relative's
    // id, so the figures in {relationship} come from the rows stored for that id. The name stays
    // "Ann Lee" for any id and supplies {name} when the contact is empty.
    static QString build(const QString& letter, const QVector<SegmentRow>& rows, qint64 relativeId = 1,
                         const QStringList& surnames = {}, const QString& contact = {})
    {
        Letters::LetterInput in;
        in.letterTemplate = letter;
        in.relativeId = relativeId;
        in.shownName = QStringLiteral("Ann Lee");
        in.contact = contact;
        in.segments = rows;
        in.commonSurnames = surnames;
        return Letters::Build(in);
    }

    // The fields are profile initials, chromosome, start, end, cM, group and source code, all as
    // text. Code 1 prints as 23andMe and code 3 as GedMatch.
    const SegmentRow B1{"B", "7", "10.5", "20.0", "12.3", "", "3"};
    const SegmentRow A1{"A", "12", "1.0", "5.5", "8.0", "Smith-Jones", "1"};
    const SegmentRow B2{"B", "1", "100.0", "110.0", "9.1", "", "3"};
    const SegmentRow B3{"B", "9", "1.0", "2.0", "3.0", "", "1"};
    const SegmentRow Q1{"Q", "2", "1.0", "2.0", "3.0", "Last-Group", "1"}; // initials of no profile
};

// The heading ends in a line break and each table row brings another before it, so an empty line
// parts the heading from the first row.
const QString Heading = QStringLiteral("Profile  Chr  Start-End  cMs~");
// The columns are 20 wide for the name, 8 for the segments, 7 for the cM, 15 for the relationship
// and 8 for the source, 58 in all.
const QString Relations = QStringLiteral("Name                Segments    cMS   Relationship  Source");

TEST_F(RelativeLettersTest, TemplateCases)
{
    struct Case
    {
        const char* what;
        QString letter;
        // Row order matters: {dna segments} sorts B1, A1, B2 into Alice 12, Bob 01, Bob 07, while
        // {dna segments by chr} keeps 7, 12, 1 as given. For {group} the last row that has a group
        // wins, so Q1, A1, B1 gives A1's "Smith-Jones".
        QVector<SegmentRow> rows;
        // Each surname is followed by ", ", the last one too; an empty list leaves out the "Common
        // Surnames" line as well.
        QStringList surnames;
        // A contact takes the place of the shown name, and {name} is its first word: "Lee, Ann"
        // gives "Lee". For an address the letter says "Private email".
        QString contact;
        QString expected;
    };
    const QString aliceLine = QStringLiteral("Alice  12  1.0-5.5  8.0(23andMe)");
    // Without rows the segment placeholders are still replaced, but {relationship} and {group}
    // stay in the text as written. With rows, {relationship} prints a line per pair of profile and
    // source, so B1 and B2 share one and B3 adds another. In the widths case the 25-character name
    // is cut to 20, and source 99 gets no label. Runs of line breaks shrink from 3 to 2, 4 to 2, 5
    // to 3 and 7 to 4, as two passes turning three into two would do.
    const Case cases[] = {
        {"segment table sorted by profile, then chromosome", QStringLiteral("{dna segments}"), {B1, A1, B2}, {}, {},
         Heading + QStringLiteral("~") + aliceLine +
             QStringLiteral("~Bob  01  100.0-110.0  9.1(GedMatch)~Bob  07  10.5-20.0  12.3(GedMatch)")},
        {"chromosome lines in list order", QStringLiteral("{dna segments by chr}"), {B1, A1, B2}, {}, {},
         QStringLiteral(" 7   10.5-20.0    12.3  Bob  (GedMatch)~12    1.0-5.5      8.0  Alice  (23andMe)~"
                        " 1  100.0-110.0    9.1  Bob  (GedMatch)~")},
        {"no segments", QStringLiteral("{dna segments}|{dna segments by chr}|{relationship}|{group}"), {}, {}, {},
         Heading + QStringLiteral("||{relationship}|{group}")},
        {"one relationship line per profile and source", QStringLiteral("{relationship}"), {B1, A1, B2}, {}, {},
         Relations + QStringLiteral("~Alice                      2   30.0         Cousin(23andMe)"
                                    "~Bob                        2   30.0         Cousin(GedMatch)")},
        {"two sources give two lines", QStringLiteral("{relationship}"), {B1, B3, B2}, {}, {},
         Relations + QStringLiteral("~Bob                        2   30.0         Cousin(23andMe)"
                                    "~Bob                        2   30.0         Cousin(GedMatch)")},
        {"the later row's group, found profile or not", QStringLiteral("{group}"), {A1, Q1}, {}, {},
         QStringLiteral("Last-Group")},
        {"a group before an unnamed later row", QStringLiteral("{group}"), {Q1, A1, B1}, {}, {},
         QStringLiteral("Smith-Jones")},
        {"surnames", QStringLiteral("[{surnames}]"), {}, {"Brown", "Jones"}, {},
         QStringLiteral("[Common Surnames~Brown, Jones, ]")},
        {"no surnames", QStringLiteral("[{surnames}]"), {}, {}, {}, QStringLiteral("[]")},
        {"placeholders in any case", QStringLiteral("{NAME}|{Dna Segments By Chr}|{GROUP}|{Surnames}"), {A1}, {}, {},
         QStringLiteral("Ann|12    1.0-5.5      8.0  Alice  (23andMe)~|Smith-Jones|")},
        {"surname first", QStringLiteral("{name}"), {}, {}, QStringLiteral("Lee, Ann"), QStringLiteral("Lee")},
        {"an address", QStringLiteral("{name}"), {}, {}, QStringLiteral("ann@x.org"), QStringLiteral("Private email")},
        {"a leading dash", QStringLiteral("{name}"), {}, {}, QStringLiteral("- Ann Lee"), QStringLiteral("Ann")},
        {"widths: a long name and relationship, an unknown source",
         QStringLiteral("{dna segments}~{relationship}"), {{"Z", "3", "1.0", "2.0", "3.0", "", "99"}}, {}, {},
         Heading + QStringLiteral("~Bartholomew Zacharias Quo  03  1.0-2.0  3.0~") + Relations +
             QStringLiteral("~Bartholomew Zacharia       4 1234.6 BCDEFGHIJKLMNO")},
        {"runs of line breaks", QStringLiteral("a~~~b~~~~c~~~~~d~~~~~~~e"), {}, {}, {}, QStringLiteral("a~~b~~c~~~d~~~~e")},
        {"an empty template", QString(), {A1}, {"Brown"}, {}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(c.letter, c.rows, 1, c.surnames, c.contact), c.expected) << c.what;
    EXPECT_EQ(Relations.size(), 58);

    // Combined data (code 0) takes the relative's largest key source below 4; with none,
    // the source of code 0. Labels go by source code, so codes need not be contiguous.
    relative(2, QStringLiteral("Keyed"));
    // Of 5, 1 and 3 the largest below 4 is 3, so the label is GedMatch.
    keys(2, {5, 1, 3});
    relative(3, QStringLiteral("High keys"));
    // Neither code is below 4, so the label falls back to that of code 0, "Combined".
    keys(3, {4, 5});
    const SegmentRow combined{"A", "4", "1.0", "2.0", "5.0", "", "0"};
    EXPECT_EQ(build(QStringLiteral("{dna segments}"), {combined}, 2),
              Heading + QStringLiteral("~Alice  04  1.0-2.0  5.0(GedMatch)"));
    EXPECT_EQ(build(QStringLiteral("{dna segments}"), {combined}, 3),
              Heading + QStringLiteral("~Alice  04  1.0-2.0  5.0(Combined)"));
    app().SourceList.append(Sources(20, QStringLiteral("Twenty"), QStringLiteral("20"), QColor(), QString(), QString(),
                                    QString(), false, false, false));
    EXPECT_EQ(build(QStringLiteral("{dna segments}"), {{"A", "4", "1.0", "2.0", "5.0", "", "20"}}),
              Heading + QStringLiteral("~Alice  04  1.0-2.0  5.0(Twenty)"));

    // The default form letter without surnames keeps one empty line before its closing.
    const QString form = build(Letters::DefaultFormLetter(), {});
    EXPECT_TRUE(form.endsWith(QStringLiteral("These are the surnames shared with my family.~~Sincerely,~"))) << form.toStdString();
    EXPECT_TRUE(form.startsWith(QStringLiteral("Hi Ann,~~")));
    EXPECT_TRUE(form.contains(QStringLiteral("~~{relationship}~~")));
    EXPECT_TRUE(Letters::DefaultReplyLetter().endsWith(QStringLiteral("~~Looking forward to finding out how our families connect!~")));
}

TEST_F(RelativeLettersTest, ThePageLetterGoesToTheClipboardAndTheMail)
{
    exec(QStringLiteral("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (1, 'Smith')"));
    // The "&" would end the subject field of the mail link if it were not encoded as %26.
    relative(4, QStringLiteral("Ann & Lee"), {{"Contact_Email", "ann@x.org"}, {"Surname_List", "Smith"}});
    exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Chr, Start_Point, End_Point, cMs, "
                        "SNPs, Match_Source, Side, Grp) VALUES (1, 4, 'Ann & Lee', 7, 10.5, 20, 12.3, 900, 3, 'P', "
                        "'Smith-Jones')"));
    page()->LoadRelativeRecord(4, -1);
    // The DNA Comparison tab lists the segment the letter's table reads.
    ASSERT_EQ(page()->AssignMRCAs()->MatchList()->model()->rowCount(), 1);
    ASSERT_EQ(column(page()->CommonSurnameList(), 0), QStringList{"Smith"});

    app().Options->FormLetter = QStringLiteral("Hi {name}~{dna segments}~{surnames}~{group}");
    app().Options->ReplyLetter.clear();
    // True asks for the reply letter; with its template cleared the result is empty, not the
    // default text.
    EXPECT_EQ(page()->CreateFormLetter(true), QString());
    const QString letter = QStringLiteral("Hi Ann~") + Heading +
                           QStringLiteral("~Alice  07  10.5-20.0  12.3(GedMatch)~Common Surnames~Smith, ~Smith-Jones");
    EXPECT_EQ(page()->CreateFormLetter(false), letter);

    // The contact field counts as typed, saved or not.
    page()->Contact()->setText(QStringLiteral("Cousin Bo"));
    const QString typed = QString(letter).replace(QStringLiteral("Hi Ann"), QStringLiteral("Hi Cousin"));
    // One click copies the letter and starts the mail. The typed contact changes the greeting to
    // "Hi Cousin", while the subject keeps the relative's name.
    page()->Links()->btnEmail_MouseUp();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(typed).replace(QLatin1Char('~'), App::CRLF()));
    ASSERT_EQ(dialogs.mails.size(), 1);
    const QString mail = dialogs.mails.last();
    EXPECT_TRUE(mail.startsWith(QStringLiteral("mailto:ann@x.org?subject=DNA%20Match%20with%20Ann%20%26%20Lee&body=Hi%20Cousin%0D%0A")))
        << mail.toStdString();
    // Each "~" must turn into one encoded CR LF, with none dropped or doubled.
    EXPECT_EQ(mail.count(QStringLiteral("%0D%0A")), typed.count(QLatin1Char('~')));
    EXPECT_EQ(QUrlQuery(QUrl(mail)).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QString(typed).replace(QLatin1Char('~'), App::CRLF()));
}

TEST_F(RelativeLettersTest, ANewDatabaseSendsTheDefaultLetterFromTheFirstStart)
{
    // The fixture's database is new: nothing set a letter.
    EXPECT_EQ(app().Options->FormLetter, Letters::DefaultFormLetter());
    EXPECT_EQ(app().Options->ReplyLetter, Letters::DefaultReplyLetter());
    relative(4, QStringLiteral("Ann"), {{"Contact_Email", "ann@x.org"}});
    page()->LoadRelativeRecord(4, -1);
    page()->Links()->btnEmail_MouseUp();
    const QString clip = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(clip.startsWith(QStringLiteral("Hi Ann,\r\n\r\nI am researching my family"))) << clip.toStdString();
    EXPECT_TRUE(clip.endsWith(QStringLiteral("Sincerely,\r\n"))) << clip.toStdString();
    ASSERT_EQ(dialogs.mails.size(), 1);
    EXPECT_EQ(QUrlQuery(QUrl(dialogs.mails.last())).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), clip);

    // The first save of the settings stores them; an empty stored letter reads as the
    // default the Options page shows. ("Send Email" left the relative changed.)
    dialogs.answers = {QStringLiteral("No")};
    app().SaveSettings();
    EXPECT_EQ(scalar(QStringLiteral("SELECT FormLetter FROM Settings")), Letters::DefaultFormLetter());
    // One letter is emptied and the other set to a text of its own, so reopening shows that only
    // the empty one is replaced by its default.
    exec(QStringLiteral("UPDATE Settings SET FormLetter = '', ReplyLetter = 'Own~reply'"));
    ASSERT_TRUE(openDatabase(QStringLiteral("Relatives.sqlite")));
    EXPECT_EQ(app().Options->FormLetter, Letters::DefaultFormLetter());
    EXPECT_EQ(app().Options->ReplyLetter, QStringLiteral("Own~reply"));
}

// Relative 1's segments with Alice (keys under "23andMe") and Bob (none there), and its
// triangulations with relatives 2 to 4.
class RelativeSegmentExportTest : public RelativePageFixture
{
protected:
    void SetUp() override
    {
        RelativePageFixture::SetUp();
        relative(1, QStringLiteral("Ann \"Q\" Lee"));
        for (qint64 other = 2; other <= 4; ++other)
            relative(other, QStringLiteral("Other %1").arg(other));
        relative(5, QStringLiteral("Bare"));
        // Relative 2 has two keys for source 1, of which the export uses K2. Relative 3 has a key
        // for source 2 only, so its triangulation is left out.
        exec(QStringLiteral("INSERT INTO MatchKeys (Id, RelativeId, MatchSource, MatchKey, isPrimaryKey) VALUES "
                            "(1, 1, 1, 'rel-key-1', 1), (2, 2, 1, 'K2', 0), (3, 2, 1, 'K2b', 0), (4, 3, 2, 'K3', 0), "
                            "(5, 4, 1, 'K4', 0), (6, 5, 1, 'K5', 0)"));
        // The source name is matched without regard to case, and of Alice's two keys the first,
        // PA1, is used. Bob has a key for FTDNA alone, so his segment is not exported.
        exec(QStringLiteral("INSERT INTO ProfileKeys (Id, ProfileId, ProfileKey, SourceName) VALUES "
                            "(1, 1, 'PA1', '23ANDME'), (2, 1, 'PA2', '23andMe'), (3, 2, 'PB1', 'FTDNA')"));
        // The first segment is hidden and still exported; the line break in its name becomes ";"
        // and 1.5 becomes 1500000. The third comes from source 2 and is exported too, under the
        // 23andMe keys but with FTDNA as its source.
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Relative_Name, Chr, Start_Point, End_Point, "
                            "cMs, SNPs, Match_Source, isHidden) VALUES "
                            "(1, 1, 'Ann, Lee' || char(10) || 'Jr', 23, 1.5, 2.25, 7, 500, 1, 1), "
                            "(2, 1, 'Ann', 4, 1, 2, 9, 700, 1, 0), "
                            "(1, 1, 'Ann', 3, 10, 20.5, 12.34, 800, 2, 0)"));
        // Relative 1 may stand on either side of a triangulation: the first row has it second and
        // is written with K2. The rows with chromosome 0 and with 0 cM are left out, as is
        // relative 3's, which leaves chromosomes 7 and 2.
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                            "End_Point, cMs) VALUES (2, 1, 1, 7, 5, 6, 9.96), (1, 3, 1, 1, 1, 2, 8), "
                            "(1, 4, 1, 0, 0, 0, 0), (1, 4, 1, 2, 30, 31.5, 5), (1, 2, 1, 9, 1, 2, 0)"));
    }

    // Exports for row 0 of the key list. The answer to the file dialog must be queued before the
    // export asks for it; an empty one stands for Cancel. The path returned is the one chosen,
    // without an added ".csv".
    QString export_(const QString& chosen, qint64 relativeId = 1)
    {
        page()->LoadRelativeRecord(relativeId, -1);
        dialogs.files.push_back(chosen);
        page()->ExportSegments(0);
        return chosen;
    }

    QString path(const char* name) const { return home() + QLatin1Char('/') + QLatin1String(name); }
};

TEST_F(RelativeSegmentExportTest, TheFileReadsBack)
{
    // The key as stored is written, not as the privacy filter shows it.
    app().Options->Privatize = true;
    export_(path("Seg"));
    // If the page showed the stored key, the checks below could not tell which of the two was
    // written.
    ASSERT_NE(page()->SourceList()->model()->index(0, 2).data().toString(), QStringLiteral("rel-key-1"));
    EXPECT_EQ(dialogs.fileRequests.last().suggestedName, QStringLiteral("Segments.csv"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Segment data exported"));
    const QString text = readFile(path("Seg.csv"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("ProfileKey,RelativeKey,RelativeName,Source,Chr,Start_Point,End_Point,"
                                               "cMs,SNPs\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\"PA1\",\"rel-key-1\",\"Ann, Lee;Jr\",\"23andMe\",\"23\","
                                             "\"1500000\",\"2250000\",\"7.0\",\"500\"\r\n")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 5);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Ann \"\"Q\"\" Lee\"")));

    const QStringList records = Csv::records(text);
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records.at(0), QStringLiteral("ProfileKey~RelativeKey~RelativeName~Source~Chr~Start_Point~End_Point~cMs~SNPs"));
    // Segments in stored order (Bob's has no 23andMe key), then triangulations by chromosome.
    QStringList segmentLines = records.mid(1, 2);
    // Sorting leaves the order of the two segment lines out of the comparison; the triangulation
    // records after them are checked by position.
    segmentLines.sort();
    EXPECT_EQ(segmentLines, (QStringList{"PA1~rel-key-1~Ann, Lee;Jr~23andMe~23~1500000~2250000~7.0~500",
                                         "PA1~rel-key-1~Ann~FTDNA~3~10000000~20500000~12.3~800"}));
    EXPECT_EQ(records.at(3), QStringLiteral("K4~rel-key-1~Ann Q Lee~23andMe~2~30000000~31500000~5.0~500"));
    // Chromosome 7 was stored first but is written after chromosome 2, and 9.96 cM is rounded to
    // 10.0.
    EXPECT_EQ(records.at(4), QStringLiteral("K2~rel-key-1~Ann Q Lee~23andMe~7~5000000~6000000~10.0~500"));
}

TEST_F(RelativeSegmentExportTest, NamesCancelAndMessages)
{
    // Cancelled: nothing written, nothing said.
    export_(QString());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A name without ".csv" gets it, and the new name asks before it replaces a file.
    writeFile(path("Old.csv"), "old");
    // The file dialog returns "Old", which does not exist, so the question about "Old.csv" comes
    // from the export itself.
    dialogs.answers.push_back(QStringLiteral("No"));
    export_(path("Old"));
    EXPECT_EQ(readFile(path("Old.csv")), QStringLiteral("old"));
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Replace File?"));
    dialogs.answers.push_back(QStringLiteral("Yes"));
    export_(path("Old"));
    EXPECT_TRUE(readFile(path("Old.csv")).startsWith(QStringLiteral("ProfileKey,")));
    // The ending is recognised in capitals too, so no second one is added.
    export_(path("Upper.CSV"));
    EXPECT_TRUE(QFile::exists(path("Upper.CSV")));
    export_(path("Seg.txt"));
    EXPECT_TRUE(QFile::exists(path("Seg.txt.csv")));

    // No segments: the header alone, over the old file, and no triangulation.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                        "End_Point, cMs) VALUES (5, 2, 1, 1, 1, 2, 8)"));
    writeFile(path("Bare.csv"), "old");
    // Relatives 5 and 2 both have a key for the source, yet the triangulation added above is not
    // written, because relative 5 has no segments of its own.
    export_(path("Bare.csv"), 5);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("No DNA segments found"));
    EXPECT_EQ(readFile(path("Bare.csv")),
              QStringLiteral("ProfileKey,RelativeKey,RelativeName,Source,Chr,Start_Point,End_Point,cMs,SNPs\r\n"));

    // A key row that is not there, and a folder that cannot be written.
    const qsizetype files = dialogs.fileRequests.size();
    // Row 7 does not exist, so the export fails before it asks for a file, as the unchanged number
    // of file requests shows.
    page()->ExportSegments(7);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Segment data export file error"));
    EXPECT_EQ(dialogs.fileRequests.size(), files);
    export_(path("missing/folder/Seg.csv"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Segment data export file error"));
}

} // namespace
