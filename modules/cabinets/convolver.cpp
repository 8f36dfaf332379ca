/*
 * Runs a cabinet stage that convolves audio with an impulse file, then passes it through the cone
 * distortion and first-order bass and treble shelves. The preset block is described by a field
 * layout, and sets of the impulse name or of the half-rate or trim switch reload the impulse.
 * Loading is split across threads: OnBeforeLockedSet and OnBeforeLockedPrepare build a convolver
 * without engineLock and stage it with its ImpulseRequest. loadImpulse, under the lock, moves that
 * convolver in only when a freshly computed request matches it. A replaced convolver is parked in
 * retired and freed by the next OnBeforeLocked call once the lock is released.
 */
#include "modules/cabinets/convolver.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dsp/foundation/denormals.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "engine/state/name_block.h"
#include "modules/cabinets/cabinet_shelves.h"
#include "platform/locks.h"

namespace {

using namespace tmn;

constexpr const char* kDefaultImpulse = "Default 4x12.ewav";
constexpr float kHighResolutionTrimDb = -48.0f;
constexpr float kTrimDb = -32.0f;
constexpr std::size_t kNameBytes = kNameFieldBytes;
constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";

using ConvolverData = ConvolverPresetData;

// Defaults: the factory switch is on, so the default name resolves under
// installationFolder()/impulses/. Half rate and high resolution are on, and both shelves are flat.
constexpr std::array<LayoutField, 8> kConvolverLayout{
    nameField(TMN_FIELD(ConvolverData, impulseName), convolver::kImpulseId, kDefaultImpulse),
    switchField(TMN_FIELD(ConvolverData, factoryImpulse), convolver::kFactoryId, true),
    switchField(TMN_FIELD(ConvolverData, halfRate), convolver::kHalfRateId, true),
    switchField(TMN_FIELD(ConvolverData, highResolution), convolver::kHighResolutionId, true),
    floatField(TMN_FIELD(ConvolverData, bass), convolver::kBassId, 0.0f),
    floatField(TMN_FIELD(ConvolverData, treble), convolver::kTrebleId, 0.0f),
    floatField(TMN_SUBFIELD(ConvolverData, stress, stressA), convolver::kStressAId, 1.2f),
    floatField(TMN_SUBFIELD(ConvolverData, stress, stressB), convolver::kStressBId, 2.4f),
};
static_assert(fitsBlock(kConvolverLayout, sizeof(ConvolverData)));

// Scans the field in 4-byte steps, one UTF-32 code unit each, and is true only if some aligned
// unit is all zero. A field filled with non-zero units to its last byte gives false, and
// requestFor then refuses it.
bool hasTerminator(const std::uint8_t* field, std::size_t bytes) noexcept {
    for (std::size_t offset = 0; offset + 4 <= bytes; offset += 4) {
        if (field[offset] == 0 && field[offset + 1] == 0 && field[offset + 2] == 0 && field[offset + 3] == 0) {
            return true;
        }
    }
    return false;
}

// A factory name stays inside the impulses folder: no separator and no parent step.
bool leavesImpulseFolder(const std::string& name) {
    // Example: "../x.ewav" and "sub/x.ewav" both give true, and so does "a..b.ewav", since any
    // ".." counts.
    return name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos;
}

}  // namespace

convolver::convolver(tmn::ModuleHost* host)
    : LayoutModule(host, "convolver", kConvolverLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

convolver::~convolver() = default;

void convolver::OnSetPreset(const void* preset, int size) {
    LayoutModule::OnSetPreset(preset, size);
    // A preset writes the name whole, so a cut left by an earlier string set no longer applies.
    // Without this clearing, every later load would keep refusing the name.
    nameCut = false;
}

void convolver::OnPrepare() {
    TRACE_SCOPE("convolver::OnPrepare");
    // The cached flag is refreshed before loadImpulse because requestFor takes the half-rate
    // choice from it, not from data. The impulse loads before prepareBlocks resets the shelves and
    // the distortion.
    halfRate = data.halfRate == kSwitchOn;
    loadImpulse();
    prepareBlocks(getProcessingRate());
    qwxModuleCore::setParameter(kStressAId, data.stress.stressA);
    qwxModuleCore::setParameter(kStressBId, data.stress.stressB);
}

// After this the held convolver is null until the next load, and the parked one waits in retired
// for the next OnBeforeLocked call.
void convolver::OnUnprepare() { retireImpulse(); }

// Freeing a long impulse's partitions takes milliseconds: under the lock the held one is only set aside, and the
// next OnBeforeLockedSet or OnBeforeLockedPrepare frees it with the lock free.
void convolver::retireImpulse() noexcept {
    if (impulse) {
        retired = std::move(impulse);
    }
}

void convolver::prepareBlocks(float rate) {
    setupCabinetShelves(bass, treble, rate, data.bass, data.treble);
    distortion.reset();
    lastChannelCount = 0;
}

bool convolver::OnSetStringParameter(int id, const std::string& text) {
    if (id != kImpulseId) {
        return false;
    }
    // The cut flag is stored before loading so that requestFor refuses a cut name instead of
    // loading a different file.
    nameCut = storeName(text, data);
    loadImpulse();
    return true;
}

bool convolver::storeName(const std::string& text, ConvolverPresetData& block) {
    stringToUtf32Block(kNameBytes, text, block.impulseName);
    // True when reading the field back does not give the text again, e.g. a name too long for the
    // 1024-byte field.
    return utf32BlockToString(block.impulseName, kNameBytes) != text;
}

bool convolver::OnGetStringParameter(int id, std::string& out) {
    if (id != kImpulseId) {
        return false;
    }
    out = utf32BlockToString(data.impulseName, kNameBytes);
    return true;
}

// The set's load, read here without the lock: the inputs are taken under the lock with the set's value applied to
// a copy, the file is read with the lock free, and the result waits for loadImpulse under the lock.
void convolver::OnBeforeLockedSet(int id, bool switchValue, const std::string* text) {
    // Only the name and the two switches change which file, rate or trim is read, so other ids
    // need no staged build.
    if (id != kImpulseId && id != kHalfRateId && id != kHighResolutionId) {
        return;
    }
    ImpulseRequest request;
    std::unique_ptr<qwxConvolver> dropped;
    {
        LockGuard lock(engineLock());
        // dropped is declared outside the locked scope, so the parked convolver is destroyed after
        // the guard has released the lock.
        dropped = std::move(retired);
        // The set has not happened yet. Its value goes into a copy, so data stays unchanged for
        // the audio thread while the request still matches what loadImpulse will compute once the
        // set is made.
        ConvolverPresetData copy = data;
        bool copyHalfRate = halfRate;
        bool copyCut = nameCut;
        if (id == kImpulseId) {
            copyCut = storeName(text ? *text : std::string(), copy);
        } else if (id == kHalfRateId) {
            copyHalfRate = switchValue;
        } else {
            copy.highResolution = switchValue ? kSwitchOn : 0;
        }
        request = requestFor(copy, copyHalfRate, copyCut, getProcessingRate());
    }
    // Built with the lock free. If the set then reaches loadImpulse with an equal request, the
    // file is not read again.
    stageImpulse(std::move(request));
}

// The preparation's load, read here without the lock for the rate OnPrepare will use, unless one is staged for it.
void convolver::OnBeforeLockedPrepare() {
    ImpulseRequest request;
    std::unique_ptr<qwxConvolver> dropped;
    {
        LockGuard lock(engineLock());
        dropped = std::move(retired);
        request = requestFor(data, data.halfRate == kSwitchOn, nameCut, getProcessingRate());
        // If the staged convolver already matches what OnPrepare will ask for, no second build
        // happens. Returning inside the scope still destroys dropped after the lock is released.
        if (staged && stagedRequest == request) {
            return;
        }
    }
    stageImpulse(std::move(request));
}

void convolver::stageImpulse(ImpulseRequest request) {
    // A refused request stages nothing, and loadImpulse then logs and posts the refusal itself.
    if (!request.whyNot.empty()) {
        return;
    }
    EngineGuiBridge& bridge = getHost().moduleGuiBridge();
    // The file is read, trimmed and resampled here, outside the lock; only the pointer swap below
    // takes the lock.
    auto built = std::make_unique<qwxConvolver>(request.path, request.rate, request.trimDb, bridge);
    LockGuard lock(engineLock());
    staged = std::move(built);
    stagedRequest = std::move(request);
}

void convolver::applyFloat(int id, float value) {
    switch (id) {
    case kBassId:
        bass.setGainDb(value);
        break;
    case kTrebleId:
        treble.setGainDb(value);
        break;
    case kStressAId:
        // The curve setup reads the whole stress record from data rather than the value passed in;
        // the same holds for stress B below.
        distortion.setupLogCurve(data.stress, getProcessingRate());
        break;
    case kStressBId:
        distortion.setupAtanCurve(data.stress, getProcessingRate());
        break;
    default:
        break;
    }
}

void convolver::applySwitch(int id, bool on) {
    if (id == kHalfRateId) {
        // The cache is set before loading because requestFor reads this flag. For 119, loadImpulse
        // takes the trim from data.highResolution.
        halfRate = on;
        loadImpulse();
    } else if (id == kHighResolutionId) {
        loadImpulse();
    }
}

convolver::ImpulseRequest convolver::requestFor(const ConvolverPresetData& block, bool halfRate, bool cut,
                                                float moduleRate) {
    ImpulseRequest request;
    const std::string name = utf32BlockToString(block.impulseName, kNameBytes);
    // The path is built even for a refused name so the error message can show it. Factory names
    // are joined to the impulses folder, and other names are used as given.
    request.path = block.factoryImpulse == kSwitchOn ? installationFolder() + "/impulses/" + name : name;
    // Example: a module rate of 44100 Hz with half rate on gives 22050 Hz.
    request.rate = halfRate ? 0.5f * moduleRate : moduleRate;
    request.trimDb = block.highResolution == kSwitchOn ? kHighResolutionTrimDb : kTrimDb;
    // The checks run in order and only the first failing one is recorded, so a name with several
    // problems reports one reason.
    if (!hasTerminator(block.impulseName, kNameBytes)) {
        request.whyNot = "the stored name has no terminating zero";
    } else if (name.find(kReplacementCharacter) != std::string::npos) {
        request.whyNot = "the stored name holds invalid characters";
    } else if (cut) {
        request.whyNot = "the name was cut to fit the preset";
    } else if (block.factoryImpulse == kSwitchOn && leavesImpulseFolder(name)) {
        request.whyNot = "a factory impulse name holds a path separator or \"..\"";
    }
    return request;
}

void convolver::loadImpulse() {
    retireImpulse();
    const ImpulseRequest request = requestFor(data, halfRate, nameCut, getProcessingRate());
    // staged is emptied on every load. A staged convolver whose request differs, for instance
    // because the rate changed after it was built, is discarded when this function returns, and
    // the file is read again below.
    std::unique_ptr<qwxConvolver> ready = std::move(staged);
    const bool readyFits = ready && stagedRequest == request;
    EngineGuiBridge& bridge = getHost().moduleGuiBridge();
    if (!request.whyNot.empty()) {
        pbLog(LogLevel::Error, "convolver: no impulse loaded, %s: %s", request.whyNot.c_str(), request.path.c_str());
        bridge.postMessage(msg::kOk, "Could not load file " + request.path);
        // An empty convolver is held rather than null, so OnProcess still runs and passes the
        // signal through unconvolved.
        impulse = std::make_unique<qwxConvolver>();
        return;
    }
    impulse = readyFits ? std::move(ready)
                        : std::make_unique<qwxConvolver>(request.path, request.rate, request.trimDb, bridge);
    // Length 0 covers both a file the constructor could not load, which already posted its own
    // message, and a silent file, which posted none.
    if (impulse->length() == 0) {
        pbLog(LogLevel::Error, "convolver: no impulse loaded from %s", request.path.c_str());
    }
}

void convolver::OnProcess(float** channels, int frames, int channelCount) noexcept {
    const int count = std::min(channelCount, 2);
    // prepareBlocks resets lastChannelCount to 0, so only a change from one channel to two between
    // blocks calls alignRateChangeChannels, never the first block.
    if (count == 2 && lastChannelCount == 1) {
        alignRateChangeChannels();
    }
    lastChannelCount = count;
    // With half rate on, convolved takes the frame count downsample2x returns. That count is the
    // block length for the convolution and is handed back to upsample2x to restore frames samples.
    int convolved = frames;
    if (halfRate) {
        for (int c = 0; c < count; ++c) {
            convolved = downsample2x(c, channels[c], frames);
        }
    }
    if (impulse) {
        impulse->processBlock(channels, convolved, count);
    }
    if (halfRate) {
        for (int c = 0; c < count; ++c) {
            upsample2x(convolved, channels[c], frames, c);
        }
    }
    // Denormals are flushed before the per-sample distortion and shelves run over the block.
    for (int c = 0; c < count; ++c) {
        flushDenormals(frames, channels[c]);
    }
    for (int c = 0; c < count; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float y = distortion.processSample(samples[i], c);
            // The shelves run without per-sample flushing; their state is flushed once per block,
            // after the loop.
            samples[i] = treble.processFirstOrderUnflushed(c, bass.processFirstOrderUnflushed(c, y));
        }
    }
    bass.flushState();
    treble.flushState();
}
