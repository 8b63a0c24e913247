// Scrambling speed on a 1 MB request value, beside a memchr line count over the same bytes as the floor.
#include "protocol/scramble.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr std::size_t kSize = 1 << 20;

// Statement-like text with line breaks, as a large "sql" field would carry.
const std::string& sampleText() {
    static const std::string text = [] {
        std::mt19937 random(7);
        std::string s;
        s.reserve(kSize);
        while (s.size() < kSize) {
            s += "insert into [Orders] values (" + std::to_string(random()) + ", N'caf\xC3\xA9');\r\n";
        }
        s.resize(kSize);
        return s;
    }();
    return text;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_EncryptX(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessix::encryptX(text));
    setBytes(state, text.size());
}

void BM_DecryptX(benchmark::State& state) {
    const std::string scrambled = tessix::encryptX(sampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(tessix::decryptX(scrambled));
    setBytes(state, sampleText().size()); // counted in plain bytes, like encryptX
}

void BM_MemchrLineCountFloor(benchmark::State& state) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* at = text.data();
        const char* end = at + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr) {
            ++lines;
            ++at;
        }
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, text.size());
}

BENCHMARK(BM_EncryptX);
BENCHMARK(BM_DecryptX);
BENCHMARK(BM_MemchrLineCountFloor);

} // namespace

BENCHMARK_MAIN();
