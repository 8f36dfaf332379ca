/*
 * Turns an audio file into the impulse of a partitioned convolution. The loading constructor opens
 * the file, accepts one or two channels, and hands the interleaved floats to setImpulse. It posts
 * a failure message to the bridge only when loading fails outright. setImpulse clears any held
 * impulse, runs each channel through the low-shelf pre-filter, trims the quiet head and tail and
 * bounds the length. It then resamples to the processing rate, normalises, and passes both
 * channels to prepare.
 */
#include "modules/cabinets/impulse_convolver.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/normalise_impulse.h"
#include "dsp/cabinet/resample.h"
#include "engine/audio_files/mm_file_handling.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "platform/decibels.h"

namespace {

// The pre-filter: the convolution's output shelf at the file's rate.
void setupPreFilter(qwxGenfilter& filter, float fileRate) noexcept {
    tmn::configureFilter(filter, fileRate, qwxGenfilter::kLowShelf, tmn::PartitionedConvolution::kShelfHz,
                         tmn::PartitionedConvolution::kShelfSlope, 0.0f);
}

// Non-finite samples become 0 so that a NaN or infinity in the file cannot enter the filter state
// and spread through every later sample.
float finiteSample(float x) noexcept { return std::isfinite(x) ? x : 0.0f; }

bool usableRate(float hz) noexcept { return std::isfinite(hz) && hz > 0.0f; }

// A file rate below this would resample a short file into a very long impulse.
constexpr float kMinFileRate = 8000.0f;

// A frame is loud when either channel exceeds the threshold, so both channels are trimmed at the
// same frames and stay aligned.
bool loud(const std::vector<float>& a, const std::vector<float>& b, std::size_t i, float threshold) noexcept {
    return std::fabs(a[i]) > threshold || std::fabs(b[i]) > threshold;
}

}  // namespace

qwxConvolver::qwxConvolver() = default;

qwxConvolver::qwxConvolver(const std::string& path, float sampleRate, float trimDb, EngineGuiBridge& bridge) {
    {
        qwxmmFileHandling file(path, false);
        if (file.isOk()) {
            file.readFormat();
            const int channels = file.getChannels();
            const float rate = static_cast<float>(file.getSampleRate());
            if (channels == 1 || channels == 2) {
                std::int64_t frames = 0;
                const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(frames);
                if (samples) {
                    pbLog(tmn::LogLevel::Verbose, "Loading impulse file with %d impulses.", static_cast<int>(frames));
                    // A silent result also returns here: a file with nothing above the threshold
                    // holds no impulse but posts no message.
                    if (setImpulse(samples.get(), frames, channels, rate, sampleRate, trimDb) !=
                        ImpulseResult::failed) {
                        return;
                    }
                } else {
                    pbLog(tmn::LogLevel::Verbose, "No impulse file loaded.");
                }
            } else if (channels > 2) {
                // A file with more channels loads nothing; after this warning it falls through to
                // the failure message, as a file with no channels does.
                pbLog(tmn::LogLevel::Warning, "File %s has %d channels; at most 2 are read", path.c_str(), channels);
            }
        }
    }
    bridge.postMessage(tmn::msg::kOk, "Could not load file " + path);
}

qwxConvolver::ImpulseResult qwxConvolver::setImpulse(const float* interleaved, std::int64_t frames, int channels,
                                                     float fileRate, float sampleRate, float trimDb) {
    // Preparing with empty impulses first means every failed or silent return below leaves no
    // impulse held. The rates are recorded even then.
    prepare(sampleRate, {}, {});
    builtFileRate = fileRate;
    builtSampleRate = sampleRate;
    if (!usableRate(fileRate) || !usableRate(sampleRate) || frames < 0 || (channels != 1 && channels != 2)) {
        return ImpulseResult::failed;
    }
    if (fileRate < kMinFileRate) {
        pbLog(tmn::LogLevel::Error, "Impulse sample rate %.0f Hz is below %.0f Hz; the impulse is not loaded",
              static_cast<double>(fileRate), static_cast<double>(kMinFileRate));
        return ImpulseResult::failed;
    }

    qwxGenfilter preFilter;
    setupPreFilter(preFilter, fileRate);
    const auto count = static_cast<std::size_t>(frames);
    std::vector<float> a(count);
    std::vector<float> b(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (channels == 1) {
            // A mono file fills both channels with the same filtered sample, using the filter's
            // channel 0 state only.
            a[i] = b[i] = preFilter.processSampleFlushed(0, finiteSample(interleaved[i]));
        } else {
            a[i] = preFilter.processSampleFlushed(0, finiteSample(interleaved[2 * i]));
            b[i] = preFilter.processSampleFlushed(1, finiteSample(interleaved[2 * i + 1]));
        }
    }

    // trimDb becomes an amplitude factor through kDbToNeper, compared below against each sample's
    // magnitude.
    threshold = std::exp(trimDb * tmn::kDbToNeper);
    std::size_t start = 0;
    while (start < count && !loud(a, b, start, threshold)) {
        ++start;
    }
    std::size_t end = count;
    // Example: with 10 frames loud only at 2 and 6, start stops at 2 and end at 7, keeping 5
    // frames. With a single loud frame at 3, end stops at 4, which is start + 1, and the result is
    // silent.
    while (end > start + 1 && !loud(a, b, end - 1, threshold)) {
        --end;
    }
    if (end <= start + 1) {
        return ImpulseResult::silent;
    }
    const std::size_t trimmed = end - start;
    pbLog(tmn::LogLevel::Verbose, "Triming impulse file to %d samples", static_cast<int>(trimmed));
    // The tail is erased before the head so that end still indexes the untrimmed vector.
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(end), a.end());
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start));
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(end), b.end());
    b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(start));

    // Only the input the first kMaxImpulseFrames output taps reach (the interpolator looks 3 samples ahead) is
    // resampled.
    const double reach = std::ceil(double(kMaxImpulseFrames) * double(fileRate) / double(sampleRate)) + 4.0;
    // Example: with 100000 taps, a file at 48000 Hz and processing at 22050 Hz, 100000 × 48000 /
    // 22050 ≈ 217687.07. Its ceiling is 217688, plus 4 gives 217692 input frames kept.
    if (double(a.size()) > reach) {
        a.resize(static_cast<std::size_t>(reach));
        b.resize(static_cast<std::size_t>(reach));
    }
    const qwxResample resampler(fileRate, sampleRate);
    std::optional<std::vector<float>> left = resampler.resample(std::move(a));
    std::optional<std::vector<float>> right = resampler.resample(std::move(b));
    // A resampler failure on either channel fails the load. The sizes are checked on left only,
    // and right is cut to the same count below.
    if (!left || !right || left->size() > kMaxImpulseLength) {
        return ImpulseResult::failed;
    }
    if (left->size() > kMaxImpulseFrames) {
        pbLog(tmn::LogLevel::Verbose, "Cutting the resampled impulse to %d samples",
              static_cast<int>(kMaxImpulseFrames));
        left->resize(kMaxImpulseFrames);
        right->resize(kMaxImpulseFrames);
    }
    // An empty result after resampling counts as silent, not failed.
    if (left->empty()) {
        return ImpulseResult::silent;
    }
    // Each channel is normalised on its own.
    normaliseImpulse(left->data(), left->size());
    normaliseImpulse(right->data(), right->size());

    // Only this call hands a non-empty impulse to prepare.
    prepare(sampleRate, *left, *right);
    return ImpulseResult::loaded;
}
