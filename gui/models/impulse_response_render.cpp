/*
 * Measures a module's impulse response by running a stereo impulse through it, normalising it and
 * trimming its silent ends, and writes the result as a WAVE file; the message functions turn the
 * save outcome into what the caller shows.
 */
#include "gui/models/impulse_response_render.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio_files/mm_file_handling.h"
#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/models/module_measurement_run.h"

namespace tmn {

namespace {

// Where the impulse sits in its rendering.
constexpr int kImpulseFrame = 100;
// A frame is audible when the mean of its channels reaches -48 dB.
const float kAudibleThreshold = std::exp(-5.5452867f);
// Rates the rendering accepts, Hz.
constexpr double kLowestImpulseRate = 1.0;
constexpr double kHighestImpulseRate = 1.0e6;

// Divides by the largest absolute sample so the peak becomes 1; an all-zero or empty response is
// left unscaled.
void normaliseResponseToPeak(std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    const float scale = peak > 0.0f ? 1.0f / peak : 1.0f;
    for (float& sample : samples) sample *= scale;
}

// Averages the frame's two channels before taking the magnitude, so channels of opposite sign
// cancel out.
bool audibleFrame(const std::vector<float>& samples, std::int64_t frame) {
    return std::fabs(samples[2 * frame] + samples[2 * frame + 1]) * 0.5f >= kAudibleThreshold;
}

// Keeps the frames from the first audible one to the last, both included; none when no frame is audible.
void trimToAudible(ImpulseResponse& response) {
    const std::int64_t frames = static_cast<std::int64_t>(response.samples.size() / 2);
    std::int64_t first = 0;
    while (first < frames && !audibleFrame(response.samples, first)) ++first;
    std::int64_t last = frames - 1;
    while (last >= first && !audibleFrame(response.samples, last)) --last;
    // With no audible frame, first ends at frames and the back search does not run, so frames is 0
    // and the two erases empty the vector.
    response.frames = last >= first ? last - first + 1 : 0;
    // The tail is erased before the head so that first and last still index the untrimmed vector.
    response.samples.erase(response.samples.begin() + 2 * (last + 1), response.samples.end());
    response.samples.erase(response.samples.begin(), response.samples.begin() + 2 * first);
}

}  // namespace

ImpulseResponse renderImpulseResponse(qwxModuleCore& module) {
    ImpulseResponse response;
    const double rate = processingRate(*module.getEngine());
    // Written as a negated range check so that a NaN rate also renders nothing.
    if (!(rate >= kLowestImpulseRate && rate <= kHighestImpulseRate)) return response;
    response.sampleRate = static_cast<std::int32_t>(rate);
    // Rounds one second up to whole measurement blocks: at 44100 Hz and 1024-frame blocks, 44
    // blocks or 45056 frames.
    const int blocks = (response.sampleRate + kMeasurementSliceFrames - 1) / kMeasurementSliceFrames;
    const int length = blocks * kMeasurementSliceFrames;

    std::vector<float> left(length);
    std::vector<float> right(length);
    left[kImpulseFrame] = 1.0f;
    right[kImpulseFrame] = 1.0f;
    response.samples.resize(2 * static_cast<std::size_t>(length));
    // Runs a silent pre-roll of the same length first; the run leaves the module's output in left
    // and right, which are then interleaved.
    runModuleMeasurement(module, {.preRollFrames = length, .left = left, .right = right, .averageChannels = false});

    for (int i = 0; i < length; ++i) {
        response.samples[2 * i] = left[i];
        response.samples[2 * i + 1] = right[i];
    }
    normaliseResponseToPeak(response.samples);
    trimToAudible(response);
    return response;
}

std::string& lastImpulseFolder() {
    static std::string folder;
    return folder;
}

ImpulseSaveResult saveImpulseResponse(qwxModuleCore& module, const std::optional<std::string>& chosenPath) {
    ImpulseSaveResult result;
    if (!chosenPath) return result;
    if (chosenPath->empty()) {
        result.outcome = ImpulseSaveOutcome::noFileName;
        return result;
    }
    std::filesystem::path path(*chosenPath);
    lastImpulseFolder() = path.parent_path().string();
    // Any extension is replaced and one is added when there is none: out.txt and out both become
    // out.wav.
    path.replace_extension("wav");
    result.path = path.string();

    const ImpulseResponse response = renderImpulseResponse(module);
    // errno is cleared so that a failure that sets none is reported as cannot be created rather
    // than with an older error.
    errno = 0;
    qwxmmFileHandling file(result.path, true);
    if (!file.isOk()) {
        const int error = errno;
        result.outcome = ImpulseSaveOutcome::noFileName;
        result.errorLine = result.path + ": " + (error != 0 ? std::strerror(error) : "cannot be created");
        pbLog(LogLevel::Error, "Impulse response not saved: %s", result.errorLine.c_str());
        return result;
    }
    const bool written = file.writeFloatWave(2, response.sampleRate, response.samples.data(), response.frames);
    result.outcome = written ? ImpulseSaveOutcome::saved : ImpulseSaveOutcome::couldNotSave;
    return result;
}

std::string impulseSaveMessage(ImpulseSaveOutcome outcome) {
    switch (outcome) {
    case ImpulseSaveOutcome::noFileName:
        return "Please provide a filename.";
    case ImpulseSaveOutcome::couldNotSave:
        return "Could not save file.";
    default:
        return {};
    }
}

int impulseSaveMessageStyle() { return msg::kOk | msg::kIconInformation; }

}  // namespace tmn
