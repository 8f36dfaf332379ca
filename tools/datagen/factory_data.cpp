/*
 * Generates the factory data folder: one encoded speaker model file per model number, then one
 * impulse file per entry of factoryImpulses. Each impulse comes from a speaker_model that is
 * prepared at kImpulseRate and fed a unit impulse. finish then normalises the result to
 * kImpulsePeak and trims the quiet tail, and writeImpulse stores it as a two-channel float wave.
 * writeFactoryData creates both sub-folders first and writes the speaker models before any
 * impulse, so impulses are rendered only after every model file was written. A single
 * NullGuiBridge is shared by all renders.
 */
#include "tools/datagen/factory_data.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/audio_files/mm_file_handling.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/files/atomic_file.h"
#include "engine/setup/process_folders.h"
#include "modules/cabinets/speaker_model.h"
#include "tools/datagen/speaker_responses.h"

namespace tmn::datagen {
namespace {

// At 44100 Hz this is about 2.27 seconds, the fixed length of every render before finish trims it.
constexpr int kRenderFrames = 100000;  // the most an impulse file may hold
// flushState runs after every 256th frame, at i = 255, 511 and so on.
constexpr int kFlushBlock = 256;

// Stops at the first file that cannot be written and names it on standard error, so later model
// numbers are left unwritten.
bool writeSpeakerModels(const std::string& folder) {
    for (int n = 0; n < kSpeakerModels; ++n) {
        const std::string path = speakerModelPath(folder, n);
        if (!replaceFileAtomically(path, encodeSpeakerModel(speakerResponse(n)))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The response of the model to a unit impulse on both channels, interleaved.
std::vector<float> render(const FactoryImpulse& spec, EngineGuiBridge& bridge) {
    SpeakerSettings speaker{};
    speaker.modelNumber = spec.speakerModel;
    CabinetSettings cabinet{};
    cabinet.height = spec.height;
    cabinet.width = spec.width;
    cabinet.depth = spec.depth;
    cabinet.speakerCount = spec.speakers;
    MikingSettings mic{};
    mic.distance = spec.micDistance;
    mic.radius = spec.micRadius;
    // The microphone is switched on for every render; the speaker distribution keeps its defaults.
    mic.inUse = 1;
    mic.model = spec.micModel;
    const SpeakerDistSettings dist{};

    speaker_model model(bridge);
    model.prepare(float(kImpulseRate), speaker, cabinet, mic, dist);
    // Interleaved stereo, so 200000 floats: left at even indices, right at odd ones.
    std::vector<float> out(std::size_t(kRenderFrames) * 2);
    for (int i = 0; i < kRenderFrames; ++i) {
        const float x = i == 0 ? 1.0f : 0.0f;
        // Each frame feeds channel 0 and then channel 1 the same input sample.
        out[std::size_t(i) * 2] = model.processSample(x, 0);
        out[std::size_t(i) * 2 + 1] = model.processSample(x, 1);
        if (i % kFlushBlock == kFlushBlock - 1) {
            model.flushState();
        }
    }
    return out;
}

// Scales to the peak and cuts the tail after the last value above -60 dB of the peak; false for a silent render.
bool finish(std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples) {
        peak = std::fmax(peak, std::fabs(v));
    }
    // An all-zero render leaves peak at 0 and fails; an infinite sample makes peak infinite and
    // also fails.
    if (!(peak > 0.0f) || !std::isfinite(peak)) {
        return false;
    }
    // A raw peak of 0.5, for example, gives a gain of about 1.7825.
    const float gain = kImpulsePeak / peak;
    std::size_t frames = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= gain;
        // The threshold is about 0.000891 after scaling. A loud value at index 7, the right
        // channel of frame 3, sets frames to 4, so the frame holding the last loud value on either
        // channel is kept.
        if (std::fabs(samples[i]) > kImpulsePeak * kTailFraction) {
            frames = i / 2 + 1;
        }
    }
    samples.resize(frames * 2);
    return true;
}

bool writeImpulse(const std::string& path, const std::vector<float>& samples) {
    // Clears any earlier file before writing; a missing file is not an error here.
    std::filesystem::remove(path);
    qwxmmFileHandling file(path, true);
    // The frame count is half the interleaved sample count.
    return file.isOk() && file.writeFloatWave(2, kImpulseRate, samples.data(), std::int64_t(samples.size() / 2));
}

bool writeImpulses(const std::string& folder) {
    NullGuiBridge bridge;
    storeDataFolder(folder);
    for (const FactoryImpulse& spec : factoryImpulses()) {
        std::vector<float> samples = render(spec, bridge);
        const std::string path = folder + "/impulses/" + spec.fileName;
        if (!finish(samples) || !writeImpulse(path, samples)) {
            std::fprintf(stderr, "cannot render %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

// Fields follow FactoryImpulse's order. The first entry is model 4 in a 0.76 by 0.76 by 0.36 m
// cabinet with 4 speakers, microphone 1 at 0.10 m from the baffle and 0.08 m off axis.
const std::vector<FactoryImpulse>& factoryImpulses() {
    static const std::vector<FactoryImpulse> impulses = {
        {"Default 4x12.ewav", 4, 0.76f, 0.76f, 0.36f, 4, 1, 0.10f, 0.08f},
        {"Vintage 30 4x12.ewav", 5, 0.76f, 0.76f, 0.36f, 4, 0, 0.05f, 0.05f},
        {"Jensen 2x12.ewav", 3, 0.50f, 0.68f, 0.26f, 2, 2, 0.15f, 0.10f},
        {"Blue 1x12.ewav", 6, 0.45f, 0.50f, 0.26f, 1, 8, 0.30f, 0.00f},
        {"Jensen 1x15.ewav", 7, 0.60f, 0.55f, 0.30f, 1, 15, 0.20f, 0.05f},
        {"Jensen 4x10.ewav", 8, 0.66f, 0.56f, 0.30f, 4, 0, 0.08f, 0.04f},
    };
    return impulses;
}

bool writeFactoryData(const std::string& folder) {
    std::error_code error;
    // Errors are collected and ignored here; a folder that could not be made shows up as a failed
    // file write later.
    std::filesystem::create_directories(folder + "/speakers", error);
    std::filesystem::create_directories(folder + "/impulses", error);
    return writeSpeakerModels(folder) && writeImpulses(folder);
}

}  // namespace tmn::datagen
