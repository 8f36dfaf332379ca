/*
 * Times one whole skin generation per iteration in a temporary folder named by the process id, so
 * two bench processes never write the same files; clearing and recreating the folder is part of
 * the timed work.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "tools/skingen/skin_output.h"

namespace {

// One full skin generation, the contact sheet included.
void generateSkin(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / ("tmn_skin_bench_" + std::to_string(getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "skins");
        tmn::skingen::SkinOutput out((root / "skins").string());
        tmn::skingen::writeSkin(out, (root / "contact_sheet.png").string());
    }
    std::filesystem::remove_all(root);
}
// A single iteration, reported in seconds, since each one writes a complete skin.
BENCHMARK(generateSkin)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
