#include "modules/cabinets/impulse_convolver.h"

#include <cmath>
#include <memory>
#include <utility>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/dot_product.h"
#include "dsp/cabinet/normalise_impulse.h"
#include "dsp/cabinet/resample.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/audio_files/mm_file_handling.h"
#include "engine/log/trace_log.h"
#include "platform/decibels.h"

namespace {

constexpr float kShelfHz = 450.0f;
constexpr float kShelfSlope = 0.7f;

// The low shelf of the pre-filter and the output: 0 dB, so both pass the signal unchanged.
void setupShelf(qwxGenfilter& filter, float sampleRate) noexcept
{
    tmn::configureFilter(filter, sampleRate, qwxGenfilter::kLowShelf, kShelfHz, kShelfSlope, 0.0f);
}

float finiteSample(float x) noexcept
{
    return std::isfinite(x) ? x : 0.0f;
}

bool usableRate(float hz) noexcept
{
    return std::isfinite(hz) && hz > 0.0f;
}

bool loud(const std::vector<float>& a, const std::vector<float>& b, std::size_t i, float threshold) noexcept
{
    return std::fabs(a[i]) > threshold || std::fabs(b[i]) > threshold;
}

}  // namespace

qwxConvolver::qwxConvolver() = default;

qwxConvolver::qwxConvolver(const std::string& path, float sampleRate, float trimDb, EngineGuiBridge& bridge)
{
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
                    if (setImpulse(samples.get(), frames, channels, rate, sampleRate, trimDb) !=
                        ImpulseResult::failed) {
                        return;
                    }
                } else {
                    pbLog(tmn::LogLevel::Verbose, "No impulse file loaded.");
                }
            }
        }
    }
    bridge.postMessage(tmn::msg::kOk, "Could not load file " + path);
}

void qwxConvolver::clearImpulse() noexcept
{
    for (int c = 0; c < 2; ++c) {
        impulses[c] = {};
        histories[c] = {};
        positions[c] = 0;
    }
    impulseLength = 0;
}

qwxConvolver::ImpulseResult qwxConvolver::setImpulse(const float* interleaved, std::int64_t frames, int channels,
                                                     float fileRate, float sampleRate, float trimDb)
{
    clearImpulse();
    builtFileRate = fileRate;
    builtSampleRate = sampleRate;
    setupShelf(shelf, sampleRate);
    if (!usableRate(fileRate) || !usableRate(sampleRate) || frames < 0 || (channels != 1 && channels != 2)) {
        return ImpulseResult::failed;
    }

    qwxGenfilter preFilter;
    setupShelf(preFilter, fileRate);
    const auto count = static_cast<std::size_t>(frames);
    std::vector<float> a(count);
    std::vector<float> b(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (channels == 1) {
            a[i] = b[i] = preFilter.processSampleFlushed(0, finiteSample(interleaved[i]));
        } else {
            a[i] = preFilter.processSampleFlushed(0, finiteSample(interleaved[2 * i]));
            b[i] = preFilter.processSampleFlushed(1, finiteSample(interleaved[2 * i + 1]));
        }
    }

    threshold = std::exp(trimDb * tmn::kDbToNeper);
    std::size_t start = 0;
    while (start < count && !loud(a, b, start, threshold)) {
        ++start;
    }
    std::size_t end = count;
    while (end > start + 1 && !loud(a, b, end - 1, threshold)) {
        --end;
    }
    if (end <= start + 1) {
        return ImpulseResult::silent;
    }
    const std::size_t trimmed = end - start;
    pbLog(tmn::LogLevel::Verbose, "Triming impulse file to %d samples", static_cast<int>(trimmed));
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(end), a.end());
    a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start));
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(end), b.end());
    b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(start));

    const qwxResample resampler(fileRate, sampleRate);
    std::optional<std::vector<float>> left = resampler.resample(std::move(a));
    std::optional<std::vector<float>> right = resampler.resample(std::move(b));
    if (!left || !right || left->size() > kMaxImpulseLength) {
        return ImpulseResult::failed;
    }
    if (left->empty()) {
        return ImpulseResult::silent;
    }
    normaliseImpulse(left->data(), left->size());
    normaliseImpulse(right->data(), right->size());

    const std::vector<float>* sources[2] = {&*left, &*right};
    for (int c = 0; c < 2; ++c) {
        impulses[c].assign(sources[c]->rbegin(), sources[c]->rend());
        flushDenormals(static_cast<int>(impulses[c].size()), impulses[c].data());
        histories[c].assign(impulses[c].size(), 0.0f);
    }
    impulseLength = static_cast<std::int32_t>(left->size());
    return ImpulseResult::loaded;
}

void qwxConvolver::processBlock(float** buffers, int frames, int channels) noexcept
{
    if (impulseLength == 0) {
        return;
    }
    const int used = channels < 2 ? channels : 2;
    const auto length = static_cast<std::size_t>(impulseLength);
    for (int c = 0; c < used; ++c) {
        float* buffer = buffers[c];
        const float* h = impulses[c].data();
        float* past = histories[c].data();
        auto w = static_cast<std::size_t>(positions[c]);
        for (int i = 0; i < frames; ++i) {
            past[w] = tmn::flushDenormal(buffer[i]);
            const double y = tmn::dotProduct(past, h + (length - 1 - w), w + 1) +
                             tmn::dotProduct(past + w + 1, h, length - 1 - w);
            w = w + 1 == length ? 0 : w + 1;
            buffer[i] = shelf.processSample(c, static_cast<float>(y));
        }
        positions[c] = static_cast<std::int32_t>(w);
    }
}
