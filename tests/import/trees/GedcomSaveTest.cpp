#include "support/TestSupport.h"

#include "app/RowSet.h"
#include "import/trees/GedcomImport.h"
#include "import/trees/GedcomText.h"

#include <functional>
#include <random>

namespace {

// A person of a test file: number, "Given /Surname/", sex and the lines below the head.
struct P
{
    int id;
    const char* name;
    const char* sex;
    const char* more = "";
};
// A family: husband, wife (0 for none) and children.
struct F
{
    int husband, wife;
    QVector<int> children;
    const char* more = "";
};

QString gedcom(const QVector<P>& persons, const QVector<F>& families)
{
    QString t = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n");
    for (const P& p : persons)
        t += QStringLiteral("0 @I%1@ INDI\n1 NAME %2\n1 SEX %3\n%4").arg(p.id).arg(QString::fromUtf8(p.name),
                                                                           QLatin1String(p.sex), QLatin1String(p.more));
    int n = 0;
    for (const F& f : families) {
        t += QStringLiteral("0 @F%1@ FAM\n").arg(++n);
        if (f.husband)
            t += QStringLiteral("1 HUSB @I%1@\n").arg(f.husband);
        if (f.wife)
            t += QStringLiteral("1 WIFE @I%1@\n").arg(f.wife);
        for (int c : f.children)
            t += QStringLiteral("1 CHIL @I%1@\n").arg(c);
        t += QLatin1String(f.more);
    }
    return t + QStringLiteral("0 TRLR\n");
}

class GedcomSave : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Ana Lima'), (2, 'Other')"));
    }

    void load(const QString& text)
    {
        GedcomText::Result r = GedcomText::Decode(text.toUtf8());
        ASSERT_TRUE(r.ok);
        QString message;
        ASSERT_TRUE(g.Load(r, &message)) << message.toStdString();
    }

    qint64 idOf(int gedcom)
    {
        auto row = g.GetData(QStringLiteral("SELECT Id FROM Ancestors WHERE GedcomId = ?"), {gedcom});
        return row && row->rowCount() ? row->integer(QStringLiteral("Id")) : -1;
    }

    // Working rows after the marking: "gedcom|generation|sides|X flags|times".
    QStringList marks()
    {
        QStringList out;
        auto rows = g.GetData(QStringLiteral("SELECT * FROM Ancestors WHERE ProfileId = 1 ORDER BY GedcomId"));
        for (; rows && !rows->eof(); rows->next()) {
            QString sides, x;
            if (rows->boolean(QStringLiteral("isPaternal")))
                sides += QLatin1Char('P');
            if (rows->boolean(QStringLiteral("isMaternal")))
                sides += QLatin1Char('M');
            if (rows->boolean(QStringLiteral("isXM")))
                x += QStringLiteral("XM");
            if (rows->boolean(QStringLiteral("isXP")))
                x += QStringLiteral("XP");
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(rows->integer(QStringLiteral("GedcomId")))
                       .arg(rows->integer(QStringLiteral("Generation")))
                       .arg(sides, x)
                       .arg(rows->integer(QStringLiteral("Times_Marked")));
        }
        return out;
    }

    QStringList mark(int rootGedcom)
    {
        g.pId = 1;
        g.aId = idOf(rootGedcom);
        qint64 root = -1;
        EXPECT_FALSE(g.MarkAncestors(&root).failed());
        EXPECT_EQ(root, rootGedcom);
        return marks();
    }

    // The profile's pedigree in insertion order: "seq|generation|name|sides".
    QStringList pedigree(qint64 profile = 1)
    {
        QStringList out;
        auto rows = app().GetData(QStringLiteral("SELECT * FROM ProfileAhnentafel WHERE ProfileId = ? ORDER BY Id"), {profile});
        for (; rows && !rows->eof(); rows->next())
            out << QStringLiteral("%1|%2|%3|%4%5")
                       .arg(rows->integer(QStringLiteral("Seq")))
                       .arg(rows->integer(QStringLiteral("Generation")))
                       .arg(rows->text(QStringLiteral("Name")))
                       .arg(rows->boolean(QStringLiteral("isPaternal")) ? QStringLiteral("P") : QString(),
                            rows->boolean(QStringLiteral("isMaternal")) ? QStringLiteral("M") : QString());
        return out;
    }

    GedcomImport g;
};

// Root 1, father 2, mother 3, father's parents 4 and 5, mother's parents 6 and 7.
QString threeGenerations(const char* rootSex)
{
    return gedcom({{1, "Ana /Lima/", rootSex, "1 BIRT\n2 DATE 12 January 1980\n2 PLAC porto, portugal\n"},
                   {2, "Bruno /Lima/", "M",
                    "1 BIRT\n2 DATE 1950\n2 PLAC Braga\n1 RESI\n2 DATE 1990\n2 PLAC Porto\n"
                    "1 RESI\n2 DATE 1985-06-01\n2 PLAC Lisboa\n1 RESI\n2 DATE 1990\n2 PLAC Porto\n1 RESI\n2 PLAC Faro\n"},
                   {3, "Clara /Sousa/", "F"},
                   {4, "Duarte /Lima/", "M"},
                   {5, "Eva /Costa/", "F"},
                   {6, "Filipe /Sousa/", "M"},
                   {7, "Graça /Reis/", "F"}},
                  {{2, 3, {1}, "1 MARR\n2 DATE 1975\n2 PLAC Porto\n"}, {4, 5, {2}}, {6, 7, {3}}});
}

} // namespace

TEST_F(GedcomSave, MarkingFlagsOfBothRootSexes)
{
    load(threeGenerations("F"));
    EXPECT_EQ(mark(1), (QStringList{"1|0||XMXP|0", "2|1|P|XMXP|1", "3|1|M|XM|1", "4|2|P||1", "5|2|P|XP|1",
                                    "6|2|M|XM|1", "7|2|M|XM|1"}));
    load(threeGenerations("M"));
    EXPECT_EQ(mark(1), (QStringList{"1|0||XM|0", "2|1|P||1", "3|1|M|XM|1", "4|2|P||1", "5|2|P||1", "6|2|M|XM|1",
                                    "7|2|M|XM|1"}));
    load(threeGenerations("U"));
    EXPECT_EQ(mark(1), (QStringList{"1|0|||0", "2|1|P||1", "3|1|M||1", "4|2|P||1", "5|2|P||1", "6|2|M||1",
                                    "7|2|M||1"}));
    // A second marking from another root starts from the load values on every row.
    EXPECT_EQ(mark(3), (QStringList{"3|0||XMXP|0", "6|1|P|XMXP|1", "7|1|M|XM|1"}));
}

TEST_F(GedcomSave, CousinMarriageAndOwnAncestor)
{
    // The father's mother (5) and the mother's father (6) are siblings, children of 10 and 11.
    load(gedcom({{1, "Ana /Lima/", "F"}, {2, "Bruno /Lima/", "M"}, {3, "Clara /Sousa/", "F"},
                 {5, "Eva /Costa/", "F"}, {6, "Filipe /Costa/", "M"}, {10, "Hugo /Costa/", "M"},
                 {11, "Ines /Mota/", "F"}, {12, "Jorge /Costa/", "M"}},
                {{2, 3, {1}}, {0, 5, {2}}, {6, 0, {3}}, {10, 11, {5, 6}}, {12, 0, {10}}}));
    const QStringList m = mark(1);
    EXPECT_TRUE(m.contains(QStringLiteral("10|3|PM|XP|2"))) << m.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("11|3|PM|XMXP|2"))) << m.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("12|4|PM||2"))) << m.join(QLatin1Char(' ')).toStdString();

    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), (QStringList{"1|0|Lima, Ana|", "3|1|Sousa, Clara|M", "6|2|Costa, Filipe|M",
                                       "13|3|Mota, Ines|PM", "12|3|Costa, Hugo|PM", "24|4|Costa, Jorge|PM",
                                       "2|1|Lima, Bruno|P", "5|2|Costa, Eva|P", "11|3|Mota, Ines|PM",
                                       "10|3|Costa, Hugo|PM", "20|4|Costa, Jorge|PM"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(SeqNum) FROM (SELECT SeqNum FROM Ancestors WHERE GedcomId "
                                    "IN (10, 11) ORDER BY GedcomId)")),
              QStringLiteral("10,11"));

    // A man who is his own father: his line ends at him.
    load(gedcom({{1, "Ana /Lima/", "F"}, {2, "Bruno /Lima/", "M"}}, {{2, 0, {1, 2}}}));
    EXPECT_EQ(mark(1), (QStringList{"1|0||XMXP|0", "2|1|P|XMXP|1"}));
    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), (QStringList{"1|0|Lima, Ana|", "2|1|Lima, Bruno|P"}));
    EXPECT_EQ(g.SaveNotes, QStringList{QStringLiteral(
                               "Bruno Lima is among their own ancestors; the pedigree was stored without the repeat.")});
}

// The root is his own grandfather by a slip in the file: every person keeps the lowest
// generation the walk reaches, the loop-free pedigree replaces the old one, and the note
// names the person who repeats. Without a loop there is no note.
TEST_F(GedcomSave, ALoopedPedigreeIsStoredWithoutItsLoop)
{
    load(gedcom({{1, "Abel /Lima/", "M"}, {2, "Bruno /Lima/", "M"}, {3, "Clara /Sousa/", "F"},
                 {4, "Dora /Reis/", "F"}},
                {{2, 3, {1}}, {1, 4, {2}}}));
    EXPECT_EQ(mark(1), (QStringList{"1|0||XM|0", "2|1|P||1", "3|1|M|XM|1", "4|2|P||1"}));

    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name) VALUES (1, 1, 'Old pedigree')"));
    ASSERT_TRUE(g.Save(1, idOf(1)));
    const QStringList first{"1|0|Lima, Abel|", "3|1|Sousa, Clara|M", "2|1|Lima, Bruno|P", "5|2|Reis, Dora|P"};
    EXPECT_EQ(pedigree(), first);
    EXPECT_EQ(g.SaveNotes, QStringList{QStringLiteral(
                               "Abel Lima is among their own ancestors; the pedigree was stored without the repeat.")});

    // From the father the same loop repeats him; the first pedigree, converted again from
    // its staging rows, keeps its shape. From the mother there is no loop.
    ASSERT_TRUE(g.Save(2, idOf(2)));
    EXPECT_EQ(pedigree(2), (QStringList{"1|0|Lima, Bruno|", "3|1|Reis, Dora|M", "2|1|Lima, Abel|P",
                                        "5|2|Sousa, Clara|P"}));
    EXPECT_EQ(pedigree(), first);
    ASSERT_EQ(g.SaveNotes.size(), 1);
    EXPECT_TRUE(g.SaveNotes.at(0).startsWith(QStringLiteral("Bruno Lima is among"))) << g.SaveNotes.at(0).toStdString();
    ASSERT_TRUE(g.Save(2, idOf(3)));
    EXPECT_TRUE(g.SaveNotes.isEmpty());
}

// A loop met first by a long line and again by a short one: Rolf's mother's line Ada >
// Bea > Cia > Vera, Vera's mother Ulla, Ulla's father Vera; Rolf's father Wim's mother is
// Ulla. The link from Ulla to Vera closes the loop on the mother's line only, so the
// father's line Wim > Ulla > Vera still gives Vera generation 3 and the father's side.
TEST_F(GedcomSave, ALoopIsCutOnlyOnTheLineItCloses)
{
    load(gedcom({{1, "Rolf /Berg/", "M"}, {2, "Wim /Berg/", "M"}, {3, "Ada /Dahl/", "F"}, {4, "Bea /Eide/", "F"},
                 {5, "Cia /Foss/", "F"}, {6, "Vera /Lund/", "M"}, {7, "Ulla /Moe/", "F"}},
                {{2, 3, {1}}, {0, 4, {3}}, {0, 5, {4}}, {6, 0, {5, 7}}, {0, 7, {6, 2}}}));
    QStringList sides;
    for (const QString& m : mark(1))
        sides << m.section(QLatin1Char('|'), 0, 2);
    EXPECT_EQ(sides, (QStringList{"1|0|", "2|1|P", "3|1|M", "4|2|M", "5|3|M", "6|3|PM", "7|2|PM"}));

    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), (QStringList{"1|0|Berg, Rolf|", "3|1|Dahl, Ada|M", "7|2|Eide, Bea|M", "15|3|Foss, Cia|M",
                                       "30|3|Lund, Vera|PM", "61|2|Moe, Ulla|PM", "2|1|Berg, Wim|P",
                                       "5|2|Moe, Ulla|PM", "10|3|Lund, Vera|PM"}));
    EXPECT_EQ(g.SaveNotes, QStringList{QStringLiteral(
                               "Vera Lund is among their own ancestors; the pedigree was stored without the repeat.")});
}

namespace {

// A file of persons 1 to n, the root 1, each person's father and mother (0 for none).
struct Tree
{
    explicit Tree(int n) : male(n + 1), father(n + 1, 0), mother(n + 1, 0) {}
    int size() const { return int(male.size()) - 1; }
    QVector<bool> male;
    QVector<int> father, mother;

    QString file() const
    {
        std::vector<QByteArray> names;
        QVector<P> persons;
        QVector<F> families;
        names.reserve(size());
        for (int i = 1; i <= size(); ++i) {
            names.push_back(QByteArray("P") + QByteArray::number(i) + " /Test/");
            persons.append({i, names.back().constData(), male.at(i) ? "M" : "F"});
            if (father.at(i) || mother.at(i))
                families.append({father.at(i), mother.at(i), {i}});
        }
        return gedcom(persons, families);
    }

    // Every line from the root that repeats no one, walked one by one: each person reached
    // has the shortest such line's length as generation, the sides of all of them and the
    // X flags any of them gives ("number|generation|sides|X flags"). Along a line the
    // root's X goes to her mother and her father, or to his mother; a mother passes on the
    // X of her side of the line (the root's mother's or father's), a father that of his
    // daughter, and a son's father gets none. looped tells whether some line met a person
    // twice.
    QStringList everyLine(bool* looped = nullptr) const
    {
        QVector<int> generation(size() + 1, -1);
        QVector<QString> side(size() + 1);
        QVector<bool> xm(size() + 1, false), xp(size() + 1, false);
        QVector<bool> onLine(size() + 1, false);
        bool repeats = false;
        std::function<void(int, int, const QString&, bool, bool)> walk = [&](int child, int depth, const QString& line,
                                                                             bool lineXm, bool lineXp) {
            onLine[child] = true;
            for (const auto& [parent, maternal] : {std::pair{mother.at(child), true}, std::pair{father.at(child), false}}) {
                if (!parent)
                    continue;
                if (onLine.at(parent)) {
                    repeats = true;
                    continue;
                }
                const QString s = depth == 0 ? QString(maternal ? "M" : "P") : line;
                if (generation.at(parent) < 0 || depth + 1 < generation.at(parent))
                    generation[parent] = depth + 1;
                if (!side.at(parent).contains(s))
                    side[parent] = side.at(parent) == QLatin1String("M") ? QStringLiteral("PM") : side.at(parent) + s;
                const bool daughter = !male.at(child);
                const bool pXm = maternal ? s == QLatin1String("M") && lineXm : daughter && lineXm;
                const bool pXp = maternal ? s == QLatin1String("P") && lineXp : daughter && lineXp;
                xm[parent] = xm.at(parent) || pXm;
                xp[parent] = xp.at(parent) || pXp;
                walk(parent, depth + 1, s, pXm, pXp);
            }
            onLine[child] = false;
        };
        generation[1] = 0;
        xm[1] = true;
        xp[1] = !male.at(1);
        walk(1, 0, QString(), xm.at(1), xp.at(1));
        if (looped)
            *looped = repeats;
        QStringList out;
        for (int i = 1; i <= size(); ++i)
            if (generation.at(i) >= 0)
                out << QStringLiteral("%1|%2|%3|%4%5")
                           .arg(i)
                           .arg(generation.at(i))
                           .arg(side.at(i), xm.at(i) ? QStringLiteral("XM") : QString(),
                                xp.at(i) ? QStringLiteral("XP") : QString());
        return out;
    }
};

} // namespace

// Random files, most of them looped, against every line from the root that repeats no
// one: each person has the shortest such line's length as generation, the sides of all
// of them and the X flags of any, also where someone is reached ten times or more.
TEST_F(GedcomSave, MarkingMatchesEveryLoopFreeLineOfRandomFiles)
{
    std::mt19937 rng(4849);
    int looped = 0, capped = 0;
    for (int file = 0; file < 230; ++file) {
        Tree t(5 + int(rng() % 5));
        QVector<int> men, women;
        for (int i = 1; i <= t.size(); ++i) {
            t.male[i] = rng() % 2;
            (t.male.at(i) ? men : women) << i;
        }
        // Three in four persons have a father, and a mother, when there is one to pick.
        auto pick = [&](const QVector<int>& from) {
            return !from.isEmpty() && rng() % 4 ? from.at(int(rng() % from.size())) : 0;
        };
        for (int i = 1; i <= t.size(); ++i) {
            t.father[i] = pick(men);
            t.mother[i] = pick(women);
        }
        bool repeats = false;
        const QStringList expected = t.everyLine(&repeats);
        looped += repeats;

        load(t.file());
        QStringList got;
        bool often = false;
        for (const QString& m : mark(1)) {
            got << m.section(QLatin1Char('|'), 0, 3);
            often = often || m.section(QLatin1Char('|'), 4).toInt() >= 10;
        }
        capped += often;
        EXPECT_EQ(got, expected) << "file " << file << ": " << t.file().toStdString();
    }
    EXPECT_GT(looped, 150);
    EXPECT_GT(capped, 0);
}

// A woman whose mother's mother and father's father are sister and brother: their father
// is on her X path through her mother's mother, though the walk reaches him last through
// his son; their mother through her daughter only. The same holds a generation further up
// and with the cousins on the other sides.
TEST_F(GedcomSave, FirstCousinsParentsHaveTheXFlagsOfEveryLine)
{
    // 1 the root, 2 her father, 3 her mother, 4 to 7 the grandparents; the sibling pair
    // are children of 20 and 21, whose parents are 22 and 23.
    const auto cousins = [](bool rootMale, int first, int second) {
        Tree t(23);
        for (int i : {2, 4, 6, 20, 22})
            t.male[i] = true;
        t.male[1] = rootMale;
        t.father[1] = 2;
        t.mother[1] = 3;
        t.father[2] = 4;
        t.mother[2] = 5;
        t.father[3] = 6;
        t.mother[3] = 7;
        for (int child : {first, second}) {
            t.father[child] = 20;
            t.mother[child] = 21;
        }
        t.father[20] = 22;
        t.mother[20] = 23;
        return t;
    };
    const struct
    {
        const char* name;
        Tree tree;
        const char* father; // the marks of the sibling pair's father, 20
    } cases[] = {
        {"mother's mother and father's father", cousins(false, 7, 4), "20|3|PM|XM|2"},
        {"the same, the root a man", cousins(true, 7, 4), "20|3|PM|XM|2"},
        {"mother's father and father's mother", cousins(false, 6, 5), "20|3|PM|XP|2"},
        {"mother's mother and father's mother", cousins(false, 7, 5), "20|3|PM|XMXP|2"},
        {"both of the mother's parents", cousins(false, 7, 6), "20|3|M|XM|2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.tree.file());
        const QStringList marks = mark(1);
        QStringList got;
        for (const QString& m : marks)
            got << m.section(QLatin1Char('|'), 0, 3);
        EXPECT_EQ(got, c.tree.everyLine());
        EXPECT_TRUE(marks.contains(QLatin1String(c.father))) << marks.join(QLatin1Char(' ')).toStdString();
    }
}

// A ladder of sibling couples above the mother: the couple of each rung are brother and
// sister, children of the rung above, so the rung-k man is reached 2^(k-1) times from the
// mother's side before the father's line of women reaches the fifth rung's man, later
// and once. His parents and everyone above them are on both sides, and his mother and
// her mother are on the father's X line through him.
TEST_F(GedcomSave, AHeavilyCollapsedLadderKeepsBothSidesAboveTheCap)
{
    // 1 the root (a woman), 2 her father, 3 her mother; rung k's man 10 + 2k, woman 11 + 2k;
    // the father's line of women 40 to 44, the last a daughter of rung 5's man.
    constexpr int rungs = 9;
    Tree t(44);
    for (int i = 1; i <= t.size(); ++i)
        t.male[i] = i == 2 || (i >= 12 && i < 10 + 2 * (rungs + 1) && i % 2 == 0);
    t.father[1] = 2;
    t.mother[1] = 3;
    t.father[3] = 12;
    t.mother[3] = 13;
    for (int k = 1; k < rungs; ++k)
        for (int child : {10 + 2 * k, 11 + 2 * k}) {
            t.father[child] = 10 + 2 * (k + 1);
            t.mother[child] = 11 + 2 * (k + 1);
        }
    t.mother[2] = 40;
    for (int w = 40; w < 44; ++w)
        t.mother[w] = w + 1;
    t.father[44] = 20; // rung 5's man

    load(t.file());
    const QStringList marks = mark(1);
    QStringList sides;
    for (const QString& m : marks)
        sides << m.section(QLatin1Char('|'), 0, 3);
    EXPECT_EQ(sides, t.everyLine());
    const auto x = [&](int person) {
        for (const QString& m : marks)
            if (m.section(QLatin1Char('|'), 0, 0).toInt() == person)
                return m.section(QLatin1Char('|'), 3, 3);
        return QStringLiteral("unmarked");
    };
    EXPECT_EQ(x(23), QStringLiteral("XMXP")); // rung 6's woman, his mother: XP through him alone
    EXPECT_EQ(x(25), QStringLiteral("XMXP")); // and hers

    // Every stored entry from the sixth rung up, whatever its number, has both sides.
    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel WHERE ProfileId = 1 AND Generation >= 7")),
              100);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Name || ' ' || Seq) FROM ProfileAhnentafel WHERE ProfileId = 1 "
                                    "AND Generation >= 7 AND NOT (isPaternal AND isMaternal)")),
              QString());
}

// Royal-style pedigrees: ten generations of two houses of few persons each, the mother's
// and the father's. Each child's parents come from the next one or two generations up,
// mostly of the child's own house, now and then of the other, so cousins, uncles and
// nieces marry throughout, most persons are reached far more than ten times, and many
// only late from the other side.
TEST_F(GedcomSave, RandomCollapsedPedigreesMatchEveryLine)
{
    std::mt19937 rng(1715);
    for (int file = 0; file < 30; ++file) {
        constexpr int generations = 10;
        const int width = 4 + int(rng() % 3); // persons per house and generation
        Tree t(1 + generations * 2 * width);
        const auto person = [&](int generation, int house, int k) {
            return 2 + ((generation - 1) * 2 + house) * width + k;
        };
        for (int gen = 1; gen <= generations; ++gen)
            for (int house = 0; house < 2; ++house)
                for (int k = 0; k < width; ++k)
                    t.male[person(gen, house, k)] = k % 2 == 0;
        t.male[1] = rng() % 2;
        // A man or a woman of the house one or two generations up.
        const auto from = [&](int gen, int house, bool man) {
            const int up = std::min(generations, gen + 1 + int(rng() % 4 == 0));
            if (rng() % 12 == 0)
                house = 1 - house;
            return person(up, house, 2 * int(rng() % (width / 2)) + (man ? 0 : 1));
        };
        t.mother[1] = from(0, 0, false);
        t.father[1] = from(0, 1, true);
        for (int gen = 1; gen < generations; ++gen)
            for (int house = 0; house < 2; ++house)
                for (int k = 0; k < width; ++k) {
                    t.father[person(gen, house, k)] = from(gen, house, true);
                    t.mother[person(gen, house, k)] = from(gen, house, false);
                }

        load(t.file());
        QStringList got;
        for (const QString& m : mark(1))
            got << m.section(QLatin1Char('|'), 0, 3);
        EXPECT_EQ(got, t.everyLine()) << "pedigree " << file << ": " << t.file().toStdString();
    }
}

TEST_F(GedcomSave, SaveBuildsTheNumberedPedigreeWithSummaries)
{
    load(threeGenerations("F"));
    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name) VALUES (1, 1, 'Typed by hand')"));
    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), (QStringList{"1|0|Lima, Ana|", "3|1|Sousa, Clara|M", "7|2|Reis, Graça|M",
                                       "6|2|Sousa, Filipe|M", "2|1|Lima, Bruno|P", "5|2|Costa, Eva|P",
                                       "4|2|Lima, Duarte|P"}));
    EXPECT_EQ(count(QStringLiteral("SELECT GedcomId FROM Profiles WHERE Id = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Birth_Date || '|' || Birth_Location FROM ProfileAhnentafel WHERE Seq = 1")),
              QStringLiteral("12 Jan 1980|Porto, Portugal"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 1")),
              QStringLiteral("Ana Lima\r\n- Parents:  Bruno Lima and Clara Sousa\r\n"
                             "- Birth:  12 January 1980 in porto, portugal\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 2")),
              QStringLiteral("Bruno Lima\r\n- Parents:  Duarte Lima and Eva Costa\r\n- Birth:  1950 in Braga\r\n"
                             "- Spouse:  Clara Sousa\r\n- Marriage:  1975 in Porto\r\n- Residence: 1985 in Lisboa\r\n"
                             "- Residence: 1990 in Porto\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_Summary FROM ProfileAhnentafel WHERE Seq = 4")),
              QStringLiteral("Duarte Lima\r\n- Spouse:  Eva Costa\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Surname) FROM (SELECT Surname FROM ProfileSurnames "
                                    "WHERE ProfileId = 1 ORDER BY Surname)")),
              QStringLiteral("Costa,Lima,Reis,Sousa"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ancestors WHERE ProfileId = 1 AND SeqNum > 0")), 7);

    // A second save of the same person gives what the first gave.
    const QStringList first = pedigree();
    const QString summaries = scalar(QStringLiteral("SELECT group_concat(Event_Summary, '#') FROM ProfileAhnentafel"));
    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), first);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Event_Summary, '#') FROM ProfileAhnentafel")), summaries);

    // Another profile from the same file: both pedigrees are there, each from its own rows.
    ASSERT_TRUE(g.Save(2, idOf(3)));
    EXPECT_EQ(pedigree(2), (QStringList{"1|0|Sousa, Clara|", "3|1|Reis, Graça|M", "2|1|Sousa, Filipe|P"}));
    EXPECT_EQ(pedigree(), first);
}

TEST_F(GedcomSave, AFailedSaveKeepsTheOldPedigree)
{
    load(threeGenerations("F"));
    ASSERT_TRUE(g.Save(1, idOf(1)));
    const QStringList before = pedigree();
    const QString staging = scalar(QStringLiteral("SELECT group_concat(Id || ':' || SeqNum) FROM Ancestors"));
    exec(QStringLiteral("UPDATE Profiles SET GedcomId = 99 WHERE Id = 1"));
    exec(QStringLiteral("CREATE TRIGGER failHalfway BEFORE INSERT ON ProfileAhnentafel WHEN NEW.Seq = 6 "
                        "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));

    load(threeGenerations("M"));
    EXPECT_FALSE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Id || ':' || SeqNum) FROM Ancestors")), staging);
    EXPECT_EQ(count(QStringLiteral("SELECT GedcomId FROM Profiles WHERE Id = 1")), 99);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames WHERE ProfileId = 1")), 4);
    ASSERT_FALSE(dialogsSeam.messages.isEmpty());
    EXPECT_TRUE(dialogsSeam.messages.last().text.contains(QStringLiteral("forced failure")))
        << dialogsSeam.messages.last().text.toStdString();
    EXPECT_FALSE(app().db->inTransaction());
}

// A disk that fills up during the save: the load is all or nothing, so the message says
// that the disk is full and nothing was stored, and the old pedigree is all there is.
TEST_F(GedcomSave, AFullDiskSaysSoAndStoresNothing)
{
    std::vector<QByteArray> names;
    names.reserve(255);
    QVector<P> persons;
    QVector<F> families;
    for (int i = 1; i <= 255; ++i) {
        names.push_back("Person " + QByteArray::number(i) + " with a name long enough /Surname" +
                        QByteArray::number(i) + "/");
        persons.append({i, names.back().constData(), i % 2 ? "F" : "M", "1 BIRT\n2 DATE 1900\n2 PLAC Somewhere far\n"});
        if (i < 128)
            families.append({2 * i, 2 * i + 1, {i}});
    }
    load(gedcom(persons, families));
    exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name) VALUES (1, 1, 'Old pedigree')"));
    exec(QStringLiteral("PRAGMA max_page_count = %1").arg(count(QStringLiteral("PRAGMA page_count"))));

    EXPECT_FALSE(g.Save(1, idOf(1)));
    EXPECT_EQ(dialogsSeam.texts().last(), QStringLiteral("The disk is full: no ancestors were stored"));
    EXPECT_EQ(pedigree(), QStringList{QStringLiteral("1|0|Old pedigree|")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ancestors")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames")), 0);
    EXPECT_FALSE(app().db->inTransaction());
}

TEST_F(GedcomSave, NothingMarkedCopiesNothing)
{
    load(threeGenerations("F"));
    exec(QStringLiteral("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (1, 'Old')"));
    // No such profile: the marking writes nothing, the old rows of profile 3 go.
    ASSERT_TRUE(g.Save(3, idOf(1)));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel")), 0);
    ASSERT_TRUE(g.Save(1, -5));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ancestors")), 0);
}

TEST(GedcomSummary, EventLines)
{
    using Globals::eEventType;
    EXPECT_EQ(GedcomImport::AddEvent(eEventType::Parents, QString(), QStringLiteral("Mary")),
              QStringLiteral("- Parents:   and Mary\r\n"));
    EXPECT_EQ(GedcomImport::AddEvent(eEventType::Birth, QStringLiteral("1900"), QString()),
              QStringLiteral("- Birth:  1900 in \r\n"));
    EXPECT_EQ(GedcomImport::AddEvent(eEventType::Death, QStringLiteral("  "), QStringLiteral(" ")), QString());
    EXPECT_EQ(GedcomImport::AddEvent(eEventType::None, QStringLiteral("x"), QString()), QString());
    EXPECT_EQ(GedcomImport::AddEvent(eEventType::Residence, QStringLiteral("Residence:  in Ohio"), QString()),
              QStringLiteral("- Residence:  in Ohio\r\n"));
}

TEST_F(GedcomSave, AnAdoptedChildsPedigreeHasItsBirthParents)
{
    // The adoptive family comes last in the file, as many programs write it; the mother
    // is written without slashes.
    load(gedcom({{1, "Ana /Lima/", "F", "1 FAMC @F1@\n2 PEDI birth\n1 FAMC @F2@\n2 PEDI adopted\n"},
                 {2, "Bruno /Lima/", "M"},
                 {3, "Johanna", "F"},
                 {4, "Duarte /Reis/", "M"},
                 {5, "Eva /Reis/", "F"}},
                {{2, 3, {1}}, {4, 5, {1}}}));
    ASSERT_TRUE(g.Save(1, idOf(1)));
    EXPECT_EQ(pedigree(), (QStringList{"1|0|Lima, Ana|", "3|1|_____, Johanna|M", "2|1|Lima, Bruno|P"}));
}
