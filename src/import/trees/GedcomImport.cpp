#include "import/trees/GedcomImport.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/pipeline/ImportBatch.h"
#include "import/trees/GedcomText.h"
#include "import/trees/PedigreeNames.h"
#include "rules/NameRules.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"
#include "shared/TextMemo.h"
#include "gate/Yield.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Globals::eEventType;

const QString kPlaceholder = QStringLiteral("_____");
const QString kTag = QStringLiteral("Import Gedcom Ancestors");

enum Kind : qint64 {
    Other = 0, FamilyHead = 1, PersonHead = 2, Husband = 3, Wife = 4, MarriageLine = 5, Child = 6, NameLine = 7,
    SexLine = 8, BirthLine = 9, DeathLine = 10, ResidenceLine = 11, DateLine = 12, PlaceLine = 13, GivenLine = 14,
    SurnameLine = 15,
};

// The kind of a split line, by its level and tag alone.
qint64 classify(const GedcomLine& g)
{
    if (g.level < 0 || g.custom())
        return Other;
    const bool headLevel = g.level == 0 || g.level == 1;
    if (!g.xref.isEmpty() && g.isTag("FAM") && g.level == 0)
        return FamilyHead;
    if (!g.xref.isEmpty() && g.isTag("INDI") && headLevel)
        return PersonHead;
    if (g.level == 0)
        return Other;
    if (g.level <= 2) {
        if (g.isTag("NAME"))
            return NameLine;
        if (g.isTag("SEX"))
            return SexLine;
        if (g.isTag("BIRT"))
            return BirthLine;
        if (g.isTag("DEAT"))
            return DeathLine;
        if (g.isTag("RESI"))
            return ResidenceLine;
    }
    if (g.level == 1) {
        const bool pointer = !g.Pointer().isEmpty();
        if (g.isTag("HUSB") && pointer)
            return Husband;
        if (g.isTag("WIFE") && pointer)
            return Wife;
        if (g.isTag("CHIL") && pointer)
            return Child;
        if (g.isTag("MARR"))
            return MarriageLine;
    }
    if (g.isTag("DATE"))
        return DateLine;
    if (g.isTag("PLAC"))
        return PlaceLine;
    if (g.level >= 2 && g.isTag("GIVN"))
        return GivenLine;
    if (g.level >= 2 && g.isTag("SURN"))
        return SurnameLine;
    return Other;
}

QString fillWhenEmpty(const QString& current, const QString& value)
{
    return Globals::UpdateValueIfEmpty(current, value, false, false);
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// A working-database pass: one transaction, committed when the work succeeded.
template <class Work>
DbError inTransaction(Database& db, Work&& work)
{
    Transaction t(db);
    DbError e = t.beginError();
    if (!e.failed())
        e = work();
    if (!e.failed())
        e = t.commit();
    return e;
}

QString inMemoryMessage(const DbError& e)
{
    return QStringLiteral("In Memory Database: ") + e.message;
}

} // namespace

GedcomImport::GedcomImport() = default;
GedcomImport::~GedcomImport() = default;

// --- reading -------------------------------------------------------------------------

bool GedcomImport::NewDatabase(QString* message)
{
    auto db = std::make_unique<Database>();
    DbError e;
    if (db->openInMemory(&e) != Database::OpenStatus::Ok) {
        if (message)
            *message = inMemoryMessage(e);
        return false;
    }
    inMemoryDB = std::move(db);
    m_written.clear();
    m_surnames.clear();
    m_dropped = 0;
    m_writeError.clear();
    m_marksWritten = false;
    AncestorList.clear();
    return CreateTables(message);
}

bool GedcomImport::CreateTables(QString* message)
{
    if (!inMemoryDB || !inMemoryDB->isOpen())
        return false;
    static const char* const statements[] = {
        "PRAGMA page_size = 4096",
        "PRAGMA cache_size = 20000",
        "PRAGMA journal_mode = MEMORY",
        "create table if not exists Marriages (Id INTEGER PRIMARY KEY, ProfileId INTEGER, FatherId INTEGER, "
        "MotherId INTEGER, Marriage_Date TEXT, Marriage_Location TEXT)",
        "create table if not exists Residences (Id INTEGER PRIMARY KEY, ProfileId INTEGER, AncestorId INTEGER "
        "REFERENCES Ancestors(Id), Residence_Date TEXT, Residence_Location TEXT)",
        "create table if not exists Ancestors (Id INTEGER PRIMARY KEY, ProfileId INTEGER, GedcomId INTEGER, "
        "FatherId INTEGER, MotherId INTEGER, Generation INTEGER, Surname TEXT, Given_Name TEXT, Sex TEXT, "
        "Birth_Date TEXT, Birth_Location TEXT, SpouseId INTEGER, Marriage_Date TEXT, Marriage_Location TEXT, "
        "Death_Date TEXT, Death_Location TEXT, isMaternal INTEGER, isPaternal INTEGER, isXM INTEGER, isXP INTEGER, "
        "Event_Summary TEXT, Times_Marked INTEGER)",
        // The passes find persons by number, couples by their pair and residences by person.
        "create index if not exists AncestorGedcom on Ancestors (GedcomId)",
        "create index if not exists MarriagePair on Marriages (FatherId, MotherId)",
        "create index if not exists ResidenceAncestor on Residences (AncestorId)",
    };
    for (const char* sql : statements) {
        const DbError e = inMemoryDB->exec(QString::fromLatin1(sql));
        if (e.failed()) {
            if (message)
                *message = inMemoryMessage(e);
            return false;
        }
    }
    return true;
}

qint64 GedcomImport::GetType(const QString& line)
{
    return classify(GedcomLine::Parse(line));
}

QVector<Family> GedcomImport::Step1(QStringList& lines)
{
    QVector<Individual> persons;
    QVector<Family> families;
    // Persons and families are numbered apart: I1 and F1 are no clash.
    XrefNumbers numbers, familyNumbers;
    enum class Mode { None, Person, Family } mode = Mode::None;
    Fact* event = nullptr;
    int eventLevel = -1;
    int skipLevel = -1;
    bool first = true, sawTrailer = false;
    // A name line without slashes gave the whole name as given names; a GIVN line below it
    // says which part they are.
    bool unsplitName = false;
    // The FAMC line of a person, or the CHIL line of a family, whose pedigree lines (PEDI,
    // _FREL, _MREL) are being read; the number is the family, or the child.
    enum class Link { None, Famc, Chil } link = Link::None;
    qint64 linkNumber = XrefNumbers::Nobody;

    auto process = [&](const GedcomLine& g) {
        if (g.level < 0) {
            event = nullptr;
            return;
        }
        if (skipLevel >= 0) {
            if (g.level > skipLevel)
                return; // a line of a program's own tag
            skipLevel = -1;
        }
        if (event && g.level <= eventLevel)
            event = nullptr; // a line at the event's level or above ends the event
        if (link != Link::None && g.level <= 1)
            link = Link::None;
        if (link != Link::None && g.level == 2 && (g.isTag("PEDI") || g.isTag("_FREL") || g.isTag("_MREL"))) {
            if (!GedcomLinks::isBirth(g.Value())) {
                if (link == Link::Famc && mode == Mode::Person)
                    persons.last().NonBirthFamilies << linkNumber;
                else if (link == Link::Chil && mode == Mode::Family)
                    families.last().NonBirthChildIds.insert(linkNumber);
            }
            if (g.custom())
                skipLevel = g.level;
            return;
        }
        if (first) {
            first = false;
            if (!(g.level == 0 && g.isTag("HEAD")))
                Notes << QStringLiteral("The file does not begin with a 0 HEAD record.");
        }
        if (g.custom()) {
            skipLevel = g.level;
            return;
        }
        const qint64 kind = classify(g);
        if (g.level == 0) {
            sawTrailer = g.isTag("TRLR");
            mode = Mode::None; // every level-0 line ends the record before it
        }
        if (kind == PersonHead) {
            persons.append(Individual());
            persons.last().GedcomId = numbers.Number(g.xref);
            if (persons.last().GedcomId == XrefNumbers::Nobody)
                persons.last().GedcomId = 0;
            mode = Mode::Person;
            event = nullptr;
            unsplitName = false;
            return;
        }
        if (kind == FamilyHead) {
            families.append(Family());
            families.last().FamilyId = familyNumbers.Number(g.xref);
            mode = Mode::Family;
            event = nullptr;
            return;
        }
        if (mode == Mode::Person) {
            Individual& p = persons.last();
            switch (kind) {
            case NameLine:
                if (p.Given_Name.isEmpty() && p.Surname.isEmpty()) {
                    p.SetNameValue(g.Value());
                    unsplitName = !g.Value().contains(QLatin1Char('/'));
                }
                break;
            case GivenLine:
                // A placeholder is no name: the GIVN and SURN lines fill it.
                if (unsplitName || p.Given_Name == kPlaceholder)
                    p.Given_Name.clear();
                p.Given_Name = fillWhenEmpty(p.Given_Name, Globals::RemoveDoubleSpaces(g.Value()));
                unsplitName = false;
                break;
            case SurnameLine:
                if (p.Surname == kPlaceholder)
                    p.Surname.clear();
                p.Surname = fillWhenEmpty(p.Surname, Globals::RemoveDoubleSpaces(g.Value()));
                break;
            case SexLine:
                p.Sex = g.Value();
                break;
            case BirthLine:
                if (p.Birth.Fact_Type == eEventType::None)
                    p.Birth = Fact(eEventType::Birth);
                event = &p.Birth;
                eventLevel = g.level;
                break;
            case DeathLine:
                if (p.Death.Fact_Type == eEventType::None)
                    p.Death = Fact(eEventType::Death);
                event = &p.Death;
                eventLevel = g.level;
                break;
            case ResidenceLine:
                p.Residences.append(Fact(eEventType::Residence));
                event = &p.Residences.last();
                eventLevel = g.level;
                break;
            case DateLine:
                if (event && g.level == eventLevel + 1)
                    event->Fact_Date_Text = fillWhenEmpty(event->Fact_Date_Text, g.Value());
                break;
            case PlaceLine:
                if (event && g.level == eventLevel + 1)
                    event->Place = fillWhenEmpty(event->Place, g.Value());
                break;
            default:
                if (g.level == 1 && g.isTag("FAMC")) {
                    linkNumber = familyNumbers.Number(g.Pointer());
                    link = linkNumber == XrefNumbers::Nobody ? Link::None : Link::Famc;
                }
                break;
            }
        } else if (mode == Mode::Family) {
            Family& f = families.last();
            switch (kind) {
            case Husband:
            case Wife:
            case Child: {
                const qint64 n = numbers.Number(g.Pointer());
                if (n == XrefNumbers::Nobody)
                    break;
                if (kind == Husband)
                    f.FatherId = n;
                else if (kind == Wife)
                    f.MotherId = n;
                else {
                    f.ChildIds << n;
                    link = Link::Chil;
                    linkNumber = n;
                }
                break;
            }
            case MarriageLine:
                f.Marriage = Fact(eEventType::Marriage);
                event = &f.Marriage;
                eventLevel = g.level;
                break;
            case DateLine:
                if (event && g.level == eventLevel + 1)
                    event->Fact_Date_Text = g.Value();
                break;
            case PlaceLine:
                if (event && g.level == eventLevel + 1)
                    event->Place = g.Value();
                break;
            default:
                break;
            }
        }
    };

    // Each line is split once; CONC and CONT lines are joined into the line they continue
    // before that line is looked at.
    GedcomLine pending;
    bool hasPending = false;
    for (const QString& line : std::as_const(lines)) {
        GedcomLine g = GedcomLine::Parse(line);
        if (hasPending && g.level > 0 && pending.level >= 0) {
            const bool conc = g.isTag("CONC");
            if (conc || g.isTag("CONT")) {
                pending.Join(g, !conc);
                continue;
            }
        }
        if (hasPending)
            process(pending);
        pending = std::move(g);
        hasPending = true;
        Yield::maybe();
    }
    if (hasPending)
        process(pending);
    if (!sawTrailer && !first)
        Notes << QStringLiteral("The file does not end with a 0 TRLR record; it may have been cut short.");

    // Cross-references without a number of their own get theirs now that every numeric
    // one is known.
    numbers.Finish();
    familyNumbers.Finish();
    if (familyNumbers.otherCount() > 0) {
        for (Family& f : families)
            f.FamilyId = familyNumbers.Resolve(f.FamilyId);
        for (Individual& p : persons)
            for (qint64& family : p.NonBirthFamilies)
                family = familyNumbers.Resolve(family);
    }
    if (numbers.otherCount() > 0) {
        for (Individual& p : persons)
            p.GedcomId = numbers.Resolve(p.GedcomId);
        for (Family& f : families) {
            f.FatherId = numbers.Resolve(f.FatherId);
            f.MotherId = numbers.Resolve(f.MotherId);
            for (qint64& c : f.ChildIds)
                c = numbers.Resolve(c);
            QSet<qint64> others;
            for (qint64 c : std::as_const(f.NonBirthChildIds))
                others.insert(numbers.Resolve(c));
            f.NonBirthChildIds = std::move(others);
        }
    }

    // The families learn which of their children a FAMC line names as adopted, fostered or
    // sealed.
    QHash<qint64, QVector<qsizetype>> familiesByNumber;
    for (Individual& p : persons) {
        if (p.NonBirthFamilies.isEmpty())
            continue;
        if (familiesByNumber.isEmpty())
            for (qsizetype i = 0; i < families.size(); ++i)
                familiesByNumber[families.at(i).FamilyId] << i;
        for (qint64 family : std::as_const(p.NonBirthFamilies))
            for (qsizetype i : familiesByNumber.value(family))
                families[i].NonBirthChildIds.insert(p.GedcomId);
    }

    if (inMemoryDB) {
        const DbError e = inTransaction(*inMemoryDB, [&] {
            for (Individual& p : persons) {
                AddAncestor(p);
                if (!m_writeError.isEmpty())
                    break;
                Yield::maybe();
            }
            return DbError{};
        });
        if (e.failed() && m_writeError.isEmpty())
            m_writeError = inMemoryMessage(e);
    }
    if (m_dropped > 0)
        Notes << QStringLiteral("%1 persons were left out: each has the GEDCOM number of a person read before.")
                     .arg(m_dropped);
    lines.clear();
    return families;
}

bool GedcomImport::AddAncestor(Individual& person)
{
    if (!inMemoryDB || m_written.contains(person.GedcomId)) {
        ++m_dropped;
        return false;
    }
    auto cached = m_surnames.constFind(person.Surname);
    if (cached == m_surnames.cend())
        cached = m_surnames.insert(person.Surname, Globals::FixSurname(person.Surname));
    person.Surname = cached->isEmpty() ? kPlaceholder : *cached;
    if (person.Given_Name.isEmpty())
        person.Given_Name = kPlaceholder;
    DbError e;
    const qint64 id = inMemoryDB->insert(
        QStringLiteral("INSERT INTO Ancestors (ProfileId, GedcomId, FatherId, MotherId, Generation, Surname, Given_Name, "
                       "Sex, Birth_Date, Birth_Location, SpouseId, Marriage_Date, Marriage_Location, Death_Date, "
                       "Death_Location, isMaternal, isPaternal, isXM, isXP, Event_Summary, Times_Marked) "
                       "VALUES (-1, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, '', '', ?, ?, 0, 0, 0, 0, ?, 0)"),
        {person.GedcomId, person.FatherId, person.MotherId, person.Generation, Globals::NoDoubleQuote(person.Surname),
         Globals::NoDoubleQuote(person.Given_Name), person.Sex, person.Birth.Fact_Date_Text, person.Birth.Place,
         person.Death.Fact_Date_Text, person.Death.Place, person.Event_Summary},
        &e);
    if (e.failed()) {
        m_writeError = inMemoryMessage(e);
        return false;
    }
    m_written.insert(person.GedcomId);
    for (const Fact& r : std::as_const(person.Residences)) {
        e = inMemoryDB->exec(
            QStringLiteral("INSERT INTO Residences (AncestorId, Residence_Date, Residence_Location) VALUES (?, ?, ?)"),
            {id, r.Fact_Date_Text, r.Place});
        if (e.failed()) {
            m_writeError = inMemoryMessage(e);
            return false;
        }
    }
    return true;
}

void GedcomImport::Step2(const QVector<Family>& families)
{
    if (!inMemoryDB)
        return;
    // A pedigree is for DNA: a child listed by several families takes its parents from the
    // last family that has it by birth; only a child no family has by birth takes the last.
    QHash<qint64, std::pair<qsizetype, bool>> parentsFrom; // child -> family index, by birth
    for (qsizetype i = 0; i < families.size(); ++i) {
        const Family& f = families.at(i);
        for (qint64 child : f.ChildIds) {
            const bool birth = !f.NonBirthChildIds.contains(child);
            auto it = parentsFrom.find(child);
            if (it == parentsFrom.end())
                parentsFrom.insert(child, {i, birth});
            else if (birth || !it->second)
                *it = {i, birth};
        }
    }
    const DbError e = inTransaction(*inMemoryDB, [&] {
        DbError err;
        for (qsizetype i = 0; i < families.size(); ++i) {
            const Family& f = families.at(i);
            err = inMemoryDB->exec(QStringLiteral("INSERT INTO Marriages (FatherId, MotherId, Marriage_Date, "
                                                  "Marriage_Location) VALUES (?, ?, ?, ?)"),
                                   {f.FatherId, f.MotherId, f.Marriage.Fact_Date_Text, f.Marriage.Place});
            for (qint64 child : f.ChildIds) {
                if (err.failed())
                    break;
                if (parentsFrom.value(child).first != i)
                    continue;
                err = inMemoryDB->exec(QStringLiteral("UPDATE Ancestors SET FatherId = ?, MotherId = ? WHERE GedcomId = ?"),
                                       {f.FatherId, f.MotherId, child});
            }
            if (err.failed())
                break;
            Yield::maybe();
        }
        return err;
    });
    if (e.failed() && m_writeError.isEmpty())
        m_writeError = inMemoryMessage(e);
}

bool GedcomImport::LoadAncestors()
{
    auto rows = GetData(QStringLiteral("SELECT Id, Surname, Given_Name, Birth_Date, isMaternal, isPaternal FROM Ancestors"));
    if (!rows)
        return false;
    QVector<PersonRow> list;
    list.reserve(rows->rowCount());
    for (; !rows->eof(); rows->next()) {
        PersonRow r;
        r.Id = rows->integer(QStringLiteral("Id"));
        r.Name = Globals::ToPrivitizedName(rows->text(QStringLiteral("Surname")) + QStringLiteral(", ") +
                                           rows->text(QStringLiteral("Given_Name")));
        const QString born = rows->text(QStringLiteral("Birth_Date"));
        if (!born.isEmpty())
            r.Born = QStringLiteral("b. ") + born.split(QLatin1Char(' ')).constLast();
        const bool maternal = rows->boolean(QStringLiteral("isMaternal"));
        const bool paternal = rows->boolean(QStringLiteral("isPaternal"));
        r.Side = maternal && !paternal ? QStringLiteral("1") : (maternal && paternal ? QStringLiteral("0") : QStringLiteral("2"));
        list << std::move(r);
        Yield::maybe();
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const PersonRow& a, const PersonRow& b) { return Globals::CompareCells(a.Name, b.Name) < 0; });
    AncestorList = std::move(list);
    return true;
}

std::unique_ptr<RowSet> GedcomImport::GetData(const QString& sql, const QVariantList& params)
{
    if (!inMemoryDB || !inMemoryDB->isOpen())
        return nullptr;
    QueryResult r = inMemoryDB->query(sql, params);
    if (r.failed())
        return nullptr;
    return std::move(r.rows);
}

std::unique_ptr<RowSet> GedcomImport::GetAncestor(qint64 gedcomId)
{
    return GetData(QStringLiteral("SELECT * FROM Ancestors WHERE GedcomId = ?"), {gedcomId});
}

bool GedcomImport::Load(GedcomText::Result& text, QString* message)
{
    Notes = text.notes;
    if (!NewDatabase(message))
        return false;
    const QVector<Family> families = Step1(text.lines);
    if (m_writeError.isEmpty())
        Step2(families);
    LoadAncestors();
    if (!m_writeError.isEmpty()) {
        if (message)
            *message = m_writeError;
        return false;
    }
    return true;
}

// --- saving --------------------------------------------------------------------------

DbError GedcomImport::resetMarks()
{
    // Every save starts from the values of the load, so a second save gives what the first gave.
    return inMemoryDB->exec(QStringLiteral(
        "UPDATE Ancestors SET ProfileId = -1, Generation = -1, isMaternal = 0, isPaternal = 0, isXM = 0, isXP = 0, "
        "Times_Marked = 0, SpouseId = -1, Marriage_Date = '', Marriage_Location = '', Event_Summary = '' "
        "WHERE ProfileId <> -1 OR Generation <> -1 OR isMaternal <> 0 OR isPaternal <> 0 OR isXM <> 0 OR isXP <> 0 "
        "OR Times_Marked <> 0 OR SpouseId <> -1 OR Marriage_Date <> '' OR Marriage_Location <> '' "
        "OR Event_Summary <> ''"));
}

namespace {

// One person of the working database as the marking walks it, and the marks it takes.
struct MarkNode
{
    qint64 id, gedcom, father, mother;
    QString sex;
    qint64 generation = -1, times = 0;
    bool maternal = false, paternal = false, xm = false, xp = false, marked = false;
    quint16 queuedStates = 0; // one bit for each side and X flags of a line it was queued with
};

DbError readMarkNodes(Database& db, QVector<MarkNode>* nodes)
{
    return db.stream(QStringLiteral("SELECT Id, GedcomId, FatherId, MotherId, Sex FROM Ancestors ORDER BY Id"), {},
                     [&](const StreamRow& r) {
                         nodes->append({r.integer(0), r.integer(1), r.integer(2), r.integer(3), r.text(4)});
                         return true;
                     });
}

// The persons who are among their own ancestors (a looped file, or a slip in data entry),
// in the order a depth-first walk from the root meets them again, the mother before the
// father: the first person met twice on one line.
QVector<int> findLoops(const QVector<MarkNode>& nodes, const QHash<qint64, int>& byNumber, int root)
{
    QVector<int> repeats;
    enum : quint8 { Unseen, OnLine, Done };
    QVector<quint8> state(nodes.size(), Unseen);
    QVector<std::pair<int, int>> stack{{root, 0}}; // node, and the next of its two links
    state[root] = OnLine;
    while (!stack.isEmpty()) {
        const int node = stack.last().first;
        const int link = stack.last().second++;
        if (link == 2) {
            state[node] = Done;
            stack.removeLast();
            continue;
        }
        const qint64 number = link == 0 ? nodes.at(node).mother : nodes.at(node).father;
        const auto it = number >= 0 ? byNumber.constFind(number) : byNumber.cend();
        if (it == byNumber.cend())
            continue;
        if (state.at(*it) == OnLine) {
            if (!repeats.contains(*it))
                repeats << *it;
        } else if (state.at(*it) == Unseen) {
            state[*it] = OnLine;
            stack.append({*it, 0});
        }
    }
    return repeats;
}

// Marks the loop-free pedigree of the person whose working row is rootId, breadth first
// from the root. Each person keeps the generation at which the walk first reaches them,
// the lowest; one reached again by another line (cousins who married) is walked again, up
// to ten times, and beyond that whenever a line reaches them with X flags and a side they
// were never walked with, so that no flag gained late stops short of their ancestors. A
// link back to a person already on the line being walked closes a loop and is not followed
// on that line only: another line may reach the same person through the same link without
// a repeat. The X flags are carried along each line and a person has those of any line
// that reaches them: on a line through a cousin marriage the father of a woman on the X
// path is on it, whichever line happened to reach him last.
// The sides are settled apart from the walk: a person is on the father's side when the
// root's father reaches them without passing the root, likewise the mother's. The root's
// index, or -1 when there is no such person (nothing is marked then); repeats takes the
// persons who are their own ancestors.
int markPedigree(QVector<MarkNode>& nodes, qint64 rootId, QVector<int>* repeats = nullptr)
{
    QHash<qint64, int> byNumber;
    byNumber.reserve(nodes.size());
    int rootIndex = -1;
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).id == rootId && rootIndex < 0)
            rootIndex = i;
        if (!byNumber.contains(nodes.at(i).gedcom))
            byNumber.insert(nodes.at(i).gedcom, i);
    }
    if (rootIndex < 0)
        return -1;
    const QVector<int> loops = findLoops(nodes, byNumber, rootIndex);
    if (repeats)
        *repeats = loops;
    MarkNode& r = nodes[rootIndex];
    r.marked = true;
    r.generation = 0;
    if (r.sex == QLatin1String("F"))
        r.xm = r.xp = true;
    else if (r.sex == QLatin1String("M")) {
        r.xm = true;
        r.xp = false;
    }
    // Each entry is one line from the root: the person it ends at, the entry of the child
    // it came from, so the line can be read back, and what the line carries: its side (the
    // root's mother or father it went through) and the X flags it gives that person.
    struct Entry
    {
        int node;
        qsizetype from;
        bool maternalLine, xm, xp;
    };
    QVector<Entry> queue{{rootIndex, -1, false, r.xm, r.xp}};
    // Without a loop no line can come back to a person on it.
    const bool looped = !loops.isEmpty();
    auto onLine = [&](qsizetype entry, int node) {
        for (; entry >= 0; entry = queue.at(entry).from)
            if (queue.at(entry).node == node)
                return true;
        return false;
    };
    auto visit = [&](int at, const MarkNode& child, const Entry& line, bool mother, qsizetype from) {
        MarkNode& parent = nodes[at];
        if (!parent.marked)
            parent.generation = child.generation + 1;
        parent.marked = true;
        Entry next{at, from, child.generation == 0 ? mother : line.maternalLine, false, false};
        if (mother) {
            // A mother passes on the X her child has from her side of the line.
            next.xm = next.maternalLine && line.xm;
            next.xp = !next.maternalLine && line.xp;
        } else if (child.sex == QLatin1String("F")) {
            next.xm = line.xm;
            next.xp = line.xp;
        }
        // A son has his X from his mother alone, and a child of unknown sex passes on none.
        parent.xm = parent.xm || next.xm;
        parent.xp = parent.xp || next.xp;
        const quint16 state =
            quint16(1u << (int(next.maternalLine) | int(next.xm) << 1 | int(next.xp) << 2));
        if (++parent.times < 10 || !(parent.queuedStates & state)) {
            parent.queuedStates |= state;
            queue.append(next);
        }
    };
    for (qsizetype head = 0; head < queue.size(); ++head) {
        const Entry line = queue.at(head); // copies: the visits grow the queue and mark the nodes
        const MarkNode child = nodes.at(line.node);
        for (const auto& [number, mother] : {std::pair{child.mother, true}, std::pair{child.father, false}}) {
            if (number < 0)
                continue;
            const auto p = byNumber.constFind(number);
            if (p != byNumber.cend() && !(looped && onLine(head, *p)))
                visit(*p, child, line, mother, head);
        }
        Yield::maybe();
    }
    // Each person once per side: the sides of a heavily collapsed pedigree do not depend on
    // how often the walk above took a person up.
    const auto reachSide = [&](qint64 start, bool MarkNode::*side) {
        for (MarkNode& n : nodes)
            n.*side = false;
        QVector<int> todo;
        const auto take = [&](qint64 number) {
            const auto p = number >= 0 ? byNumber.constFind(number) : byNumber.cend();
            if (p != byNumber.cend() && *p != rootIndex && !(nodes.at(*p).*side)) {
                nodes[*p].*side = true;
                todo.append(*p);
            }
        };
        take(start);
        while (!todo.isEmpty()) {
            const int at = todo.takeLast();
            take(nodes.at(at).mother);
            take(nodes.at(at).father);
        }
    };
    reachSide(nodes.at(rootIndex).mother, &MarkNode::maternal);
    reachSide(nodes.at(rootIndex).father, &MarkNode::paternal);
    return rootIndex;
}

} // namespace

DbError GedcomImport::MarkAncestors(qint64* root)
{
    *root = -1;
    if (!inMemoryDB)
        return {};
    QVector<MarkNode> nodes;
    DbError e = readMarkNodes(*inMemoryDB, &nodes);
    if (e.failed())
        return e;
    m_marksWritten = true;
    const int rootIndex = markPedigree(nodes, aId);
    if (rootIndex < 0) {
        m_anyMarked = false;
        return resetMarks();
    }
    *root = nodes.at(rootIndex).gedcom;
    return inTransaction(*inMemoryDB, [&] {
        DbError e = resetMarks();
        for (const MarkNode& n : std::as_const(nodes)) {
            if (e.failed())
                break;
            if (!n.marked)
                continue;
            e = inMemoryDB->exec(QStringLiteral("UPDATE Ancestors SET ProfileId = ?, Generation = ?, isMaternal = ?, "
                                                "isPaternal = ?, isXM = ?, isXP = ?, Times_Marked = ? WHERE Id = ?"),
                                 {pId, n.generation, n.maternal, n.paternal, n.xm, n.xp, n.times, n.id});
        }
        return e;
    });
}

namespace {

// The event's summary line, put straight onto the summary: a pedigree's save makes some
// hundred thousand of them.
void appendEvent(QString& out, eEventType kind, const QString& a, const QString& b)
{
    if (blank(a) && blank(b))
        return;
    switch (kind) {
    case eEventType::Birth:
        out += QLatin1String("- Birth:  ");
        out += a;
        out += QLatin1String(" in ");
        out += b;
        break;
    case eEventType::Marriage:
        out += QLatin1String("- Marriage:  ");
        out += a;
        out += QLatin1String(" in ");
        out += b;
        break;
    case eEventType::Residence:
        out += QLatin1String("- ");
        out += a;
        break;
    case eEventType::Death:
        out += QLatin1String("- Death:  ");
        out += a;
        out += QLatin1String(" in ");
        out += b;
        break;
    case eEventType::Parents:
        out += QLatin1String("- Parents:  ");
        out += a;
        out += QLatin1String(" and ");
        out += b;
        break;
    case eEventType::Spouse:
        out += QLatin1String("- Spouse:  ");
        out += a;
        break;
    default:
        return;
    }
    out += QLatin1String("\r\n");
}

} // namespace

QString GedcomImport::AddEvent(eEventType kind, const QString& a, const QString& b)
{
    QString line;
    appendEvent(line, kind, a, b);
    return line;
}

DbError GedcomImport::CollectPedigree(qint64* root)
{
    *root = -1;
    Rows.clear();
    SaveNotes.clear();
    m_anyMarked = false;
    // A marking written by MarkAncestors is taken back first, so the working rows keep
    // their load values; the save itself marks in memory only.
    if (m_marksWritten) {
        DbError e = resetMarks();
        if (e.failed())
            return e;
        m_marksWritten = false;
    }
    QVector<MarkNode> nodes;
    DbError e = readMarkNodes(*inMemoryDB, &nodes);
    if (e.failed())
        return e;
    QVector<int> repeats;
    const int rootIndex = markPedigree(nodes, aId, &repeats);
    if (rootIndex < 0)
        return {};
    *root = nodes.at(rootIndex).gedcom;

    // The marked persons' own values, by their place among the nodes.
    struct Facts
    {
        QString surname, given, birthDate, birthPlace, deathDate, deathPlace;
        qint64 spouse = -1;
        QString marriageDate, marriagePlace;
        QStringList residences;
    };
    QHash<qint64, int> markedAt; // row Id -> node
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).marked)
            markedAt.insert(nodes.at(i).id, i);
    QHash<int, Facts> facts;
    facts.reserve(markedAt.size());
    e = inMemoryDB->stream(QStringLiteral("SELECT Id, Surname, Given_Name, Birth_Date, Birth_Location, Death_Date, "
                                          "Death_Location FROM Ancestors ORDER BY Id"),
                           {}, [&](const StreamRow& r) {
                               const auto at = markedAt.constFind(r.integer(0));
                               if (at != markedAt.cend()) {
                                   Facts& f = facts[*at];
                                   f.surname = r.text(1);
                                   f.given = r.text(2);
                                   f.birthDate = r.text(3);
                                   f.birthPlace = r.text(4);
                                   f.deathDate = r.text(5);
                                   f.deathPlace = r.text(6);
                               }
                               return true;
                           });
    if (e.failed())
        return e;
    auto nameOfFacts = [](const Facts& f) { return f.given + QLatin1Char(' ') + f.surname; };
    // Of a file looped throughout the note says it once, names the first few dozen and counts
    // the rest, so that it fits on the screen with its Okay.
    constexpr qsizetype kNamedRepeats = 30;
    if (repeats.size() == 1) {
        SaveNotes << nameOfFacts(facts[repeats.first()]) +
                         QStringLiteral(" is among their own ancestors; the pedigree was stored without the repeat.");
    } else if (!repeats.isEmpty()) {
        QStringList named;
        for (qsizetype k = 0; k < repeats.size() && k < kNamedRepeats; ++k)
            named << nameOfFacts(facts[repeats.at(k)]);
        QString note = QStringLiteral("These persons are among their own ancestors; the pedigree was stored without "
                                      "the repeats: ") +
                       named.join(QStringLiteral(", "));
        if (repeats.size() > kNamedRepeats) {
            QLocale grouped = QLocale::c();
            grouped.setNumberOptions(QLocale::DefaultNumberOptions);
            note += QStringLiteral(" \u2026 and ") + grouped.toString(repeats.size() - kNamedRepeats) +
                    QStringLiteral(" more.");
        } else {
            note += QLatin1Char('.');
        }
        SaveNotes << note;
    }

    // Couples: each child's parents take the first family of their pair, in the order the
    // families were read; a later couple of a parent replaces an earlier one.
    QHash<std::pair<qint64, qint64>, std::pair<QString, QString>> marriageOfPair;
    e = inMemoryDB->stream(QStringLiteral("SELECT FatherId, MotherId, Marriage_Date, Marriage_Location FROM Marriages "
                                          "ORDER BY Id"),
                           {}, [&](const StreamRow& r) {
                               const std::pair<qint64, qint64> pair{r.integer(0), r.integer(1)};
                               if (!marriageOfPair.contains(pair))
                                   marriageOfPair.insert(pair, {r.text(2), r.text(3)});
                               return true;
                           });
    if (e.failed())
        return e;
    QHash<qint64, int> markedNumber; // GEDCOM number -> node of the marked row
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).marked)
            markedNumber.insert(nodes.at(i).gedcom, i);
    for (int i = 0; i < nodes.size(); ++i) {
        const MarkNode& n = nodes.at(i);
        if (!n.marked || n.father <= -1 || n.mother <= -1)
            continue;
        const auto f = markedNumber.constFind(n.father);
        const auto m = markedNumber.constFind(n.mother);
        if (f == markedNumber.cend() || m == markedNumber.cend())
            continue;
        const auto marriage = marriageOfPair.value({n.father, n.mother});
        for (const auto& [parent, spouse] : {std::pair{*f, n.mother}, std::pair{*m, n.father}}) {
            Facts& p = facts[parent];
            p.spouse = spouse;
            p.marriageDate = marriage.first;
            p.marriagePlace = marriage.second;
        }
    }

    e = inMemoryDB->stream(QStringLiteral("SELECT AncestorId, Residence_Date, Residence_Location FROM Residences ORDER BY Id"),
                           {}, [&](const StreamRow& r) {
                               const auto at = markedAt.constFind(r.integer(0));
                               if (at == markedAt.cend())
                                   return true;
                               const QString date = r.text(1), place = r.text(2);
                               if (!blank(date) && !blank(place))
                                   facts[*at].residences << (QStringLiteral("Residence: ") + Globals::ToYear(date) +
                                                             QStringLiteral(" in ") + place)
                                                                .trimmed();
                               return true;
                           });
    if (e.failed())
        return e;

    // The names in the summaries: a marked person's from its row, any other's looked up.
    QHash<qint64, QString> names;
    for (auto it = markedNumber.cbegin(); it != markedNumber.cend(); ++it)
        names.insert(it.key(), nameOfFacts(facts[*it]));
    auto nameOf = [&](qint64 number) -> QString {
        if (number <= 0)
            return {};
        const auto it = names.constFind(number);
        if (it != names.cend())
            return *it;
        auto row = GetAncestor(number);
        const QString name = row && row->rowCount() > 0 ? row->text(QStringLiteral("Given_Name")) + QLatin1Char(' ') +
                                                              row->text(QStringLiteral("Surname"))
                                                        : QString();
        names.insert(number, name);
        return name;
    };

    for (int i = 0; i < nodes.size(); ++i) {
        const MarkNode& n = nodes.at(i);
        if (!n.marked)
            continue;
        m_anyMarked = true;
        Facts& f = facts[i];
        if (n.generation > 15)
            continue;
        QString summary;
        summary.reserve(256);
        summary += f.given;
        summary += QLatin1Char(' ');
        summary += f.surname;
        summary += QLatin1String("\r\n");
        appendEvent(summary, eEventType::Parents, nameOf(n.father), nameOf(n.mother));
        appendEvent(summary, eEventType::Birth, f.birthDate, f.birthPlace);
        appendEvent(summary, eEventType::Spouse, nameOf(f.spouse), QString());
        appendEvent(summary, eEventType::Marriage, f.marriageDate, f.marriagePlace);
        if (!f.residences.isEmpty())
            for (const QString& note : Globals::ToSortedList(f.residences))
                appendEvent(summary, eEventType::Residence, note, QString());
        appendEvent(summary, eEventType::Death, f.deathDate, f.deathPlace);
        summary.squeeze();
        Rows << QVariantList{pId,        n.gedcom,     n.father,       n.mother,     n.generation, f.surname,
                             f.given,    n.sex,        f.birthDate,    f.birthPlace, f.spouse,     f.marriageDate,
                             f.marriagePlace, f.deathDate, f.deathPlace, n.maternal, n.paternal,   n.xm,
                             n.xp,       summary,      n.times};
        Yield::maybe();
    }
    return {};
}

DbError GedcomImport::DeleteAncestors(Database& main)
{
    DbError e = main.exec(QStringLiteral("DELETE FROM ProfileSurnames WHERE ProfileId = ?"), {pId});
    if (!e.failed())
        e = main.exec(QStringLiteral("DELETE FROM Ancestors WHERE ProfileId = ?"), {pId});
    return e;
}

DbError GedcomImport::SaveAncestorsToDisk(Database& main, bool* surnamesChanged)
{
    *surnamesChanged = false;
    if (!m_anyMarked)
        return {};
    // The collected rows are the staging rows as they would be read back: numbered from
    // here, without a second read of what was just written.
    QVector<StagingRow> staged;
    staged.reserve(Rows.size());
    int rootIndex = -1;
    QStringList surnames;
    QSet<QString> seenSurnames;
    TextMemo titleCase(&Globals::ToTitleCase);
    for (const QVariantList& row : std::as_const(Rows)) {
        StagingRow s;
        s.ProfileId = pId;
        s.GedcomId = row.at(1).toLongLong();
        s.FatherId = row.at(2).toLongLong();
        s.MotherId = row.at(3).toLongLong();
        s.Generation = row.at(4).toLongLong();
        s.Surname = row.at(5).toString();
        s.Given_Name = row.at(6).toString();
        s.Sex = row.at(7).toString();
        s.Birth_Date = row.at(8).toString();
        s.Birth_Location = row.at(9).toString();
        s.Marriage_Date = row.at(11).toString();
        s.Marriage_Location = row.at(12).toString();
        s.Death_Date = row.at(13).toString();
        s.Death_Location = row.at(14).toString();
        s.isMaternal = row.at(15).toBool();
        s.isPaternal = row.at(16).toBool();
        s.isXM = row.at(17).toBool();
        s.isXP = row.at(18).toBool();
        s.Event_Summary = row.at(19).toString();
        if (s.Generation == 0 && rootIndex < 0)
            rootIndex = staged.size();
        staged << std::move(s);
        // A pedigree repeats its surnames: each spelling goes to the sorted list once.
        const QString& surname = titleCase(staged.last().Surname);
        if (!seenSurnames.contains(surname)) {
            seenSurnames.insert(surname);
            surnames << surname;
        }
    }
    QVector<qint64> seqNum(staged.size(), 0);
    DbError e;
    if (rootIndex >= 0) {
        e = main.exec(QStringLiteral("Delete from ProfileAhnentafel where ProfileId = ?"), {pId});
        if (!e.failed())
            e = numberPedigree(main, staged, rootIndex, &seqNum);
    }
    for (int i = 0; i < Rows.size() && !e.failed(); ++i) {
        // The rows are cleared below: each takes its number in place.
        QVariantList& row = Rows[i];
        row << (seqNum.at(i) > 0 ? QVariant(seqNum.at(i)) : QVariant());
        e = main.exec(QStringLiteral("INSERT INTO Ancestors (ProfileId, GedcomId, FatherId, MotherId, Generation, "
                                     "Surname, Given_Name, Sex, Birth_Date, Birth_Location, SpouseId, Marriage_Date, "
                                     "Marriage_Location, Death_Date, Death_Location, isMaternal, isPaternal, isXM, "
                                     "isXP, Event_Summary, Times_Marked, SeqNum) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      row);
    }
    if (e.failed())
        return e;
    e = PedigreeNames::UpdateProfileSurnames(
        main, pId, Globals::ToUniqueSortedList(surnames.join(QLatin1Char(',')), QStringLiteral(",")));
    *surnamesChanged = true;
    Rows.clear();
    return e;
}

GedcomImport::StagingRow GedcomImport::ReadStagingRow(const RowSet& r)
{
    StagingRow s;
    s.Id = r.integer(QStringLiteral("Id"));
    s.ProfileId = r.integer(QStringLiteral("ProfileId"));
    s.GedcomId = r.integer(QStringLiteral("GedcomId"));
    s.FatherId = r.isNull(QStringLiteral("FatherId")) ? -1 : r.integer(QStringLiteral("FatherId"));
    s.MotherId = r.isNull(QStringLiteral("MotherId")) ? -1 : r.integer(QStringLiteral("MotherId"));
    s.Generation = r.integer(QStringLiteral("Generation"));
    s.Surname = r.text(QStringLiteral("Surname"));
    s.Given_Name = r.text(QStringLiteral("Given_Name"));
    s.Sex = r.text(QStringLiteral("Sex"));
    s.Birth_Date = r.text(QStringLiteral("Birth_Date"));
    s.Birth_Location = r.text(QStringLiteral("Birth_Location"));
    s.Marriage_Date = r.text(QStringLiteral("Marriage_Date"));
    s.Marriage_Location = r.text(QStringLiteral("Marriage_Location"));
    s.Death_Date = r.text(QStringLiteral("Death_Date"));
    s.Death_Location = r.text(QStringLiteral("Death_Location"));
    s.Event_Summary = r.text(QStringLiteral("Event_Summary"));
    s.isMaternal = r.boolean(QStringLiteral("isMaternal"));
    s.isPaternal = r.boolean(QStringLiteral("isPaternal"));
    s.isXM = r.boolean(QStringLiteral("isXM"));
    s.isXP = r.boolean(QStringLiteral("isXP"));
    return s;
}

QVariantList GedcomImport::SetRowValues(const StagingRow& row, qint64 seq)
{
    return {row.ProfileId,
            seq,
            row.Generation,
            row.Surname,
            row.Surname + QStringLiteral(", ") + row.Given_Name,
            row.Sex,
            Globals::ToShortDate(row.Birth_Date),
            Globals::FixLocationString(row.Birth_Location),
            Globals::ToShortDate(row.Marriage_Date),
            Globals::FixLocationString(row.Marriage_Location),
            Globals::ToShortDate(row.Death_Date),
            Globals::FixLocationString(row.Death_Location),
            row.isMaternal,
            row.isPaternal,
            row.isXM,
            row.isXP,
            row.Event_Summary};
}

DbError GedcomImport::numberPedigree(Database& main, const QVector<StagingRow>& rows, int rootIndex,
                                     QVector<qint64>* seqNum)
{
    QHash<qint64, int> byNumber;
    byNumber.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        if (!byNumber.contains(rows.at(i).GedcomId))
            byNumber.insert(rows.at(i).GedcomId, i);
    DbError e;
    TextMemo date(&Globals::ToShortDate), place(&Globals::FixLocationString);
    auto enter = [&](int index, qint64 seq) {
        (*seqNum)[index] = seq;
        const StagingRow& row = rows.at(index);
        // SetRowValues, with each date and place made once.
        e = main.exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Surname, Name, Sex, "
                                     "Birth_Date, Birth_Location, Marriage_Date, Marriage_Location, Death_Date, "
                                     "Death_Location, isMaternal, isPaternal, isXM, isXP, Event_Summary) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {row.ProfileId, seq, row.Generation, row.Surname, row.Surname + QStringLiteral(", ") + row.Given_Name,
                       row.Sex, date(row.Birth_Date), place(row.Birth_Location), date(row.Marriage_Date),
                       place(row.Marriage_Location), date(row.Death_Date), place(row.Death_Location), row.isMaternal,
                       row.isPaternal, row.isXM, row.isXP, row.Event_Summary});
    };
    // Depth first, the mother's whole line before the father's; nothing of generation 16.
    // A line that comes back to a person already on it (a loop) ends there.
    QVector<bool> onLine(rows.size(), false);
    std::function<void(qint64, int)> addParents = [&](qint64 n, int child) {
        if (n >= 32768 || e.failed())
            return;
        onLine[child] = true;
        const StagingRow& c = rows.at(child);
        for (const auto& [number, seq] : {std::pair{c.MotherId, 2 * n + 1}, std::pair{c.FatherId, 2 * n}}) {
            if (number <= -1 || e.failed())
                continue;
            const auto it = byNumber.constFind(number);
            if (it == byNumber.cend() || onLine.at(*it))
                continue;
            const int index = *it;
            enter(index, seq);
            addParents(seq, index);
        }
        onLine[child] = false;
    };
    enter(rootIndex, 1);
    addParents(1, rootIndex);
    return e;
}

DbError GedcomImport::UpgradeAncestors(Database& main, qint64 profileId, qint64 exceptProfileId)
{
    DbError e = main.exec(QStringLiteral("Delete from Ancestors where Generation > 15"));
    if (e.failed())
        return e;
    QueryResult roots = main.query(QStringLiteral("SELECT Id, ProfileId FROM Ancestors WHERE Generation = 0 "
                                                  "AND (? < 0 OR ProfileId = ?) AND (? < 0 OR ProfileId <> ?) ORDER BY Id"),
                                   {profileId, profileId, exceptProfileId, exceptProfileId});
    if (roots.failed())
        return roots.error;
    for (RowSet& root = *roots.rows; !root.eof(); root.next()) {
        const qint64 profile = root.integer(QStringLiteral("ProfileId"));
        const qint64 rootId = root.integer(QStringLiteral("Id"));
        e = main.exec(QStringLiteral("Delete from ProfileAhnentafel where ProfileId = ?"), {profile});
        if (e.failed())
            return e;
        QueryResult staged = main.query(QStringLiteral("SELECT * FROM Ancestors WHERE ProfileId = ? ORDER BY Id"), {profile});
        if (staged.failed())
            return staged.error;
        QVector<StagingRow> rows;
        rows.reserve(staged.rows->rowCount());
        int rootIndex = -1;
        for (RowSet& r = *staged.rows; !r.eof(); r.next()) {
            StagingRow s = ReadStagingRow(r);
            if (s.Id == rootId)
                rootIndex = rows.size();
            rows << std::move(s);
        }
        if (rootIndex < 0)
            continue;
        QVector<qint64> seqNum(rows.size(), 0);
        e = numberPedigree(main, rows, rootIndex, &seqNum);
        for (int i = 0; i < rows.size() && !e.failed(); ++i)
            if (seqNum.at(i) > 0)
                e = main.exec(QStringLiteral("UPDATE Ancestors SET SeqNum = ? WHERE Id = ?"), {seqNum.at(i), rows.at(i).Id});
        if (e.failed())
            return e;
    }
    return e;
}

bool GedcomImport::Save(qint64 profileId, qint64 personId)
{
    pId = profileId;
    aId = personId;
    SaveNotes.clear();
    App& a = app();
    if (!a.db || !a.isConnected || !inMemoryDB)
        return false;
    QueryResult profile = a.db->query(QStringLiteral("SELECT Id FROM Profiles WHERE Id = ?"), {pId});
    if (profile.failed()) {
        Globals::myDatabaseException(kTag, profile.error, false);
        return false;
    }
    // The working-database passes come first: they need nothing of the main database
    // but the profile's existence, and the main database's part then runs in one go.
    qint64 root = -1;
    DbError e;
    if (profile.hasRows()) {
        e = CollectPedigree(&root);
    } else {
        Rows.clear();
        m_anyMarked = false;
        if (m_marksWritten)
            e = resetMarks();
        m_marksWritten = e.failed();
    }
    if (e.failed()) {
        Globals::ShowMsg(nullptr, inMemoryMessage(e), QString());
        return false;
    }

    bool surnames = false;
    const qint64 refusals = a.db->storageFailures();
    {
        Transaction t(*a.db);
        e = t.beginError();
        if (!e.failed())
            e = DeleteAncestors(*a.db);
        if (!e.failed() && root >= 0)
            e = a.db->exec(QStringLiteral("UPDATE Profiles SET GedcomId = ? WHERE Id = ?"), {root, pId});
        // The staging rows other profiles left are converted as before, ahead of this one's.
        if (!e.failed())
            e = UpgradeAncestors(*a.db, -1, pId);
        if (!e.failed())
            e = SaveAncestorsToDisk(*a.db, &surnames);
        if (!e.failed())
            e = t.commit();
    } // rolled back unless committed
    Rows.clear();
    if (e.failed()) {
        const QString refused = ImportBatch::RefusedLoadText(e, refusals, QStringLiteral("ancestors"));
        if (refused.isEmpty())
            Globals::myDatabaseException(kTag, e, false);
        else
            Globals::ShowMsg(nullptr, refused, QString());
        return false;
    }
    if (surnames)
        a.LoadMySurnames();
    return true;
}
