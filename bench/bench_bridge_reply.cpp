// Reading a large query reply of the bridge: decoding the body from UTF-8 and loading it as a
// BridgeQueryReply, against libxml2 alone parsing the same bytes. Target: within 2x. Also the
// peak memory a load takes beyond the reply text, counted over every allocation (the program's
// and libxml2's). Target: within 1.5x the reply's size.

#include "platform/HttpClient.h"
#include "store/BridgeQueryReply.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libxml/parser.h>
#include <malloc.h>
#include <new>
#include <string>

// Every allocation counted: the bytes in use now and the most since the last reset.
namespace heap {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void Add(void* block) {
    if (!block)
        return;
    const std::size_t now = inUse += malloc_usable_size(block);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
void Remove(void* block) {
    if (block)
        inUse -= malloc_usable_size(block);
}
void* Allocate(std::size_t size) {
    void* block = std::malloc(size);
    Add(block);
    return block;
}
void Release(void* block) {
    Remove(block);
    std::free(block);
}
void* Reallocate(void* block, std::size_t size) {
    Remove(block);
    void* moved = std::realloc(block, size);
    Add(moved ? moved : block);
    return moved;
}
char* Duplicate(const char* text) {
    char* copy = static_cast<char*>(Allocate(std::strlen(text) + 1));
    if (copy)
        std::strcpy(copy, text);
    return copy;
}
void ResetPeak() {
    peak = inUse.load();
}

} // namespace heap

// The replaced operators pair the heap's own malloc and free; GCC still expects new to meet the
// library's delete once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* block = heap::Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    heap::Release(block);
}
void operator delete[](void* block) noexcept {
    heap::Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    heap::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    heap::Release(block);
}
#pragma GCC diagnostic pop

namespace {

constexpr int kRows = 200000;

// A reply as the bridge writes it: about 20 MB, 200 000 rows of stored values (HexText,
// dates, times, numbers) and an empty column.
const std::string& Reply() {
    static const std::string reply = [] {
        std::string text = "<?xml version=\"1.0\"?>\n<rows>";
        text.reserve(21 * 1024 * 1024);
        for (int i = 0; i < kRows; ++i) {
            const std::string n = std::to_string(i);
            text += "<row><c>" + n + "</c><c>E694B6E69687E799BBE8AEB0" + n + "</c><c>20260" +
                    std::to_string(1 + i % 9) + "15</c><c>093000</c><c>4C65" + n +
                    "</c><c/></row>\n";
        }
        text += "</rows>";
        return text;
    }();
    return reply;
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each iteration times libxml2 alone on the same bytes, with the options the document object
// uses, and the decoding and loading of the reply. The order alternates and both documents are
// freed (untimed) at the end of the iteration, so neither side parses into memory the other
// just warmed up, and both run under the same machine load. Reports both means and their ratio
// (target: at most 2).
void DecodeAndLoadAgainstBareParse(benchmark::State& state) {
    const std::string& reply = Reply();
    constexpr int kOptions =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    double bareMs = 0;
    double oursMs = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        std::string body = reply; // the body as it came off the connection
        BridgeQueryReply loaded;
        xmlDocPtr doc = nullptr;
        auto bare = [&] {
            const Clock::time_point start = Clock::now();
            doc = xmlReadMemory(reply.data(), static_cast<int>(reply.size()), nullptr, nullptr,
                                kOptions);
            benchmark::DoNotOptimize(doc);
            bareMs += MsSince(start);
        };
        auto ours = [&] {
            const Clock::time_point start = Clock::now();
            const std::string text = platform::DecodeUtf8Reply(std::move(body));
            if (!loaded.Load(text) || loaded.RowCount() != kRows)
                state.SkipWithError("the reply did not load");
            benchmark::DoNotOptimize(loaded);
            oursMs += MsSince(start);
        };
        if (bareFirst) {
            bare();
            ours();
        } else {
            ours();
            bare();
        }
        bareFirst = !bareFirst;
        xmlFreeDoc(doc);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ours_ms"] = oursMs / n;
    state.counters["ratio"] = oursMs / bareMs;
    state.counters["MB"] = static_cast<double>(reply.size()) / (1024 * 1024);
}

// The most memory a load takes beyond the text it is given (and, with the decoding, beyond the
// body as it came off the connection), as a multiple of the reply's size.
void PeakMemoryOfALoad(benchmark::State& state) {
    const std::string& reply = Reply();
    double loadRatio = 0;
    double decodeAndLoadRatio = 0;
    for (auto _ : state) {
        {
            const std::string text = platform::DecodeUtf8Reply(std::string(reply));
            const std::size_t before = heap::inUse;
            heap::ResetPeak();
            BridgeQueryReply loaded;
            if (!loaded.Load(text) || loaded.RowCount() != kRows)
                state.SkipWithError("the reply did not load");
            loadRatio =
                static_cast<double>(heap::peak - before) / static_cast<double>(reply.size());
        }
        {
            std::string body = reply;
            const std::size_t before = heap::inUse;
            heap::ResetPeak();
            BridgeQueryReply loaded;
            loaded.Load(platform::DecodeUtf8Reply(std::move(body)));
            decodeAndLoadRatio =
                static_cast<double>(heap::peak - before) / static_cast<double>(reply.size());
        }
    }
    state.counters["load_peak_ratio"] = loadRatio;
    state.counters["decode_load_peak_ratio"] = decodeAndLoadRatio;
}

// For information: every value read as program text after loading.
void DecodeLoadAndReadAll(benchmark::State& state) {
    const std::string& reply = Reply();
    for (auto _ : state) {
        BridgeQueryReply loaded;
        loaded.Load(platform::DecodeUtf8Reply(reply));
        std::size_t bytes = 0;
        for (std::size_t r = 0; r < loaded.RowCount(); ++r)
            for (std::size_t c = 0; c < loaded.ColumnCount(r); ++c)
                bytes += loaded.ValueOrEmpty(r, c).size();
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

BENCHMARK(DecodeAndLoadAgainstBareParse)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DecodeLoadAndReadAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PeakMemoryOfALoad)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // libxml2's allocations are counted too; this must come before its first use.
    xmlMemSetup(heap::Release, heap::Allocate, heap::Reallocate, heap::Duplicate);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
