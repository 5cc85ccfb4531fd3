// Throughput of the HexText codec, which every value of every listed record passes through,
// and of the display of stored dates in a list.

#include "store/HexText.h"
#include "store/StoredDateTime.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

std::string RandomText(size_t size) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(byte(random));
    return text;
}

void BM_StrToHexStr(benchmark::State& state) {
    const std::string text = RandomText(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToHexStr(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_HexStrToStr(benchmark::State& state) {
    const std::string hex = StrToHexStr(RandomText(static_cast<size_t>(state.range(0)) / 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(HexStrToStr(hex));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(hex.size()));
}

// Sizes of a short field value, a long memo and a large attachment name list.
BENCHMARK(BM_StrToHexStr)->Arg(16)->Arg(256)->Arg(64 << 10);
BENCHMARK(BM_HexStrToStr)->Arg(32)->Arg(512)->Arg(128 << 10);

// One list of 100 000 rows, each showing a stored date in its Format.
void BM_DisplayStoredDate(benchmark::State& state) {
    const std::string format = "yyyy\xC4\xEAMM\xD4\xC2"
                               "dd\xC8\xD5";
    for (auto _ : state) {
        for (int row = 0; row < 100'000; ++row)
            benchmark::DoNotOptimize(DisplayStoredValue(fmDate, format, "20240305"));
    }
    state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_DisplayStoredDate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
