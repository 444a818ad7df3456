#include "BareSql.h"
#include "BenchSession.h"
#include "HeavyDatabase.h"
#include "WindowWatch.h"

#include "app/App.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "shared/ColumnWidths.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The Relatives list on the heavy database, headless: each of its heavy operations timed
// beside the bare SQL it needs, measured in the same run on the same connection (the same
// reads stepped to the end; the writes as prepared statements in one transaction).
//
//     bench_relatives_list [--small | --scale=X] [--repeat=N] [--only=NAME]
//
// Every time is the best of N runs (3 by default): the machine is shared, and the best run
// is the one least disturbed by others. With QT_QPA_PLATFORM set to a window system the
// window is shown there with the list, as a user meets it; otherwise it runs offscreen.
//
// "first" times the first "All Sources" fill after a start, which recomputes the summaries
// stored as 0 first, each run on a fresh copy with a cold cache, against the same recompute
// and fill bare on another such copy. Aim: within 2 times the bare work. Under a window
// manager with the accessibility bridge on, as the speed aims are set:
//
//     bench/run-paint-gaps --openbox --bridge --bench=relatives_list --only=first
//
// On a window system it also tells the fill's longest unpainted gap and longest wait of a
// window manager's ping (aim: 1 s each, as bench_paint_gaps counts them) and the texts its
// status line was painted with meanwhile.
//
// "fit" lists every relative of the database (about 45,000 rows) and times a fill, a sort
// and one changed cell with the columns of numbers fitted to their widest value and with
// that fitting off, each with the values the fitting read.

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_relatives_list: %s\n", what);
    std::exit(1);
}

// Everything a row of the list shows, for the relatives the condition picks: the relative,
// its summary for the profile, its profiles' initials in order, its tree root and note.
QString rowsQuery(const QString& from, const QString& where, const QString& order)
{
    return QStringLiteral(
               "SELECT r.Id, r.Relative_Name, r.FamilyGroup, r.Maternal_Haplogroup, r.Status, r.Status_Date, "
               "r.Data_Source, r.hasAncestryHint, r.Short_Note, d.Side, d.Relationship, d.DNA_Shared, "
               "d.Largest_Segment, d.Segments, d.MRCA_Note, d.Specific_Note, "
               "(SELECT group_concat(i, ', ') FROM (SELECT coalesce(p.Profile_Initials, '') AS i FROM RelativeToProfile o "
               "LEFT JOIN Profiles p ON p.Id = o.ProfileId WHERE o.RelativeId = r.Id ORDER BY i)), "
               "EXISTS (SELECT 1 FROM Ahnentafel a WHERE a.RelativeId = r.Id AND a.Sequence = 1) ") +
           from + QLatin1Char(' ') + where + QLatin1Char(' ') + order;
}

const QString kProfileRows = QStringLiteral("FROM RelativeToProfile d JOIN Relatives r ON r.Id = d.RelativeId");
const QString kProfileWhere =
    QStringLiteral("WHERE d.ProfileId = ?1 AND (CAST(d.DNA_Shared AS REAL) >= ?2 OR CAST(d.DNA_Shared AS REAL) = 0)");
const QString kBySource =
    QStringLiteral(" AND EXISTS (SELECT 1 FROM MatchKeys k WHERE k.RelativeId = r.Id AND k.MatchSource = ?3)");
const QString kByStatus = QStringLiteral(" AND r.Status = ?4");
const QString kBySide =
    QStringLiteral(" AND lower(CASE WHEN coalesce(d.Side, '') = '' THEN '?' ELSE d.Side END) = lower(?3)");
const QString kByDNA = QStringLiteral("ORDER BY CAST(d.DNA_Shared AS REAL) DESC, d.Id");

qint64 bareFill(double minimum, qint64 source, qint64 status)
{
    QString where = kProfileWhere;
    std::vector<BareSql::Bind> binds{BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Real(minimum)};
    if (source >= 0) {
        where += kBySource;
        binds.push_back(BareSql::Int(source));
    }
    if (status >= 0) {
        where += kByStatus;
        binds.push_back(BareSql::Int(status));
    }
    return BareSql::Step(rowsQuery(kProfileRows, where, kByDNA), binds);
}

qint64 bareSide(double minimum, const QString& side)
{
    return BareSql::Step(rowsQuery(kProfileRows, kProfileWhere + kBySide, kByDNA),
                {BareSql::Int(HeavyDatabase::ListedProfile), BareSql::Real(minimum), BareSql::Text(side)});
}

// The search's own query, then the rows of what it found (all relatives, listed or not).
qint64 bareSearch(const QString& text)
{
    std::vector<qint64> found;
    BareSql::Step(QStringLiteral("Select Id, Relative_Name from Relatives where Lower(Relative_Name) LIKE ? Order By Id"),
         {BareSql::Text(QLatin1Char('%') + text.toLower() + QLatin1Char('%'))},
         [&](sqlite3_stmt* s) { found.push_back(sqlite3_column_int64(s, 0)); });
    BareSql::PutIds(QStringLiteral("BareIds"), found);
    return BareSql::Step(rowsQuery(QStringLiteral("FROM temp.BareIds f JOIN Relatives r ON r.Id = f.Id LEFT JOIN "
                                         "RelativeToProfile d ON d.RelativeId = r.Id AND d.ProfileId = ?1"),
                          QString(), QStringLiteral("ORDER BY f.Pos")),
                {BareSql::Int(HeavyDatabase::ListedProfile)});
}

// The listed relatives without any triangulation or ICW row.
qint64 bareWithoutICW(const std::vector<qint64>& listed)
{
    BareSql::PutIds(QStringLiteral("BareIds"), listed);
    return BareSql::Step(QStringLiteral("SELECT b.Id FROM temp.BareIds b WHERE NOT EXISTS (SELECT 1 FROM Triangulations t WHERE "
                               "t.RelativeId1 = b.Id) AND NOT EXISTS (SELECT 1 FROM Triangulations t WHERE "
                               "t.RelativeId2 = b.Id) ORDER BY b.Pos"),
                {});
}

// The relatives' summaries from their segments (X left out), written back by one prepared
// update in one transaction.
void bareSummaries(const std::vector<qint64>& relatives)
{
    BareSql::PutIds(QStringLiteral("BareIds"), relatives);
    struct Sum
    {
        qint64 relative, profile, segments;
        double total, largest;
    };
    std::vector<Sum> sums;
    BareSql::Step(QStringLiteral("SELECT m.RelativeId, m.ProfileId, count(*), total(m.cMs), max(m.cMs) FROM Matches m WHERE "
                        "m.RelativeId IN (SELECT Id FROM temp.BareIds) AND m.Chr <> 23 GROUP BY m.RelativeId, m.ProfileId"),
         {}, [&](sqlite3_stmt* s) {
             sums.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                             sqlite3_column_double(s, 3), sqlite3_column_double(s, 4)});
         });
    std::vector<std::vector<BareSql::Bind>> rows;
    for (const Sum& s : sums)
        rows.push_back({BareSql::Int(s.segments), BareSql::Real(s.total), BareSql::Real(s.largest),
                        BareSql::Int(s.profile), BareSql::Int(s.relative)});
    BareSql::Write(QStringLiteral("UPDATE RelativeToProfile SET Segments = ?, DNA_Shared = ?, Largest_Segment = ? "
                                  "WHERE ProfileId = ? AND RelativeId = ?"),
                   rows);
}

// Every listed relative's summaries, then the list read again.
qint64 bareComputeShared(const std::vector<qint64>& listed, double minimum)
{
    bareSummaries(listed);
    return bareFill(minimum, -1, -1);
}

// The first fill's work: the profile's relatives with segments whose summary is stored as 0
// found, their summaries recomputed, then the list read. Returns how many were recomputed.
qint64 bareFirstFill(double minimum, qint64* rows)
{
    std::vector<qint64> stale;
    BareSql::Step(QStringLiteral("SELECT d.RelativeId FROM RelativeToProfile d WHERE d.ProfileId = ?1 AND "
                                 "ifnull(CAST(d.DNA_Shared AS REAL), 0) = 0 AND EXISTS (SELECT 1 FROM Matches m "
                                 "WHERE m.RelativeId = d.RelativeId AND m.Chr <> 23)"),
                  {BareSql::Int(HeavyDatabase::ListedProfile)},
                  [&](sqlite3_stmt* s) { stale.push_back(sqlite3_column_int64(s, 0)); });
    if (!stale.empty())
        bareSummaries(stale);
    *rows = bareFill(minimum, -1, -1);
    return static_cast<qint64>(stale.size());
}

// The texts the status line is painted with while it is watched, in order, each once.
class StatusWatch : public QObject
{
public:
    explicit StatusWatch(QLabel* line) : m_line(line) { line->installEventFilter(this); }

    void clear()
    {
        m_texts.clear();
        m_paints = 0;
    }
    const QStringList& texts() const { return m_texts; }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_line && event->type() == QEvent::Paint) {
            ++m_paints;
            if (m_texts.isEmpty() || m_texts.last() != m_line->text())
                m_texts << m_line->text();
        }
        return false;
    }

private:
    QLabel* m_line;
    QStringList m_texts;
    int m_paints = 0;
};

// Drops the file's pages from the system's file cache, as after a restart of the machine,
// so its first reads come from the disk.
void forgetCachedPages(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        fail("cannot open the copy to drop it from the file cache");
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// ---- the page -------------------------------------------------------------------------

int rowOfText(CustomPopupMenu* popup, const QString& text)
{
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemText(i) == text)
            return i;
    return -1;
}

std::vector<qint64> listedIds(RelativeListContainer* page)
{
    const QVector<qint64> ids = page->ListedIds();
    return std::vector<qint64>(ids.cbegin(), ids.cend());
}

// Runs what a change left for the loop (the columns' look at their values, the paints).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void selectFirstRow(RelativeListContainer* page)
{
    QTableView* view = page->RelativeListBox();
    if (view->model()->rowCount() > 0)
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A fill of every relative, a sort and one changed cell with the fitting of the number
// columns on and off, the two runs of each taken in turn; each figure is the best run, with
// the values the fitting read in it.
void fitBench(RelativeListContainer* page, int repeat)
{
    QVector<qint64> everyone;
    BareSql::Step(QStringLiteral("SELECT Id FROM Relatives ORDER BY Id"), {},
                  [&](sqlite3_stmt* s) { everyone.append(sqlite3_column_int64(s, 0)); });
    QTableView* view = page->RelativeListBox();
    QAbstractItemModel* model = view->model();
    QHeaderView* header = view->horizontalHeader();
    constexpr int cM = 5;
    constexpr int changes = 100;
    struct Figure
    {
        double seconds[2] = {1e9, 1e9}; // off, on
        qint64 reads[2] = {0, 0};
    };
    Figure fill, sort, cell;
    auto timed = [](Figure* f, int on, const std::function<void()>& work) {
        const qint64 before = Globals::ColumnValuesRead();
        const double s = BareSql::Seconds([&] {
            work();
            settle();
        });
        f->seconds[on] = std::min(f->seconds[on], s);
        f->reads[on] = Globals::ColumnValuesRead() - before;
    };
    // Each run takes the two in the other order, so neither gains from coming second.
    for (int run = 0; run < repeat; ++run)
        for (int on : {run % 2, 1 - run % 2}) {
            Globals::SetColumnValueFitting(*view, on == 1);
            settle();
            timed(&fill, on, [&] { page->RefillWithIds(everyone, true); });
            timed(&sort, on, [&] { Q_EMIT header->sectionClicked(cM); });
            // A cell takes the value of the row below and then its own again, one change
            // after another, each with its turn of the loop.
            const int rows = model->rowCount();
            timed(&cell, on, [&] {
                for (int i = 0; i < changes; ++i) {
                    const QModelIndex at = model->index((i * 397) % (rows - 1), cM);
                    const QVariant own = at.data();
                    model->setData(at, model->index(at.row() + 1, cM).data());
                    settle();
                    model->setData(at, own);
                    settle();
                }
            });
        }
    Globals::SetColumnValueFitting(*view, true);
    std::printf("\n%-34s %8s %10s %10s %7s %10s %10s\n", "fitting the number columns", "rows", "on s", "off s",
                "ratio", "reads on", "reads off");
    auto line = [&](const char* name, const Figure& f, int per) {
        std::printf("%-34s %8lld %10.6f %10.6f %7.2f %10lld %10lld\n", name, static_cast<long long>(page->RowCount()),
                    f.seconds[1] / per, f.seconds[0] / per, f.seconds[1] / f.seconds[0],
                    static_cast<long long>(f.reads[1] / per), static_cast<long long>(f.reads[0] / per));
    };
    line("fill of every relative", fill, 1);
    line("sort by cM", sort, 1);
    line("one cell changed (each of 200)", cell, 2 * changes);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    BenchSession session(argc, argv, 3, true);
    const int repeat = session.repeat;
    BenchAnswers& answers = session.answers;
    answers.answer(QStringLiteral("Include X"), QStringLiteral("No"));
    // "--only=NAME" runs one of first, fill, source, side, search, icw, compute, sort and fit,
    // for a profiler.
    QString only;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromLocal8Bit(argv[i] + 7);
    auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };

    // The fill recomputes stale summaries and "Compute Shared cMs" rewrites them: a copy.
    session.openHeavyCopy();
    Main& window = session.window(HeavyDatabase::ListedProfile);
    RelativeListContainer* page = window.DetailedList();
    const bool shown = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (shown) {
        window.show();
        window.btnRelativeList_MouseUp(0, 0);
        settle();
    }
    page->ClearList();
    const double minimum = static_cast<double>(session.application().Options->MinimumTotalCMS);

    CustomPopupMenu* sources = page->SourceList();
    const int all = rowOfText(sources, QStringLiteral("All Sources"));
    const int ftdna = rowOfText(sources, QStringLiteral("FTDNA"));
    if (all < 0 || ftdna < 0)
        fail("the source popup lacks \"All Sources\" or \"FTDNA\"");

    std::vector<BareSql::Result> results;
    // The first fill after a start: it recomputes the summaries old imports stored as 0. Each
    // run on a fresh copy of the file, opened anew (nothing of it read yet, not even into the
    // system's file cache, every stale summary still 0): the program's fill through the
    // source popup, then on another copy the same recompute and fill bare. The last copy
    // stays for the other figures.
    auto freshStart = [&] {
        const QString file = session.heavyCopy();
        forgetCachedPages(file);
        HeavyDatabase::Open(file);
        window.SetCurrentProfile(HeavyDatabase::ListedProfile);
        page->ClearList();
        settle();
    };
    if (wanted("first")) {
        // On a window system: how long the window goes unpainted and leaves the window
        // manager's pings unanswered meanwhile, and what its status line is painted with.
        using namespace WindowWatch;
        WmPings pings;
        if (shown && !startPings(pings, window))
            return 1;
        PaintClock clock(&window);
        StatusWatch status(window.Status());
        double t = 1e9;
        double b = 1e9;
        double unpainted = 0;
        double ping = -1;
        int progressTexts = 0;
        QStringList texts;
        qint64 recomputed = 0;
        qint64 bareRows = 0;
        qint64 rows = 0;
        for (int run = 0; run < repeat; ++run) {
            freshStart();
            if (pings.running() && !pings.allAnswered(10))
                std::fprintf(stderr, "the window left pings unanswered before the first fill\n");
            clock.watch();
            clock.clear();
            status.clear();
            const QString idle = window.Status()->text();
            const double start = now();
            t = std::min(t, BareSql::Seconds([&] {
                sources->SetListIndex(all);
                settle();
            }));
            const double end = now();
            unpainted = std::max(unpainted, longestGap(clock.paints(), start, end).longest);
            if (pings.running())
                ping = std::max(ping, pings.longestWait(start, end));
            // The texts a command's progress put there: all but the idle one.
            const int shownTexts = static_cast<int>(
                std::count_if(status.texts().cbegin(), status.texts().cend(), [&](const QString& s) { return s != idle; }));
            if (run == 0 || shownTexts < progressTexts) {
                progressTexts = shownTexts;
                texts = status.texts();
            }
            rows = page->RowCount();
            freshStart();
            b = std::min(b, BareSql::Seconds([&] { recomputed = bareFirstFill(minimum, &bareRows); }));
        }
        pings.stop();
        std::printf("first fill: %lld relatives with a stale summary recomputed\n", static_cast<long long>(recomputed));
        if (bareRows != rows)
            std::printf("  note: the bare first fill read %lld rows\n", static_cast<long long>(bareRows));
        results.push_back({"first fill \"All Sources\" (started)", rows, t, b});
        std::printf("target: the first fill within 2 times its bare statements: %s\n", t <= 2 * b ? "met" : "OVER");
        if (shown) {
            // The worst of the runs: the longest gap and wait, the fewest texts of progress.
            std::printf("longest unpainted gap %.2f s; longest ping wait %s; target 1 s each\n", unpainted,
                        ping < 0 ? "not measured" : qPrintable(QStringLiteral("%1 s").arg(ping, 0, 'f', 2)));
            std::printf("the status line showed %d texts of progress during the fill%s\n", progressTexts,
                        progressTexts > 0 ? ", among them:" : "");
            const int step = std::max(1, static_cast<int>(texts.size()) / 6);
            for (int i = 0; i < texts.size(); i += step)
                std::printf("  \"%s\"\n", qPrintable(texts.at(i)));
            if (texts.size() > 1 && (texts.size() - 1) % step != 0)
                std::printf("  \"%s\"\n", qPrintable(texts.last()));
        }
        page->ClearList();
    }

    // The first fill here makes the builder's writes (the stale summaries) and warms the cache.
    sources->SetListIndex(all);
    const qint64 everyone = page->RowCount();
    std::printf("listed with \"All Sources\": %lld relatives\n", static_cast<long long>(everyone));
    if (everyone == 0)
        fail("the list stayed empty");

    auto showAll = [&] {
        page->btnSelectSide()->SetListIndex(0);
        page->btnStatusSelect()->SetListIndex(0);
        if (sources->ListIndex() != all)
            sources->SetListIndex(all);
    };

    // Before a context-menu action: the whole list, filled again, its first row selected; the
    // ids it lists.
    auto showFullList = [&] {
        showAll();
        page->LoadRelatives();
        std::vector<qint64> listed = listedIds(page);
        selectFirstRow(page);
        return listed;
    };

    if (wanted("fill")) {
        showAll();
        const double t = BareSql::Best(repeat, {}, [&] { page->LoadRelatives(); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareFill(minimum, -1, -1); });
        results.push_back({"fill \"All Sources\"", page->RowCount(), t, b});
        if (rows != page->RowCount())
            std::printf("  note: the bare fill read %lld rows\n", static_cast<long long>(rows));
        // Where the fill's time goes: its own query stepped bare, against the bare fill.
        std::vector<BareSql::Bind> binds;
        for (const QVariant& v : RelativeListContainer::FillParams(HeavyDatabase::ListedProfile, -1, -1))
            binds.push_back(v.typeId() == QMetaType::Double ? BareSql::Real(v.toDouble()) : BareSql::Int(v.toLongLong()));
        const QString own = RelativeListContainer::FillQuery(false, false, false);
        const double q = BareSql::Best(repeat, {}, [&] { BareSql::Step(own, binds); });
        results.push_back({"  (its query alone, stepped)", page->RowCount(), q, b});
    }
    if (wanted("source")) {
        sources->SetListIndex(ftdna);
        page->btnStatusSelect()->SetListIndex(1); // "New"
        const double t = BareSql::Best(repeat, {}, [&] { page->LoadRelatives(); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareFill(minimum, HeavyDatabase::SourceFTDNA, 0); });
        results.push_back({"fill FTDNA, \"New\"", page->RowCount(), t, b});
        if (rows != page->RowCount())
            std::printf("  note: the bare source fill read %lld rows\n", static_cast<long long>(rows));
    }
    if (wanted("side")) {
        showAll();
        const int maternal = rowOfText(page->btnSelectSide(), QStringLiteral("M"));
        // The side popup's change is the refilter the user makes: from the whole list to "M".
        const double t = BareSql::Best(repeat, [&] { page->btnSelectSide()->SetListIndex(0); },
                              [&] { page->btnSelectSide()->SetListIndex(maternal); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareSide(minimum, QStringLiteral("M")); });
        results.push_back({"side refilter \"M\"", page->RowCount(), t, b});
        if (rows != page->RowCount())
            std::printf("  note: the bare side filter read %lld rows\n", static_cast<long long>(rows));
    }
    if (wanted("search")) {
        const QString term = QStringLiteral("haugen");
        page->btnSearchSelection()->SetListIndex(0); // "Search Names"
        page->Search()->setText(term);
        const double t = BareSql::Best(repeat, {}, [&] { page->SearchForIt(); });
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareSearch(term); });
        results.push_back({"quick search \"haugen\"", page->RowCount(), t, b});
        if (rows != page->RowCount())
            std::printf("  note: the bare search read %lld rows\n", static_cast<long long>(rows));
    }
    if (wanted("icw")) {
        std::vector<qint64> listed;
        const double t = BareSql::Best(repeat, [&] { listed = showFullList(); },
                              [&] { page->RelativeListBox_ContextualMenuAction(QStringLiteral("Show Relatives Without ICW")); });
        const qint64 kept = page->RowCount();
        qint64 rows = 0;
        const double b = BareSql::Best(repeat, {}, [&] { rows = bareWithoutICW(listed); });
        results.push_back({"\"Show Relatives Without ICW\"", kept, t, b});
        if (rows != kept)
            std::printf("  note: the bare filter kept %lld rows\n", static_cast<long long>(rows));
    }
    if (wanted("compute")) {
        std::vector<qint64> listed;
        const double t = BareSql::Best(repeat, [&] { listed = showFullList(); },
                              [&] { page->RelativeListBox_ContextualMenuAction(QStringLiteral("Compute Shared cMs")); });
        const qint64 rows = page->RowCount();
        const double b = BareSql::Best(repeat, {}, [&] { bareComputeShared(listed, minimum); });
        results.push_back({"\"Compute Shared cMs\"", rows, t, b});
    }

    if (wanted("sort")) {
        showAll();
        page->LoadRelatives();
        settle();
        // Each click on the cM heading sorts the other way round.
        QHeaderView* header = page->RelativeListBox()->horizontalHeader();
        const double t = BareSql::Best(repeat, {}, [&] {
            Q_EMIT header->sectionClicked(5);
            settle();
        });
        results.push_back({"sort by cM", page->RowCount(), t, 0});
    }
    BareSql::PrintResults(results);
    if (wanted("fit"))
        fitBench(page, repeat);
    if (answers.messages > 0)
        std::printf("(%d messages were shown)\n", answers.messages);
    return 0;
}
