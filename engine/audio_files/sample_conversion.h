#pragma once

#include <cstdint>

// Conversion between the twenty sample kinds, through 32-bit float, in blocks of 128 frames, with clipping and an
// error-feedback dither on the 8-bit and 16-bit integer kinds. Native order is little-endian; every even kind is the
// odd kind before it with the bytes of each sample reversed.
//
// The error feedback (one float per channel, 24 channels) is process-wide and unlocked: only the GUI thread converts.

namespace tmn::sample_kind {
inline constexpr int32_t kUnsigned8 = 1;  // unsigned 8-bit, 127 is silence
inline constexpr int32_t kSigned8 = 2;    // signed 8-bit
inline constexpr int32_t kInt16 = 3;      // signed 16-bit (4 swapped)
inline constexpr int32_t kInt20 = 5;      // 20-bit in the upper bits of 3 bytes (6 swapped)
inline constexpr int32_t kInt22 = 7;      // 22-bit in the upper bits of 3 bytes (8 swapped)
inline constexpr int32_t kInt24 = 9;      // signed 24-bit (10 swapped)
inline constexpr int32_t kInt32 = 11;     // signed 32-bit (12 swapped)
inline constexpr int32_t kFloat32 = 13;   // float32, full scale 1
inline constexpr int32_t kFloat32Swapped = 14;
inline constexpr int32_t kFloat32Scale23 = 15;  // float32, full scale 2^23 (16 swapped)
inline constexpr int32_t kFloat32Scale16 = 17;  // float32, full scale 32767 (18 swapped)
inline constexpr int32_t kFloat64 = 19;         // float64, full scale 1 (20 swapped)
inline constexpr int32_t kFirst = 1;
inline constexpr int32_t kLast = 20;
}  // namespace tmn::sample_kind

namespace tmn {
// Frames per conversion block and the most channels a conversion handles (the error feedback has one slot each).
inline constexpr int kConversionBlockFrames = 128;
inline constexpr int kMaxConversionChannels = 24;

// Sets the process-wide error feedback back to zero, as at process start. For tests.
void resetDitherErrorFeedback() noexcept;
}  // namespace tmn

// Byte width of one sample of the kind; 1 for kinds outside 1..20.
int sampleKindBytes(int32_t kind) noexcept;

// A conversion from one sample kind to another.
class qwxDitherSamples {
public:
    qwxDitherSamples(int32_t sourceKind, int32_t destinationKind) noexcept
        : sourceKind(sourceKind), destinationKind(destinationKind) {}
    virtual ~qwxDitherSamples() = default;

    // Converts frames of interleaved samples block by block; false for unknown kinds, a destination kind of 14,
    // channel counts outside 1..24 or negative frames. The buffers must not overlap.
    bool convert(const void* source, void* destination, int64_t frames, int32_t channels) const noexcept;
    // One block of at most 128 frames of the source kind (native byte order) to float32.
    void toFloat(const uint8_t* bytes, int frames, float* floats, int channels) const noexcept;
    // One block of float32 to the destination kind (native byte order) with clipping and dither; false for
    // destination kinds 13 and 14, kinds outside 1..20 and channel counts outside 1..24.
    bool fromFloat(int channels, const float* floats, uint8_t* bytes, int frames) const noexcept;

    int32_t sourceKind;       // kind of the samples read
    int32_t destinationKind;  // kind of the samples written
};

// Converts frames of interleaved samples as the descriptor says; equal kinds copy the bytes. False when the
// conversion is refused (see qwxDitherSamples::convert).
bool convertSamples(void* destination, const void* source, int32_t channels, int64_t frames,
                    const qwxDitherSamples& descriptor) noexcept;

// Reverses the bytes of every sample in place: 2-byte samples swap, 3-byte samples swap their first and third byte,
// 4- and 8-byte samples are reversed, 1-byte samples stay.
void swapSampleBytes(uint8_t* bytes, int64_t frames, int32_t kind, int32_t channels) noexcept;
