#include "app/CsvReader.h"

#include <benchmark/benchmark.h>

// Reading a large segment export: one record machine over the whole text.
static void BM_CsvRecords(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("\"Anna Berg\",\"K%1\",7,12345678,23456789,12.5,1200\r\n").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(Csv::records(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvRecords)->Arg(10000);

BENCHMARK_MAIN();
