// Load and save of a 50-record preferences file (25 integers, 25 texts), in microseconds.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "live/core/preferences.h"

namespace {

// Each pair is one integer record and one text record, so 25 pairs make the 50 records.
constexpr int kBenchRecordPairs = 25;

std::string benchPreferencesPath() {
    return (std::filesystem::temp_directory_path() / ("tmn_bench_preferences_" + std::to_string(::getpid()))).string();
}

// Keys and values both depend on i, so all 50 keys differ; for i = 3 it stores "integer 3" = 3000
// and "text 3" = "value of text 3".
void fillFiftyRecords(qwxPref& store) {
    for (int i = 0; i < kBenchRecordPairs; ++i) {
        store.setInt("integer " + std::to_string(i), i * 1000);
        store.setString("text " + std::to_string(i), "value of text " + std::to_string(i));
    }
}

void BM_PreferencesLoad50(benchmark::State& state) {
    const std::string path = benchPreferencesPath();
    {
        qwxPref writer;
        writer.setPath(path);
        fillFiftyRecords(writer);
    }
    qwxPref store;
    store.setPath(path);
    // Every iteration loads the same file, written once before the loop.
    for (auto _ : state) benchmark::DoNotOptimize(store.load());
    // The store's path is cleared before the file is removed, so it is left pointing at no file.
    store.setPath("");
    std::filesystem::remove(path);
}
BENCHMARK(BM_PreferencesLoad50)->Unit(benchmark::kMicrosecond);

void BM_PreferencesSave50(benchmark::State& state) {
    const std::string path = benchPreferencesPath();
    qwxPref store;
    store.setPath(path);
    fillFiftyRecords(store);
    // Every iteration writes the same 50 records to the same path.
    for (auto _ : state) benchmark::DoNotOptimize(store.save());
    store.setPath("");
    std::filesystem::remove(path);
}
BENCHMARK(BM_PreferencesSave50)->Unit(benchmark::kMicrosecond);

}  // namespace
