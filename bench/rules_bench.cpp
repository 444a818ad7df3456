/*
 * Times the segment rules one by one with Google Benchmark, inside a running App that needs no
 * display. The BENCHMARK macros register the functions before main starts; main then builds the
 * App, fills its list of false-positive regions and runs whatever is registered. The benchmarks
 * that need segments share one list, built on first use and only read afterwards. Inputs are
 * prepared ahead of the timed loops, and results go through DoNotOptimize so that the compiler
 * cannot drop the calls.
 */
#include "app/App.h"
#include "rules/FalsePositiveSnapshot.h"
#include "rules/SegmentRules.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <vector>

// The rules the import loop and the painting of the segment lists run once per segment.
// Each benchmark walks a fixed set of synthetic segments; the time per item is the cost
// of one segment.

namespace {

// Positions are in millions of base pairs; a benchmark that needs base pairs multiplies by
// 1000000.
struct Segment
{
    qint64 chr;
    qint64 profile;
    double start;
    double end;
};

constexpr int kSegments = 4096;
constexpr int kProfiles = 4;

const std::vector<Segment>& segments()
{
    // Built once, on the first call. The fixed seed gives each run the same segments, so times
    // from different runs can be compared.
    static const std::vector<Segment> s = [] {
        QRandomGenerator rng(42);
        std::vector<Segment> out;
        out.reserve(kSegments);
        for (int i = 0; i < kSegments; ++i) {
            const double start = rng.bounded(240.0);
            // Chromosomes run from 1 to 23 and profiles from 1 to kProfiles. A start below 240
            // plus a length from 1 to just under 41 keeps every end below 281 and above its start.
            out.push_back({1 + rng.bounded(23), 1 + rng.bounded(kProfiles), start, start + 1 + rng.bounded(40.0)});
        }
        return out;
    }();
    return s;
}

// Every profile receives the built-in regions, as a new profile does.
void giveEveryProfileTheBuiltInRegions()
{
    App& a = app();
    // Drops whatever the list held, so its size is exactly kProfiles times the number of default
    // regions.
    a.FalsePositives.clear();
    for (qint64 p = 1; p <= kProfiles; ++p)
        for (FalsePositive fp : a.FalsePositiveDefault) {
            // fp is a copy, so the entry in FalsePositiveDefault keeps its own ProfileId.
            fp.ProfileId = p;
            a.FalsePositives << fp;
        }
}

// Compares each segment with its successor, 4095 pairs for 4096 segments. Only the first one's
// chromosome is passed, so the second is treated as lying on the same one.
void BM_isOverlap(benchmark::State& state)
{
    const auto& s = segments();
    for (auto _ : state)
        for (int i = 0; i + 1 < kSegments; ++i)
            benchmark::DoNotOptimize(Globals::isOverlap(s[i].chr, s[i].start, s[i].end, s[i + 1].start, s[i + 1].end));
    state.SetItemsProcessed(state.iterations() * (kSegments - 1));
}
BENCHMARK(BM_isOverlap);

// The user-interface form, over App::FalsePositives as loaded.
void BM_isFalsePositive(benchmark::State& state)
{
    const auto& s = segments();
    for (auto _ : state)
        for (const Segment& g : s)
            benchmark::DoNotOptimize(Globals::isFalsePositive(g.chr, g.profile, g.start, g.end));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_isFalsePositive);

// The import thread's form, over the snapshot taken before the import.
void BM_SnapshotIsFalsePositive(benchmark::State& state)
{
    // Taken ahead of the loop, so the cost of the snapshot is not part of the time per item.
    const auto snapshot = FalsePositiveSnapshot::take();
    const auto& s = segments();
    for (auto _ : state)
        for (const Segment& g : s)
            benchmark::DoNotOptimize(snapshot->isFalsePositive(g.chr, g.profile, g.start, g.end));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_SnapshotIsFalsePositive);

void BM_SnapshotBasePairValue(benchmark::State& state)
{
    const auto snapshot = FalsePositiveSnapshot::take();
    const QString source = QStringLiteral("gedmatch");
    const auto& s = segments();
    for (auto _ : state)
        for (const Segment& g : s)
            benchmark::DoNotOptimize(snapshot->BasePairValue(source, g.start * 1000000.0));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_SnapshotBasePairValue);

void BM_ToSideCode(benchmark::State& state)
{
    // The loop cycles through these with i % 5, so the time per item is an average over the five
    // spellings.
    const QString sides[] = {QStringLiteral("Maternal"), QStringLiteral("paternal"), QStringLiteral("both"),
                             QStringLiteral(""), QStringLiteral("x")};
    for (auto _ : state)
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(Globals::ToSideCode(sides[i % 5]));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ToSideCode);

void BM_isSideorX(benchmark::State& state)
{
    for (auto _ : state)
        for (qint64 n = 1; n <= kSegments; ++n)
            benchmark::DoNotOptimize(Globals::isSideorX(n, false));
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_isSideorX);

// The ordering of a segment import's lines, per line.
void BM_toSortMatches(benchmark::State& state)
{
    const auto& s = segments();
    QStringList lines;
    // Kit numbers repeat after 300 lines, giving each kit 13 or 14 lines. Positions are cut to
    // whole base pairs: 12.3456789 becomes 12345678.
    for (int i = 0; i < kSegments; ++i)
        lines << QStringLiteral("kit%1~%2~%3~%4~12.5~1200")
                     .arg(i % 300)
                     .arg(s[i].chr)
                     .arg(qint64(s[i].start * 1000000))
                     .arg(qint64(s[i].end * 1000000));
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass starts again from the unsorted lines. Qt shares the data of the two lists
        // until one is written to, so this assignment copies no strings.
        QStringList copy = lines;
        state.ResumeTiming();
        Globals::toSortMatches(copy, QStringLiteral("8:1;12:2;13:3;14:4;15:5;16:6"));
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_toSortMatches);

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App application(argc, argv);
    application.InitializeApp();
    // Needs the App to exist, and must precede the benchmarks because they read the list or take
    // snapshots.
    giveEveryProfileTheBuiltInRegions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
