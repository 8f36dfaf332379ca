// Every registered module alone at its default settings, through the engine's block entry at 48 kHz in stereo
// blocks of 64 and 256 frames, in mono (channel mode 1) and in stereo. amp_01 mono runs three more times, at the
// start, in the middle and at the end, as the yardstick. With --table=<file> the binary also writes the cost table
// of docs/performance.md there: each cost as a ratio to amp_01 mono at the same block size (the median of the three
// yardstick runs), so a chain costs about the sum of its modules' ratios times amp_01.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/modules/cost/registered_modules.h"
#include "bench/modules/module_bench_engine.h"

namespace {

constexpr int kCostFrames[] = {64, 256};
constexpr int kCostChannels[] = {1, 2};
constexpr const char* kYardstick = "amp_01";
constexpr const char* kYardstickRounds[] = {"first", "middle", "last"};

// One measured configuration.
struct CostKey {
    std::string module;
    int channels = 1;
    int frames = 64;
    bool operator<(const CostKey& other) const {
        return std::tie(module, channels, frames) < std::tie(other.module, other.channels, other.frames);
    }
};

// What the runs measured, by benchmark name. Main thread.
struct CostRecord {
    std::map<std::string, CostKey> keys;                 // every registered benchmark's configuration
    std::map<std::string, std::vector<double>> seconds;  // processor seconds per block of each run, by name
    std::map<std::string, int> defaultChannels;          // each module's default channel mode
};

CostRecord& costRecord() {
    static CostRecord record;
    return record;
}

void runModuleAlone(benchmark::State& state, const std::string& module, int channels) {
    const int frames = static_cast<int>(state.range(0));
    int defaultChannels = 0;
    tmn::bench::ModuleBenchEngine engine(module.c_str(), false, [&](qwxModuleCore& core) {
        core.resetChannelMode();
        defaultChannels = core.getChannelMode();
        core.setChannelMode(channels);
    });
    costRecord().defaultChannels[module] = defaultChannels;
    tmn::bench::runStereoSineBlocks(state, engine, frames, tmn::bench::kModuleBenchRate);
}

void registerCost(const std::string& name, const std::string& module, int channels) {
    for (const int frames : kCostFrames) {
        benchmark::RegisterBenchmark(name.c_str(), runModuleAlone, module, channels)->Arg(frames);
        costRecord().keys[name + "/" + std::to_string(frames)] = {module, channels, frames};
    }
}

void registerYardstick(const char* round) {
    registerCost(std::string("Yardstick/") + round + "/" + kYardstick + "/mono", kYardstick, 1);
}

void registerEveryModule() {
    const std::vector<tmn::bench::RegisteredModule> modules = tmn::bench::registeredModules();
    registerYardstick(kYardstickRounds[0]);
    for (std::size_t k = 0; k < modules.size(); ++k) {
        if (k == modules.size() / 2) registerYardstick(kYardstickRounds[1]);
        for (const int channels : kCostChannels)
            registerCost("ModuleCost/" + modules[k].name + (channels == 1 ? "/mono" : "/stereo"), modules[k].name,
                         channels);
    }
    registerYardstick(kYardstickRounds[2]);
}

// The console's report, and each run's processor time per block for the table: on a loaded machine the process's
// processor time varies far less than the wall time.
class CostReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            costRecord().seconds[run.benchmark_name()].push_back(run.cpu_accumulated_time /
                                                                 static_cast<double>(run.iterations));
        }
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Median seconds per block of each configuration over all its runs.
std::map<CostKey, std::vector<double>> secondsByConfiguration() {
    std::map<CostKey, std::vector<double>> byKey;
    for (const auto& [name, times] : costRecord().seconds) {
        const auto key = costRecord().keys.find(name);
        if (key == costRecord().keys.end()) continue;
        std::vector<double>& all = byKey[key->second];
        all.insert(all.end(), times.begin(), times.end());
    }
    return byKey;
}

std::string ratioCell(const std::map<CostKey, std::vector<double>>& times, const CostKey& key, double yardstick) {
    const auto found = times.find(key);
    if (found == times.end() || yardstick <= 0.0) return "–";
    char cell[32];
    std::snprintf(cell, sizeof cell, "%.2f", median(found->second) / yardstick);
    return cell;
}

// The yardstick: amp_01 mono's seconds per block at a block size, the median over its rounds.
double yardstickSeconds(int frames) {
    std::vector<double> rounds;
    for (const char* round : kYardstickRounds) {
        const std::string name =
            std::string("Yardstick/") + round + "/" + kYardstick + "/mono/" + std::to_string(frames);
        const auto found = costRecord().seconds.find(name);
        if (found != costRecord().seconds.end()) rounds.push_back(median(found->second));
    }
    return median(rounds);
}

void writeCostTable(const std::string& path) {
    const std::map<CostKey, std::vector<double>> times = secondsByConfiguration();
    std::ofstream out(path);
    const double yardstick64 = yardstickSeconds(64);
    const double yardstick256 = yardstickSeconds(256);
    char line[256];
    std::snprintf(line, sizeof line,
                  "Yardstick: `amp_01` mono, %.1f µs of processor time per 64-frame block (%.0fx real time), %.1f µs "
                  "per 256-frame block (%.0fx), at 48 kHz.\n\n",
                  yardstick64 * 1e6, yardstick64 > 0.0 ? 64.0 / 48000.0 / yardstick64 : 0.0, yardstick256 * 1e6,
                  yardstick256 > 0.0 ? 256.0 / 48000.0 / yardstick256 : 0.0);
    out << line;
    out << "| module | category | default | mono, 64 | mono, 256 | stereo, 64 | stereo, 256 |\n";
    out << "|---|---|---|---:|---:|---:|---:|\n";
    for (const tmn::bench::RegisteredModule& module : tmn::bench::registeredModules()) {
        const auto defaults = costRecord().defaultChannels.find(module.name);
        if (defaults == costRecord().defaultChannels.end()) continue;
        out << "| `" << module.name << "` | " << module.category << " | " << (defaults->second == 1 ? "mono" : "stereo")
            << " | " << ratioCell(times, {module.name, 1, 64}, yardstick64) << " | "
            << ratioCell(times, {module.name, 1, 256}, yardstick256) << " | "
            << ratioCell(times, {module.name, 2, 64}, yardstick64) << " | "
            << ratioCell(times, {module.name, 2, 256}, yardstick256) << " |\n";
    }
}

// Takes --table=<file> out of the arguments; empty without it.
std::string takeTableArgument(int& argc, char** argv) {
    static constexpr char kTableFlag[] = "--table=";
    std::string path;
    int kept = 0;
    for (int k = 0; k < argc; ++k) {
        if (k > 0 && std::strncmp(argv[k], kTableFlag, sizeof kTableFlag - 1) == 0)
            path = argv[k] + sizeof kTableFlag - 1;
        else
            argv[kept++] = argv[k];
    }
    argc = kept;
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string table = takeTableArgument(argc, argv);
    registerEveryModule();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CostReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!table.empty()) writeCostTable(table);
    return 0;
}
