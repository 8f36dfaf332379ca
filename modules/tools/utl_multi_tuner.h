#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/windowed_spectrum.h"
#include "modules/family/layout_module.h"
#include "modules/tools/note_table.h"

// The 72-byte preset-data block of utl_multi_tuner (little-endian).
struct UtlMultiTunerPresetData {
    double referencePitch;      // id 177, Hz of A
    std::int32_t mute;          // id 19, switch word: on silences the output
    std::int32_t string1Note;   // id 212, target note index of string 1 (low E)
    std::int32_t string2Note;   // id 214
    std::int32_t string3Note;   // id 216
    std::int32_t string4Note;   // id 218
    std::int32_t string5Note;   // id 220
    std::int32_t string6Note;   // id 222, target note index of string 6 (high E)
    std::uint8_t reserved[36];  // zero, kept
};
static_assert(std::is_standard_layout_v<UtlMultiTunerPresetData>);
static_assert(sizeof(UtlMultiTunerPresetData) == 72);
static_assert(offsetof(UtlMultiTunerPresetData, referencePitch) == 0);
static_assert(offsetof(UtlMultiTunerPresetData, mute) == 8);
static_assert(offsetof(UtlMultiTunerPresetData, string1Note) == 12);
static_assert(offsetof(UtlMultiTunerPresetData, string6Note) == 32);
static_assert(offsetof(UtlMultiTunerPresetData, reserved) == 36);

// Tunes six strings at once: channel 0 is decimated into a sliding window of 8192 samples, and after every hop one
// magnitude spectrum gives, for each string's target note, the spectral centroid inside +-2 per cent of the note, its
// deviation in cents and a clarity measure. It measures and mutes only while it has a panel; otherwise it does
// nothing at all. The panel polls through the locked accessors and reads note names from the table without the lock.
class utl_multi_tuner : public tmn::LayoutModule {
public:
    static constexpr int kStrings = 6;
    static constexpr int kMuteId = 19;
    static constexpr int kUnhandledSwitchId = 20;
    static constexpr int kReferenceId = 177;
    static constexpr int kFirstCentsId = 211;    // cents of string k (0..5): 211 + 2k
    static constexpr int kFirstNoteId = 212;     // target note of string k: 212 + 2k
    static constexpr int kFirstClarityId = 223;  // clarity of string k: 223 + k
    static constexpr int kAnalysisLength = 8192;

    explicit utl_multi_tuner(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // The name of a note index: "-" for 96 and outside 0..96. Any thread, without the lock: the names never change.
    const char* noteName(int index) const noexcept { return notes.name(index); }

    // The decimation factor D and the hop H in decimated samples at the prepared rate. GUI thread.
    int decimation() const noexcept { return decimationFactor; }
    int hop() const noexcept { return hopSamples; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void applyInt(int id, std::int32_t value) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;

private:
    void measure(const float* samples, int frames) noexcept;
    void analyse() noexcept;
    void measureString(int string, double decimatedRate) noexcept;

    UtlMultiTunerPresetData data{};
    tmn::NoteTable notes{true};                    // the 96 notes at the stored reference and "-"
    qwxGenfilter lowPass;                          // 600 Hz, before the high pass
    qwxGenfilter highPass;                         // 80 Hz
    qwxGenfilter antiAlias;                        // 2500 Hz, before the decimation
    tmn::WindowedSpectrum spectrum;                // 8192-point Hann-windowed spectrum of the window's copy
    std::vector<float> window;                     // the sliding window of decimated samples, oldest first
    int filled = 0;                                // decimated samples in the window
    std::vector<float> magnitudes;                 // |X(k)| for k = 1..4095; position 0 holds Re X(0)
    float rate = 44100.0f;                         // processing rate, Hz
    int decimationFactor = 1;                      // D: one sample of every D is kept
    int countdown = 1;                             // samples until the next one kept
    int hopSamples = 1;                            // H: decimated samples between analyses
    std::array<std::int32_t, kStrings> targets{};  // each string's target note index, as stored
    std::array<float, kStrings> cents{};           // each string's deviation from its target
    std::array<float, kStrings> clarity{};         // each string's peak over the magnitudes at 0.66 and 1.515 of it
    bool muted = false;                            // switch 19
};
