// The built plug-in as a host opening a project loads it: from the library's load to the first processed block of an
// amp_01 -> speaker_01 chunk at 48 kHz in 64-frame blocks, each sample in a fresh process (plugin_load_probe), without
// a display and on the X server that tools/xvfb-test.sh gives, with the shared objects the load maps and the toolkit
// libraries among them; then, in other processes, the first effEditOpen after such a load. TMN_PREVIOUS_PLUGIN_FILE
// names another build of the plug-in to measure in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/plugin/bench_installation.h"

namespace {

std::string quotedWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A scratch installation holding links to the build's speaker models, impulses and skins, and the chunk.
class LoadBenchInstallation {
public:
    LoadBenchInstallation() : installation({"speakers", "impulses", "skins"}, TMN_DEFAULT_BUILD_DIR) {
        chunk = installation.path() + "/amp_speaker.chunk";
        const std::string command = quotedWord(TMN_CHUNK_TOOL_FILE) + " " + quotedWord(chunk) + " amp-speaker";
        if (std::system(command.c_str()) != 0) chunk.clear();
    }

    std::string chunk;  // the amp_01 -> speaker_01 chunk, empty when it could not be written

private:
    tmn::bench::BenchInstallation installation;  // the scratch folder
};

const LoadBenchInstallation& loadBenchInstallation() {
    static const LoadBenchInstallation installation;
    return installation;
}

// One probe run's answers by key; empty when the probe failed.
std::map<std::string, double> runLoadProbe(const std::string& plugin, bool display, bool open) {
    const std::string command = std::string(display ? "" : "env -u DISPLAY ") + quotedWord(TMN_LOAD_PROBE_FILE) + " " +
                                quotedWord(plugin) + " " + quotedWord(loadBenchInstallation().chunk) +
                                (open ? " open" : "") + " 2>/dev/null";
    std::map<std::string, double> answers;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return answers;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) answers[text.substr(0, equals)] = std::atof(text.c_str() + equals + 1);
    }
    if (pclose(pipe) != 0) answers.clear();
    return answers;
}

bool readyToRun(benchmark::State& state, bool display) {
    if (display && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return false;
    }
    if (loadBenchInstallation().chunk.empty()) {
        state.SkipWithError("no chunk");
        return false;
    }
    return true;
}

// The load to the first block, with the shared objects it maps and the toolkit libraries among them.
void loadToFirstBlock(benchmark::State& state, const std::string& plugin, bool display) {
    if (!readyToRun(state, display)) return;
    double opened = 0.0;
    double toolkit = 0.0;
    for (auto _ : state) {
        const std::map<std::string, double> run = runLoadProbe(plugin, display, false);
        if (!run.count("load_ms")) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(run.at("load_ms") / 1000.0);
        opened += run.at("libraries_opened");
        toolkit += run.at("gui_libraries");
    }
    const double samples = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["libraries_opened"] = opened / samples;
    state.counters["toolkit_libraries"] = toolkit / samples;
}

// The process's first effEditOpen after such a load, until it returns with the main panel built, and the toolkit
// libraries it maps.
void firstEditorOpen(benchmark::State& state, const std::string& plugin) {
    if (!readyToRun(state, true)) return;
    double toolkit = 0.0;
    for (auto _ : state) {
        const std::map<std::string, double> run = runLoadProbe(plugin, true, true);
        if (!run.count("open_ms") || run.at("open_answer") != 1.0) {
            state.SkipWithError("the editor did not open");
            break;
        }
        state.SetIterationTime(run.at("open_ms") / 1000.0);
        toolkit += run.at("gui_libraries_opened_by_open");
    }
    const double samples = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["toolkit_libraries_opened"] = toolkit / samples;
}

void registerLoadBenchmarks(const std::string& name, const std::string& plugin) {
    for (const bool display : {false, true}) {
        const std::string full = "LoadToFirstBlock/" + name + (display ? "/display" : "/headless");
        benchmark::RegisterBenchmark(full.c_str(), loadToFirstBlock, plugin, display)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("FirstEditorOpen/" + name).c_str(), firstEditorOpen, plugin)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerLoadBenchmarks("now", TMN_PLUGIN_FILE);
    if (const char* previous = std::getenv("TMN_PREVIOUS_PLUGIN_FILE"); previous && *previous)
        registerLoadBenchmarks("previous", previous);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
