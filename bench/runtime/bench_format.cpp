// Formats 1,000,000 values per run with the patterns a report uses and prints values/s.

#include "runtime/format.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Each value kind has this many values, and every benchmark formats all of them per iteration.
constexpr int kValues = 1'000'000;

std::vector<rt::Variant> makeValues(int kind)
{
    // The fixed seed gives the same values on every run, so results can be compared between runs.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> money(-100000.0, 1000000.0);
    std::vector<rt::Variant> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i) {
        switch (kind) {
        case 0: values.emplace_back(money(rng)); break;
        // The raw currency is the amount times 10000, truncated toward zero. For example, 12.345
        // becomes 123450.
        case 1: values.emplace_back(rt::Currency::fromRaw(std::int64_t(money(rng) * 10000))); break;
        // The date is day 40000 plus up to 19999 days, plus a time of day in whole seconds.
        case 2: values.emplace_back(rt::OleDate(40000.0 + double(rng() % 20000) + double(rng() % 86400) / 86400)); break;
        // Eight-digit numbers from 10000000 to 99999998, stored as text for the mask pattern.
        case 3: values.emplace_back(QString::number(10000000 + rng() % 89999999)); break;
        default: values.emplace_back(int(rng() % 1000000)); break;
        }
    }
    return values;
}

const std::vector<rt::Variant> &values(int kind)
{
    // Each kind's values are generated once on first use and shared by all benchmarks, so
    // generation is never timed. kind must be 0 to 4.
    static std::vector<rt::Variant> cache[5];
    if (cache[kind].empty())
        cache[kind] = makeValues(kind);
    return cache[kind];
}

void run(benchmark::State &state, int kind, const QString &pattern)
{
    const auto &vs = values(kind);
    // DoNotOptimize keeps each formatted string, so the Format calls cannot be dropped.
    for (auto _ : state)
        for (const rt::Variant &v : vs)
            benchmark::DoNotOptimize(rt::Format(v, pattern));
    // The item count is iterations times 1,000,000, so the reported items/s is values formatted
    // per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(vs.size()));
}

// One report record: six fields, each with its own pattern, so the pattern cache is looked up
// by content rather than hit by the last-pattern shortcut.
void BM_ReportRecord(benchmark::State &state)
{
    const auto &money = values(0), &cents = values(1), &dates = values(2), &ceps = values(3),
               &ints = values(4);
    // One pattern per field. The last pattern shows negatives in parentheses through its second
    // section.
    const QString patterns[6] = {QStringLiteral("Standard"), QStringLiteral("Fixed"),
                                 QStringLiteral("Short Date"), QStringLiteral("!@@@@@\\-@@@"),
                                 QStringLiteral("0000000000"), QStringLiteral("#,##0.00;(#,##0.00)")};
    for (auto _ : state)
        for (int i = 0; i < kValues; i += 6) {
            benchmark::DoNotOptimize(rt::Format(money[i], patterns[0]));
            benchmark::DoNotOptimize(rt::Format(money[i + 1], patterns[1]));
            benchmark::DoNotOptimize(rt::Format(dates[i + 2], patterns[2]));
            benchmark::DoNotOptimize(rt::Format(ceps[i + 3], patterns[3]));
            benchmark::DoNotOptimize(rt::Format(ints[i + 4], patterns[4]));
            benchmark::DoNotOptimize(rt::Format(cents[i + 5], patterns[5]));
        }
    state.SetItemsProcessed(state.iterations() * (kValues / 6) * 6);
}

} // namespace

// Each capture passes a value kind and a pattern to run: 0 is doubles, 1 currency, 2 dates, 3 text
// and 4 integers.
BENCHMARK_CAPTURE(run, double_Standard, 0, QStringLiteral("Standard"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, double_Fixed, 0, QStringLiteral("Fixed"))->Unit(benchmark::kMillisecond);
// Three sections: positive values, negative values in parentheses, and the text zero for zero.
BENCHMARK_CAPTURE(run, double_sections, 0, QStringLiteral("#,##0.00;(#,##0.00);\"zero\""))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, currency_Currency, 1, QStringLiteral("Currency"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, date_ShortDate, 2, QStringLiteral("Short Date"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, date_LongDate, 2, QStringLiteral("Long Date"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, date_time, 2, QStringLiteral("dd/mm/yyyy hh:nn"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, text_CEP_mask, 3, QStringLiteral("!@@@@@\\-@@@"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, long_zeros, 4, QStringLiteral("0000000000"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRecord)->Unit(benchmark::kMillisecond);

// Google Benchmark supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
