/*
 * Test modules record each OnProcess call and then hand the block to a virtual transform. A record
 * holds the frames, channel count, a sequence number shared by all modules, the first two input
 * channels, and the FTZ and DAZ flags. Subclasses add a gain, int and switch parameters, or a
 * fixed preset block. Recording storage is sized in the constructor, so the audio path only copies
 * into it.
 */
#include "tests/support/test_modules.h"

#include <algorithm>
#include <cstring>
#include <xmmintrin.h>

#include "engine/bridge/panel_factory.h"

namespace tmn::test {

namespace {

// Shared by every recording module, so calls can be ordered across modules.
std::atomic<long> nextSequence{0};

// The flush-to-zero and denormals-are-zero bits of the SSE control register MXCSR.
constexpr unsigned kFlushToZeroBit = 0x8000;
constexpr unsigned kDenormalsAreZeroBit = 0x0040;

}  // namespace

RecordingModule::RecordingModule(tmn::ModuleHost* engine, int channels)
    : qwxModuleCore(engine), defaultChannels(channels) {
    // Reserving the call list and filling the input buffers here lets OnProcess record without
    // allocating.
    calls.reserve(kMaxRecordedCalls);
    for (std::vector<float>& input : inputs) input.assign(kMaxRecordedFrames, 0.0f);
}

void RecordingModule::OnPrepare() { ++prepareCount; }

void RecordingModule::OnUnprepare() { ++unprepareCount; }

ModulePanel* RecordingModule::OnCreateGUI(MainPanel* owner, PanelPosition position) {
    return PanelFactory::instance().create(OnGetName(), this, owner, position);
}

void RecordingModule::OnProcess(float** channels, int frames, int channelCount) noexcept {
    const unsigned csr = _mm_getcsr();
    flushToZero = (csr & kFlushToZeroBit) != 0;
    denormalsAreZero = (csr & kDenormalsAreZeroBit) != 0;
    // Once 65536 calls are stored, further calls go unrecorded instead of growing the vector.
    if (calls.size() < calls.capacity())
        calls.push_back({frames, channelCount, nextSequence.fetch_add(1, std::memory_order_relaxed)});
    // At most 8192 frames and two channels are kept; a 10000-frame block records only its first
    // 8192.
    lastFrames = std::min(frames, kMaxRecordedFrames);
    for (int c = 0; c < std::min(channelCount, 2); ++c) std::copy_n(channels[c], lastFrames, inputs[c].data());
    // Recording happens first, so lastInput shows the block before the transform changes it.
    transform(channels, frames, channelCount);
}

void RecordingModule::transform(float**, int, int) noexcept {}

void RecordingModule::OnSetPreset(const void*, int) {}
int RecordingModule::OnGetPresetSize() { return 0; }
std::vector<std::uint8_t> RecordingModule::OnGetPreset() { return {}; }
std::string RecordingModule::OnGetName() { return defaultChannels == 1 ? "test_mono" : "test_stereo"; }
int RecordingModule::OnGetDefaultChannels() { return defaultChannels; }
void RecordingModule::OnMidi(int, int, int) { ++midiCount; }

std::vector<float> RecordingModule::lastInput(int c) const {
    return {inputs[c].begin(), inputs[c].begin() + lastFrames};
}

void RecordingModule::clearRecord() noexcept {
    calls.clear();
    lastFrames = 0;
    // Capacity stays reserved. The input buffers keep their old values, but lastFrames 0 makes
    // lastInput return nothing.
    flushToZero = denormalsAreZero = false;
}

// Tests that check call order reset this so the first call of the test gets sequence 0.
void RecordingModule::resetSequence() noexcept { nextSequence.store(0, std::memory_order_relaxed); }

GainModule::GainModule(tmn::ModuleHost* engine, float gain)
    : RecordingModule(engine, 2), startFactor(gain), factor(gain) {}

bool GainModule::OnSetParameter(int id, float value, int, bool) {
    // Only the factor id is accepted; any other id answers false and leaves the factor unchanged.
    if (id != kFactorId) return false;
    factor = value;
    return true;
}

bool GainModule::OnGetParameter(int id, float* value, int*, bool*) {
    if (id != kFactorId) return false;
    *value = factor;
    return true;
}

void GainModule::OnSetPreset(const void* data, int size) {
    // Defaults are applied first, so null or short data leaves the construction factor in place.
    factor = startFactor;
    if (!data || size < kPresetBytes) return;
    std::uint32_t bits = 0;
    // Bytes are read little-endian: 00 00 80 3F gives 0x3F800000, the float 1.0.
    for (int i = 0; i < kPresetBytes; ++i) bits |= std::uint32_t{static_cast<const std::uint8_t*>(data)[i]} << (8 * i);
    std::memcpy(&factor, &bits, sizeof factor);
}

int GainModule::OnGetPresetSize() { return kPresetBytes; }

std::vector<std::uint8_t> GainModule::OnGetPreset() {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &factor, sizeof bits);
    std::vector<std::uint8_t> bytes(kPresetBytes);
    // The inverse of OnSetPreset: a factor of 1.0 gives the bytes 00 00 80 3F.
    for (int i = 0; i < kPresetBytes; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

std::string GainModule::OnGetName() { return "test_gain"; }

void GainModule::transform(float** channels, int frames, int channelCount) noexcept {
    // Only the first two channels are scaled; any others pass through unchanged.
    for (int c = 0; c < std::min(channelCount, 2); ++c) scaleSamples(channels[c], frames, factor);
}

bool SwitchAndIntModule::OnSetParameter(int id, float, int value, bool on) {
    // Counted for every id, including unknown ones, which answer false.
    ++setCalls;
    if (id == kSwitchId) {
        switchValue = on;
        return true;
    }
    if (id == kIntId) {
        intValue = value;
        return true;
    }
    return false;
}

bool SwitchAndIntModule::OnGetParameter(int id, float*, int* value, bool* on) {
    if (id == kSwitchId) {
        *on = switchValue;
        return true;
    }
    if (id == kIntId) {
        *value = intValue;
        return true;
    }
    return false;
}

PresetBlockModule::PresetBlockModule(tmn::ModuleHost* engine) : RecordingModule(engine, 2) {
    // The qualified call with null data fills the default pattern: byte 0 is 0xA0 and byte 23 is
    // 0xB7.
    PresetBlockModule::OnSetPreset(nullptr, 0);
}

void PresetBlockModule::OnSetPreset(const void* data, int size) {
    if (!data) {
        for (int i = 0; i < kPresetBytes; ++i) block[i] = static_cast<std::uint8_t>(kFirstByte + i);
        return;
    }
    // At most 24 bytes are copied. Shorter data changes only its own leading bytes, so size 4
    // rewrites bytes 0 to 3, and a negative size copies none.
    std::memcpy(block.data(), data, static_cast<std::size_t>(std::clamp(size, 0, kPresetBytes)));
}

int PresetBlockModule::OnGetPresetSize() { return kPresetBytes; }

// All 24 bytes are always returned, whatever size the last OnSetPreset gave.
std::vector<std::uint8_t> PresetBlockModule::OnGetPreset() { return {block.begin(), block.end()}; }

std::string PresetBlockModule::OnGetName() { return "test_preset_block"; }

}  // namespace tmn::test
