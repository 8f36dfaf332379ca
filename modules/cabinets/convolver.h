#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "dsp/cabinet/speaker_dist.h"
#include "dsp/cabinet/speaker_settings.h"
#include "dsp/foundation/genfilter.h"
#include "modules/cabinets/impulse_convolver.h"
#include "modules/family/layout_module.h"

// The 1132-byte preset-data block of convolver (little-endian).
struct ConvolverPresetData {
    std::uint8_t impulseName[1024];  // id 116: UTF-32 big-endian, zero-terminated, the rest zero
    std::int32_t factoryImpulse;     // id 118: the name is relative to the factory impulse folder
    std::int32_t halfRate;           // id 117: convolution at half the module rate
    std::int32_t highResolution;     // id 119: trim at -48 dB instead of -32 dB
    float bass;                      // id 150, dB
    float treble;                    // id 152, dB
    SpeakerDistSettings stress;      // ids 173 (stress A) and 174 (stress B)
    std::uint8_t reserved[64];       // zero, kept
};
static_assert(std::is_standard_layout_v<ConvolverPresetData>);
static_assert(sizeof(ConvolverPresetData) == 1132);
static_assert(offsetof(ConvolverPresetData, factoryImpulse) == 1024);
static_assert(offsetof(ConvolverPresetData, halfRate) == 1028);
static_assert(offsetof(ConvolverPresetData, highResolution) == 1032);
static_assert(offsetof(ConvolverPresetData, bass) == 1036);
static_assert(offsetof(ConvolverPresetData, treble) == 1040);
static_assert(offsetof(ConvolverPresetData, stress) == 1044);
static_assert(offsetof(ConvolverPresetData, reserved) == 1068);
static_assert(sizeof(ConvolverPresetData::impulseName) == tmn::kNameFieldBytes);

// A measured cabinet: the signal convolved with an impulse file (at half the module rate by default), then the cone
// distortion and a first-order bass and treble shelf. Mono by default.
class convolver : public tmn::LayoutModule {
public:
    static constexpr int kImpulseId = 116;
    static constexpr int kHalfRateId = 117;
    static constexpr int kFactoryId = 118;
    static constexpr int kHighResolutionId = 119;
    static constexpr int kBassId = 150;
    static constexpr int kTrebleId = 152;
    static constexpr int kStressAId = 173;
    static constexpr int kStressBId = 174;

    explicit convolver(tmn::ModuleHost* host);
    ~convolver() override;

    void OnPrepare() override;
    void OnUnprepare() override;
    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    void OnSetPreset(const void* data, int size) override;
    bool OnSetStringParameter(int id, const std::string& text) override;
    bool OnGetStringParameter(int id, std::string& out) override;
    void OnBeforeLockedSet(int id, bool switchValue, const std::string* text) override;
    void OnBeforeLockedPrepare() override;

    // Replaces the held qwxConvolver with one built from the stored name, switches and the module rate. A convolver
    // that OnBeforeLockedSet or OnBeforeLockedPrepare built outside the lock for the same file, rate and trim is moved
    // in instead of reading the file again. Under engineLock.
    void loadImpulse();

    // Live state, read-only, for tests and panels: the held convolver (null before the first load and after
    // OnUnprepare), the cached half-rate flag, the shelves and the distortion.
    const qwxConvolver* heldConvolver() const noexcept { return impulse.get(); }
    bool halfRateActive() const noexcept { return halfRate; }
    const qwxGenfilter& bassShelf() const noexcept { return bass; }
    const qwxGenfilter& trebleShelf() const noexcept { return treble; }
    const speaker_dist& cone() const noexcept { return distortion; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    // What a load reads: the file, the processing rate and the trim; whyNot is set when the name names no file.
    struct ImpulseRequest {
        std::string path;     // the file
        float rate = 0.0f;    // processing rate of the impulse, Hz
        float trimDb = 0.0f;  // trim level
        std::string whyNot;   // empty, or why nothing is loaded
        bool operator==(const ImpulseRequest&) const = default;
    };
    static ImpulseRequest requestFor(const ConvolverPresetData& block, bool halfRate, bool cut, float moduleRate);
    // Builds the request's convolver without the lock and stages it for the next load. GUI or host thread.
    void stageImpulse(ImpulseRequest request);
    // Sets the held convolver aside for freeing outside the lock. Under engineLock.
    void retireImpulse() noexcept;
    // Stores the text in the name field; true when it was cut to fit.
    static bool storeName(const std::string& text, ConvolverPresetData& block);

    std::unique_ptr<qwxConvolver> impulse;  // null until the first load and after OnUnprepare
    std::unique_ptr<qwxConvolver> staged;   // built outside the lock for stagedRequest, taken by the next load
    ImpulseRequest stagedRequest;           // what staged was built from
    std::unique_ptr<qwxConvolver> retired;  // set aside under the lock, freed by the next OnBeforeLocked call
    qwxGenfilter bass;                      // 80 Hz low shelf, first-order step
    qwxGenfilter treble;                    // 4150 Hz high shelf, first-order step
    speaker_dist distortion;                // cone distortion
    ConvolverPresetData data{};             // the preset-data block
    bool halfRate = true;                   // copy of data.halfRate, refreshed by OnPrepare and a set of 117
    bool nameCut = false;                   // the last set of 116 was cut to fit; cleared by a set or a preset
    int lastChannelCount = 0;               // channels of the previous block (audio thread)
};
