/*
 * Converts interleaved samples between the sample kinds through float: convert moves data in fixed
 * blocks, swapping the bytes of even kinds, turning source bytes into float with toFloat and float
 * into destination bytes with fromFloat. The 8-bit and 16-bit destinations are dithered by feeding
 * each sample's rounding error into the next sample of its channel, with one error per channel
 * kept in a process-wide array. convertSamples copies bytes unchanged when both kinds are the
 * same.
 */
#include "engine/audio_files/sample_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using namespace tmn::sample_kind;

constexpr float kScale16 = 3.0518509e-05f;  // 1 / 32767
constexpr float kScale32 = 4.656755e-10f;   // 1 / 2147418112
constexpr float kScale8 = 0.0078125f;       // 1 / 128
constexpr float kScale23 = 1.1920929e-07f;  // 2^-23
constexpr float kWideClip = 0.99f;          // largest magnitude written to 20..32-bit kinds
// The reciprocal of kScale32, so a wide value written by wideInteger reads back through kScale32
// to about the float it came from.
constexpr double kWideFullScale = 2147418112.0;

// Dither error of each channel, carried from call to call for the whole process.
std::array<float, tmn::kMaxConversionChannels> errorFeedback{};

bool isKnownKind(int32_t kind) noexcept { return kind >= kFirst && kind <= kLast; }

// The kind with native byte order: even kinds map to the odd kind before them.
int32_t nativeKind(int32_t kind) noexcept { return kind - ((kind + 1) % 2); }

bool isSwapped(int32_t kind) noexcept { return kind % 2 == 0; }

template <typename T>
T load(const uint8_t* bytes) noexcept {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename T>
void store(uint8_t* bytes, T value) noexcept {
    std::memcpy(bytes, &value, sizeof value);
}

// The three bytes go into the top of a 32-bit word, so bytes[2] gives the sign and kScale32
// applies as for 32-bit data; bytes 00 00 80 read as INT32_MIN, just below -1.0.
int32_t loadInt24(const uint8_t* bytes) noexcept {
    const uint32_t word = (uint32_t{bytes[2]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[0]} << 8);
    return static_cast<int32_t>(word);
}

// The error value kept for the next sample: a clip of an infinite value must not poison the channel.
float keptError(float error) noexcept { return std::isfinite(error) ? error : 0.0f; }

// Dithered conversion to an integer range [low, high] in float, as the 8-bit and 16-bit kinds do.
int32_t ditherToInteger(float scaled, float& error, float low, float high) noexcept {
    const float d = scaled + error;
    int32_t result;
    if (d > high) {
        result = static_cast<int32_t>(high);
    } else if (d < low) {
        result = static_cast<int32_t>(low);
    } else if (std::isnan(d)) {
        result = 0;
    } else {
        result = static_cast<int32_t>(d);
    }
    error = keptError(d - static_cast<float>(result));
    return result;
}

// The 32-bit integer written to the 20..32-bit kinds: clipped to 0.99 and scaled in double.
int32_t wideInteger(float x) noexcept {
    if (std::isnan(x)) return 0;
    // The 0.99 clip keeps the double product inside int32; 0.5 gives 1073709056.
    const float clipped = std::clamp(x, -kWideClip, kWideClip);
    return static_cast<int32_t>(static_cast<double>(clipped) * kWideFullScale);
}

float finiteOrZero(float x) noexcept { return std::isnan(x) ? 0.0f : x; }

}  // namespace

namespace tmn {
void resetDitherErrorFeedback() noexcept { errorFeedback.fill(0.0f); }
}  // namespace tmn

int sampleKindBytes(int32_t kind) noexcept {
    // An unknown kind counts as 1 byte, which makes swapSampleBytes do nothing.
    if (!isKnownKind(kind)) return 1;
    switch (nativeKind(kind)) {
    case kUnsigned8:
        return 1;
    case kInt16:
        return 2;
    case kInt20:
    case kInt22:
    case kInt24:
        return 3;
    case kFloat64:
        return 8;
    default:
        return 4;
    }
}

void swapSampleBytes(uint8_t* bytes, int64_t frames, int32_t kind, int32_t channels) noexcept {
    const int width = sampleKindBytes(kind);
    // Reverses each sample's bytes in place; single bytes need no swap.
    if (width == 1 || frames <= 0 || channels <= 0) return;
    const int64_t samples = frames * channels;
    for (int64_t i = 0; i < samples; ++i) {
        uint8_t* sample = bytes + i * width;
        std::reverse(sample, sample + width);
    }
}

void qwxDitherSamples::toFloat(const uint8_t* bytes, int frames, float* floats, int channels) const noexcept {
    const int samples = frames * channels;
    const int width = sampleKindBytes(sourceKind);
    switch (nativeKind(sourceKind)) {
    case kUnsigned8:
        if (sourceKind == kUnsigned8) {
            // Unsigned bytes are centred on 127: 255 gives 1.0, 127 gives 0, 0 gives -0.992.
            for (int i = 0; i < samples; ++i) floats[i] = static_cast<float>(int{bytes[i]} - 127) * kScale8;
        } else {
            // The other kind of the 8-bit pair reads its bytes as signed, with no offset.
            for (int i = 0; i < samples; ++i) floats[i] = static_cast<float>(static_cast<int8_t>(bytes[i])) * kScale8;
        }
        break;
    case kInt16:
        for (int i = 0; i < samples; ++i) floats[i] = static_cast<float>(load<int16_t>(bytes + i * width)) * kScale16;
        break;
    case kInt20:
    case kInt22:
    case kInt24:
        for (int i = 0; i < samples; ++i) floats[i] = static_cast<float>(loadInt24(bytes + i * width)) * kScale32;
        break;
    case kInt32:
        for (int i = 0; i < samples; ++i) floats[i] = static_cast<float>(load<int32_t>(bytes + i * width)) * kScale32;
        break;
    case kFloat32:
        // Byte-swapped float32 data arrive here too, already swapped back by convert.
        std::memcpy(floats, bytes, sizeof(float) * static_cast<size_t>(samples));
        break;
    case kFloat32Scale23:
        // Example: 8388608.0 stored gives 1.0.
        for (int i = 0; i < samples; ++i) floats[i] = load<float>(bytes + i * width) * kScale23;
        break;
    case kFloat32Scale16:
        for (int i = 0; i < samples; ++i) floats[i] = load<float>(bytes + i * width) * kScale16;
        break;
    case kFloat64:
        for (int i = 0; i < samples; ++i) floats[i] = static_cast<float>(load<double>(bytes + i * width));
        break;
    default:
        break;
    }
}

bool qwxDitherSamples::fromFloat(int channels, const float* floats, uint8_t* bytes, int frames) const noexcept {
    // Float32 destinations, plain or swapped, are refused here; convert copies plain float32
    // without calling this.
    if (!isKnownKind(destinationKind) || nativeKind(destinationKind) == kFloat32) return false;
    if (channels < 1 || channels > tmn::kMaxConversionChannels) return false;
    const int width = sampleKindBytes(destinationKind);
    // A local copy of the error feedback, which the byte stores cannot alias.
    std::array<float, tmn::kMaxConversionChannels> error;
    // Only the first channels entries are used and written back; the others keep their values.
    std::copy_n(errorFeedback.begin(), channels, error.begin());
    // Calls write(x, e, out) for every sample with the error feedback of its channel.
    const auto forEachSample = [&](auto write) {
        for (int frame = 0; frame < frames; ++frame) {
            for (int c = 0; c < channels; ++c) {
                const int i = frame * channels + c;
                write(floats[i], error[static_cast<size_t>(c)], bytes + i * width);
            }
        }
    };
    switch (nativeKind(destinationKind)) {
    case kUnsigned8:
        if (destinationKind == kUnsigned8) {
            forEachSample([](float x, float& e, uint8_t* out) {
                // 1.0 maps to 255 and -1.0 to -1, which the clip raises to 0, with the difference
                // carried as error.
                out[0] = static_cast<uint8_t>(ditherToInteger(finiteOrZero(x) * 128.0f + 127.0f, e, 0.0f, 255.0f));
            });
        } else {
            forEachSample([](float x, float& e, uint8_t* out) {
                out[0] = static_cast<uint8_t>(ditherToInteger(finiteOrZero(x) * 128.0f, e, -127.0f, 127.0f));
            });
        }
        break;
    case kInt16:
        forEachSample([](float x, float& e, uint8_t* out) {
            // 1.0 scales to 32767 and is clipped to 32766, carrying an error of 1 into the
            // channel's next sample.
            store(out, static_cast<int16_t>(ditherToInteger(finiteOrZero(x) * 32767.0f, e, -32766.0f, 32766.0f)));
        });
        break;
    case kInt20:
    case kInt22:
    case kInt24:
        forEachSample([](float x, float&, uint8_t* out) {
            const int32_t v = wideInteger(x);
            // The top three bytes of the 32-bit value, low byte first, which loadInt24 reassembles
            // with the low byte zero.
            out[0] = static_cast<uint8_t>(v >> 8);
            out[1] = static_cast<uint8_t>(v >> 16);
            out[2] = static_cast<uint8_t>(v >> 24);
        });
        break;
    case kInt32:
        forEachSample([](float x, float&, uint8_t* out) { store(out, wideInteger(x)); });
        break;
    case kFloat32Scale23:
        forEachSample([](float x, float&, uint8_t* out) { store(out, x * 8388608.0f); });
        break;
    case kFloat32Scale16:
        forEachSample([](float x, float&, uint8_t* out) { store(out, x * 32767.0f); });
        break;
    default:  // kFloat64
        forEachSample([](float x, float&, uint8_t* out) { store(out, static_cast<double>(x)); });
        break;
    }
    // Written back after every sample is done; kinds without dither leave the values as they were.
    std::copy_n(error.begin(), channels, errorFeedback.begin());
    return true;
}

bool qwxDitherSamples::convert(const void* source, void* destination, int64_t frames, int32_t channels) const noexcept {
    if (!isKnownKind(sourceKind) || channels < 1 || channels > tmn::kMaxConversionChannels || frames < 0) return false;
    // Stack buffers for one block at the most channels and the widest, 8-byte, sample.
    std::array<float, tmn::kConversionBlockFrames * tmn::kMaxConversionChannels> floatArea;
    std::array<uint8_t, tmn::kConversionBlockFrames * tmn::kMaxConversionChannels * sizeof(double)> byteArea;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(destination);
    const size_t sourceFrameBytes = static_cast<size_t>(sampleKindBytes(sourceKind) * channels);
    const size_t destinationFrameBytes = static_cast<size_t>(sampleKindBytes(destinationKind) * channels);
    for (int64_t done = 0; done < frames; done += tmn::kConversionBlockFrames) {
        const int block = static_cast<int>(std::min<int64_t>(tmn::kConversionBlockFrames, frames - done));
        const size_t samples = static_cast<size_t>(block * channels);
        if (sourceKind == kFloat32) {
            std::memcpy(floatArea.data(), in, samples * sizeof(float));
        } else {
            // The source is copied before swapping, so the caller's data are never changed.
            std::memcpy(byteArea.data(), in, sourceFrameBytes * static_cast<size_t>(block));
            if (isSwapped(sourceKind)) swapSampleBytes(byteArea.data(), block, sourceKind, channels);
            toFloat(byteArea.data(), block, floatArea.data(), channels);
        }
        if (destinationKind == kFloat32) {
            std::memcpy(out, floatArea.data(), samples * sizeof(float));
        } else {
            // A refusal here leaves earlier blocks already written to destination.
            if (!fromFloat(channels, floatArea.data(), out, block)) return false;
            // The destination is swapped in place after it is written.
            if (isSwapped(destinationKind)) swapSampleBytes(out, block, destinationKind, channels);
        }
        in += sourceFrameBytes * static_cast<size_t>(block);
        out += destinationFrameBytes * static_cast<size_t>(block);
    }
    return true;
}

bool convertSamples(void* destination, const void* source, int32_t channels, int64_t frames,
                    const qwxDitherSamples& descriptor) noexcept {
    // Different kinds go through the block conversion; same kinds are copied as bytes, without
    // dither and without touching the error feedback.
    if (descriptor.sourceKind != descriptor.destinationKind) {
        return descriptor.convert(source, destination, frames, channels);
    }
    if (!isKnownKind(descriptor.sourceKind) || channels < 1 || channels > tmn::kMaxConversionChannels || frames < 0) {
        return false;
    }
    if (destination != source) {
        const auto bytes = static_cast<size_t>(frames * channels * sampleKindBytes(descriptor.sourceKind));
        // memmove, so source and destination may overlap.
        std::memmove(destination, source, bytes);
    }
    return true;
}
