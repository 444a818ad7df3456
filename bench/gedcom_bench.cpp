#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "import/trees/GedcomImport.h"
#include "import/trees/GedcomText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// A GEDCOM import of a large family-tree file, in two timings, each beside what it cannot
// do without, measured in the same run:
// - the load (file read, decoded, split, every person and family into the working
//   database, the sorted person list) against reading the file alone (bytes, decoding,
//   lines);
// - the save of the tested person's pedigree into a fresh encrypted database against a
//   bare prepared insert of as many ProfileAhnentafel rows in one transaction.
//
//     bench_gedcom [--repeat=N] [persons]      (100000 by default; the best of 3 runs)

namespace {

const char* const kGiven[] = {"Anna", "Erling", "Tove", "Jonas", "Kari", "Maren", "Olav", "Sigrid", "Nils", "Ingrid",
                              "José", "Zoë"};
const char* const kSurname[] = {"Lindahl", "Haugen", "Solvik", "Hedlund", "Berg", "Vik", "Brandt", "Haugland",
                                "Müller", "Sousa", "O'Brien", "Nuñez", "Costa", "Reis"};
const char* const kPlace[] = {"Bergen, Hordaland, Norway", "Voss, Norway", "Köln, Nordrhein-Westfalen, Germany",
                              "Porto, Portugal", "Boston, Suffolk, Massachusetts, USA", "Cork, Ireland"};

constexpr int kPedigree = 32767; // persons 1 to 32767: the tested person's 15 generations

void must(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_gedcom: %s failed\n", what);
        std::exit(1);
    }
}

// Persons 1 to 32767 are the tested person's pedigree in Ahnentafel order (the parents of
// n are 2n and 2n + 1); some great-grandparents' children are listed in a second family
// too, so cousins married. The others are families of their own. Citations, residences,
// CONC lines, the programs' own tags and repository records between persons, as real
// files have them.
QByteArray gedcomFile(int persons, int* families)
{
    QString t;
    t.reserve(persons * 330);
    t += QStringLiteral("0 HEAD\n1 SOUR Bench\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                        "0 @S1@ SOUR\n1 TITL Parish registers\n");
    for (int i = 1; i <= persons; ++i) {
        const int year = 1990 - 25 * (i <= kPedigree ? 31 - __builtin_clz(static_cast<unsigned>(i)) : i % 12);
        const bool male = i <= kPedigree ? (i == 1 || i % 2 == 0) : i % 2 == 0;
        t += QStringLiteral("0 @I%1@ INDI\n1 NAME %2 /%3/\n2 GIVN %2\n2 SURN %3\n1 SEX %4\n1 _UID %5A%1\n")
                 .arg(i)
                 .arg(QString::fromUtf8(kGiven[i % 12]), QString::fromUtf8(kSurname[(i / 2) % 14]),
                      male ? QStringLiteral("M") : QStringLiteral("F"))
                 .arg(i * 7919);
        t += QStringLiteral("1 BIRT\n2 SOUR @S1@\n3 PAGE entry %1\n3 DATE %2\n2 DATE %3 MAR %4\n2 PLAC %5\n")
                 .arg(i)
                 .arg(year + 1)
                 .arg(1 + i % 28)
                 .arg(year)
                 .arg(QString::fromUtf8(kPlace[i % 6]));
        if (i % 3 == 0)
            t += QStringLiteral("1 RESI\n2 DATE %1\n2 PLAC %2\n2 _APID 1,7::%3\n3 _LINK x\n")
                     .arg(year + 30)
                     .arg(QString::fromUtf8(kPlace[(i + 1) % 6]))
                     .arg(i);
        if (i % 2 == 0)
            t += QStringLiteral("1 DEAT\n2 DATE ABT %1\n2 PLAC Bos\n3 CONC ton, Suffolk, Massa\n3 CONC chusetts, USA\n")
                     .arg(year + 70);
        t += QStringLiteral("1 NOTE Lived on the farm\n2 CONT by the river\n2 CONC  with the family\n");
        if (i % 500 == 0)
            t += QStringLiteral("0 @R%1@ REPO\n1 NAME Archive %1\n1 ADDR Street 1\n").arg(i);
    }
    int n = 0;
    // The pedigree's couples. The children of the couples of 160..167 are also listed in
    // the families of 176..183, so 160's ancestors come back under two numbers.
    for (int child = 1; child <= kPedigree / 2; ++child) {
        t += QStringLiteral("0 @F%1@ FAM\n1 HUSB @I%2@\n1 WIFE @I%3@\n1 CHIL @I%4@\n1 MARR\n2 DATE %5\n2 PLAC %6\n")
                 .arg(++n)
                 .arg(2 * child)
                 .arg(2 * child + 1)
                 .arg(child)
                 .arg(1900 + child % 90)
                 .arg(QString::fromUtf8(kPlace[child % 6]));
        if (child >= 176 && child <= 183)
            t += QStringLiteral("1 CHIL @I%1@\n").arg(child - 16);
    }
    // The other persons, in couples with up to three children.
    int next = kPedigree + 1;
    while (next + 3 <= persons && n < 40000) {
        t += QStringLiteral("0 @F%1@ FAM\n1 HUSB @I%2@\n1 WIFE @I%3@\n1 CHIL @I%4@\n1 _STAT x\n")
                 .arg(++n)
                 .arg(next)
                 .arg(next + 1)
                 .arg(next + 2);
        next += n % 2 ? 3 : 2;
    }
    t += QStringLiteral("0 TRLR\n");
    *families = n;
    return t.toUtf8();
}

double secondsOf(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv);
    const int persons = argc > 1 ? std::max(kPedigree + 10, std::atoi(argv[1])) : 100000;
    App& application = session.application();
    const QString home = session.home();
    session.openNew(QStringLiteral("Gedcom.sqlite"));
    must(!application.db->exec(QStringLiteral("INSERT INTO Profiles (Id, Name) VALUES (1, 'Anna Lindahl')")).failed(),
         "adding the profile");

    int families = 0;
    const QString file = home + QStringLiteral("/family.ged");
    {
        QFile f(file);
        must(f.open(QIODevice::WriteOnly), "writing the file");
        f.write(gedcomFile(persons, &families));
    }
    const qint64 bytes = QFileInfo(file).size();

    // Reading alone: bytes, decoding, lines. The best of three, as the file is in the cache.
    double readSeconds = 1e9;
    qint64 lineCount = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        const GedcomText::Result text = GedcomText::ReadFile(file);
        readSeconds = std::min(readSeconds, secondsOf(clock));
        must(text.ok, "reading the file");
        lineCount = text.lines.size();
    }

    GedcomImport work;
    QElapsedTimer clock;
    clock.start();
    GedcomText::Result text = GedcomText::ReadFile(file);
    QString message;
    must(text.ok && work.Load(text, &message), "loading the file");
    const double loadSeconds = secondsOf(clock);
    must(work.AncestorList.size() == persons, "listing every person");

    auto tested = work.GetData(QStringLiteral("SELECT Id FROM Ancestors WHERE GedcomId = 1"));
    must(tested && tested->rowCount() == 1, "finding the tested person");
    const qint64 root = tested->integer(QStringLiteral("Id"));
    // The save and its bare insert, the best of as many runs each, side by side: one run of
    // either swings with the machine's load. Every save starts from the state the first met,
    // the profile's rows removed untimed.
    double saveSeconds = 1e9;
    double bareSeconds = 1e9;
    qint64 entries = 0;
    for (int i = 0; i < session.repeat; ++i) {
        must(!application.db->execScript(QStringLiteral("DELETE FROM ProfileAhnentafel WHERE ProfileId = 1; "
                                                        "DELETE FROM Ancestors WHERE ProfileId = 1; "
                                                        "DELETE FROM ProfileSurnames WHERE ProfileId = 1;"))
                  .failed(),
             "clearing the saved pedigree");
        clock.restart();
        must(work.Save(1, root), "saving the pedigree");
        saveSeconds = std::min(saveSeconds, secondsOf(clock));

        // The saved pedigree rows put again into a fresh encrypted file.
        const BareSql::StoredRows saved = BareSql::Stored(QStringLiteral("ProfileAhnentafel"));
        entries = static_cast<qint64>(saved.values.size());
        const QString bare = home + QStringLiteral("/Bare%1.sqlite").arg(i);
        QFile::remove(bare);
        bareSeconds = std::min(bareSeconds, BareSql::InsertIntoFreshFile(bare, QStringLiteral("ProfileAhnentafel"), saved));
    }

    std::printf("GEDCOM file            %d persons, %d families, %lld lines, %.1f MB\n", persons, families, lineCount,
                static_cast<double>(bytes) / 1e6);
    std::printf("read (bytes, lines)    %8.3f s\n", readSeconds);
    std::printf("load to sorted list    %8.3f s\n", loadSeconds);
    std::printf("ratio load / read      %8.1f\n", loadSeconds / readSeconds);
    std::printf("save of the pedigree   %8.3f s  (%lld entries)\n", saveSeconds, entries);
    std::printf("bare prepared insert   %8.3f s\n", bareSeconds);
    std::printf("ratio save / bare      %8.1f\n", saveSeconds / bareSeconds);
    return 0;
}
