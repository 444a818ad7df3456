/*
 * Builds a large, made-up genealogy database for benchmarks and hands out copies of it. Ensure
 * returns the finished file for a scale or generates it once, through the program's own open and
 * schema steps. In between, Generator first invents groups, people and pairs in memory, then
 * writes table after table from these shared lists, so its steps depend on their order. One seeded
 * random source feeds all of them. FreshCopy, Open and OpenNew give a benchmark a file to work on,
 * and every failure ends the process.
 */
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/Schema.h"
#include "rules/Relationship.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace HeavyDatabase {

namespace {

// Marked noreturn, so callers need no return or else after it. Exiting here skips the destructors
// of the callers' locals, and a half-written partial file stays in the folder.
[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "heavy database: %s\n", qPrintable(what));
    std::exit(1);
}

// Draws from a fixed seed with its own arithmetic, so every machine and library makes
// the same file.
class Rng
{
public:
    // The C++ standard fixes the numbers this engine yields for a seed but leaves the distribution
    // classes to each library, which is why none is used. All draws come from one sequence:
    // adding, removing or moving a single draw changes the values that follow it.
    explicit Rng(quint64 seed) : m_engine(seed) {}
    quint64 next() { return m_engine(); }
    // Yields 0 to n - 1. For n of 0 or less it returns 0 without using up a draw.
    qint64 below(qint64 n) { return n <= 0 ? 0 : static_cast<qint64>(m_engine() % static_cast<quint64>(n)); }
    // Both ends are included: between(1, 12) is 1 + below(12), thus 1 to 12. With high below low
    // the result is low.
    qint64 between(qint64 low, qint64 high) { return low + below(high - low + 1); }
    // Keeps the top 53 of 64 bits, as many as a double holds exactly, and divides by 2 to the
    // 53rd. The result lies from 0 up to but not including 1, so chance(0) is never true and
    // chance(1) always is.
    double unit() { return static_cast<double>(m_engine() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N])
    {
        return items[below(N)];
    }
    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        // The vector must not be empty: below(0) is 0, and there would be no element 0 to return.
        // Callers check their pools before they draw.
        return items[static_cast<size_t>(below(static_cast<qint64>(items.size())))];
    }
    // An index drawn by the weights.
    template <size_t N>
    int weighted(const double (&weights)[N])
    {
        double total = 0;
        for (double w : weights)
            total += w;
        // Walks along the weights until the draw falls inside one. With {78, 19, 3} and a unit
        // draw of 0.80, x starts at 80, passes 78 and becomes 2, which is below 19, so the index
        // is 1.
        double x = unit() * total;
        for (size_t i = 0; i < N; ++i) {
            if (x < weights[i])
                return static_cast<int>(i);
            x -= weights[i];
        }
        // Reached only when rounding leaves x at or above the last weight.
        return static_cast<int>(N - 1);
    }

private:
    std::mt19937_64 m_engine;
};

// One prepared insert, bound column by column and stepped by row().
class Insert
{
public:
    // The number of parameters comes from the commas in the column list, so "ProfileId,Surname"
    // gives two marks. The list must have no trailing comma, and the add() calls for a row must
    // follow its order.
    Insert(sqlite3* db, const char* table, const char* columns) : m_db(db)
    {
        const int count = static_cast<int>(QString::fromLatin1(columns).split(QLatin1Char(',')).size());
        QStringList marks;
        for (int i = 0; i < count; ++i)
            marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QLatin1String(table), QLatin1String(columns), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("preparing %1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    // The finalize comes after commit() in the writing methods, whose Insert objects live to the
    // end of the function. That does not hold up the COMMIT, because row() has already reset the
    // statement.
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Accepts every integer type and bool as one overload. A single qint64 overload beside the
    // double one would make a call with a plain int ambiguous.
    template <typename T>
        requires std::is_integral_v<T>
    Insert& add(T v)
    {
        sqlite3_bind_int64(m_stmt, ++m_column, static_cast<sqlite3_int64>(v));
        return *this;
    }
    Insert& add(double v)
    {
        sqlite3_bind_double(m_stmt, ++m_column, v);
        return *this;
    }
    Insert& add(const QString& v)
    {
        const QByteArray utf8 = v.toUtf8();
        // The converted bytes are gone when add() returns, long before row() steps the statement,
        // so SQLite must copy them.
        sqlite3_bind_text(m_stmt, ++m_column, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& add(const char* v) { return add(QString::fromUtf8(v)); }
    Insert& null()
    {
        sqlite3_bind_null(m_stmt, ++m_column);
        return *this;
    }
    // Steps the row; the next add() binds the first column again.
    qint64 row()
    {
        // After the step the bindings are cleared as well as reset, so a column that the next row
        // leaves out is NULL and not the value of this row. The count of rows also serves
        // writeTriangulations as its measure of progress.
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail(QStringLiteral("inserting: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_column = 0;
        ++m_rows;
        return sqlite3_last_insert_rowid(m_db);
    }
    qint64 rows() const { return m_rows; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_column = 0;
    qint64 m_rows = 0;
};

// Meant for statements without results. The error text belongs to SQLite, so it is copied into a
// QString before sqlite3_free releases it.
void run(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        fail(QStringLiteral("%1: %2").arg(sql, text));
    }
}

// ---- vocabularies ---------------------------------------------------------------------

const char* const kMaleGiven[] = {
    "Erling", "Olav",   "Nils",   "Jonas",  "Lars",   "Anders", "Per",    "Magnus", "Henrik", "Sven",   "Johan",
    "Knut",   "Arne",   "Bjørn",  "Thomas", "Michael", "James",  "John",   "Robert", "William", "David",  "Richard",
    "Patrick", "Sean",   "Liam",   "Hans",   "Klaus",  "Jürgen", "Giovanni", "Marco", "José",   "Łukasz", "Mark",
    "Paul",   "Peter",  "George", "Charles", "Edward", "Frank",  "Walter", "Harold", "Eugene", "Ray",    "Dennis",
    "Gary",   "Kevin",  "Brian",  "Steven", "Timothy", "Jeffrey"};
const char* const kFemaleGiven[] = {
    "Anna",   "Tove",     "Kari",    "Maren",  "Sigrid", "Ingrid",  "Astrid", "Solveig", "Marit", "Liv",
    "Berit",  "Karin",    "Mary",    "Patricia", "Linda", "Barbara", "Elizabeth", "Jennifer", "Susan", "Margaret",
    "Dorothy", "Helen",   "Sandra",  "Donna",  "Carol",  "Ruth",    "Sharon", "Michelle", "Laura", "Sarah",
    "Kimberly", "Deborah", "Jessica", "Shirley", "Cynthia", "Angela", "Brenda", "Pamela", "Nicole", "Emma",
    "Siobhán", "Aoife",   "Greta",   "Renée",  "Zoë",    "Chiara",  "María",  "Agnieszka", "Birgit", "Åse"};
// Holds both spellings of each pair in kVariants, such as "Hagen" and "Haugen", so that the drawn
// trees contain surnames for standardOf to change. Apostrophes, a hyphenated name and letters
// outside ASCII are in it on purpose of variety: email() strips the first, and a group name built
// from the second has more than one hyphen.
const char* const kSurnames[] = {
    "Haugen",   "Lindahl",  "Solvik",  "Hedlund", "Berg",     "Vik",      "Brandt",   "Haugland", "Johansen", "Olsen",
    "Larsen",   "Andersen", "Pedersen", "Nilsen", "Kristiansen", "Jensen", "Karlsen",  "Johnsen",  "Pettersen", "Eriksen",
    "Sørensen", "Åberg",    "Lindqvist", "Björk", "Svensson", "Gustafsson", "Nordström", "Smith",  "Johnson",  "Williams",
    "Brown",    "Jones",    "Miller",  "Davis",   "Wilson",   "Anderson", "Taylor",   "Thomas",   "Moore",    "Martin",
    "Thompson", "White",    "Harris",  "Clark",   "Lewis",    "Robinson", "Walker",   "Young",    "Allen",    "King",
    "Wright",   "Scott",    "Green",   "Baker",   "Adams",    "Nelson",   "Hill",     "Campbell", "Mitchell", "Roberts",
    "Carter",   "Phillips", "Evans",   "Turner",  "Parker",   "Collins",  "Edwards",  "Stewart",  "Morris",   "Murphy",
    "O'Neil",   "O'Brien",  "McCarthy", "Kelly",  "Sullivan", "Walsh",    "Byrne",    "Ryan",     "D'Angelo", "Rossi",
    "Russo",    "Ferrari",  "Esposito", "Bianchi", "Müller",  "Schmidt",  "Schneider", "Fischer", "Weber",    "Meyer",
    "Wagner",   "Becker",   "Hoffmann", "Schäfer", "Koch",    "Richter",  "Kowalski", "Nowak",    "Wiśniewski", "Nuñez",
    "García",   "Martínez", "Moss-Reed", "Lane",  "Ames",     "Hagen",    "Bergh",    "Vick",     "Larson",   "Olson",
    "Peterson", "Hanson",   "Swanson", "Carlson", "Nielsen",  "Christensen", "Rasmussen", "Mortensen", "Dahl", "Strand",
    "Lund",     "Holm",     "Moen",    "Bakken",  "Aas",      "Ruud",     "Lie",      "Foss",     "Nygaard",  "Sandberg",
    "Ellingsen", "Fjeld",   "Tangen",  "Hansen",  "Iversen",  "Jacobsen", "Knudsen",  "Mikkelsen", "Paulsen", "Solberg"};
// Spellings that the surname dictionary files under one standard surname.
struct Variant
{
    const char* surname;
    const char* standard;
};
// Read from left to right as variant, then standard. writeGroups stores them the other way round,
// the standard as Surname and the variant as its Alternate_List.
const Variant kVariants[] = {{"Hagen", "Haugen"}, {"Bergh", "Berg"},    {"Vick", "Vik"},         {"Larson", "Larsen"},
                             {"Olson", "Olsen"},  {"Peterson", "Pedersen"}, {"Hanson", "Hansen"}, {"Carlson", "Karlsen"},
                             {"Nielsen", "Nilsen"}, {"Christensen", "Kristiansen"}};
// Places have from two to four parts between commas. The empty last entry makes some draws come
// out as an unknown place.
const char* const kPlaces[] = {
    "Bergen, Hordaland, Norway", "Voss, Hordaland, Norway", "Oslo, Norway", "Trondheim, Sør-Trøndelag, Norway",
    "Stavanger, Rogaland, Norway", "Ålesund, Møre og Romsdal, Norway", "Göteborg, Sweden", "Uppsala, Sweden",
    "København, Denmark", "Aarhus, Denmark", "Cork, Ireland", "Galway, Ireland", "Dublin, Ireland",
    "Liverpool, Lancashire, England", "York, Yorkshire, England", "Glasgow, Lanarkshire, Scotland",
    "Hamburg, Germany", "München, Bayern, Germany", "Kraków, Poland", "Napoli, Italy", "Palermo, Sicily, Italy",
    "Minneapolis, Hennepin, Minnesota, USA", "Decorah, Winneshiek, Iowa, USA", "Fargo, Cass, North Dakota, USA",
    "Chicago, Cook, Illinois, USA", "Brooklyn, Kings, New York, USA", "Boston, Suffolk, Massachusetts, USA",
    "Seattle, King, Washington, USA", "Columbus, Franklin, Ohio, USA", "Toronto, Ontario, Canada",
    "Winnipeg, Manitoba, Canada", "Sydney, New South Wales, Australia", ""};
const char* const kHaplogroups[] = {"H1a", "H", "U5b2", "K1a", "T2b", "J1c", "V", "I1", "R1b-M269", "R1a-Z282",
                                    "I2a", "N1c", "H3", "W", "X2", ""};
// Several shares are packed in one text, with "~" between them; the empty entry leaves the field
// blank.
const char* const kEthnicity[] = {"Norwegian 62%~Swedish & Danish 20%~British & Irish 18%",
                                  "British & Irish 55%~Germanic Europe 30%~Norwegian 15%",
                                  "Italian 70%~Greek & Balkan 30%", "Polish 80%~Baltic 20%",
                                  "Irish 90%~Scottish 10%", ""};
// Among the plain notes are one with a line break, one that begins with "~" and one with an
// apostrophe, so that the code reading them meets such characters.
const char* const kNotes[] = {
    "Descends from the Voss emigrants",
    "Possible link through the Lindahl farm",
    "Wrote back; tree private",
    "Adoptee looking for birth family",
    "Shares the Haugen-Berg segment on 7",
    "Asked about the 1882 emigration\nNo answer yet",
    "Tree has 4 generations only",
    "Manager: C. Olsen",
    "~Same as the profile note",
    "See research notes",
    "Half relationship likely",
    "Likely through the paternal grandmother's line",
    "Matches the Hedlund cluster",
};
// Serves three columns: the Research_Notes of a relative, the pages of RelativeNotes, where
// several lines are joined, and the Description of map segments.
const char* const kResearchLines[] = {
    "Checked the parish register of Voss 1850-1870.",
    "Census 1900 shows the family in Decorah.",
    "Sent a message on the site; waiting for an answer.",
    "Compared trees: the couple Ole Haugen and Kari Berg is in both.",
    "The shared segment on chromosome 7 triangulates with three cousins.",
    "Could be a half relationship; the cM total fits either way.",
    "Birth certificate ordered from the county.",
    "Emigration record found: left Bergen in May 1882.",
    "Grandmother's maiden name is different in two sources.",
    "Match manages four kits for the family.",
};
// Each title ends in a space because relativeName puts it directly before the name.
const char* const kTitles[] = {"Dr. ", "Rev. ", "Mr. ", "Mrs. "};
// Used for one summary in twenty in place of the relationship calculated from the shared total.
const char* const kRelationships[] = {"2nd Cousin 1R", "Half 1st Cousin", "Great Aunt", "3rd Cousin 2R", "Half Sibling",
                                      "1st Cousin 1R"};
const char* const kAncestryGroups[] = {"Norwegian", "Swedish & Danish", "British & Irish", "Germanic Europe", "Finnish",
                                       "Baltic"};

// Rough chromosome lengths in megabases, 1 to 22 and X.
constexpr double kLength[23] = {248, 242, 198, 190, 181, 171, 159, 145, 138, 134, 135, 133,
                                114, 107, 102, 90,  83,  80,  59,  64,  47,  51,  156};

// The statuses "New" to "Adopted", by how often a heavy user has them.
constexpr double kStatusWeights[16] = {50, 6, 6, 4, 4, 5, 3, 2, 3, 3, 4, 2, 2, 3, 2, 1};

// Sides of a relative for a profile: "M", "P", "B", "?", "", the grandparent lines, "m".
const char* const kSides[] = {"M", "P", "B", "?", "", "MGF", "MGM", "PGF", "PGM", "m"};
// Runs parallel to kSides, so an entry added to one array needs its partner in the other. The
// weights add up to 100 and read as percentages: 30 for "?", 18 for the empty side, 2 for the
// lower-case "m".
constexpr double kSideWeights[] = {20, 20, 2, 30, 18, 2, 2, 2, 2, 2};

// Compares exactly, with case. "Larson" becomes "Larsen", while a surname that is no variant,
// "Berg" for instance, comes back unchanged.
QString standardOf(const QString& surname)
{
    for (const Variant& v : kVariants)
        if (surname == QString::fromUtf8(v.surname))
            return QString::fromUtf8(v.standard);
    return surname;
}

// Pads to six hexadecimal digits: a draw of 255 gives "#0000FF".
QString colourText(Rng& rng)
{
    return QStringLiteral("#%1").arg(static_cast<uint>(rng.below(0x1000000)), 6, 16, QLatin1Char('0')).toUpper();
}

// Writes month, day and year without leading zeros, as in 3/7/2016. The draw counts days from 1
// January of fromYear and stops short of 31 December of toYear. Some columns receive this form in
// some rows and isoDate's in others, so their text does not sort by time.
QString mdyDate(Rng& rng, int fromYear, int toYear)
{
    const QDate d = QDate(fromYear, 1, 1).addDays(rng.below(QDate(fromYear, 1, 1).daysTo(QDate(toYear, 12, 31))));
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

QString isoDate(Rng& rng, int fromYear, int toYear)
{
    const QDate d = QDate(fromYear, 1, 1).addDays(rng.below(QDate(fromYear, 1, 1).daysTo(QDate(toYear, 12, 31))));
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Megabases as an import stores them: base pairs divided down.
double basePairs(double megabases)
{
    // Rounds to six decimals, which is a whole number of base pairs: 12.3456789 becomes 12.345679.
    return std::round(megabases * 1e6) / 1e6;
}

// Rounds to one decimal: 7.26 becomes 7.3.
double tenth(double v)
{
    return std::round(v * 10.0) / 10.0;
}

// ---- the people -----------------------------------------------------------------------

struct Profile
{
    // Ids run from 1 without gaps in the order of kProfiles. writeProfiles finds the own record of
    // a profile at index id - 1 of the people, and writeRelatives numbers those records the same
    // way.
    qint64 id;
    const char* name;
    const char* initials;
    const char* given;
    const char* surname;
    const char* sex;
};
// The surname need not be the last word of the name: the second entry is displayed under one and
// descends under another. The pedigree starts from the surname field.
const Profile kProfiles[ProfileCount] = {
    {1, "Maren Solvik", "MS", "Maren", "Solvik", "F"},
    {2, "Ingrid Solvik", "IS", "Ingrid", "Haugen", "F"},
    {3, "Erling Haugen", "EH", "Erling", "Haugen", "M"},
};

struct Key
{
    // Source number as stored in the database. It also indexes the source names in writeProfiles,
    // so it has to lie within that array.
    qint64 source;
    QString key;
};

struct Person
{
    // Stays 0 until writeRelatives assigns the position in the list plus one. Whatever writes a
    // RelativeId from this field must run after that.
    qint64 id = 0;
    QString given, surname, name, sex;
    qint64 source = Combined;
    // Empty for a relative typed in by hand. The first key is the one that profile links use and
    // that writeKeys marks as primary.
    std::vector<Key> keys;
    QString group; // FamilyGroup
    QString side;  // of the first profile that lists the relative
};

// One relative of one profile: its summary and segments.
struct Pair
{
    int person = 0; // index into the people
    int profile = 0; // 0 to 2
    int kind = 0;    // 0 distant, 1 mid, 2 close
    QString side;
    int segments = 0; // asked for
    int firstSegment = 0, segmentCount = 0; // into the segment list
    bool listOnly = false; // a summary from a relatives file, no segments
    bool zero = false;     // no DNA figure at all
    bool stale = false;    // segments, but a summary of 0 (an old import)
};

struct Segment
{
    // Index into the pairs, not a database id. Chromosomes count from 1 and 23 stands for X; start
    // and end are megabases, and cm keeps its full precision until it is stored.
    int pair;
    int chr;
    double start, end, cm;
};

struct Group
{
    // The name is "father-mother". For a side called "Unknown" the matching ancestor stays empty.
    QString name, father, mother, paternalMrca, maternalMrca;
};

// Keeps all people, pairs and segments in memory while it writes, because later tables refer back
// to them. Each writing method runs in a transaction of its own and needs the lists that the
// methods before it have filled.
class Generator
{
public:
    // The connection stays the caller's. The seed is a constant, so the scale is the one input
    // that changes what is drawn.
    Generator(sqlite3* db, double scale) : m_db(db), m_scale(scale), m_rng(20240611) {}

    // The order is binding. Pairs need the masks made with the people; writeRelatives sets the ids
    // that keys, matches, trees and links store; writeTriangulations picks from the segments
    // placed just before it. Swapping even two independent steps would shift the random sequence
    // and so change the data.
    void run()
    {
        makeGroups();
        makePeople();
        makePairs();
        writeProfiles();
        writeGroups();
        writeRelatives();
        writeKeys();
        writeSegmentsAndSummaries();
        writeTriangulations();
        writeTrees();
        writePedigrees();
        writeLinksAndNotes();
        writeMapSegments();
    }

private:
    // Turns a full-size count into one for the scale, but never less than 1. At a scale of 0.01,
    // 500 groups become 5, and 30 hubs, which would round to 0, become 1.
    qint64 scaled(double n) const { return std::max<qint64>(1, std::llround(n * m_scale)); }
    // Needs the namespace in front, since the member run() hides the free function of that name
    // inside the class.
    void begin() { HeavyDatabase::run(m_db, QStringLiteral("BEGIN")); }
    void commit() { HeavyDatabase::run(m_db, QStringLiteral("COMMIT")); }

    // Any text other than "M" draws from the female names.
    QString given(const QString& sex)
    {
        return QString::fromUtf8(sex == QLatin1String("M") ? m_rng.pick(kMaleGiven) : m_rng.pick(kFemaleGiven));
    }
    QString surname() { return QString::fromUtf8(m_rng.pick(kSurnames)); }

    void makeGroups()
    {
        // Couple names "Father-Mother", "Unknown" for a missing side, all distinct.
        QSet<QString> seen;
        const qint64 count = scaled(500);
        // Draws until enough distinct names exist, so the number of possible couples must stay
        // well above the count asked for. Names that differ only in case count as the same one. A
        // rejected draw has still used up random numbers.
        while (static_cast<qint64>(m_groups.size()) < count) {
            Group g;
            g.father = m_rng.chance(0.05) ? QStringLiteral("Unknown") : surname();
            g.mother = m_rng.chance(0.05) ? QStringLiteral("Unknown") : surname();
            g.name = g.father + QLatin1Char('-') + g.mother;
            if (seen.contains(g.name.toLower()))
                continue;
            seen.insert(g.name.toLower());
            g.paternalMrca = g.father == QLatin1String("Unknown") ? QString() : given(QStringLiteral("M")) + QLatin1Char(' ') + g.father;
            g.maternalMrca = g.mother == QLatin1String("Unknown") ? QString() : given(QStringLiteral("F")) + QLatin1Char(' ') + g.mother;
            m_groups.push_back(g);
        }
    }

    QString relativeName(Person& p)
    {
        // One draw picks the form from adjoining bands, so each share is the difference of two
        // limits. A draw of 0.09 lies between 0.08 and 0.11 and turns the given name into an
        // initial, which happens to 3% of the names. From 0.19 upward, for the remaining 81%, the
        // plain name stays.
        const double u = m_rng.unit();
        QString name = p.given + QLatin1Char(' ') + p.surname;
        if (u < 0.08)
            name = p.given + QLatin1Char(' ') + QChar(static_cast<char16_t>(u'A' + m_rng.below(26))) + QStringLiteral(". ") + p.surname;
        else if (u < 0.11)
            name = p.given.left(1) + QStringLiteral(". ") + p.surname;
        else if (u < 0.13)
            name += QStringLiteral(" (managed by ") + given(QStringLiteral("F")) + QLatin1Char(' ') + p.surname + QLatin1Char(')');
        else if (u < 0.14)
            name = QLatin1Char('*') + name;
        else if (u < 0.15)
            name = QString::fromUtf8(m_rng.pick(kTitles)) + name;
        else if (u < 0.17)
            name = name.toLower();
        else if (u < 0.18)
            name = name.toUpper();
        else if (u < 0.19)
            name += QStringLiteral(", Jr.");
        return name;
    }

    // Makes a key in the style of its source. For the two numbered styles each serial owns a block
    // of its own: serial 10 gives FTDNA numbers from 1000070 to 1000076 and serial 11 starts at
    // 1000077, so two people never get the same one. The other style is sixteen random hexadecimal
    // digits and ignores the serial.
    QString kitKey(qint64 source, qint64 serial)
    {
        switch (source) {
        case Source23andMe:
            return QStringLiteral("%1").arg(quint64(m_rng.next() & 0xffffffffffffffffULL), 16, 16, QLatin1Char('0'));
        case SourceFTDNA:
            return QString::number(1000000 + serial * 7 + m_rng.below(7));
        default:
            return QStringLiteral("%1%2").arg(QLatin1Char("ATMZ"[m_rng.below(4)])).arg(100000 + serial * 3 + m_rng.below(3));
        }
    }

    void makePeople()
    {
        // The profiles' own records come first, as the Profiles page makes them.
        for (const Profile& pr : kProfiles) {
            Person p;
            p.given = QString::fromUtf8(pr.given);
            p.surname = QString::fromUtf8(pr.surname);
            p.name = QString::fromUtf8(pr.name);
            p.sex = QString::fromLatin1(pr.sex);
            p.source = Source23andMe;
            // Counts through the sources, which therefore have to be consecutive numbers. This
            // puts the keys in the order 23andMe, FTDNA, GedMatch, and writeProfiles reads them by
            // that position.
            for (qint64 s = Source23andMe; s <= SourceGedMatch; ++s)
                p.keys.push_back({s, kitKey(s, static_cast<qint64>(m_people.size()))});
            m_people.push_back(p);
        }
        // Who is on which profiles: the mother shares many of her daughter's relatives, the
        // uncle fewer. Bits 1, 2 and 4 stand for the profiles 1, 2 and 3.
        const struct
        {
            int mask;
            double count;
        } kinds[] = {{7, 200}, {3, 5800}, {5, 1300}, {6, 500}, {1, 12700}, {2, 9500}, {4, 15000}};
        // At full scale these groups add up to 45,000 relatives. Profile 1 is on the masks 7, 3, 5
        // and 1, thus 200 + 5,800 + 1,300 + 12,700 = 20,000 of them; by the same sum profile 2 has
        // 16,000 and profile 3 has 17,000.
        for (const auto& k : kinds)
            for (qint64 i = 0, n = scaled(k.count); i < n; ++i)
                m_masks.push_back(k.mask);
        // Imports interleave the profiles, so the ids do too.
        for (size_t i = m_masks.size(); i > 1; --i)
            std::swap(m_masks[i - 1], m_masks[static_cast<size_t>(m_rng.below(static_cast<qint64>(i)))]);

        // The mask at i belongs to the person at i + ProfileCount, since the profiles' own records
        // were put in front. makePairs subtracts the same offset.
        for (size_t i = 0; i < m_masks.size(); ++i) {
            Person p;
            p.sex = m_rng.chance(0.5) ? QStringLiteral("M") : QStringLiteral("F");
            p.given = given(p.sex);
            p.surname = surname();
            p.name = relativeName(p);
            // 15% typed in by hand (no key, "Combined"), 4% merged from two sources
            // ("Combined" with both keys), the rest one source's relative with its key.
            const double u = m_rng.unit();
            // The position in the list, different for each person, which keeps the numbered keys
            // apart.
            const qint64 serial = static_cast<qint64>(m_people.size());
            if (u < 0.15) {
                p.source = Combined;
            } else if (u < 0.19) {
                p.source = Combined;
                const qint64 a = m_rng.between(Source23andMe, SourceGedMatch);
                // Takes the next source and wraps from the last to the first, so the two keys of a
                // merged relative come from different sources.
                const qint64 b = a == SourceGedMatch ? Source23andMe : a + 1;
                p.keys.push_back({a, kitKey(a, serial)});
                p.keys.push_back({b, kitKey(b, serial)});
            } else {
                const double v = m_rng.unit();
                // Shares of 40%, 36% and 24% among the relatives with a single source.
                p.source = v < 0.40 ? Source23andMe : v < 0.76 ? SourceFTDNA : SourceGedMatch;
                p.keys.push_back({p.source, kitKey(p.source, serial)});
            }
            if (m_rng.chance(0.22))
                p.group = m_rng.pick(m_groups).name;
            m_people.push_back(p);
        }
    }

    QString pickSide(int profile, int mask)
    {
        // The listed profile's relatives that her mother or uncle share are on her mother's side.
        if (profile == 0 && (mask & 6)) {
            // Here mask & 6 is not zero, so profile 2 or 3 lists the relative too. The bands give
            // 45% "M", 8% for each of the two maternal grandparent lines and 39% "?", but no
            // paternal side.
            const double u = m_rng.unit();
            return QLatin1String(u < 0.45 ? "M" : u < 0.53 ? "MGF" : u < 0.61 ? "MGM" : "?");
        }
        return QString::fromLatin1(kSides[m_rng.weighted(kSideWeights)]);
    }

    void makePairs()
    {
        const double kindWeights[] = {78, 19, 3};
        // Begins after the profiles' own records, which have no mask and get their pairs from the
        // family table further down.
        for (size_t i = static_cast<size_t>(ProfileCount); i < m_people.size(); ++i) {
            const int mask = m_masks[i - ProfileCount];
            for (int profile = 0; profile < ProfileCount; ++profile) {
                // Tests the bit of one profile: mask 5 is 1 + 4, so the relative gets a pair with
                // the first and the third profile and none with the second.
                if (!(mask & (1 << profile)))
                    continue;
                Pair pair;
                pair.person = static_cast<int>(i);
                pair.profile = profile;
                pair.kind = m_rng.weighted(kindWeights);
                pair.side = pickSide(profile, mask);
                // Old imports left a summary of 0 on one pair in ten of those with segments,
                // which the first fill of a list recomputes.
                const double u = m_rng.unit();
                // The three flags exclude each other. Of all pairs 1% are zero, the next 9% are
                // listOnly and another 9% stale; a draw of 0.15, for example, makes a stale pair.
                // The 81% left over have segments and a true summary.
                pair.zero = u < 0.01;
                pair.listOnly = !pair.zero && u < 0.10;
                pair.stale = !pair.zero && !pair.listOnly && u < 0.19;
                // An empty side leaves the field empty, so the next profile's pair may still fill
                // it. The person thus keeps the first side that is not blank.
                if (m_people[i].side.isEmpty())
                    m_people[i].side = pair.side;
                m_pairs.push_back(pair);
            }
        }
        // The three profiles are each other's close relatives.
        const struct
        {
            int profile, person;
            const char* side;
        } family[] = {{0, 1, "M"}, {0, 2, "M"}, {1, 0, "?"}, {1, 2, "B"}, {2, 0, "?"}, {2, 1, "B"}};
        // Persons 0 to 2 are the own records of the profiles with the same index. These pairs come
        // last in the list, are always close and carry none of the three flags, so their segments
        // and summaries are complete.
        for (const auto& f : family) {
            Pair pair;
            pair.person = f.person;
            pair.profile = f.profile;
            pair.kind = 2;
            pair.side = QLatin1String(f.side);
            m_pairs.push_back(pair);
        }

        // Segment counts by kind, then scaled so the whole comes to the million.
        double planned = 0;
        for (Pair& p : m_pairs) {
            // Pairs that skip this keep a count of 0, which the code further on reads as having no
            // segments.
            if (p.zero || p.listOnly)
                continue;
            p.segments = p.kind == 0 ? static_cast<int>(m_rng.between(1, 12))
                         : p.kind == 1 ? static_cast<int>(m_rng.between(8, 67))
                                       : static_cast<int>(m_rng.between(30, 430));
            // The listed profile's kit was compared the most: its chromosome 1 alone holds
            // about 40,000 segments.
            if (p.profile == 0)
                p.segments = static_cast<int>(p.segments * 1.75);
            planned += p.segments;
        }
        // Brings the planned sum to the target. With 800,000 planned and 1,000,000 wanted the
        // factor is 1.25, and a pair with 10 segments gets 12.5, rounded to 13. No pair with
        // segments drops below 1. The inner maximum avoids a division by zero.
        const double factor = static_cast<double>(scaled(1000000)) / std::max(1.0, planned);
        for (Pair& p : m_pairs)
            if (p.segments > 0)
                p.segments = std::max(1, static_cast<int>(std::lround(p.segments * factor)));
    }

    void writeProfiles()
    {
        begin();
        // The chain of add() calls below has to match this list in order and number, as values are
        // bound purely by position. The same holds for the other inserts here.
        Insert profiles(m_db, "Profiles",
                        "Id,Name,Profile_Initials,MatchKey_23andMe,ProfileId_23andMe,MatchKey_FTDNA,Kit_FTDNA,"
                        "MatchKeys_GedMatch,GedcomId,Comments,Ancestry_TestId,Profile_Order,RelativeId");
        Insert keys(m_db, "ProfileKeys", "ProfileId,ProfileKey,SourceName");
        Insert surnames(m_db, "ProfileSurnames", "ProfileId,Surname");
        Insert regions(m_db, "FalsePositiveSegments", "ProfileId,Chr,Start_Point,End_Point");
        Insert imports(m_db, "ImportList", "ProfileId,TemplateName,Generation,ImportDate,Added");
        Insert ancestry(m_db, "AncestrySegments", "ProfileId,Grp,Side,Chr,Start_Point,End_Point");
        // Indexed by the source number of a key, so the order must follow those numbers, with
        // "Combined" at 0.
        const char* const sourceNames[] = {"Combined", "23andMe", "FTDNA", "GedMatch"};
        const char* const templates[] = {"1: 23andMe DNA Relatives", "2: FTDNA Chromosome Browser File",
                                         "3: GedMatch One-to-Many", "2: FTDNA ICW", "3: GedMatch Triangulation"};
        for (const Profile& pr : kProfiles) {
            const Person& own = m_people[static_cast<size_t>(pr.id - 1)];
            // The first two keys are each stored in two columns, null() leaves Ancestry_TestId
            // empty, and the closing pair of ids fills Profile_Order and RelativeId. The latter is
            // correct because writeRelatives later gives the own record this very number.
            profiles.add(pr.id).add(pr.name).add(pr.initials).add(own.keys[0].key).add(own.keys[0].key)
                .add(own.keys[1].key).add(own.keys[1].key).add(own.keys[2].key).add(pr.id * 100)
                .add(pr.id == 1 ? "Tested 2016; main research kit" : "").null().add(pr.id).add(pr.id);
            profiles.row();
            for (const Key& k : own.keys)
                keys.add(pr.id).add(k.key).add(sourceNames[k.source]).row();
            for (int i = 0; i < 40; ++i)
                surnames.add(pr.id).add(surname()).row();
            // Copies the application's default regions for each profile, so the App object must
            // exist by now.
            for (const FalsePositive& fp : app().FalsePositiveDefault)
                regions.add(pr.id).add(fp.Chr).add(fp.StartPoint).add(fp.EndPoint).row();
            for (int i = 0; i < 40; ++i)
                imports.add(pr.id).add(m_rng.pick(templates)).add(0).add(isoDate(m_rng, 2016, 2026)).add(m_rng.between(0, 4000)).row();
            for (int side = 0; side < 2; ++side)
                for (int chr = 1; chr <= 23; ++chr) {
                    double at = 0;
                    // Covers the chromosome with blocks that touch each other, 10 to 90 megabases
                    // long, until less than about 5 are left. On chromosome 21, with 47, a first
                    // block ending at 40 is still before 42, so a second one follows and is cut
                    // off at 47. Since blocks have a minimum length the loop ends.
                    while (at < kLength[chr - 1] - 5) {
                        const double end = std::min(kLength[chr - 1], at + m_rng.range(10, 90));
                        ancestry.add(pr.id).add(m_rng.pick(kAncestryGroups)).add(side ? "P" : "M").add(chr).add(tenth(at))
                            .add(tenth(end)).row();
                        at = end;
                    }
                }
        }
        commit();
    }

    void writeGroups()
    {
        begin();
        Insert groups(m_db, "GroupNames", "GroupName,ColorMe,SurnameList,Maternal_MRCA,Paternal_MRCA");
        // An unknown side appears in the surname list as the word "Unknown", while its ancestor
        // column stays empty.
        for (const Group& g : m_groups)
            groups.add(g.name).add(colourText(m_rng)).add(g.father + QLatin1Char(';') + g.mother).add(g.maternalMrca)
                .add(g.paternalMrca).row();
        Insert dictionary(m_db, "Surnames", "Surname,Alternate_List");
        // One row for each variant: the row for "Larsen" carries "Larson" as its alternate.
        for (const Variant& v : kVariants)
            dictionary.add(v.standard).add(v.surname).row();
        commit();
    }

    QString email(size_t index)
    {
        static const char* const domains[] = {"gmail.com", "online.no", "yahoo.com", "hotmail.com", "comcast.net",
                                              "eircom.net", "web.de"};
        // Families share an address now and then.
        const size_t base = m_rng.chance(0.08) && index > 10 ? index - static_cast<size_t>(m_rng.between(1, 10)) : index;
        // Where an earlier relative was chosen, the name comes from that person and not from the
        // one the address is written for. The condition index > 10 keeps the subtraction of up to
        // 10 from going below zero.
        const Person& owner = m_people[base];
        QString user = (owner.given + QLatin1Char('.') + owner.surname).toLower();
        user.remove(QLatin1Char('\''));
        user.replace(QLatin1Char(' '), QLatin1Char('.'));
        // The number depends on the chosen person alone, so two relatives with the same base get
        // the same part before the @: index 200 gives 200 % 97 = 6. The domain is drawn anew on
        // each call.
        QString address = user + QString::number(base % 97) + QLatin1Char('@') + QLatin1String(m_rng.pick(domains));
        // One address in fifty is in capitals with a space at both ends, and equals its usual form
        // only after trimming and ignoring case.
        if (m_rng.chance(0.02))
            address = QLatin1Char(' ') + address.toUpper() + QLatin1Char(' ');
        return address;
    }

    void writeRelatives()
    {
        begin();
        Insert rel(m_db, "Relatives",
                   "Id,Relative_Name,Sex,Maternal_Haplogroup,Paternal_Haplogroup,Ethnicity,Surname_List,Ancestor_List,"
                   "Family_Locations,Contact_Name,Contact_Email,Contact_Phone,Short_Note,Research_Notes,Other_Link_URL,"
                   "Ancestry_URL,Profile_23andMe_URL,Family_Tree_URL,Status,Status_Date,Data_Source,Ancestry_Segments,"
                   "Ancestry_cMs,Ancestry_Admin,hasAncestryHint,Side,Ahnentafel_is_Locked,ConvertedLinks,FamilyGroup,"
                   "UserDefined");
        for (size_t i = 0; i < m_people.size(); ++i) {
            Person& p = m_people[i];
            // Sets the id through the reference, so it is stored in the list for all later steps.
            // Ids follow the list without gaps, and the profiles' own records get 1 to 3.
            p.id = static_cast<qint64>(i) + 1;
            // The person's own surname stands first, followed by none to five others, which may
            // repeat.
            QStringList surnameList{p.surname};
            for (qint64 k = 0, n = m_rng.below(6); k < n; ++k)
                surnameList << surname();
            // Decides over name, address and phone together, so a relative without contact has
            // none of them. A phone number is rarer still: 20% of 30%, or 6% of all relatives.
            const bool contact = m_rng.chance(0.3);
            QString note;
            if (m_rng.chance(0.2))
                note = QString::fromUtf8(m_rng.pick(kNotes));
            // 5% of the dates are empty, 5% are in ISO form and 90% are month/day/year, all in the
            // same column.
            const double dateKind = m_rng.unit();
            const QString statusDate = dateKind < 0.05 ? QString()
                                       : dateKind < 0.10 ? isoDate(m_rng, 2015, 2026)
                                                         : mdyDate(m_rng, 2015, 2026);
            // Object expressions of chained calls are evaluated before the arguments that follow,
            // so columns are bound and random numbers drawn in the order written. Moving a line
            // changes both. Only men get a paternal haplogroup, and the profiles' own records have
            // status 0 without a draw.
            rel.add(p.id).add(p.name).add(p.sex).add(m_rng.pick(kHaplogroups))
                .add(p.sex == QLatin1String("M") ? m_rng.pick(kHaplogroups) : "")
                .add(m_rng.chance(0.4) ? m_rng.pick(kEthnicity) : "")
                .add(surnameList.join(QLatin1Char(';')))
                .add(m_rng.chance(0.15) ? given(QStringLiteral("M")) + QLatin1Char(' ') + surname() + QStringLiteral(" b. ") +
                                              QString::number(m_rng.between(1780, 1900))
                                        : QString())
                .add(m_rng.chance(0.3) ? QString::fromUtf8(m_rng.pick(kPlaces)) : QString())
                .add(contact ? p.given + QLatin1Char(' ') + p.surname : QString())
                .add(contact ? email(i) : QString())
                .add(contact && m_rng.chance(0.2) ? QStringLiteral("+47 %1").arg(m_rng.between(40000000, 99999999)) : QString())
                .add(note)
                .add(m_rng.chance(0.05) ? QString::fromUtf8(m_rng.pick(kResearchLines)) : QString())
                .add("").add("").add("").add("")
                .add(i < static_cast<size_t>(ProfileCount) ? 0 : m_rng.weighted(kStatusWeights))
                .add(statusDate)
                .add(p.source)
                .add(0).add(0.0).add("")
                .add(m_rng.chance(0.03) ? 1 : 0)
                .add(p.side)
                .add(0).add(1)
                .add(p.group)
                .add(m_rng.chance(0.05) ? QStringLiteral("Box %1").arg(m_rng.between(1, 40)) : QString());
            rel.row();
        }
        commit();
    }

    void writeKeys()
    {
        // A key is primary when it is the person's first or when the relative is "Combined", so
        // both keys of a merged relative are marked, but only the first of the three on a
        // profile's own record. Relatives typed in by hand have no keys and leave no row here.
        begin();
        Insert keys(m_db, "MatchKeys", "MatchSource,MatchKey,RelativeId,IsNew,isPrimaryKey,MatchName");
        for (const Person& p : m_people)
            for (size_t k = 0; k < p.keys.size(); ++k)
                keys.add(p.keys[k].source).add(p.keys[k].key).add(p.id).add(m_rng.chance(0.02) ? 1 : 0)
                    .add(k == 0 || p.source == Combined ? 1 : 0).add(p.name).row();
        commit();
    }

    // A segment's cM, by the closeness of the pair.
    double segmentCm(int kind)
    {
        // Squaring the draw pushes the lengths towards the short end. For a distant pair a draw of
        // 0.5 gives 6 + 22 * 0.25 = 11.5, where an even spread would give 17. Distant pairs range
        // from 6 to 28, middle ones from 4 to 36 and close ones from 7 to 97.
        const double u = m_rng.unit();
        switch (kind) {
        case 0:
            return 6 + 22 * u * u;
        case 1:
            return 4 + 32 * u * u;
        default:
            return 7 + 90 * std::pow(u, 1.5);
        }
    }

    int chromosome()
    {
        // By length; X, shared only through some lines, at half its length.
        static const double weights[23] = {248, 242, 198, 190, 181, 171, 159, 145, 138, 134, 135, 133,
                                           114, 107, 102, 90,  83,  80,  59,  64,  47,  51,  78};
        // Indices start at 0 and chromosomes at 1, so the last index, 22, becomes 23 for X.
        return m_rng.weighted(weights) + 1;
    }

    // Places the pair's segments without overlap on a chromosome; a segment that finds no
    // room after a few tries is dropped.
    void placeSegments(int pairIndex, int count, std::vector<std::vector<std::pair<double, double>>>& taken)
    {
        Pair& pair = m_pairs[static_cast<size_t>(pairIndex)];
        // Sums the segments outside X only, as the summaries do, so that the minimum is tested
        // against the same figure that is stored later.
        double total = 0;
        std::vector<std::pair<int, double>> planned;
        for (int s = 0; s < count; ++s) {
            const int chr = chromosome();
            const double cm = segmentCm(pair.kind);
            planned.emplace_back(chr, cm);
            if (chr != 23)
                total += cm;
        }
        // Below the user's minimum total a relative is never listed; an import keeps none.
        if (total < 21.0) {
            // A total of 0 means that all planned segments lie on X. Moving the first one to
            // another chromosome gives the division below something to work on. The list cannot be
            // empty, because callers pass a count of at least 1.
            if (total == 0)
                planned[0].first = 1 + static_cast<int>(m_rng.below(22));
            total = 0;
            for (const auto& p : planned)
                if (p.first != 23)
                    total += p.second;
            // Lengthens the segments outside X by one common factor up to a drawn total. With 9
            // and 5 planned and 28 drawn the factor is 2, which makes them 18 and 10.
            const double stretch = m_rng.range(21.0, 45.0) / total;
            for (auto& p : planned)
                if (p.first != 23)
                    p.second *= stretch;
        }
        for (const auto& [chr, cm] : planned) {
            const double length = kLength[chr - 1];
            // Between 0.8 and 1.25 megabases per cM, but at most 80% of the chromosome, which
            // leaves room for a start position. On chromosome 21 the limit is 37.6 of 47.
            const double mb = std::min(length * 0.8, cm * m_rng.range(0.8, 1.25));
            auto& used = taken[static_cast<size_t>(chr)];
            for (int attempt = 0; attempt < 6; ++attempt) {
                const double start = m_rng.range(0.05, length - mb);
                const double end = start + mb;
                // Two stretches overlap when each starts before the other ends. Segments that
                // merely touch are allowed: beside one from 10 to 20, another from 20 to 25 is
                // free.
                const bool free = std::none_of(used.begin(), used.end(),
                                               [&](const auto& u) { return start < u.second && end > u.first; });
                if (!free)
                    continue;
                used.emplace_back(start, end);
                m_segments.push_back({pairIndex, chr, basePairs(start), basePairs(end), cm});
                break;
            }
        }
    }

    void writeSegmentsAndSummaries()
    {
        // Every pair's segments first, so the summaries can be made from them.
        std::vector<std::vector<std::pair<double, double>>> taken(24);
        const qint64 target = scaled(1000000);
        m_segments.reserve(static_cast<size_t>(target) + 1000);
        // For each pair the indices of its segments. A list is needed because the filling step
        // below appends segments of any pair at the end, so those of one pair need not lie
        // together.
        std::vector<std::vector<int>> byPair(m_pairs.size());
        for (size_t i = 0; i < m_pairs.size(); ++i) {
            Pair& p = m_pairs[i];
            if (p.segments == 0)
                continue;
            // Room is used up per pair: segments of different relatives may overlap freely, so
            // each pair starts with empty chromosomes. The vector has 24 entries in order to be
            // indexed by chromosome number, and entry 0 stays unused.
            for (auto& t : taken)
                t.clear();
            const size_t before = m_segments.size();
            placeSegments(static_cast<int>(i), p.segments, taken);
            // Everything appended since the size was noted belongs to this pair. It may be fewer
            // than asked for, or nothing.
            for (size_t s = before; s < m_segments.size(); ++s)
                byPair[i].push_back(static_cast<int>(s));
        }
        // The close pairs lose segments for want of room; distant and middle ones take the rest.
        std::vector<int> fillers;
        for (size_t i = 0; i < m_pairs.size(); ++i)
            if (m_pairs[i].segments > 0 && m_pairs[i].kind < 2)
                fillers.push_back(static_cast<int>(i));
        // Each turn tries one segment for one random pair and may fail, so the guard bounds the
        // number of turns if space runs short. Without distant or middle pairs the loop does not
        // start, since there would be nothing to pick from.
        for (int guard = 0; static_cast<qint64>(m_segments.size()) < target && !fillers.empty() && guard < 50000000; ++guard) {
            const int pi = m_rng.pick(fillers);
            for (auto& t : taken)
                t.clear();
            // Rebuilds the occupied stretches from the segments this pair already has, including
            // those added by earlier turns.
            for (int s : byPair[static_cast<size_t>(pi)]) {
                const Segment& g = m_segments[static_cast<size_t>(s)];
                taken[static_cast<size_t>(g.chr)].emplace_back(g.start, g.end);
            }
            const size_t before = m_segments.size();
            const int chr = chromosome();
            const double cm = segmentCm(m_pairs[static_cast<size_t>(pi)].kind);
            const double length = kLength[chr - 1];
            const double mb = std::min(length * 0.8, cm * m_rng.range(0.8, 1.25));
            const double start = m_rng.range(0.05, length - mb);
            const auto& used = taken[static_cast<size_t>(chr)];
            if (std::none_of(used.begin(), used.end(), [&](const auto& u) { return start < u.second && start + mb > u.first; }))
                m_segments.push_back({pi, chr, basePairs(start), basePairs(start + mb), cm});
            // The old size is also the index of the segment just appended, if there was room for
            // it.
            if (m_segments.size() > before)
                byPair[static_cast<size_t>(pi)].push_back(static_cast<int>(before));
        }
        // Stored as an import stores them: the pairs one after the other, each in file order.
        m_pairSegments = std::move(byPair);

        // From here on the lists are only read. Matches and summaries are written in one pass,
        // because a summary is the sum of the rows written just before it.
        begin();
        Insert matches(m_db, "Matches",
                       "ProfileId,RelativeId,Profile_Name,Relative_Name,Match_Source,Side,Grp,Chr,Start_Point,End_Point,"
                       "cMs,SNPs,Notes,Maternal_MRCA,Paternal_MRCA,isHidden,Date_Added");
        Insert summaries(m_db, "RelativeToProfile",
                         "ProfileId,RelativeId,DNA_Shared,Segments,Relationship,Shared_23andMe_Status,"
                         "OpenShare_23andMe_Status,Compare_23andMe_URL,Compare_Ancestry_URL,Side,MRCA_Note,Specific_Note,"
                         "Largest_Segment");
        QHash<QString, const Group*> groupByName;
        // Keeps pointers into the group list, which stay valid because no group is added after
        // makeGroups.
        for (const Group& g : m_groups)
            groupByName.insert(g.name, &g);
        for (size_t i = 0; i < m_pairs.size(); ++i) {
            const Pair& pair = m_pairs[i];
            const Person& person = m_people[static_cast<size_t>(pair.person)];
            const Profile& profile = kProfiles[pair.profile];
            double total = 0, largest = 0;
            qint64 count = 0;
            // In capitals "m" counts as maternal like "M", and so do "MGF" and "MGM" by their
            // first letter. The summary itself stores the side as it was drawn.
            const QString pairSide = pair.side.toUpper();
            const bool maternal = pairSide.startsWith(QLatin1Char('M'));
            const bool paternal = pairSide.startsWith(QLatin1Char('P'));
            for (int s : m_pairSegments[i]) {
                const Segment& g = m_segments[static_cast<size_t>(s)];
                // X segments get a row in Matches but count neither in the total nor in the number
                // or the largest segment. A pair's rows can therefore outnumber the segments of
                // its summary.
                if (g.chr != 23) {
                    total += g.cm;
                    largest = std::max(largest, g.cm);
                    ++count;
                }
                // Single segments may disagree with the pair. On a maternal pair 85% are "M", 10%
                // "?", 2% "B" and 3% "I"; a draw of 0.96 gives "B".
                const double u = m_rng.unit();
                QString side;
                if (maternal || paternal)
                    side = u < 0.85 ? (maternal ? QStringLiteral("M") : QStringLiteral("P"))
                           : u < 0.95 ? QStringLiteral("?") : u < 0.97 ? QStringLiteral("B") : QStringLiteral("I");
                else if (pairSide == QLatin1String("B"))
                    side = u < 0.6 ? QStringLiteral("B") : u < 0.8 ? QStringLiteral("M") : QStringLiteral("P");
                else
                    side = u < 0.8 ? QStringLiteral("?") : u < 0.9 ? QStringLiteral("I") : u < 0.95 ? QStringLiteral("M")
                                                                                              : QStringLiteral("P");
                QString grp;
                // A relative with a group passes it on to 70% of the segments and leaves the
                // others without one. For a relative without a group 8% of the segments get one at
                // random.
                if (!person.group.isEmpty() ? m_rng.chance(0.7) : m_rng.chance(0.08))
                    grp = person.group.isEmpty() ? m_rng.pick(m_groups).name : person.group;
                QString maternalMrca, paternalMrca;
                if (!grp.isEmpty() && m_rng.chance(0.6)) {
                    // The lookup finds an entry in every case, since all group names in use were
                    // drawn from the list that filled the hash. A "P" segment takes the paternal
                    // ancestor, any other side the maternal one, and that may be empty for an
                    // unknown parent.
                    const Group* group = groupByName.value(grp);
                    (side == QLatin1String("P") ? paternalMrca : maternalMrca) =
                        side == QLatin1String("P") ? group->paternalMrca : group->maternalMrca;
                }
                qint64 source = person.source;
                // Half the segments of a merged relative name one of the two original sources, the
                // rest stay "Combined". Relatives typed in by hand have no key to choose from and
                // keep theirs.
                if (person.source == Combined && !person.keys.empty() && m_rng.chance(0.5))
                    source = person.keys[static_cast<size_t>(m_rng.below(static_cast<qint64>(person.keys.size())))].source;
                const double dateKind = m_rng.unit();
                const QString added = dateKind < 0.05 ? QString()
                                      : dateKind < 0.15 ? mdyDate(m_rng, 2014, 2018)
                                                        : isoDate(m_rng, 2016, 2026);
                // The cM value is rounded here, on writing. The SNP count grows with it: 10 cM at
                // a density of 250 gives 10 * 250 + 500 = 3,000.
                matches.add(profile.id).add(person.id).add(profile.name).add(person.name).add(source).add(side).add(grp)
                    .add(g.chr).add(g.start).add(g.end).add(tenth(g.cm))
                    .add(static_cast<qint64>(g.cm * m_rng.range(180, 320)) + 500)
                    .add(m_rng.chance(0.06) ? QString::fromUtf8(m_rng.pick(kNotes)) : QString())
                    .add(maternalMrca).add(paternalMrca)
                    .add(m_rng.chance(0.03) ? 1 : 0)
                    .add(added)
                    .row();
            }
            // There are no segments to add up, so the figures are invented to fit each other: a
            // total of 120 with 12 per segment gives 10 segments, and the largest never exceeds
            // the total.
            if (pair.listOnly) {
                total = pair.kind == 0 ? m_rng.range(21, 60) : pair.kind == 1 ? m_rng.range(60, 300) : m_rng.range(300, 2500);
                count = std::max<qint64>(1, static_cast<qint64>(total / m_rng.range(8, 25)));
                largest = std::min(total, m_rng.range(8, 40));
            }
            // Comes after the rows of Matches are written, so a stale pair keeps its segments and
            // loses only its summary.
            if (pair.zero || pair.stale) {
                total = 0;
                count = 0;
                largest = 0;
            }
            // Rounds the sum, not the parts, so it can differ slightly from the sum of the stored
            // values: 7.26 and 8.26 give 15.5 here, while their rows hold 7.3 and 8.3.
            total = tenth(total);
            const bool on23andMe = person.source == Source23andMe;
            // Drawn once for two columns, so that a note and the flag for it appear together.
            const bool specific = m_rng.chance(0.05);
            // The relationship follows from the rounded and perhaps zeroed total, except for one
            // row in twenty that gets a fixed text. The columns of 23andMe are filled only for
            // relatives whose source is 23andMe itself; merged ones get zeros and no address.
            summaries.add(profile.id).add(person.id).add(total).add(count)
                .add(m_rng.chance(0.05) ? QString::fromUtf8(m_rng.pick(kRelationships)) : Globals::CalcRelationship(total))
                .add(on23andMe ? m_rng.between(0, 2) : 0).add(on23andMe ? m_rng.between(0, 1) : 0)
                .add(on23andMe && m_rng.chance(0.3) ? QStringLiteral("https://you.23andme.com/profile/%1/compare/")
                                                           .arg(person.keys.empty() ? QString() : person.keys[0].key)
                                                     : QString())
                .add("")
                .add(pair.side)
                .add(specific ? QStringLiteral("Through %1").arg(m_rng.pick(m_groups).name) : QString())
                .add(specific ? 1 : 0)
                .add(tenth(largest))
                .row();
        }
        commit();
    }

    void writeTriangulations()
    {
        // ICW links come from the FTDNA relatives, segment triangulations from GedMatch's.
        std::vector<std::vector<int>> icwPool(ProfileCount), triPool(ProfileCount);
        // Sorts the pairs into pools by profile, so that both ends of a link are relatives of the
        // same profile. Only a relative's own source counts, which leaves merged ones out. The
        // GedMatch pool also demands segments, because each triangulation is cut from one.
        for (size_t i = 0; i < m_pairs.size(); ++i) {
            const Pair& p = m_pairs[i];
            const qint64 source = m_people[static_cast<size_t>(p.person)].source;
            if (p.person < ProfileCount)
                continue;
            if (source == SourceFTDNA)
                icwPool[static_cast<size_t>(p.profile)].push_back(static_cast<int>(i));
            if (source == SourceGedMatch && !m_pairSegments[i].empty())
                triPool[static_cast<size_t>(p.profile)].push_back(static_cast<int>(i));
        }
        QSet<quint64> links;
        auto linkKey = [](qint64 a, qint64 b, qint64 chr) {
            // Packs an unordered pair and a chromosome into one number: the smaller id from bit
            // 40, the larger from bit 8, the chromosome in the low 8 bits. The ids 5 and 3 give
            // the same key as 3 and 5. Ids must stay below 2 to the 24th so that the smaller one
            // fits.
            return (static_cast<quint64>(std::min(a, b)) << 40) | (static_cast<quint64>(std::max(a, b)) << 8) |
                   static_cast<quint64>(chr);
        };
        begin();
        Insert tri(m_db, "Triangulations", "RelativeId1,RelativeId2,MatchSource,Chr,Start_Point,End_Point,cMs");
        auto link = [&](qint64 a, qint64 b) {
            // Refuses a relative linked with itself and a pair that exists in either direction.
            // The returned value lets the caller count only links that were really written.
            // Chromosome 0 marks the links that have no segment.
            if (a == b || links.contains(linkKey(a, b, 0)))
                return false;
            links.insert(linkKey(a, b, 0));
            tri.add(a).add(b).add(SourceFTDNA).add(0).add(0.0).add(0.0).add(0.0).row();
            return true;
        };
        auto personOf = [&](int pair) { return m_people[static_cast<size_t>(m_pairs[static_cast<size_t>(pair)].person)].id; };

        // The closest FTDNA relatives of the listed profile are in common with 2,000 others.
        std::vector<int> closest = icwPool[0];
        // Closeness is measured by the number of segments, with the largest first.
        std::sort(closest.begin(), closest.end(), [&](int a, int b) {
            return m_pairSegments[static_cast<size_t>(a)].size() > m_pairSegments[static_cast<size_t>(b)].size();
        });
        // A pool of fewer than two has no partner to offer, so it gets no hubs.
        const qint64 hubs = icwPool[0].size() < 2 ? 0 : std::min<qint64>(scaled(30), static_cast<qint64>(closest.size()));
        // One less than the pool, because a hub cannot be its own partner.
        const qint64 partners = std::min<qint64>(2000, static_cast<qint64>(icwPool[0].size()) - 1);
        for (qint64 h = 0; h < hubs; ++h) {
            const qint64 hub = personOf(closest[static_cast<size_t>(h)]);
            // Late draws mostly hit pairs that exist already. The limit of 20 tries per partner
            // ends the search, and the hub then has fewer links.
            for (qint64 made = 0, tries = 0; made < partners && tries < partners * 20; ++tries)
                if (link(hub, personOf(m_rng.pick(icwPool[0]))))
                    ++made;
        }
        const qint64 icwTarget = scaled(200000);
        // Counts all rows written so far, the hubs' included, so the target is the sum of both
        // parts.
        for (qint64 tries = 0; tri.rows() < icwTarget && tries < icwTarget * 20; ++tries) {
            // Out of 7 draws on average 3 go to the first profile and 2 to each of the others.
            const size_t profile = static_cast<size_t>(m_rng.weighted({3.0, 2.0, 2.0}));
            const auto& pool = icwPool[profile];
            if (pool.size() < 2)
                continue;
            link(personOf(m_rng.pick(pool)), personOf(m_rng.pick(pool)));
        }
        const qint64 total = scaled(300000);
        // Stops 50 rows short of the total to leave room for the leftover rows at the end.
        for (qint64 tries = 0; tri.rows() < total - 50 && tries < total * 20; ++tries) {
            const size_t profile = static_cast<size_t>(m_rng.weighted({3.0, 2.0, 2.0}));
            const auto& pool = triPool[profile];
            if (pool.size() < 2)
                continue;
            const int a = m_rng.pick(pool);
            if (m_pairSegments[static_cast<size_t>(a)].empty())
                continue;
            const Segment& g = m_segments[static_cast<size_t>(m_rng.pick(m_pairSegments[static_cast<size_t>(a)]))];
            const qint64 r1 = personOf(a), r2 = personOf(m_rng.pick(pool));
            // The chromosome is part of the key, so the same two relatives may triangulate again
            // on another one, but only once on each.
            if (r1 == r2 || links.contains(linkKey(r1, r2, g.chr)))
                continue;
            links.insert(linkKey(r1, r2, g.chr));
            // Trims the segment at both ends, by up to a fifth on each side. A segment from 40 to
            // 60 with a cut of 2 starts at 42 and ends somewhere from 58 to 60, so it stays inside
            // the original.
            const double cut = (g.end - g.start) * m_rng.range(0, 0.2);
            // Which relative comes first is left to chance, so a reader of the table has to look
            // in both columns.
            const bool swap = m_rng.chance(0.5);
            tri.add(swap ? r2 : r1).add(swap ? r1 : r2).add(SourceGedMatch).add(g.chr).add(basePairs(g.start + cut))
                .add(basePairs(g.end - cut * m_rng.unit())).add(tenth(g.cm * m_rng.range(0.5, 0.95))).row();
        }
        // Rows left behind by relatives deleted since.
        const qint64 gone = static_cast<qint64>(m_people.size()) + 100;
        // The second id lies beyond the last relative and rises by one per row, so it matches
        // nobody and no row repeats. The minimum keeps small scales from going past the total.
        if (!icwPool[0].empty())
            for (qint64 i = 0, n = std::min<qint64>(50, std::max<qint64>(0, total - tri.rows())); i < n; ++i)
                tri.add(personOf(m_rng.pick(icwPool[0]))).add(gone + i).add(SourceFTDNA).add(0).add(0.0).add(0.0).add(0.0).row();
        commit();
    }

    // A pedigree by Ahnentafel numbers: each known person's parents are known with a fixed
    // chance, generation by generation, up to the size asked for and generation 15.
    std::vector<qint64> pedigree(qint64 size, double known)
    {
        std::vector<qint64> seqs{1};
        // The list grows while the loop walks it and so serves as its own queue. Parents are
        // considered only for someone already in it, which means that no ancestor appears without
        // the child in between.
        for (size_t i = 0; i < seqs.size() && static_cast<qint64>(seqs.size()) < size; ++i) {
            const qint64 n = seqs[i];
            // Stops at the first person whose parents would be numbered 32768 or more. Numbers are
            // appended in rising order, so nobody later in the list could have smaller ones.
            if (2 * n >= (qint64(1) << 15))
                break;
            for (qint64 parent : {2 * n, 2 * n + 1})
                if (static_cast<qint64>(seqs.size()) < size && m_rng.chance(known))
                    seqs.push_back(parent);
        }
        // Rising order places each child n before the parents 2n and 2n + 1. writeTrees and
        // writePedigrees count on it when they look up the child's surname and birth year.
        std::sort(seqs.begin(), seqs.end());
        return seqs;
    }

    static int generationOf(qint64 seq)
    {
        // Counts the halvings down to 1: 13 goes to 6, 3 and 1, which makes 3. The root is
        // generation 0 here, and writePedigrees adds one.
        int g = 0;
        while (seq > 1) {
            seq /= 2;
            ++g;
        }
        return g;
    }

    void writeTrees()
    {
        begin();
        Insert tree(m_db, "Ahnentafel",
                    "RelativeId,Sequence,Name,Surname,BirthYear,BirthPlace,DeathYear,DeathPlace,isBold,GrpName,StdSurname");
        const qint64 target = scaled(600000);
        // One tree for every ten people. At full scale that is 45,003 / 10 = 4,500.
        const qint64 trees = std::max<qint64>(1, static_cast<qint64>(m_people.size()) / 10);
        qint64 written = 0;
        qint64 made = 0;
        for (size_t i = static_cast<size_t>(ProfileCount); i < m_people.size() && made < trees; ++i) {
            // Every tenth relative on average, spread over the ids.
            const qint64 left = trees - made;
            const qint64 remaining = static_cast<qint64>(m_people.size() - i);
            // Accepts with a chance of trees still to make over relatives still to come. With
            // 4,500 left among 45,000 that is one in ten; once both numbers are equal everyone is
            // taken, so the planned number is reached exactly.
            if (m_rng.below(remaining) >= left)
                continue;
            ++made;
            const Person& p = m_people[i];
            // Shares the missing rows among the missing trees, so trees that end early make the
            // following ones larger. For 600,000 rows and 4,500 trees the first budget is 133.
            const qint64 budget = (target - written) / left;
            // Spreads the sizes evenly around the budget: 133 allows 22 to 244, whose middle is
            // 133 again. A tree may still come out smaller, since pedigree stops where no parents
            // are known.
            const qint64 size = std::max<qint64>(3, m_rng.between(budget / 6, budget * 2 - budget / 6));
            const std::vector<qint64> seqs = pedigree(size, 0.8);
            QHash<qint64, QString> surnameOf;
            QHash<qint64, qint64> birthOf;
            for (qint64 seq : seqs) {
                QString last;
                // Even numbers are fathers and share the child's surname, odd ones are mothers
                // with a surname of their own. The fallback surname() is drawn even when the
                // lookup succeeds, so it is part of the random sequence.
                if (seq == 1)
                    last = p.surname;
                else if (seq % 2 == 0)
                    last = surnameOf.value(seq / 2, surname());
                else
                    last = surname();
                surnameOf.insert(seq, last);
                const qint64 childBirth = seq == 1 ? m_rng.between(1935, 2000) : birthOf.value(seq / 2, 1950);
                // A parent is 19 to 42 years older than the child: for one born in 1960 the year
                // lies between 1918 and 1941.
                const qint64 birth = seq == 1 ? childBirth : childBirth - m_rng.between(19, 42);
                birthOf.insert(seq, birth);
                const QString first = seq == 1 ? p.given : given(seq % 2 == 0 ? QStringLiteral("M") : QStringLiteral("F"));
                // Everyone born before 1945 counts as dead, and one in ten of the others. The
                // living get a death year of 0 and no place of death.
                const bool dead = birth < 1945 || m_rng.chance(0.1);
                const bool inGroup = seq > 1 && m_rng.chance(0.1);
                tree.add(p.id).add(seq).add(first).add(last).add(birth).add(m_rng.pick(kPlaces))
                    .add(dead ? birth + m_rng.between(30, 95) : 0).add(dead ? m_rng.pick(kPlaces) : "")
                    .add(m_rng.chance(0.01) ? 1 : 0)
                    .add(inGroup ? m_rng.pick(m_groups).name : QString())
                    .add(standardOf(last))
                    .row();
                ++written;
            }
        }
        commit();
    }

    void writePedigrees()
    {
        begin();
        Insert ped(m_db, "ProfileAhnentafel",
                   "ProfileId,Seq,Generation,Surname,Name,Sex,Birth_Date,Birth_Location,Marriage_Date,Marriage_Location,"
                   "Death_Date,Death_Location,isMaternal,isPaternal,isXM,isXP,Event_Summary,StandardSurname,GrpName");
        const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (const Profile& pr : kProfiles) {
            // Up to 600 ancestors with a high chance of known parents, fewer when lines break off.
            const std::vector<qint64> seqs = pedigree(600, 0.85);
            QHash<qint64, QString> surnameOf;
            QHash<qint64, qint64> birthOf;
            // The persons on the X line: a man's X is his mother's, a woman's from both parents.
            QSet<qint64> xLine{1};
            for (qint64 seq : seqs) {
                // The root takes its sex from the profile; for everyone else the number tells it,
                // even for men and odd for women.
                const bool male = seq == 1 ? QLatin1String(pr.sex) == QLatin1String("M") : seq % 2 == 0;
                QString last = seq == 1 ? QString::fromUtf8(pr.surname) : seq % 2 == 0 ? surnameOf.value(seq / 2, surname()) : surname();
                surnameOf.insert(seq, last);
                // The roots are born in 1965, 1970 and 1975, which is 1960 plus five years per
                // profile id.
                const qint64 birth = seq == 1 ? 1960 + pr.id * 5 : birthOf.value(seq / 2, 1950) - m_rng.between(19, 42);
                birthOf.insert(seq, birth);
                const bool onX = xLine.contains(seq);
                // Marks the parents before the loop reaches them, which works because the numbers
                // rise. For a male root 1 leads to 3 but not to 2; 3 is a woman and leads to 6 and
                // 7; 6 is a man and leads only to 13. Marks on ancestors missing from the list
                // have no effect.
                if (onX) {
                    xLine.insert(2 * seq + 1);
                    if (!male)
                        xLine.insert(2 * seq);
                }
                // Halving leads back to the parent of the root through whom the line runs. 13 ends
                // at 3 and is maternal, 9 ends at 2 and is paternal. The root stays 1 and belongs
                // to neither side.
                qint64 top = seq;
                while (top > 3)
                    top /= 2;
                // Days stop at 28, so the date exists in every month.
                const QString bornOn = QStringLiteral("%1 %2 %3").arg(m_rng.between(1, 28)).arg(QLatin1String(m_rng.pick(months))).arg(birth);
                const bool dead = birth < 1945;
                const QString place = QString::fromUtf8(m_rng.pick(kPlaces));
                // The place of birth is used again as the place of marriage. Both X flags combine
                // the X line with the side found above, so at most one of them is set. The root
                // has no marriage and no group.
                ped.add(pr.id).add(seq).add(generationOf(seq) + 1).add(last)
                    .add(seq == 1 ? QString::fromUtf8(pr.given) : given(male ? QStringLiteral("M") : QStringLiteral("F")))
                    .add(male ? "M" : "F").add(bornOn).add(place)
                    .add(seq > 1 ? QString::number(birth + m_rng.between(18, 35)) : QString()).add(seq > 1 ? place : QString())
                    .add(dead ? QString::number(birth + m_rng.between(40, 95)) : QString())
                    .add(dead ? QString::fromUtf8(m_rng.pick(kPlaces)) : QString())
                    .add(top == 3 ? 1 : 0).add(top == 2 ? 1 : 0)
                    .add(onX && top == 3 ? 1 : 0).add(onX && top == 2 ? 1 : 0)
                    .add(QStringLiteral("b. %1 %2").arg(birth).arg(place))
                    .add(standardOf(last))
                    .add(seq > 1 && m_rng.chance(0.3) ? last + QLatin1Char('-') + surname() : QString())
                    .row();
            }
        }
        commit();
    }

    // The default branch takes every source other than the first two; keys passed in here come
    // from the three kit sources.
    QString profileUrl(qint64 source, const QString& key)
    {
        switch (source) {
        case Source23andMe:
            return QStringLiteral("https://you.23andme.com/profile/%1/").arg(key);
        case SourceFTDNA:
            return QStringLiteral("https://www.familytreedna.com/my/family-finder?kit=%1").arg(key);
        default:
            return QStringLiteral("https://www.gedmatch.com/tools/one-to-one?kit2=%1").arg(key);
        }
    }

    void writeLinksAndNotes()
    {
        begin();
        Insert links(m_db, "RelativeLinks", "ProfileId,RelativeId,Data_Source,The_URL,Type_URL");
        Insert notes(m_db, "RelativeNotes", "RelativeId,DateCreated,DateUpdated,Research_Notes");
        for (size_t i = static_cast<size_t>(ProfileCount); i < m_people.size(); ++i) {
            const Person& p = m_people[i];
            if (m_rng.chance(0.15)) {
                const double u = m_rng.unit();
                // The draw that chooses the address also chooses the source number a few lines
                // below. The limits 0.5 and 0.8 appear in both places and must be changed
                // together.
                const QString url = u < 0.5   ? QStringLiteral("https://www.ancestry.com/family-tree/tree/%1").arg(m_rng.between(10000000, 99999999))
                                    : u < 0.8 ? QStringLiteral("https://www.myheritage.com/site-family-tree-%1/").arg(m_rng.between(100000, 999999))
                                              : QStringLiteral("https://www.familysearch.org/tree/pedigree/landscape/%1-%2")
                                                    .arg(QChar(static_cast<char16_t>(u'A' + m_rng.below(26))))
                                                    .arg(m_rng.between(100, 999));
                // The profile id -1 stands for no profile: a tree link belongs to the relative
                // alone, unlike the profile links written per pair further down.
                links.add(-1).add(p.id).add(u < 0.5 ? 5 : u < 0.8 ? 6 : 0).add(url).add("Tree").row();
            }
            if (m_rng.chance(0.08)) {
                for (qint64 page = 0, n = m_rng.between(1, 3); page < n; ++page) {
                    // Creation dates start on 1 January 2016 and spread over 3,800 days, a little
                    // more than ten years.
                    const QDateTime created(QDate(2016, 1, 1).addDays(m_rng.below(3800)), QTime(static_cast<int>(m_rng.below(24)), static_cast<int>(m_rng.below(60))));
                    // Adds 0 to 399 days, so an update is never earlier than the creation.
                    const QDateTime updated = created.addDays(m_rng.below(400));
                    QStringList text;
                    for (qint64 l = 0, lines = m_rng.between(1, 6); l < lines; ++l)
                        text << QString::fromUtf8(m_rng.pick(kResearchLines));
                    notes.add(p.id).add(created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                        .add(updated.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))).add(text.join(QLatin1Char('\n'))).row();
                }
            }
        }
        for (const Pair& pair : m_pairs) {
            const Person& p = m_people[static_cast<size_t>(pair.person)];
            // Without a key there is no address to build. The test for it comes first, so such a
            // pair uses up no random number.
            if (p.keys.empty() || !m_rng.chance(0.25))
                continue;
            const Key& k = p.keys[0];
            links.add(kProfiles[pair.profile].id).add(p.id).add(k.source).add(profileUrl(k.source, k.key)).add("Profile").row();
        }
        commit();
    }

    void writeMapSegments()
    {
        begin();
        Insert map(m_db, "Segments",
                   "ProfileId,SegmentName,Generation,Layer,Chr,Start_Point,End_Point,Side,Paternal_Ancestor,"
                   "Maternal_Ancestor,isConfirmed,IsStatic,IsFalsePositive,CrossesCentrometre,ColorMe,Description");
        // Runs one past the last profile in order to write the leftover rows.
        for (qint64 profile = 1; profile <= ProfileCount + 1; ++profile) {
            // Profile 4 was deleted; its map segments stayed behind.
            const qint64 count = profile > ProfileCount ? 20 : scaled(1500);
            for (qint64 i = 0; i < count; ++i) {
                // The segment's name and its ancestor come from the same group, so they fit
                // together.
                const Group& g = m_rng.pick(m_groups);
                const int chr = chromosome();
                const double length = kLength[chr - 1];
                // Starting within the first 90% leaves space for a segment before the end. On a
                // chromosome of 47 the start is at most 42.3, and the end is cut off at 47.
                const double start = m_rng.range(0, length * 0.9);
                const double end = std::min(length, start + m_rng.range(5, 60));
                const bool paternal = m_rng.chance(0.5);
                // One ancestor column is filled, according to the side, and the other stays empty;
                // both are empty where that parent of the group is unknown.
                map.add(profile).add(g.name).add(m_rng.between(2, 9)).add(m_rng.between(0, 3)).add(chr).add(tenth(start))
                    .add(tenth(end)).add(paternal ? "P" : "M").add(paternal ? g.paternalMrca : QString())
                    .add(paternal ? QString() : g.maternalMrca).add(m_rng.chance(0.4) ? 1 : 0).add(m_rng.chance(0.7) ? 1 : 0)
                    .add(m_rng.chance(0.01) ? 1 : 0).add(m_rng.chance(0.05) ? 1 : 0).add(colourText(m_rng))
                    .add(m_rng.chance(0.3) ? QString::fromUtf8(m_rng.pick(kResearchLines)) : QString())
                    .row();
            }
        }
        commit();
    }

    // Borrowed from the open database, and neither closed nor kept beyond the run.
    sqlite3* m_db;
    double m_scale;
    Rng m_rng;
    std::vector<Group> m_groups;
    // The position is the identity: pairs refer to people by index, and the database id is that
    // index plus one. Nothing may be inserted or reordered once the pairs exist.
    std::vector<Person> m_people;
    std::vector<int> m_masks; // per relative after the profiles' own records
    std::vector<Pair> m_pairs;
    // Not grouped by pair after the filling step, so go through m_pairSegments to find the
    // segments of one.
    std::vector<Segment> m_segments;
    // Runs parallel to m_pairs and is empty until writeSegmentsAndSummaries has placed the
    // segments.
    std::vector<std::vector<int>> m_pairSegments;
};

QString folder()
{
    // The environment variable takes the place of the default below the temporary folder. The
    // folder lies outside the session's home, so generated files last from one run to the next.
    const QByteArray custom = qgetenv("KINLOOM_BENCH_DATA");
    const QString dir = custom.isEmpty() ? QDir::tempPath() + QStringLiteral("/kinloom-bench") : QString::fromLocal8Bit(custom);
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("cannot make the folder %1").arg(dir));
    return dir;
}

// A file made under another layout of the tables would lack what the program now reads
// (a column, an index, the statistics of an index), so the layout is part of the name.
QString schemaStamp()
{
    // Eight hexadecimal digits of the hash are enough to tell layouts apart. Any change to a name,
    // a column, a foreign key or an index target gives another file name, and the database is then
    // generated anew while the older file stays where it is.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Schema::Table& t : Schema::tables())
        hash.addData((t.name + t.columns + t.foreignKeys).toUtf8());
    for (const Schema::Index& i : Schema::indexes())
        hash.addData((i.name + i.target).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(8));
}

QString fileFor(double scale)
{
    // A scale of 0.05 becomes "s0.05". Four significant digits are kept, so scales that agree in
    // these share a file. The stamp covers only the layout; a change in the generated rows reaches
    // the file name through Version alone.
    const QString size = scale >= 1.0 ? QStringLiteral("full") : QStringLiteral("s%1").arg(scale, 0, 'g', 4);
    return folder() + QStringLiteral("/HeavyDatabase-v%1-%2-%3.sqlite").arg(Version).arg(schemaStamp(), size);
}

// OpenDatabase takes no path, so this has to come before it. Here dbFolder receives the full path
// with the file name, not just the folder.
void setDatabase(const QString& file)
{
    App& a = app();
    a.Options->CurrentDatabase = QFileInfo(file).fileName();
    a.Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

} // namespace

// Removes its own arguments and moves the others together: "b --small x" becomes "b x" with a
// count of 2. If several scales are given the last one counts.
double ScaleFromArguments(int* argc, char** argv)
{
    double scale = 1.0;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) {
            scale = SmallScale;
        } else if (std::strncmp(argv[i], "--scale=", 8) == 0) {
            scale = std::atof(argv[i] + 8);
            // Written as a negated range so that NaN is refused too. Text that is no number reads
            // as 0 and is refused as well.
            if (!(scale > 0.0 && scale <= 1.0))
                fail(QStringLiteral("the scale must lie above 0 and at most 1"));
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
    return scale;
}

// Has to run before the application object is made, because Qt reads the platform at that point.
// The offscreen platform is replaced only when keepPlatform is set and the variable already holds
// something.
void UseHome(const QString& home, bool keepPlatform)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    if (!keepPlatform || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString Ensure(double scale)
{
    // The name contains version, layout and scale, so a file that exists under it can be returned
    // without opening it.
    const QString file = fileFor(scale);
    if (QFileInfo::exists(file))
        return file;
    std::printf("generating %s\n", qPrintable(file));
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();

    // Written under a name of its own and renamed when complete, so an interrupted run
    // leaves nothing that a later one would take for the finished file.
    const QString partial = file + QStringLiteral(".%1.partial").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    App& a = app();
    // The open step creates the file with the program's own tables, which the generator then
    // fills.
    setDatabase(partial);
    if (!a.OpenDatabase())
        fail(QStringLiteral("cannot create %1").arg(partial));
    sqlite3* db = a.db->handle();
    // Rows go in faster without the indexes; the schema step builds them again afterwards.
    for (const Schema::Index& i : Schema::indexes())
        run(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(i.name));
    // Without a journal or syncing a crash could ruin the file. That is acceptable here, as it
    // still has its partial name and is never taken for a finished one.
    run(db, QStringLiteral("PRAGMA journal_mode = OFF"));
    run(db, QStringLiteral("PRAGMA synchronous = OFF"));
    // The generator is a temporary, so all its lists are released at the end of this statement,
    // before the indexes are built.
    Generator(db, scale).run();
    if (!a.CreateDatabaseTables())
        fail(QStringLiteral("the schema step failed on the generated file"));
    // What the main window's start-up and the program's close write besides.
    for (Providers& p : a.ProviderList)
        p.AddToDatabase(false);
    a.SaveSettings();
    // The program analyses the database at every close, so a heavy user's file has its statistics.
    run(db, QStringLiteral("ANALYZE"));
    PrintCounts();
    // The file has to be closed before it is renamed. The flags go back to the state before
    // opening, so that Open later starts as if no database had been used; it also replaces the
    // partial name still held in the options.
    a.db->close();
    a.db.reset();
    a.isConnected = false;
    a.AppLoaded = false;
    // QFile::rename does not overwrite. When another process has finished the same file first the
    // rename fails, yet the file is there and serves equally well, so only a missing file is an
    // error.
    if (!QFile::rename(partial, file) && !QFileInfo::exists(file))
        fail(QStringLiteral("cannot rename %1").arg(partial));
    // Clears away the own partial file when another process was faster; after a successful rename
    // there is nothing left to remove.
    QFile::remove(partial);
    std::printf("generated in %.1f s\n", static_cast<double>(clock.elapsed()) / 1000.0);
    std::fflush(stdout);
    return file;
}

QString FreshCopy(const QString& file, const QString& target)
{
    const QString copy = target + QLatin1Char('/') + QFileInfo(file).fileName();
    // QFile::copy refuses to overwrite, so the copy of an earlier call must go first. Its changes
    // are lost with it.
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        fail(QStringLiteral("cannot copy %1 to %2").arg(file, copy));
    // The copy inherits the permissions of its source, which may be read-only, while a benchmark
    // needs to write to it.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// Closes the current database, if there is one, before the options point to the new file.
// Afterwards isConnected is true in any case, because a failed open ends the process.
void Open(const QString& file)
{
    App& a = app();
    if (a.db)
        a.db->close();
    setDatabase(file);
    a.isConnected = a.OpenDatabase();
    if (!a.isConnected)
        fail(QStringLiteral("cannot open %1").arg(file));
}

void OpenNew(const QString& home, const QString& name)
{
    // Only the folder is made here; the file itself is left to OpenDatabase.
    const QString folder = home + QStringLiteral("/Documents/Kinloom");
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot make the folder %1").arg(folder));
    Open(folder + QLatin1Char('/') + name);
}

// Needs an open database. A count of -1 in the output means that the query returned no row, which
// sets it apart from an empty table.
void PrintCounts()
{
    App& a = app();
    std::printf("%-24s %10s\n", "table", "rows");
    for (const Schema::Table& t : Schema::tables()) {
        QueryResult r = a.db->query(QStringLiteral("SELECT count(*) FROM %1").arg(t.name));
        std::printf("%-24s %10lld\n", qPrintable(t.name), r.hasRows() ? r.rows->value(0).toLongLong() : -1LL);
    }
    QueryResult listed = a.db->query(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE ProfileId = ?"), {ListedProfile});
    std::printf("%-24s %10lld\n", "relatives of profile 1", listed.hasRows() ? listed.rows->value(0).toLongLong() : -1LL);
    // Finds the pairs that were generated as stale: a shared total of 0, or none at all, although
    // at least one segment outside X exists. Pairs without any segments fail the EXISTS test and
    // are not counted.
    QueryResult stale = a.db->query(
        QStringLiteral("SELECT count(*) FROM RelativeToProfile d WHERE d.ProfileId = ? AND ifnull(CAST(d.DNA_Shared AS "
                       "REAL), 0) = 0 AND EXISTS (SELECT 1 FROM Matches m WHERE m.RelativeId = d.RelativeId AND "
                       "m.ProfileId = d.ProfileId AND m.Chr <> 23)"),
        {ListedProfile});
    std::printf("%-24s %10lld\n", "  of them stored as 0", stale.hasRows() ? stale.rows->value(0).toLongLong() : -1LL);
    std::fflush(stdout);
}

} // namespace HeavyDatabase
