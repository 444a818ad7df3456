/*
 * Runs the export buttons of the options page against small hand-made tables and compares the .csv
 * files line by line, then checks the database counts shown by the statistics button. exportTo
 * queues the file name and any answers, calls the handler and reads the file back, while lines()
 * checks the encoding and line ends of each file it reads. The inserted values are chosen for
 * their edge cases: NULL, quotes, line breaks, halves to round and Ids that lead nowhere.
 */
#include "OptionsTestSupport.h"

#include "pages/options/TableExport.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"

#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

class TableExportTest : public OptionsPageTest
{
protected:
    // code is what the tables store for a source and source is the text an export shows for it.
    // Both come from the first source the application has loaded, so the base set-up, which opens
    // the database, must run first.
    void SetUp() override
    {
        OptionsPageTest::SetUp();
        ASSERT_FALSE(app().SourceList.isEmpty());
        code = app().SourceList.first().SourceCode;
        source = Globals::ToMatchSource(code, false);
        ASSERT_FALSE(source.isEmpty());
    }

    // Runs the export into the file name (in the data folder) and returns the file's lines.
    QStringList exportTo(void (OptionsContainer::*handler)(int, int), const QString& name,
                         std::deque<QString> answers = {})
    {
        // The file name and answers must be in place before the handler runs, since it asks for
        // them while it works. A name without .csv in any letter case is read back with it added:
        // "Relatives" becomes "Relatives.csv", and "Keys.CSV" stays.
        dlg.files = {dataFile(name)};
        dlg.answers = std::move(answers);
        (page()->*handler)(0, 0);
        return lines(dataFile(name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? name : name + ".csv"));
    }

    static QStringList lines(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives one odd line instead of an empty list, so the
        // caller's comparison fails with a readable reason.
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        const QByteArray bytes = f.readAll();
        // The files are UTF-8 without a byte order mark, and the last line ends in CR LF like the
        // others.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList out = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        // Splitting after the final CR LF leaves an empty last entry: "a\r\nb\r\n" gives "a", "b"
        // and "". That entry is no line of the file and is dropped.
        out.removeLast();
        return out;
    }

    qint64 code = 0;
    QString source;
};

TEST_F(TableExportTest, ChromosomeDataWritesEveryCellInItsForm)
{
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (5, 'Bo Berg')"));
    exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Profile_Name, Relative_Name, Match_Source, Side, Grp, "
                        "Chr, Start_Point, End_Point, cMs, SNPs, Notes, Maternal_MRCA, Paternal_MRCA) VALUES "
                        "(?, 5, 'Ann Profile', 'Bo Berg', ?, 'M', 'Moss-Reed', 23, 12.34, 56.789, NULL, 700, ?, "
                        "'Mum', NULL)"),
         {profileId, code, QStringLiteral("a\r\nb")});
    exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Profile_Name, Relative_Name, Match_Source, Side, Chr, "
                        "Start_Point, End_Point, cMs, Notes) VALUES (?, 5, 'Ann', ?, 777, 'P', 0, 0.04, -0.04, 7.25, NULL)"),
         {profileId, QStringLiteral("He said \"hi\"\n")});
    const QStringList out = exportTo(&OptionsContainer::btnExportMatches_MouseUp, QStringLiteral("ChromosomeBrowser.csv"));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out.at(0), TableExport::spec(TableExport::Kind::Matches).header);
    // Points are written with one decimal, so 12.34 becomes 12.3 and 56.789 becomes 56.8. A NULL
    // number is written as 0.0 and a NULL text as an empty cell. The CR LF inside the note counts
    // as one break and becomes a single semicolon.
    EXPECT_EQ(out.at(1), QStringLiteral("\"Ann Profile\",\"Bo Berg\",\"5\",\"M\",\"Moss-Reed\",\"%1\",\"23\",\"12.3\","
                                        "\"56.8\",\"0.0\",\"700\",\"Mum\",\"\",\"a;b\"")
                             .arg(source));
    // 777 belongs to no source, so that cell is empty. -0.04 rounds to 0.0 without a minus sign,
    // and 7.25 goes up to 7.3. Quotes are doubled, a lone LF also becomes a semicolon, and the
    // relative's name is the one in the match row, not the one in Relatives.
    EXPECT_EQ(out.at(2), QStringLiteral("\"Ann\",\"He said \"\"hi\"\";\",\"5\",\"P\",\"\",\"\",\"0\",\"0.0\",\"0.0\","
                                        "\"7.3\",\"0\",\"\",\"\",\"\""));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Chromosome data exported"));
    // The cell form is the one of every CSV writer.
    EXPECT_EQ(out.at(2).section(QLatin1Char(','), 1, 1) + QLatin1Char(','),
              Globals::toCSV(QStringLiteral("He said \"hi\"\n"), false));
}

TEST_F(TableExportTest, RelativesAreWrittenInFullWhateverThePrivacySetting)
{
    // Switched on to show that it does not touch the export: name, mail address and notes are all
    // expected in full.
    app().Options->Privatize = true;
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Sex, Contact_Email, Status, Status_Date, Short_Note, "
                        "Research_Notes) VALUES (3, 'Cora Dale', 'F', 'cora@example.org', 4, '2024-01-02', 'short', "
                        "'x\r\r\ny')"));
    const QStringList out = exportTo(&OptionsContainer::btnExportRelatives_MouseUp, QStringLiteral("Relatives"));
    ASSERT_EQ(out.size(), 2);
    // The note holds CR, CR, LF between x and y. The first CR is a break of its own and CR LF is
    // the second, hence two semicolons.
    EXPECT_EQ(out.at(1), QStringLiteral("\"Cora Dale\",\"3\",\"F\",\"\",\"\",\"\",\"cora@example.org\",\"\",\"4\","
                                        "\"2024-01-02\",\"\",\"\",\"\",\"short\",\"x;;y\""));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("Relatives.csv")))); // ".csv" added

    // A value larger than the write buffer.
    const QString huge = QString(3000000, QLatin1Char('q')) + QStringLiteral("\"");
    exec(QStringLiteral("UPDATE Relatives SET Research_Notes = ?"), {huge});
    const QStringList big = exportTo(&OptionsContainer::btnExportRelatives_MouseUp, QStringLiteral("Relatives.csv"));
    ASSERT_EQ(big.size(), 2);
    // Three quotes end the line: the one in the note, doubled, and the one that closes the cell.
    // Finding them after three million letters shows that nothing was cut off at the end.
    EXPECT_TRUE(big.at(1).endsWith(QString(3000000, QLatin1Char('q')) + QStringLiteral("\"\"\"")));
}

TEST_F(TableExportTest, MapSegmentsOfADeletedProfileAreLeftOut)
{
    // No profile has the Id 999, so its segment must not be written. The other two have layers 0
    // and -1, and both are exported; the NULL generation comes out as 0.
    exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                        "Side, Description) VALUES (?, 'Moss-Reed', 3, 0, 7, 1.25, 2, 'P', 'kept'), "
                        "(999, 'Gone', 1, 0, 1, 1, 2, 'M', 'orphan'), (?, 'Ames', NULL, -1, 2, 3, 4, 'M', NULL)"),
         {profileId, profileId});
    const QStringList out = exportTo(&OptionsContainer::btnExportMapSegments_MouseUp, QStringLiteral("Segments.csv"));
    EXPECT_EQ(dlg.texts().first(), QStringLiteral("Only map segments marked as permanent are exported."));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out.at(1), QStringLiteral("\"Ann Profile\",\"Moss-Reed\",\"3\",\"7\",\"1.3\",\"2.0\",\"P\",\"\",\"\",\"kept\""));
    EXPECT_EQ(out.at(2), QStringLiteral("\"Ann Profile\",\"Ames\",\"0\",\"2\",\"3.0\",\"4.0\",\"M\",\"\",\"\",\"\""));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Map segment data exported"));
}

TEST_F(TableExportTest, TriangulationsKeysAndTreesLookNamesUp)
{
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'Al'), (2, 'Bea')"));
    // The second row names relative 42, who does not exist, and an unknown source. Such a row is
    // still written, with the Id kept and the name and source empty, unlike a map segment whose
    // profile is gone.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, End_Point, cMs) "
                        "VALUES (1, 2, ?, 4, 10.06, 20, 9), (2, 42, 777, 0, 0, 0, 0)"),
         {code});
    QStringList out = exportTo(&OptionsContainer::btnExportICWs_MouseUp, QStringLiteral("Triangulations.csv"));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out.at(1), QStringLiteral("\"Al\",\"1\",\"Bea\",\"2\",\"%1\",\"4\",\"10.1\",\"20.0\"").arg(source));
    EXPECT_EQ(out.at(2), QStringLiteral("\"Bea\",\"2\",\"\",\"42\",\"\",\"0\",\"0.0\",\"0.0\""));

    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (2, ?, 'K-9')"), {code});
    out = exportTo(&OptionsContainer::btnExportKeys_MouseUp, QStringLiteral("RelativeKeys.csv"));
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out.at(0), QStringLiteral("Relative Id, Relative Name,Key,Source"));
    // The key export writes the source's code as a number, where the triangulations above show its
    // text.
    EXPECT_EQ(out.at(1), QStringLiteral("\"2\",\"Bea\",\"K-9\",\"%1\"").arg(code));

    // Only the first of the three rows has a real group name; two spaces count as none, just as
    // NULL does. "Yes" therefore gives the header and one row, and "No" the header and all three.
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, Surname, BirthYear, GrpName) VALUES "
                        "(1, 2, 'Carl', 'Moss', 1850, 'Moss-Reed'), (1, 3, 'Dora', 'Reed', NULL, '  '), "
                        "(2, 1, 'Bea', NULL, 1990, NULL)"));
    out = exportTo(&OptionsContainer::btnExportAhnentafel_MouseUp, QStringLiteral("Ahnentafels.csv"),
                   {QStringLiteral("Yes")});
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out.at(1),
              QStringLiteral("\"1\",\"Al\",\"2\",\"Carl\",\"Moss\",\"1850\",\"\",\"0\",\"\",\"Moss-Reed\",\"\""));
    out = exportTo(&OptionsContainer::btnExportAhnentafel_MouseUp, QStringLiteral("Ahnentafels.csv"),
                   {QStringLiteral("No")});
    EXPECT_EQ(out.size(), 4);
    // The question comes before the closing message of the second export, so it is the last but
    // one.
    EXPECT_EQ(dlg.messages.at(dlg.messages.size() - 2).text,
              QStringLiteral("Do you want to export just Ahnentafel data with group names?"));
}

TEST_F(TableExportTest, AnEmptyTableGivesTheHeaderAloneAndAFailureKeepsTheOldFile)
{
    QStringList out = exportTo(&OptionsContainer::btnExportKeys_MouseUp, QStringLiteral("Keys.CSV"));
    EXPECT_EQ(out, QStringList{QStringLiteral("Relative Id, Relative Name,Key,Source")});
    // With no rows to write the header is still stored, but no message follows.
    EXPECT_TRUE(dlg.texts().isEmpty());

    // Cancelled: nothing written, nothing said.
    dlg.files = {QString()};
    page()->btnExportICWs_MouseUp();
    EXPECT_TRUE(dlg.texts().isEmpty());

    // An older file stands where the export is to go, and the renamed table makes the query fail.
    // The user is told, and the old content must still be there, so a failed export may not empty
    // the file first.
    writeFile(dataFile(QStringLiteral("Old.csv")), "old\r\n");
    exec(QStringLiteral("ALTER TABLE Triangulations RENAME TO Triangulations_Gone"));
    dlg.files = {dataFile(QStringLiteral("Old.csv"))};
    page()->btnExportICWs_MouseUp();
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Triangulation Export file error"));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Old.csv"))), QStringLiteral("old\r\n"));
}

TEST_F(TableExportTest, CountsAreGroupedWithCommas)
{
    page()->btnStats_MouseUp();
    EXPECT_EQ(page()->DBStats()->text(),
              QStringLiteral("Relatives:  0\r\nDNA Segments:  0\r\nTriangulations:  0\r\n"));
    // Counts x from 1 to 12345 inside SQLite and inserts one relative for each, which gives a
    // number long enough to need a comma.
    exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 12345) "
                        "INSERT INTO Relatives (Relative_Name) SELECT 'r' || x FROM c"));
    // The row with chromosome 0 is counted as well, so two are expected.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr) VALUES (1, 2, 0), (1, 3, 5)"));
    page()->btnStats_MouseUp();
    EXPECT_EQ(page()->DBStats()->text(),
              QStringLiteral("Relatives:  12,345\r\nDNA Segments:  0\r\nTriangulations:  2\r\n"));
}

TEST_F(TableExportTest, TheFiguresAreToldOnTheButtonThatCountedThem)
{
    showMain();
    openPage(main->myPagePanel(), Main::OptionsIndex);
    activate(main.get());
    CustomButton* stats = page()->btnStats();
    stats->setFocus(Qt::TabFocusReason);
    // Saved before the button is used, because pressing it replaces the description for as long as
    // the button has the focus.
    const QString own = descriptionOf(stats);
    const ReaderEar ear;
    QTest::keyClick(stats, Qt::Key_Space);
    EXPECT_EQ(descriptionsTold(stats), 1);
    // The spoken form puts the counts on one line with commas, while the field on the page has a
    // line for each.
    EXPECT_EQ(descriptionOf(stats), QStringLiteral("Relatives: 0, DNA Segments: 0, Triangulations: 0"));
    // The same figures again are heard again: the user asked for them.
    QTest::keyClick(stats, Qt::Key_Space);
    EXPECT_EQ(descriptionsTold(stats), 2);
    // Once the keyboard leaves it the button reads as before.
    page()->btnExportICWs()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(descriptionOf(stats), own);
}

} // namespace
