/*
 * Checks the reading of GEDCOM files from single lines up to whole files in many encodings. The
 * record tests call the setters of Individual and Family and GetType directly. The others go
 * through the fixture: read splits text and runs Step1, which stores the persons and returns the
 * families, and Step2 then writes parents and marriages; loadFile covers the same path with
 * ReadFile and Load. Results are compared as rows of the working database, joined by "|", and
 * through the importer's Notes and AncestorList. Step1 has to come before Step2, since the parents
 * go into person rows that already exist.
 */
#include "support/TestSupport.h"

#include "app/RowSet.h"
#include "import/trees/GedcomImport.h"
#include "import/trees/GedcomRecords.h"
#include "import/trees/GedcomText.h"

#include <QFile>

namespace {

// The fixture folder macro has to expand to a string literal, because it is joined to the next
// literal at compile time.
QString fixture(const char* name)
{
    return QStringLiteral(KINLOOM_FIXTURES "/trees/") + QLatin1String(name);
}

// Reads GEDCOM text (lines separated by "\n") into a fresh working database.
class GedcomReader : public KinloomTest
{
protected:
    // Runs Step1 only, so the parents are still unset afterwards; a test that looks at parents or
    // marriages passes the returned families to Step2.
    QVector<Family> read(const QString& text)
    {
        // A new database for each call keeps the rows of one table case out of the next. The check
        // is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(g.NewDatabase(nullptr));
        QStringList lines = GedcomText::SplitLines(text);
        QVector<Family> families = g.Step1(lines);
        // Step1 uses up the list it is given, so the lines cannot be read a second time from it.
        EXPECT_TRUE(lines.isEmpty());
        return families;
    }

    // Every person as "number|surname|given|sex|birth date|birth place|death date|death place".
    QStringList persons()
    {
        QStringList out;
        // Sorting by Id gives the rows a fixed order, here the order in which the person records
        // stand in the file, whatever their GEDCOM numbers.
        auto rows = g.GetData(QStringLiteral("SELECT * FROM Ancestors ORDER BY Id"));
        // A null result gives an empty list, so the comparison in the test fails instead of the
        // loop crashing.
        for (; rows && !rows->eof(); rows->next()) {
            QStringList cells;
            for (const char* c : {"GedcomId", "Surname", "Given_Name", "Sex", "Birth_Date", "Birth_Location",
                                  "Death_Date", "Death_Location"})
                cells << rows->value(QLatin1String(c)).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Reads the fixture into a fresh working database, in the encoding given.
    void loadFile(const char* file, const char* encoding)
    {
        // An ASSERT here leaves only this helper, not the test that called it, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE to stop as well.
        GedcomText::Result text = GedcomText::ReadFile(fixture(file));
        ASSERT_TRUE(text.ok) << text.error.toStdString();
        EXPECT_EQ(text.encoding, QLatin1String(encoding));
        QString message;
        ASSERT_TRUE(g.Load(text, &message)) << message.toStdString();
    }

    // Joins the cells of each row in the order of the SELECT. Numbers become text, so an unset
    // parent shows as "-1".
    QStringList column(const QString& sql)
    {
        QStringList out;
        auto rows = g.GetData(sql);
        for (; rows && !rows->eof(); rows->next()) {
            QStringList cells;
            for (int i = 0; i < rows->columns().size(); ++i)
                cells << rows->value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // GoogleTest builds a new fixture for each test, but loops within a test reuse this importer.
    // Its notes and lists must therefore start afresh with each load.
    GedcomImport g;
};

} // namespace

// The surname is what stands between the slashes, and text after the second slash, such as "Jr",
// is dropped. A missing or empty surname becomes "_____", but a given name left out before a
// surname stays empty; only a bare NAME line sets both to "_____". Tags match in either case,
// while the names keep theirs.
TEST(GedcomRecords, NameSexAndIdentifierLines)
{
    struct Case
    {
        const char* line;
        const char* given;
        const char* surname;
    } names[] = {
        {"1 NAME John /Smith/", "John", "Smith"},
        {"1 NAME John    Paul /Smith/", "John Paul", "Smith"},
        {"1 NAME /Smith/", "", "Smith"},
        {"1 NAME John //", "John", "_____"},
        {"1 NAME John /Smith/ Jr", "John", "Smith"},
        {"1 NAME John Smith", "John Smith", "_____"},
        {"1 NAME Johanna", "Johanna", "_____"},
        {"1 NAME", "_____", "_____"},
        {"2 NAME Mary /Jones/", "Mary", "Jones"},
        {"1 name john /smith/", "john", "smith"},
        {"   1 NAME José \"Pepe\" /Vasquez/", "José \"Pepe\"", "Vasquez"},
    };
    for (const Case& c : names) {
        // A new person for each row, so that no field keeps a value from the row before.
        Individual p;
        p.SetNameFields(QString::fromUtf8(c.line));
        EXPECT_EQ(p.Given_Name, QString::fromUtf8(c.given)) << c.line;
        EXPECT_EQ(p.Surname, QString::fromUtf8(c.surname)) << c.line;
    }

    // Letters then digits give the digits; no number of its own gives 0 without a load.
    struct Id
    {
        const char* line;
        qint64 number;
    } ids[] = {{"0 @I12@ INDI", 12}, {"0 @P12@ INDI", 12}, {"1 @P12@ INDI", 12}, {"0 @I0012@ INDI", 12},
               {"0 @IX1@ INDI", 1},  {"0 @I12 INDI", 12},  {"0 @123@ INDI", 123}, {"0 @I_12@ INDI", 0}};
    // Leading zeros do not count, so I0012 gives 12. The underscore in I_12 parts the letters from
    // the digits and the result is 0; within a load such a person gets a free number instead, as
    // IdentifiersContinuationsAndCustomTags shows.
    for (const Id& c : ids) {
        Individual p;
        p.SetGedcomId(QLatin1String(c.line));
        EXPECT_EQ(p.GedcomId, c.number) << c.line;
    }
    // A SEX line without a value leaves the field empty. A person starts with ProfileId -1 and
    // with both events typed None.
    Individual p;
    p.SetSexField(QStringLiteral("1 SEX"));
    EXPECT_EQ(p.Sex, QString());
    EXPECT_EQ(p.ProfileId, -1);
    EXPECT_EQ(p.Birth.Fact_Type, Globals::eEventType::None);
    EXPECT_EQ(p.Death.Fact_Type, Globals::eEventType::None);

    Family f;
    f.SetFamilyId(QStringLiteral("0 @F3@ FAM"));
    EXPECT_EQ(f.FamilyId, 3);
    f.SetHusband(QStringLiteral("1 HUSB @P12@"));
    EXPECT_EQ(f.FatherId, 12);
    // Pointers without a number change nothing, so the 12 set above stays.
    f.SetHusband(QStringLiteral("1 HUSB @I@"));
    f.SetHusband(QStringLiteral("1 HUSB @VOID@"));
    EXPECT_EQ(f.FatherId, 12);
    f.SetWife(QStringLiteral("1 WIFE @P4@"));
    EXPECT_EQ(f.MotherId, 4);
    f.SetChild(QStringLiteral("1 CHIL @I5@"));
    // A repeated child is kept twice, while the pointer without a number adds none.
    f.SetChild(QStringLiteral("1 CHIL @I5@"));
    f.SetChild(QStringLiteral("1 CHIL @I@"));
    EXPECT_EQ(f.ChildIds, (QVector<qint64>{5, 5}));
    // No marriage line was given: a family's marriage has its type from the start, unlike a
    // person's birth and death.
    EXPECT_EQ(f.Marriage.Fact_Type, Globals::eEventType::Marriage);
}

// Kind 0 stands for a line that is none of the others. The whole tag has to match, so BIRTH is not
// BIRT, and HUSB without a pointer is 0 too. The level counts as well: NAME is known at levels 1
// and 2 but not at 3. The letter of a cross-reference does not matter, so X9 is a person when INDI
// follows.
TEST(GedcomRecords, LineKinds)
{
    struct Case
    {
        const char* line;
        qint64 kind;
    } cases[] = {
        {"0 @F3@ FAM", 1},       {"0 @FAM7@ FAM", 1},     {"0 @I1@ INDI", 2},      {"1 @P1@ INDI", 2},
        {"0 @X9@ INDI", 2},      {"1 HUSB @I2@", 3},      {"1 HUSB @P2@", 3},      {"1 WIFE @X3@", 4},
        {"1 MARR", 5},           {"1 CHIL @I4@", 6},      {"  2 NAME A /B/", 7},   {"1 sex M", 8},
        {"1 BIRT", 9},           {"2 DEAT", 10},          {"1 RESI", 11},          {"2 DATE 1900", 12},
        {"3 PLAC Ohio", 13},     {"2 GIVN John", 14},     {"2 SURN Smith", 15},    {"0 @S1@ SOUR", 0},
        {"0 HEAD", 0},           {"1 BIRTH", 0},          {"1 _MARNM Smith", 0},   {"   ", 0},
        {"1 HUSB", 0},           {"3 NAME x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GedcomImport::GetType(QLatin1String(c.line)), c.kind) << c.line;
}

// The expected rows are the same for each file, so a wrong byte table, byte order or line end
// shows up as a changed name, a lost person or a missing link.
TEST_F(GedcomReader, EveryEncodingAndLineEndGivesTheSameFamily)
{
    const QStringList expected = {
        QStringLiteral("1|Müller|Ana|F|12 MAR 1980|São Paulo, Brazil||"),
        QStringLiteral("2|Müller|José|M|1950|Köln|2015|Köln"),
        QStringLiteral("3|Ñúñez|Zoë|F|ABT 1952|Málaga||"),
    };
    struct Case
    {
        const char* file;
        const char* encoding;
        // True where reading falls back to Windows-1252 because the bytes are not valid UTF-8; the
        // user gets exactly one note about it. The next file expects none, so notes must not carry
        // over between loads.
        bool note;
    } cases[] = {
        {"utf8.ged", "UTF-8", false},
        {"utf8-bom-crlf.ged", "UTF-8", false},
        {"utf16le-bom.ged", "UTF-16LE", false},
        {"utf16be-nobom-cr.ged", "UTF-16BE", false},
        {"ansi.ged", "Windows-1252", false},
        {"ansel.ged", "ANSEL", false},
        {"utf8-invalid.ged", "Windows-1252", true},
        {"gedcom7.ged", "UTF-8", false},
        {"mixed.ged", "UTF-8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_NO_FATAL_FAILURE(loadFile(c.file, c.encoding));
        EXPECT_EQ(persons(), expected);
        EXPECT_EQ(g.Notes.size(), c.note ? 1 : 0) << g.Notes.join(QLatin1Char('/')).toStdString();
        // Load also does the work of Step2: person 1 has father 2 and mother 3, and -1 marks an
        // unknown parent.
        EXPECT_EQ(column(QStringLiteral("SELECT FatherId, MotherId FROM Ancestors ORDER BY Id")),
                  (QStringList{"2|3", "-1|-1", "-1|-1"}));
        EXPECT_EQ(column(QStringLiteral("SELECT FatherId, MotherId, Marriage_Date, Marriage_Location FROM Marriages")),
                  QStringList{QStringLiteral("2|3|1975|Málaga")});
        EXPECT_EQ(column(QStringLiteral("SELECT AncestorId, Residence_Date, Residence_Location FROM Residences")),
                  QStringList{QStringLiteral("2|1990|Porto")});
        // An ASSERT, since the checks below index up to the third entry.
        ASSERT_EQ(g.AncestorList.size(), 3);
        EXPECT_EQ(g.AncestorList.at(0).Name, QStringLiteral("Müller, Ana"));
        // The list shows only the year: "12 MAR 1980" becomes "b. 1980".
        EXPECT_EQ(g.AncestorList.at(0).Born, QStringLiteral("b. 1980"));
        EXPECT_EQ(g.AncestorList.at(0).Side, QStringLiteral("2"));
        EXPECT_EQ(g.AncestorList.at(2).Name, QStringLiteral("Ñúñez, Zoë"));
    }
}

// A refused file has to return its message and no lines, so that nothing of it can reach a load.
TEST_F(GedcomReader, RefusalsKeepNothingOfTheFile)
{
    struct Case
    {
        const char* file;
        QString message;
    } cases[] = {
        {"unknownset.ged", GedcomText::CharacterSetMessage(QStringLiteral("EBCDIC"))},
        {"notgedcom.ged", QStringLiteral("This file is not a GEDCOM file.")},
        {"gedzip.ged", QStringLiteral("This file is not a GEDCOM file.")},
    };
    for (const Case& c : cases) {
        const GedcomText::Result r = GedcomText::ReadFile(fixture(c.file));
        EXPECT_FALSE(r.ok) << c.file;
        EXPECT_EQ(r.error, c.message) << c.file;
        EXPECT_TRUE(r.lines.isEmpty());
    }
    // The table builds its expected message with this same function, so only this check holds the
    // wording itself.
    EXPECT_EQ(GedcomText::CharacterSetMessage(QStringLiteral("EBCDIC")),
              QStringLiteral("KLN cannot read the character set EBCDIC of this GEDCOM file.  Save it again as UTF-8."));
    const GedcomText::Result missing = GedcomText::ReadFile(fixture("no-such-file.ged"));
    EXPECT_FALSE(missing.ok);
    // Only the beginning is compared, since what follows can differ between systems.
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("KLN cannot read this file: "))) << missing.error.toStdString();
    // Empty input is a failure, not a tree without persons.
    EXPECT_FALSE(GedcomText::Decode(QByteArray()).ok);
}

// Repeated and misplaced lines follow fixed rules. For NAME, and for the date and place of an
// event, the first value stays and later ones only fill gaps: person 1 keeps 1900 from the first
// BIRT and takes Ohio from the second. For SEX the last line counts, hence F.
TEST_F(GedcomReader, PersonLines)
{
    // A DATE belongs to an event only when it stands directly below it: 2000 lies under SOUR, so
    // person 2 is born on 1 JAN 1900. A tag that is not read, such as CHR, ends the event before
    // it, so 1800 does not become a death date. REPO closes the person, so "Library /Hall/" and
    // 1700 do not reach person 4.
    read(QStringLiteral("0 HEAD\n"
                        "0 @I1@ INDI\n1 NAME John /Smith/\n1 NAME Johnny /Smythe/\n1 SEX M\n1 SEX F\n"
                        "1 BIRT\n2 DATE 1900\n1 BIRT\n2 DATE 1901\n2 PLAC Ohio\n"
                        "0 @I2@ INDI\n1 NAME Mary Jones\n2 GIVN Mary\n2 SURN Jones\n"
                        "1 BIRT\n2 SOUR @S1@\n3 DATE 2000\n2 DATE 1 JAN 1900\n1 MARR\n2 DATE 1920\n"
                        "0 @I3@ INDI\n1 NAME /Brown/\n2 GIVN John\n1 DEAT Y\n1 CHR\n2 DATE 1800\n"
                        "0 @R1@ REPO\n1 NAME Archive\n"
                        "0 @I4@ INDI\n1 SEX M\n0 @R2@ REPO\n1 NAME Library /Hall/\n1 BIRT\n2 DATE 1700\n"
                        "0 @I5@ INDI\n1 RESI\n2 DATE 1880\n2 DATE 1881\n2 PLAC Iowa\n1 RESI\n2 DATE 1880\n2 PLAC Iowa\n"
                        "0 TRLR"));
    // GIVN and SURN complete a NAME that lacks a part, which gives Jones to person 2 and John to
    // person 3. Persons without a name are kept, with "_____" in both fields.
    EXPECT_EQ(persons(), (QStringList{
                             "1|Smith|John|F|1900|Ohio||",
                             "2|Jones|Mary||1 JAN 1900|||",
                             "3|Brown|John|||||",
                             "4|_____|_____|M||||",
                             "5|_____|_____|||||",
                         }));
    // Within one residence the first date stays, 1880 and not 1881. Two equal residences remain
    // two rows.
    EXPECT_EQ(column(QStringLiteral("SELECT AncestorId, Residence_Date, Residence_Location FROM Residences")),
              (QStringList{"5|1880|Iowa", "5|1880|Iowa"}));
    EXPECT_TRUE(g.Notes.isEmpty());
}

// For HUSB the last usable pointer counts, so P8 replaces I7. The dates under CHAN and DIV must
// not reach the marriage, which stays 1920.
TEST_F(GedcomReader, FamilyLines)
{
    const QVector<Family> families = read(QStringLiteral(
        "0 @I1@ INDI\n0 @F1@ FAM\n1 HUSB @I7@\n1 HUSB @P8@\n1 WIFE @I9@\n1 CHIL @I1@\n1 CHIL @I1@\n"
        "1 MARR\n2 DATE 1920\n2 PLAC Ohio\n1 CHAN\n2 DATE 2001\n1 DIV\n2 DATE 1930\n"
        "0 @F2@ FAM\n1 MARR\n2 DATE 1920\n1 MARR\n1 WIFE @VOID@\n"
        "0 @F3@ FAM EXTRA\n1 HUSB @I2@\n"
        "0 @N1@ NOTE\n1 HUSB @I3@\n"));
    ASSERT_EQ(families.size(), 3);
    EXPECT_EQ(families[0].FatherId, 8);
    EXPECT_EQ(families[0].MotherId, 9);
    EXPECT_EQ(families[0].ChildIds, (QVector<qint64>{1, 1}));
    EXPECT_EQ(families[0].Marriage.Fact_Date_Text, QStringLiteral("1920"));
    EXPECT_EQ(families[0].Marriage.Place, QStringLiteral("Ohio"));
    // A second MARR starts the marriage anew, so an empty one clears the 1920; a second BIRT, by
    // contrast, only fills gaps.
    EXPECT_EQ(families[1].Marriage.Fact_Date_Text, QString());
    EXPECT_EQ(families[1].MotherId, -1);
    EXPECT_EQ(families[2].FatherId, 2) << "a head with text after FAM is still a family; a NOTE names nobody";
    g.Step2(families);
    // The parents' numbers are written even though the file has no person records for 8 and 9.
    EXPECT_EQ(column(QStringLiteral("SELECT FatherId, MotherId FROM Ancestors")), QStringList{QStringLiteral("8|9")});
    // Each family gives one marriage row, even F2, which names neither partner.
    EXPECT_EQ(column(QStringLiteral("SELECT FatherId, MotherId, Marriage_Date FROM Marriages")),
              (QStringList{"8|9|1920", "-1|-1|", "2|-1|"}));
    // Both notes appear because the text has neither HEAD nor TRLR; the lines between them are
    // still read.
    EXPECT_EQ(g.Notes, (QStringList{"The file does not begin with a 0 HEAD record.",
                                    "The file does not end with a 0 TRLR record; it may have been cut short."}));
}

// I_12 and X_1 have no number of their own and P7 clashes with I7. They get the next free numbers
// in file order: 8 for P7, 9 for I_12 and 10 for X_1.
TEST_F(GedcomReader, IdentifiersContinuationsAndCustomTags)
{
    // CONC joins without a space, so "Ward", "en, O" and "hio" make "Warden, Ohio"; CONT joins
    // with one. The second blank in "3 CONC  end" belongs to the value. Dates below _PRIM and
    // _MILT are passed over, while the level 2 DATE after _PRIM still belongs to the birth.
    const QVector<Family> families = read(QStringLiteral(
        "0 HEAD\n"
        "0 @I7@ INDI\n1 NAME First /Seven/\n"
        "0 @P7@ INDI\n1 NAME Second /Seven/\n"
        "0 @I_12@ INDI\n1 NAME Odd /Id/\n1 BIRT\n2 PLAC Ward\n3 CONC en, O\n3 CONC hio\n2 _PRIM Y\n3 DATE 1700\n"
        "2 DATE 1890\n1 _MILT\n2 DATE 1918\n1 DEAT\n2 PLAC Line one\n3 CONT line two\n3 CONC  end\n"
        "0 @X_1@ INDI\n1 NAME Other /Id/\n"
        "0 @F1@ FAM\n1 HUSB @I_12@\n1 WIFE @X_1@\n1 CHIL @P7@\n1 _FREL Adopted\n"
        "0 TRLR"));
    // I7 keeps its digits; P7, met later with the same digits, is a person of its own.
    EXPECT_EQ(persons(), (QStringList{"7|Seven|First|||||", "8|Seven|Second|||||",
                                      "9|Id|Odd||1890|Warden, Ohio||Line one line two end", "10|Id|Other|||||"}));
    ASSERT_EQ(families.size(), 1);
    // Families use the numbers given to the cross-references, not the digits in them: I_12 leads
    // to 9, not to 12.
    EXPECT_EQ(families[0].FatherId, 9);
    EXPECT_EQ(families[0].MotherId, 10);
    EXPECT_EQ(families[0].ChildIds, QVector<qint64>{8});
    EXPECT_TRUE(g.Notes.isEmpty()) << g.Notes.join(QLatin1Char('/')).toStdString();
}

// Cross-references that differ only in letters or leading zeros are different persons, and
// families point at the one they name; a record written twice is still one person.
TEST_F(GedcomReader, DistinctCrossReferencesAreDistinctPersons)
{
    // I01, 1 and I1 all have the digits 1. The highest number in the file is 3, so the two that
    // lose the clash get 4 and 5, in the order they are met. I2 appears only after I1 and still
    // keeps 2, so the extra numbers must lie above those of the whole file, not just above those
    // met so far. Ana is I1, so Eva's father is 5.
    g.Step2(read(QStringLiteral("0 HEAD\n"
                                "0 @F1@ FAM\n1 HUSB @I01@\n1 WIFE @1@\n1 CHIL @I3@\n"
                                "0 @I1@ INDI\n1 NAME Ana /Lima/\n"
                                "0 @I01@ INDI\n1 NAME Bruno /Lima/\n"
                                "0 @1@ INDI\n1 NAME Clara /Sousa/\n"
                                "0 @I3@ INDI\n1 NAME Duarte /Lima/\n"
                                "0 @I3@ INDI\n1 NAME Duarte again /Lima/\n"
                                "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                                "0 @I2@ INDI\n1 NAME Eva /Lima/\n0 TRLR")));
    // The family met I01 first, so it keeps 1; 1 and I1 get numbers above every other.
    EXPECT_EQ(column(QStringLiteral("SELECT GedcomId, Given_Name, FatherId, MotherId FROM Ancestors ORDER BY Id")),
              (QStringList{"5|Ana|-1|-1", "1|Bruno|-1|-1", "4|Clara|-1|-1", "3|Duarte|1|4", "2|Eva|5|-1"}));
    // The second I3 is dropped and counted here; the first one, "Duarte", stays.
    EXPECT_EQ(g.Notes, QStringList{QStringLiteral("1 persons were left out: each has the GEDCOM number of a person read before.")});
}

// The character sets of older programs, each file written in its own bytes.
TEST_F(GedcomReader, PcWindowsAndMacintoshCharacterSets)
{
    // The same letter is a different byte in each set: Ñ is A5 in code page 437, D1 in
    // Windows-1252 and 84 in Mac Roman. Œ and Š also tell Windows-1252 from ISO 8859-1, which has
    // control codes at those bytes.
    struct Case
    {
        const char* file;
        const char* encoding;
        QStringList persons;
    } cases[] = {
        {"ibmpc.ged", "Code page 437", {"1|Ñúñez|Zoë|F|1901|Málaga||", "2|Åkesson|Jürgen|M||Weißenfels||"}},
        {"ibmwindows.ged", "Windows-1252", {"1|Ñúñez|Zoë|F|1901|São Paulo||", "2|Œlschläger|Šimon|M||Köln||"}},
        {"macintosh.ged", "Mac Roman", {"1|Ñúñez|Zoë|F|1901|São Paulo||", "2|Øvergård|Jürgen|M||Köln||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_NO_FATAL_FAILURE(loadFile(c.file, c.encoding));
        EXPECT_EQ(persons(), c.persons);
        // The link between the two persons must also survive the decoding.
        EXPECT_EQ(column(QStringLiteral("SELECT FatherId FROM Ancestors WHERE GedcomId = 1")), QStringList{"2"});
        EXPECT_TRUE(g.Notes.isEmpty()) << g.Notes.join(QLatin1Char('/')).toStdString();
    }
}

// A file with only a header and a trailer is valid: LoadAncestors succeeds and the list is empty.
TEST_F(GedcomReader, EmptyAndHeaderOnlyFiles)
{
    EXPECT_TRUE(read(QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 TRLR")).isEmpty());
    EXPECT_TRUE(persons().isEmpty());
    EXPECT_TRUE(g.LoadAncestors());
    EXPECT_TRUE(g.AncestorList.isEmpty());
    // Empty lines are dropped, but a line of blanks stays; GetType gives such a line kind 0.
    EXPECT_EQ(GedcomText::SplitLines(QStringLiteral("a\r\n\r\nb\rc\n\n  \n")), (QStringList{"a", "b", "c", "  "}));
}

// A child in a birth family and an adoptive, foster or sealing one: the parents written for
// it come from the birth family whatever the order of the lines and records.
TEST_F(GedcomReader, AChildTakesItsBirthFamily)
{
    // A link counts as birth unless PEDI below FAMC, or _FREL and _MREL below CHIL, say otherwise.
    // Exactly one birth link decides the parents; with none, or with several, the last family in
    // the file does. In the sealing case F1 has no FAMC line at all and still counts as the birth
    // family, because only F2 is marked.
    struct Case
    {
        const char* name;
        const char* childLines; // below the child's head
        const char* families;   // F1 and F2 with their lines
        const char* parents;    // the child's father and mother as written
    } cases[] = {
        {"adopted family last", "1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI adopted\n",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n", "2|3"},
        {"adopted family first, birth said", "1 FAMC @F1@\n2 PEDI Adopted\n1 FAMC @F2@\n2 PEDI birth\n",
         "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n", "2|3"},
        {"FAMC lines in the other order", "1 FAMC @F2@\n2 PEDI foster\n1 FAMC @F1@\n",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n", "2|3"},
        {"sealing, with a program's own line below it", "1 FAMC @F2@\n2 PEDI SEALING\n3 _X y\n",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n", "2|3"},
        {"the family's own relationship lines", "",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n2 _FREL Natural\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n"
         "1 CHIL @I1@\n2 _FREL Adopted\n2 _MREL Adopted\n",
         "2|3"},
        {"no birth link: the last family", "1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n2 PEDI foster\n",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n", "4|5"},
        {"two birth links: the last family", "",
         "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I1@\n", "4|5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child's lines come straight after its NAME, before the next level 0 record, or they
        // would belong to another person.
        QString text = QStringLiteral("0 HEAD\n0 @I1@ INDI\n1 NAME Ana /Lima/\n") + QString::fromUtf8(c.childLines);
        // Both %1 markers take the same number, so i = 2 gives person I2 with the name "P2
        // /Lima/".
        for (int i = 2; i <= 5; ++i)
            text += QStringLiteral("0 @I%1@ INDI\n1 NAME P%1 /Lima/\n").arg(i);
        text += QString::fromUtf8(c.families) + QStringLiteral("0 TRLR");
        // Step2 chooses among the child's families and writes the parents, so the query has to
        // come after it.
        g.Step2(read(text));
        EXPECT_EQ(column(QStringLiteral("SELECT FatherId, MotherId FROM Ancestors WHERE GedcomId = 1")),
                  QStringList{QString::fromUtf8(c.parents)});
        // The choice affects only the child's parents: both couples keep their marriage row. The
        // count stays 2 in each round because read starts a new database.
        EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM Marriages")), QStringList{QStringLiteral("2")});
    }
}
