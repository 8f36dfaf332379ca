#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/dsp/time_core_bench_support.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/files/atomic_file.h"
#include "engine/setup/process_folders.h"
#include "modules/cabinets/speaker_model.h"
#include "tools/datagen/speaker_responses.h"

namespace {

// A data folder holding the generated speaker model 4, for the life of the process; removed at exit.
struct ModelFolder {
    ModelFolder()
        : path(
              (std::filesystem::temp_directory_path() / ("tmn_speaker_bench_" + std::to_string(::getpid()))).string()) {
        std::filesystem::create_directories(path + "/speakers");
        tmn::replaceFileAtomically(tmn::speakerModelPath(path, 4),
                                   tmn::encodeSpeakerModel(tmn::datagen::speakerResponse(4)));
    }
    ~ModelFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;  // the folder
};

const std::string& modelFolder() {
    static const ModelFolder folder;
    return folder.path;
}

NullGuiBridge& bridge() {
    static NullGuiBridge instance;
    return instance;
}

// Model 4 in the 0.55 x 0.4 x 0.22 m cabinet with four loudspeakers, the microphone 0.15 m away and 0.05 m off axis.
std::unique_ptr<speaker_model> preparedModel() {
    tmn::storeDataFolder(modelFolder());
    auto model = std::make_unique<speaker_model>(bridge());
    model->prepare(tmn::bench::kRate, SpeakerSettings{4, {}}, CabinetSettings{0.55f, 0.4f, 0.22f, 4, {}},
                   MikingSettings{0.15f, 0.05f, 0.0f, 1, 1, {}}, SpeakerDistSettings{1.2f, 2.4f, {}});
    return model;
}

// ns per sample per channel: stereo, 256-frame blocks, the per-block state flush.
void BM_SpeakerModel(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    auto model = preparedModel();
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> input(tmn::bench::kBlock);
    for (float& x : input) x = noise(engine);
    std::vector<float> left(tmn::bench::kBlock);
    std::vector<float> right(tmn::bench::kBlock);
    for (auto _ : state) {
        for (int i = 0; i < tmn::bench::kBlock; ++i) {
            left[std::size_t(i)] = model->processSample(input[std::size_t(i)], 0);
            right[std::size_t(i)] = model->processSample(input[std::size_t(i)], 1);
        }
        model->flushState();
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.counters["ns_per_sample_channel"] = benchmark::Counter(
        double(state.iterations()) * tmn::bench::kBlock * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpeakerModel);

// A fresh model per iteration, a one-second burst untimed, then two seconds of silence timed; both channels per
// frame, so the per-sample figures are per frame of two channels.
void BM_SpeakerModelSilenceTail(benchmark::State& state) {
    tmn::bench::silenceTail(
        state, [] { return preparedModel(); },
        [](speaker_model& model, float x) { return model.processSample(x, 0) + model.processSample(x, 1); },
        [](speaker_model& model) { model.flushState(); });
}
BENCHMARK(BM_SpeakerModelSilenceTail)->Unit(benchmark::kMillisecond);

}  // namespace
