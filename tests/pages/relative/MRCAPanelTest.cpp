#include "RelativePageSupport.h"

#include "app/App.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/MatchListBox.h"
#include "shared/Globals.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace {

// Carol (500) shares segments with Alice (initials A) and Bob (B). Alice's pedigree holds
// the group Smith-Jones on the father's side, Bob's on the mother's side one generation
// further back.
class MRCAPanelTest : public RelativePageFixture
{
protected:
    static constexpr qint64 Carol = 500;

    // The base fixture goes first, because the inserts below need its database and its profiles
    // Alice and Bob. All rows are written before the panel loads anything.
    void SetUp() override
    {
        RelativePageFixture::SetUp();
        relative(Carol, QStringLiteral("Carol"), {}, {Alice, Bob});
        struct Pedigree
        {
            qint64 id, profile, seq, gen;
            const char* name;
            const char* sex;
            int maternal, paternal;
            const char* group;
            const char* surname;
        };
        // The rows are chosen to differ in one respect each. Ids 4 and 5 share name, generation
        // and side but not surname, so they must merge into one box entry. Id 6 carries both flags
        // and belongs to either side, and id 9 has no sex and fits neither box. Bob's only row
        // repeats Smith, John on the other side at generation 4, which the bulk marking test
        // relies on.
        const Pedigree rows[] = {
            {1, Alice, 1, 0, "Alice, A", "F", 0, 0, "", "Alice"}, // the root: neither flag
            {2, Alice, 2, 1, "Smith, Father", "M", 0, 1, "", "Smith"},
            {3, Alice, 3, 1, "Jones, Mother", "F", 1, 0, "", "Jones"},
            {4, Alice, 4, 3, "Smith, John", "M", 0, 1, "Smith-Jones", "Smith"},
            {5, Alice, 8, 3, "Smith, John", "M", 0, 1, "", "Smyth"},
            {6, Alice, 5, 2, "Both, Person", "M", 1, 1, "", "Both"},
            {7, Alice, 9, 4, "X, John", "M", 0, 1, "", "X"},
            {8, Alice, 6, 3, "Jones, Mary", "F", 1, 0, "", "Jones"},
            {9, Alice, 7, 3, "Nosex, Pat", "", 1, 0, "", "Nosex"},
            {20, Bob, 8, 4, "Smith, John", "M", 1, 0, "Smith-Jones", "Smith"},
        };
        for (const Pedigree& p : rows)
            exec(QStringLiteral("INSERT INTO ProfileAhnentafel (Id, ProfileId, Seq, Generation, Name, Sex, isMaternal, "
                                "isPaternal, GrpName, Surname) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                 {p.id, p.profile, p.seq, p.gen, QLatin1String(p.name), QLatin1String(p.sex), p.maternal, p.paternal,
                  QLatin1String(p.group), QLatin1String(p.surname)});
        // The register holds MRCA names without a generation, while the segments store them with
        // one, as in "Smith, John (3)". SurnameList starts with Smith alone so that a later save
        // can be seen to extend it.
        exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList, Paternal_MRCA, Maternal_MRCA) "
                            "VALUES ('Smith-Jones', '#112233', 'Smith', 'Smith, John', 'Jones, Mary')"));
        // The ids do not follow chromosome order. Sorted by chromosome the rows are 1001, 1003,
        // 1002, 1004, so segment 1002 sits in row 2; tests that address rows by number depend on
        // this.
        segment(1001, Alice, 1, 10, 30, 25, "P", "Smith-Jones", "Smith, John (3)", "");
        segment(1002, Alice, 7, 12.5, 45, 25.3, "X", "", "Lost, Person (2)", "");
        segment(1003, Bob, 2, 5, 9, 8, "?", "Smith-Jones", "", "");
        segment(1004, Bob, 10, 1, 4, 7, "M", "", "", "");
        // Loading follows the inserts so that the panel reads finished tables. The -1 names no
        // particular segment, and the first row is then the one shown.
        panel()->LoadGroupNames();
        page()->LoadRelativeRecord(Carol, -1);
    }

    // Inserts one segment for Carol. Source, SNP count, note and hidden flag are fixed in the
    // statement, and expected texts elsewhere count on the 3200 SNPs and on 'note'.
    void segment(qint64 id, qint64 profile, qint64 chr, double start, double end, double cms, const char* side,
                 const char* group, const char* paternal, const char* maternal)
    {
        // The binding order is that of the columns, not of the parameters: side and group come
        // before the chromosome.
        exec(QStringLiteral("INSERT INTO Matches (Id, ProfileId, RelativeId, Match_Source, Side, Grp, Chr, Start_Point, "
                            "End_Point, cMs, SNPs, Notes, Paternal_MRCA, Maternal_MRCA, isHidden) VALUES "
                            "(?,?,?,1,?,?,?,?,?,?,3200,'note',?,?,0)"),
             {id, profile, Carol, QLatin1String(side), QLatin1String(group), chr, start, end, cms,
              QLatin1String(paternal), QLatin1String(maternal)});
    }

    MRCAContainer* panel() const { return page()->AssignMRCAs(); }
    MatchListBox* list() const { return panel()->MatchList(); }

    // Selects by segment id rather than row, so a test keeps working when the sort order or the
    // number of rows changes. FAIL leaves this helper only; the calling test runs on with whatever
    // row was current.
    void show(qint64 segmentId)
    {
        // The row tag carries the segment's id as text, hence the conversion before comparing.
        for (int r = 0; r < list()->RowCount(); ++r)
            if (list()->RowTag(r).toLongLong() == segmentId) {
                list()->SetListIndex(r);
                return;
            }
        FAIL() << "no row for segment " << segmentId;
    }

    // Collects the visible texts in box order, including the prompt at index 0.
    static QStringList entries(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Acts as a user picking an entry. An empty text stands for the prompt at index 0; any other
    // text must exist, since findText gives -1 for a missing one and the assertion stops before
    // that index is set.
    static void choose(QComboBox* box, const QString& text)
    {
        const int i = text.isEmpty() ? 0 : box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the
        // signal is sent by hand to reach handlers that listen for it.
        Q_EMIT box->activated(i);
    }

    // Reads one stored column of a segment, bypassing the panel. The column name is spliced into
    // the text because an SQL placeholder can only stand for a value; the id is bound.
    QString field(qint64 id, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Matches WHERE Id = ?").arg(QLatin1String(column)), {id});
    }
};

TEST_F(MRCAPanelTest, ListsTheRelativesSegmentsSortedAndShowsTheFirst)
{
    ASSERT_EQ(list()->RowCount(), 4);
    // Chromosomes must sort as numbers: as text, 10 would come before 2 and 7.
    EXPECT_EQ(column(list(), 1), (QStringList{"1", "2", "7", "10"}));
    EXPECT_EQ(column(list(), 0), (QStringList{"A", "B", "A", "B"}));
    EXPECT_EQ(list()->listModel()->cell(2, MRCAContainer::ColStart), QStringLiteral("12.5"));
    EXPECT_EQ(panel()->SelectedMatch, 0);
    EXPECT_EQ(panel()->DNAComparison()->text(), QStringLiteral("Matches A on Chr 1 from 10.0 to 30.0 (25.0 cMs 3200 SNPs)"));
    EXPECT_TRUE(panel()->btnP()->isChecked());
    EXPECT_TRUE(panel()->MRCABox()->isEnabled());
    // Column 0 shows only the initial, and the tooltip supplies the full profile name.
    EXPECT_EQ(panel()->MatchList_ToolTip(0, 0), QStringLiteral("Alice"));

    // With a segment id as second argument, that segment is chosen instead of the first.
    page()->LoadRelativeRecord(Carol, 1002);
    EXPECT_EQ(list()->RowTag(list()->ListIndex()), QStringLiteral("1002"));
    // Clearing empties the list, disables the box and its side and group controls, and resets
    // SelectedMatch to -1, the value for no segment.
    panel()->ClearMatchForm();
    EXPECT_EQ(list()->RowCount(), 0);
    EXPECT_FALSE(panel()->MRCABox()->isEnabled());
    EXPECT_FALSE(panel()->SideAndGroup()->isEnabled());
    EXPECT_EQ(panel()->SelectedMatch, -1);
}

// Both boxes are filled from the pedigree of the segment's profile: the side decides which
// ancestors qualify, the sex decides which box they go to. Entries are sorted by name, not by Seq,
// and end in the generation.
TEST_F(MRCAPanelTest, OffersEachSidesAncestorsBySex)
{
    // Segment 1001 is paternal: the father's side, the flagless root among it.
    EXPECT_EQ(entries(panel()->PaternalMRCA()),
              (QStringList{"Select Male MRCA", "Both, Person (2)", "Smith, Father (1)", "Smith, John (3)", "X, John (4)"}));
    EXPECT_EQ(entries(panel()->MaternalMRCA()), (QStringList{"Select Female MRCA", "Alice, A (0)"}));
    EXPECT_EQ(panel()->PaternalMRCA()->currentText(), QStringLiteral("Smith, John (3)"));
    // Each entry carries the Id of its pedigree row. Rows 4 and 5 both read "Smith, John (3)", and
    // the entry keeps 4.
    EXPECT_EQ(panel()->PaternalMRCA()->currentData().toLongLong(), 4); // the first of the merged pair

    panel()->btnM()->click();
    // On the mother's side the only male is the row with both flags set. The flagless root counts
    // for the father's side alone, so it is gone from the female box.
    EXPECT_EQ(entries(panel()->PaternalMRCA()), (QStringList{"Select Male MRCA", "Both, Person (2)"}));
    EXPECT_EQ(entries(panel()->MaternalMRCA()),
              (QStringList{"Select Female MRCA", "Jones, Mary (3)", "Jones, Mother (1)"})); // no row without a sex
    // This side offers no ancestors, which leaves just the prompts.
    panel()->btnIBS()->click();
    EXPECT_EQ(entries(panel()->PaternalMRCA()), (QStringList{"Select Male MRCA"}));
    EXPECT_EQ(panel()->SelectedMatch, 0); // the box still stands for its segment

    struct Gen
    {
        const char* entry;
        qint64 generation;
    };
    // Worked values for reading the generation out of an entry: without a parenthesis the result
    // is 30, a missing closing one does no harm ("(7" gives 7), and a fraction is cut, not rounded
    // (12.9 gives 12). "Smith (Jr), John (3)" gives 0, because the first parenthesis counts and
    // "Jr" is no number.
    for (const Gen& g : {Gen{"Select Male MRCA", 30}, Gen{"Smith, John (4)", 4}, Gen{"Smith (Jr), John (3)", 0},
                         Gen{"Smith, John (7", 7}, Gen{"Smith, John (12.9)", 12}})
        EXPECT_EQ(MRCAContainer::GetGenNum(QLatin1String(g.entry)), g.generation) << g.entry;
}

TEST_F(MRCAPanelTest, SideFlagsStoredAsTextOrRealsCountAsTheQueryLayerReadsThem)
{
    // Profile 7's entries: each maternal flag as stored, the paternal flag always 0; the
    // generation stored as a real and as text.
    struct Flag
    {
        const char* name;
        QVariant maternal;
        QVariant generation;
        bool onMothersSide;
    };
    // "True" and " 1" count as set although they are text, and 0.5 counts because it is not zero.
    // "false", "0" and null count as unset.
    const Flag flags[] = {
        {"A true text", QStringLiteral("True"), 1, true},   {"B blank one", QStringLiteral(" 1"), 1, true},
        {"C false text", QStringLiteral("false"), 1, false}, {"D zero text", QStringLiteral("0"), 1, false},
        {"E half", 0.5, 2.9, true},                         {"F null", QVariant(), QStringLiteral("3x"), false},
    };
    for (const Flag& f : flags)
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Name, Sex, isMaternal, "
                            "isPaternal) VALUES (7, 2, ?, ?, 'F', ?, 0)"),
             {f.generation, QLatin1String(f.name), f.maternal});
    // Loads profile 7's ancestors directly, with no segment involved, and leaves them split into
    // mlist and plist.
    panel()->LoadAncestorList(7);
    QStringList mothers, fathers;
    for (const AncestorList& a : std::as_const(panel()->mlist))
        mothers << a.Name + QLatin1Char(' ') + QString::number(a.Generation);
    for (const AncestorList& a : std::as_const(panel()->plist))
        fathers << a.Name;
    // A generation stored as 2.9 is read as 2.
    EXPECT_EQ(mothers, (QStringList{"A true text 1", "B blank one 1", "E half 2"}));
    // The paternal flag is 0 in every row, so an entry lands in the father's list merely by not
    // being on the mother's side.
    EXPECT_EQ(fathers, (QStringList{"C false text", "D zero text", "F null"}));
}

TEST_F(MRCAPanelTest, SegmentsShownInTurnLeaveNothingStale)
{
    // 1001 shows its side and MRCA; 1002 stores an unknown side, no group and an MRCA that
    // no entry offers.
    show(1002);
    // The stored side "X" matches no button, so none may stay checked from segment 1001.
    EXPECT_EQ(panel()->CheckedSide(), QString());
    // "Lost, Person (2)" is not in Alice's pedigree, so the box falls back to its prompt.
    EXPECT_EQ(panel()->PaternalMRCA()->currentIndex(), 0);
    EXPECT_EQ(panel()->GroupName()->currentText(), QString());
    EXPECT_EQ(panel()->MatchNote()->text(), QStringLiteral("note"));

    // Saving without touching anything must write back the stored side and MRCA, even though the
    // widgets can show neither. Taking the values from the widgets alone would erase both.
    panel()->btnSaveMatch_MouseUp(0, 0);
    EXPECT_EQ(field(1002, "Side"), QStringLiteral("X"));
    EXPECT_EQ(field(1002, "Paternal_MRCA"), QStringLiteral("Lost, Person (2)"));
    EXPECT_EQ(field(1002, "Grp"), QString());
    EXPECT_EQ(status(), QStringLiteral("DNA Segment updated"));

    // A changed choice replaces the stored MRCA.
    show(1002);
    panel()->btnP()->click();
    // Here the prompt is picked by an explicit user action, so the MRCA is emptied, whereas the
    // untouched prompt above kept it.
    choose(panel()->PaternalMRCA(), QString());
    panel()->btnSaveMatch_MouseUp(0, 0);
    EXPECT_EQ(field(1002, "Side"), QStringLiteral("P"));
    EXPECT_EQ(field(1002, "Paternal_MRCA"), QString());

    // After an unknown-side segment the box still refreshes for the segment it shows.
    show(1003);
    EXPECT_TRUE(panel()->btnUnknown()->isChecked());
    // The note is changed behind the panel's back, so only a fresh read by LoadMRCABox can bring
    // up the new text.
    exec(QStringLiteral("UPDATE Matches SET Notes = 'changed' WHERE Id = 1003"));
    panel()->LoadMRCABox();
    EXPECT_EQ(panel()->MatchNote()->text(), QStringLiteral("changed"));
}

TEST_F(MRCAPanelTest, DerivesTheGroupFromTheChosenMRCAs)
{
    struct Case
    {
        const char* paternal;
        const char* maternal;
        const char* group; // "" when the save is refused
        QColor colour;
    };
    const QColor third = app().GetColor(3);
    // The refused case has to come first: it expects segment 1002 to still hold side "X", which
    // the successful saves after it overwrite. A lone maternal MRCA gives a name with a leading
    // hyphen, "-Jones". Smith-Jones keeps its registered colour, while groups new to the register
    // take the third one.
    const Case cases[] = {{"X, John (4)", "", "", {}},
                          {"Smith, John (3)", "", "Smith", third},
                          {"Smith, John (3)", "Jones, Mary (3)", "Smith-Jones", QColor(0x11, 0x22, 0x33)},
                          {"", "Jones, Mary (3)", "-Jones", third}};
    for (const Case& c : cases) {
        // Every case starts from a register holding Smith-Jones alone, so a group created by the
        // previous case cannot influence the next one's colour.
        exec(QStringLiteral("DELETE FROM GroupNames WHERE GroupName <> 'Smith-Jones'"));
        show(1002);
        panel()->btnBoth()->click();
        // The group text is emptied so that the name has to be derived; after an earlier save,
        // showing the segment would otherwise bring up the group stored then.
        panel()->GroupName()->setEditText(QString());
        choose(panel()->PaternalMRCA(), QLatin1String(c.paternal));
        choose(panel()->MaternalMRCA(), QLatin1String(c.maternal));
        const qsizetype shown = dialogs.messages.size();
        panel()->btnSaveMatch_MouseUp(0, 0);
        if (!*c.group) {
            // This assertion is fatal because last() below needs a message to exist.
            ASSERT_EQ(dialogs.messages.size(), shown + 1);
            EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Add group before saving"));
            EXPECT_EQ(field(1002, "Side"), QStringLiteral("X")) << "nothing written";
            continue;
        }
        EXPECT_EQ(field(1002, "Grp"), QLatin1String(c.group)) << c.paternal << c.maternal;
        EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = ?"), {QLatin1String(c.group)}),
                  Globals::ColorToText(c.colour))
            << c.group;
    }
    // The register began with Smith. Smyth can only come from the Surname column of pedigree row
    // 5, whose Name reads "Smith, John", so surnames are taken from that column and not cut from
    // the name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SurnameList FROM GroupNames WHERE GroupName = 'Smith-Jones'")),
              QStringLiteral("Jones,Smith,Smyth,X"));
}

TEST_F(MRCAPanelTest, OneGroupKeyAndStoredMRCANamesKept)
{
    // A group saved without a chosen MRCA leaves the register's MRCA names.
    show(1003);
    panel()->btnSaveMatch_MouseUp(0, 0);
    // In SQL, joining with a null yields null, so this one comparison also fails if either name
    // had been nulled.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Paternal_MRCA || '/' || Maternal_MRCA FROM GroupNames WHERE GroupName = "
                                    "'Smith-Jones'")),
              QStringLiteral("Smith, John/Jones, Mary"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'Smith-Jones'")),
              QStringLiteral("#112233"));

    // The segment and the register row take one text, also from the bulk marks.
    show(1004);
    // The group text is normalised before storing: outer blanks and the apostrophe go, the hyphen
    // stays.
    panel()->GroupName()->setEditText(QStringLiteral(" O'Neil-Smith "));
    panel()->btnSaveMatch_MouseUp(0, 0);
    EXPECT_EQ(field(1004, "Grp"), QStringLiteral("ONeil-Smith"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames WHERE GroupName = 'ONeil-Smith'")), 1);

    show(1004);
    // The comma goes as well, but the inner blank remains, giving "ONeil Smith".
    panel()->GroupName()->setEditText(QStringLiteral("O'Neil, Smith "));
    dialogs.answers = {QStringLiteral("Yes")};
    panel()->MarkGroupNames();
    // The bulk mark reaches all four of Carol's segments, those of Alice and of Bob alike, and the
    // chosen row survives the reload.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId = ? AND Grp = 'ONeil Smith'"), {Carol}),
              4);
    EXPECT_EQ(status(), QStringLiteral("Carol's group names updated"));
    EXPECT_EQ(list()->RowTag(list()->ListIndex()), QStringLiteral("1004"));
}

// The chosen ancestor is looked up in each profile's own pedigree. Smith, John is paternal at
// generation 3 for Alice but maternal at generation 4 for Bob, so one command writes "P" with
// "(3)" to Alice's segments and "M" with "(4)" to Bob's.
TEST_F(MRCAPanelTest, MarkSideGroupAdaptsToEachProfilesPedigree)
{
    show(1001); // paternal, Smith-Jones, Smith, John (3)
    dialogs.answers = {QStringLiteral("Yes")};
    ASSERT_NO_FATAL_FAILURE(panel()->RunMatchListCommand(QStringLiteral("Mark Side, MRCA and Group for All Profiles")));
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Set all of Carol's DNA segments to the selected MRCAs and Side?"));
    for (qint64 id : {1001, 1002})
        EXPECT_EQ(field(id, "Side") + '|' + field(id, "Paternal_MRCA"), QStringLiteral("P|Smith, John (3)")) << id;
    for (qint64 id : {1003, 1004})
        EXPECT_EQ(field(id, "Side") + '|' + field(id, "Paternal_MRCA"), QStringLiteral("M|Smith, John (4)")) << id;
    // Segment 1004 had no group before and now takes the shown one, while its note is left alone.
    EXPECT_EQ(field(1004, "Grp"), QStringLiteral("Smith-Jones"));
    EXPECT_EQ(field(1004, "Notes"), QStringLiteral("note"));
    EXPECT_EQ(list()->RowTag(list()->ListIndex()), QStringLiteral("1001"));

    // "Both" wins over every pedigree; a box on its prompt empties the column.
    panel()->btnBoth()->click();
    dialogs.answers = {QStringLiteral("Yes")};
    // The arguments true and -1 mean all profiles and no single segment.
    panel()->MarkSideGroup(true, -1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Side = 'B' AND Paternal_MRCA = ''")), 4);

    // One segment: no question, only that row.
    show(1004);
    panel()->btnIBS()->click();
    panel()->GroupName()->setEditText(QStringLiteral("Nowhere"));
    // The values come from the box, which shows 1004, but they are written to the id passed in,
    // 1002. Segment 1001 keeps the "B" of the previous step.
    panel()->MarkSideGroup(false, 1002);
    EXPECT_EQ(field(1002, "Side") + '|' + field(1002, "Grp"), QStringLiteral("I|Nowhere"));
    EXPECT_EQ(field(1001, "Side"), QStringLiteral("B"));
}

TEST_F(MRCAPanelTest, CellEditsMoveTheBoxOnlyForTheShownRow)
{
    // Row 0 (segment 1001, "P") is shown; row 1 (1003) is not.
    list()->listModel()->setData(list()->model()->index(1, MRCAContainer::ColSide), QStringLiteral("m"), Qt::EditRole);
    EXPECT_EQ(field(1003, "Side"), QStringLiteral("M"));
    EXPECT_EQ(list()->Cell(1, MRCAContainer::ColSide), QStringLiteral("M"));
    EXPECT_TRUE(panel()->btnP()->isChecked());
    // A side that is not recognised is stored as "?". As row 0 is the one on show, the buttons
    // follow.
    list()->listModel()->setData(list()->model()->index(0, MRCAContainer::ColSide), QStringLiteral("zz"), Qt::EditRole);
    EXPECT_EQ(field(1001, "Side"), QStringLiteral("?"));
    EXPECT_TRUE(panel()->btnUnknown()->isChecked());

    // Both kinds of quote are removed from a typed group name, and the group box keeps the text of
    // the row it shows.
    list()->listModel()->setData(list()->model()->index(1, MRCAContainer::ColGroup), QStringLiteral("A\"b'c"),
                                 Qt::EditRole);
    EXPECT_EQ(field(1003, "Grp"), QStringLiteral("Abc"));
    EXPECT_EQ(panel()->GroupName()->currentText(), QStringLiteral("Smith-Jones"));
    EXPECT_FALSE(panel()->MatchList_CellClick(0, MRCAContainer::ColChr));
}

// Bob's segment on show, then Profiles > Delete Profile of Bob: the tab lists Carol's
// segments with Alice only and shows one of them. An edit of a row deleted behind the
// page's back is refused with a word, stores nothing and the row goes.
TEST_F(MRCAPanelTest, DeletedRowsLeaveTheTabAndTheirEditsAreRefused)
{
    // Bob's segment is put on show first, so that deleting his profile removes the very row the
    // box stands for.
    show(1004);
    ASSERT_EQ(panel()->DNAComparison()->text().left(15), QStringLiteral("Matches B on Ch"));
    ProfileContainer* profiles = main->ProfilePage();
    profiles->LoadProfileList();
    const QStringList names = column(profiles->Profile_Listbox(), 0);
    ASSERT_TRUE(names.contains(QStringLiteral("Bob")));
    // The row is looked up by name, so the test does not depend on the order of the profile list.
    profiles->Profile_Listbox()->selectRow(static_cast<int>(names.indexOf(QStringLiteral("Bob"))));
    dialogs.answers = {QStringLiteral("Yes")};
    profiles->btnDelete_MouseUp();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = 2")), 0);
    // What remains is 1001 in row 0 and 1002 in row 1; the edit below addresses 1002 by that row.
    EXPECT_EQ(column(list(), 0), (QStringList{"A", "A"}));
    EXPECT_EQ(panel()->DNAComparison()->text(), QStringLiteral("Matches A on Chr 1 from 10.0 to 30.0 (25.0 cMs 3200 SNPs)"));

    const QString refused = QStringLiteral("This segment is no longer in the database: the change was not saved.");
    // A group typed into a row whose segment went meanwhile.
    exec(QStringLiteral("DELETE FROM Matches WHERE Id = 1002"));
    // Earlier messages are dropped so that the comparison sees the refusal and nothing else.
    dialogs.messages.clear();
    list()->listModel()->setData(list()->model()->index(1, MRCAContainer::ColGroup), QStringLiteral("Smith-Jones"),
                                 Qt::EditRole);
    EXPECT_EQ(dialogs.texts(), QStringList{refused});
    EXPECT_EQ(column(list(), 1), QStringList{"1"});

    // The box's Save of a segment that went meanwhile.
    exec(QStringLiteral("DELETE FROM Matches WHERE Id = 1001"));
    dialogs.messages.clear();
    panel()->btnSaveMatch_MouseUp(0, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{refused});
    EXPECT_EQ(list()->RowCount(), 0);
    EXPECT_EQ(panel()->DNAComparison()->text(), QStringLiteral("No Segment Selected"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches")), 0);
}

TEST_F(MRCAPanelTest, SegmentListMenuAndCommands)
{
    showMain();
    QMenu menu;
    // The position lies 5 pixels below the top of row 0, which puts it inside that row.
    ASSERT_TRUE(panel()->MatchList_ConstructContextualMenu(&menu, 5, list()->rowViewportPosition(0) + 5));
    QStringList texts;
    for (QAction* a : menu.actions()) {
        // The menu is flattened into one list: submenu entries are indented by two blanks and
        // separators become "-". For submenu entries the action's data is compared, not its text.
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->menu())
            for (QAction* b : a->menu()->actions())
                texts << QStringLiteral("  ") + (b->isSeparator() ? QStringLiteral("-") : b->data().toString());
    }
    EXPECT_EQ(texts, (QStringList{"Mark Side/Group", "  Mark Group Names", "  -",
                                  "  Mark Side, MRCA and Group for Profile",
                                  "  Mark Side, MRCA and Group for All Profiles", "  -",
                                  "  Mark Side, MRCA and Group for Selected", "Hide/Delete", "  Delete Segment",
                                  "  Delete Selected Segments", "Export", "  Copy Surnames ICW Group to MRCA Note",
                                  "  Copy Group Surnames to Clipboard", "  Copy Matches to Clipboard", "  -",
                                  "  Export Displayed Data to .csv file", "-", "Summarize Shared cMs by Profile"}));
    QMenu none;
    // A point well below the last row belongs to no segment, and the call then returns false.
    EXPECT_FALSE(panel()->MatchList_ConstructContextualMenu(&none, 5, list()->rowViewportPosition(3) + 60));

    // The command is given in lower case on purpose: commands are matched without regard to case.
    panel()->RunMatchListCommand(QStringLiteral("copy matches to clipboard"));
    // Lines follow the list's order, and a segment without a group still ends in the two
    // separating blanks.
    EXPECT_EQ(dialogs.clipboardText(), QStringLiteral("Carol\n\nProfile  Chr  Start-End  cMs  Side  Group\n"
                                                 "A  1  10.0-30.0  25.0 cMs  P  Smith-Jones\n"
                                                 "B  2  5.0-9.0  8.0 cMs  ?  Smith-Jones\n"
                                                 "A  7  12.5-45.0  25.3 cMs  X  \n"
                                                 "B  10  1.0-4.0  7.0 cMs  M  \n"));
    panel()->RunMatchListCommand(QStringLiteral("Copy Group Surnames to Clipboard"));
    EXPECT_EQ(dialogs.clipboardText(), QStringLiteral("Smith"));

    // Answering No must leave all four rows in place, and the steps below need them.
    dialogs.answers = {QStringLiteral("No")};
    panel()->RunMatchListCommand(QStringLiteral("Delete Segment"));
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Delete Carol's segment with A on Chr 1 from 10.0 to 30.0 (25.0 cMs 3200 SNPs)?"));
    EXPECT_EQ(list()->RowCount(), 4);

    list()->selectRow(1);
    // Row 3 is added through the selection model, since the Select flag without Clear keeps row 1
    // selected too. Both rows are Bob's, on chromosomes 2 and 10, which leaves 1 and 7.
    list()->selectionModel()->select(list()->model()->index(3, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs.answers = {QStringLiteral("Yes")};
    panel()->RunMatchListCommand(QStringLiteral("Delete Selected Segments"));
    EXPECT_EQ(column(list(), 1), (QStringList{"1", "7"}));
    EXPECT_EQ(list()->ListIndex(), 0);
}

TEST_F(MRCAPanelTest, DoubleClickOpensTheGridOnTheSegment)
{
    show(1003); // Bob's, side "?", chromosome 2
    panel()->MatchList_DoubleClick();
    // The current profile switches to the segment's own, because the grid shows matches per
    // profile.
    EXPECT_EQ(main->CurrentProfile->Id, Bob);
    MatchGridContainer* grid = main->MatchPage();
    EXPECT_EQ(grid->Chr, 2);
    EXPECT_DOUBLE_EQ(grid->StartPoint, 5.0);
    EXPECT_DOUBLE_EQ(grid->EndPoint, 9.0);
    EXPECT_EQ(grid->RelativeId, Carol);
    // An undetermined side turns on all three side buttons.
    EXPECT_TRUE(grid->btnMaternal()->isChecked() && grid->btnPaternal()->isChecked() && grid->btnUnknown()->isChecked());
    EXPECT_EQ(main->myPagePanel()->Value(), Main::MatchIndex);
}

// A copy of the database (a backup, a restore of it) leaves the page as it was: the list by
// its criterion or search with its chosen row, the relative, the tab and the segment chosen
// on it.
TEST_F(MRCAPanelTest, ACopyKeepsTheListTheTabAndTheChosenSegment)
{
    // Dan has no segments. He gives the list a second row, the history a second stop, and the
    // search something to leave out.
    relative(501, QStringLiteral("Dan"));
    showMain();
    chooseCriterion(QStringLiteral("Show All Relatives"));
    ASSERT_EQ(listed(), (QStringList{"Carol", "Dan"}));
    page()->RelativeList()->selectRow(0);
    ASSERT_EQ(page()->RelativeId, Carol);
    page()->btnDNACompare_MouseUp();
    show(1002);
    // Back and forth in the history: the relative shown is not the list's chosen one.
    page()->LoadRelativeRecord(501, -1);
    page()->btnGoBack_MouseUp();
    ASSERT_EQ(page()->RelativeId, Carol);
    show(1002);
    // Returns an empty text unless exactly one row is selected, so a lost selection and a widened
    // one both fail the comparison.
    const auto chosen = [&] {
        const QModelIndexList rows = page()->RelativeList()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    };
    const QString backup = dataFile(QStringLiteral("Relative_Backup.sqlite"));
    const auto copies = [&](const QStringList& names, const QString& row) {
        // Order matters: the backup writes the file that the restore then reads. The file choice
        // is set anew before each command.
        for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
            ui.files = {backup};
            dialogs.files = {backup};
            (main.get()->*command)();
            // Lets queued events run, so that a refresh posted by the command is done before the
            // checks.
            QApplication::processEvents();
            EXPECT_EQ(listed(), names);
            EXPECT_EQ(chosen(), row);
            EXPECT_EQ(page()->RelativeId, Carol);
            EXPECT_EQ(page()->aPagePanel()->Value(), 2);
            EXPECT_EQ(list()->RowTag(list()->ListIndex()), QStringLiteral("1002"));
            // Segment 1002 is in row 2 of the list sorted by chromosome, so the index must agree
            // with the tag.
            EXPECT_EQ(panel()->SelectedMatch, 2);
        }
    };
    {
        // The braces end this trace label before the search part sets its own.
        SCOPED_TRACE("criterion");
        copies({QStringLiteral("Carol"), QStringLiteral("Dan")}, QStringLiteral("Carol"));
        EXPECT_EQ(page()->ShowRelativeList()->currentText(), QStringLiteral("Show All Relatives"));
    }
    SCOPED_TRACE("search");
    // "aro" occurs inside "Carol" but not in "Dan", so the search narrows the list to one row.
    page()->Search()->setText(QStringLiteral("aro"));
    page()->SearchForIt();
    ASSERT_EQ(listed(), QStringList{"Carol"});
    page()->RelativeList()->selectRow(0);
    show(1002);
    copies({QStringLiteral("Carol")}, QStringLiteral("Carol"));
    EXPECT_EQ(page()->Search()->text(), QStringLiteral("aro"));
}

} // namespace
