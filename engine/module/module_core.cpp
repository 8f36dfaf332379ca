/*
 * Forms the base of a processing module. Its On hooks default to doing nothing or refusing, and
 * subclasses override them. The public setters and getters wrap those hooks in engineLock, and
 * setters call OnBeforeLockedSet before taking the lock. prepare and unprepare raise the host's
 * skip count around the locked hook, so the audio is skipped while the module changes. The module
 * also keeps per-channel state for halving and doubling the sample rate with halfband filter
 * pairs, and a sample left over from one block is carried into the next.
 */
#include "engine/module/module_core.h"

#include <cmath>
#include <limits>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/panel_factory.h"
#include "engine/log/trace_log.h"
#include "engine/module/parameter_edit_observer.h"
#include "platform/locks.h"

namespace {

constexpr int kEnabledSwitchId = 114;
constexpr int kImpulsePathId = 116;
constexpr int kAnalysisSamplesId = 135;
constexpr int kAnalysisSampleCount = 1024;

// Serials start at 1 and fetch_add makes each unique, so relaxed ordering is enough.
std::uint64_t nextModuleSerial() noexcept {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

qwxModuleCore::qwxModuleCore(tmn::ModuleHost* owner)
    : host(owner),
      serial(nextModuleSerial()),
      upsamplingPair(tmn::HalfbandPair::order4()),
      downsamplingPair(tmn::HalfbandPair::order4()) {}

qwxModuleCore::~qwxModuleCore() = default;

void qwxModuleCore::OnPrepare() {}
void qwxModuleCore::OnUnprepare() {}
void qwxModuleCore::OnMerge(float**, float**, float**, int, int) noexcept {}
void qwxModuleCore::OnMidi(int, int, int) {}
bool qwxModuleCore::OnAcceptsOlderPresets() { return false; }
int qwxModuleCore::OnGetSplitterType() { return 0; }
bool qwxModuleCore::OnSetStringParameter(int, const std::string&) { return false; }
bool qwxModuleCore::OnSetParameter(int, float, int, bool) { return false; }
bool qwxModuleCore::OnGetArrayParameter(int, float*, int) { return false; }
bool qwxModuleCore::OnGetStringParameter(int, std::string&) { return false; }
bool qwxModuleCore::OnGetParameter(int, float*, int*, bool*) { return false; }
int qwxModuleCore::OnGetDefaultChannels() { return 2; }
void qwxModuleCore::OnBeforeLockedSet(int, bool, const std::string*) {}
void qwxModuleCore::OnBeforeLockedPrepare() {}

bool qwxModuleCore::setParameter(int id, float value) {
    // NaN and positive infinity are refused before any hook runs.
    if (std::isnan(value) || value == std::numeric_limits<float>::infinity()) return false;
    // The pre-set hook runs before engineLock is taken.
    OnBeforeLockedSet(id, false, nullptr);
    return tmn::setLockedThenNote(engineLock(), [&] { return OnSetParameter(id, value, 0, false); },
                                  {this, id, tmn::ParameterEditNote::real, value, 0});
}

bool qwxModuleCore::setIntParameter(int id, int value) {
    OnBeforeLockedSet(id, false, nullptr);
    return tmn::setLockedThenNote(engineLock(), [&] { return OnSetParameter(id, 0.0f, value, false); },
                                  {this, id, tmn::ParameterEditNote::integer, 0.0f, value});
}

bool qwxModuleCore::setSwitchParameter(int id, bool value) {
    // The enabled switch, id 114, is kept in the module's own atomic flag and never reaches either
    // hook.
    if (id != kEnabledSwitchId) OnBeforeLockedSet(id, value, nullptr);
    return tmn::setLockedThenNote(engineLock(),
                                  [&] {
                                      if (id != kEnabledSwitchId) return OnSetParameter(id, 0.0f, 0, value);
                                      enabled.store(value, std::memory_order_relaxed);
                                      return true;
                                  },
                                  {this, id, tmn::ParameterEditNote::switched, 0.0f, value ? 1 : 0});
}

bool qwxModuleCore::getParameter(int id, float* out) {
    LockGuard lock(engineLock());
    // Scratch variables let the hook write all three outputs while the caller gets one.
    int intScratch = 0;
    bool switchScratch = false;
    return OnGetParameter(id, out, &intScratch, &switchScratch);
}

bool qwxModuleCore::getIntParameter(int id, int* out) {
    LockGuard lock(engineLock());
    float floatScratch = 0.0f;
    bool switchScratch = false;
    return OnGetParameter(id, &floatScratch, out, &switchScratch);
}

bool qwxModuleCore::getSwitchParameter(int id, bool* out) {
    LockGuard lock(engineLock());
    if (id == kEnabledSwitchId) {
        *out = isEnabled();
        return true;
    }
    float floatScratch = 0.0f;
    int intScratch = 0;
    return OnGetParameter(id, &floatScratch, &intScratch, out);
}

bool qwxModuleCore::setStringParameter(const std::string& text) {
    // The string parameter is always id 116. Its pre-set hook receives the text, again before the
    // lock.
    OnBeforeLockedSet(kImpulsePathId, false, &text);
    LockGuard lock(engineLock());
    return OnSetStringParameter(kImpulsePathId, text);
}

bool qwxModuleCore::getStringParameter(std::string& out) {
    LockGuard lock(engineLock());
    return OnGetStringParameter(kImpulsePathId, out);
}

bool qwxModuleCore::getArrayParameter(float* out) {
    LockGuard lock(engineLock());
    // The hook may write up to 1024 floats, so out must hold that many.
    return OnGetArrayParameter(kAnalysisSamplesId, out, kAnalysisSampleCount);
}

void qwxModuleCore::prepare() {
    TRACE_SCOPE("qwxModuleCore::prepare");
    // A repeated prepare returns early and only logs a status row.
    if (prepared) {
        pbLog(tmn::LogLevel::Status, "Already prepared... Returning...");
        return;
    }
    // The order matters: the hook runs with no lock, the rate-change state resets, and the skip
    // count rises before the lock so the audio stays skipped while OnPrepare runs. The count is
    // lowered while the lock is still held.
    OnBeforeLockedPrepare();
    resetRateChangeState();
    host->raiseSkipCount();
    LockGuard lock(engineLock());
    OnPrepare();
    host->lowerSkipCount();
    prepared = true;
    if (panel) host->moduleGuiBridge().postReflect(panel, false);
}

void qwxModuleCore::prepareUnplaced() {
    TRACE_SCOPE("qwxModuleCore::prepareUnplaced");
    // Follows the same steps as prepare, but without the skip count, the lock or the panel
    // reflect.
    if (prepared) return;
    OnBeforeLockedPrepare();
    resetRateChangeState();
    OnPrepare();
    prepared = true;
}

void qwxModuleCore::unprepareUnplaced() {
    TRACE_SCOPE("qwxModuleCore::unprepareUnplaced");
    if (!prepared) return;
    OnUnprepare();
    prepared = false;
}

void qwxModuleCore::unprepare() {
    TRACE_SCOPE("qwxModuleCore::unprepare");
    // A repeated unprepare returns early and only logs a status row.
    if (!prepared) {
        pbLog(tmn::LogLevel::Status, "Already unprepared... Returning...");
        return;
    }
    host->raiseSkipCount();
    LockGuard lock(engineLock());
    OnUnprepare();
    host->lowerSkipCount();
    prepared = false;
}

ModulePanel* qwxModuleCore::getGUI(MainPanel* owner, PanelPosition position) {
    LockGuard lock(engineLock());
    TRACE_SCOPE("qwxModuleCore::getGUI");
    // The panel is created once and cached until destroyGUI.
    if (!panel) panel = OnCreateGUI(owner, position);
    return panel;
}

void qwxModuleCore::destroyGUI() {
    LockGuard lock(engineLock());
    TRACE_SCOPE("qwxModuleCore::destroyGUI");
    if (!panel) return;
    // The field is cleared before the bridge destroys the panel, so getGUI under the lock never
    // returns the dying one.
    ModulePanel* dying = panel;
    panel = nullptr;
    host->moduleGuiBridge().destroyPanel(dying);
}

void qwxModuleCore::refreshPanelEnabledState() {
    if (panel) host->moduleGuiBridge().postReflect(panel, true);
}

void qwxModuleCore::savePanelScreenshot() {
    if (panel) host->moduleGuiBridge().saveScreenshot(panel);
}

void qwxModuleCore::setChannelMode(int mode) {
    LockGuard lock(engineLock());
    channelMode.store(mode, std::memory_order_relaxed);
}

float qwxModuleCore::getProcessingRate() const { return host->moduleProcessingRate(); }

void qwxModuleCore::scaleSamples(float* samples, int count, float gain) noexcept {
    for (int i = 0; i < count; ++i) samples[i] *= gain;
}

void qwxModuleCore::mixToMono(float* out, const float* a, const float* b, int count) noexcept {
    // Each output is the average of the two inputs.
    for (int i = 0; i < count; ++i) out[i] = (a[i] + b[i]) * 0.5f;
}

void qwxModuleCore::duplicateToStereo(const float* source, float* out1, float* out2, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        const float value = source[i];
        out1[i] = value;
        out2[i] = value;
    }
}

// Halves the rate in place: each pair of inputs passes through the downsampling halfband and is
// averaged into one output. Writing in place holds because the write index m never passes the read
// index. An odd sample left at the end is carried into the next call. For example, with a carried
// sample and n = 4, the outputs come from (carried, s0) and (s1, s2), m is 2, and s3 is carried.
int qwxModuleCore::downsample2x(int channel, float* samples, int n) noexcept {
    if (n <= 0) return 0;
    tmn::CarriedSample& carried = downsamplerCarried[channel];
    auto step = [&](float x1, float x2) {
        const float h1 = processHalfband(channel, downsamplingPair, x1);
        const float h2 = processHalfband(channel, downsamplingPair, x2);
        return (h1 + h2) * 0.5f;
    };
    int m = 0;
    int next = 0;  // index of the next unread input value
    if (carried.pending) {
        samples[m++] = step(carried.value, samples[0]);
        next = 1;
    }
    for (; next + 1 < n; next += 2) {
        const float x1 = samples[next];
        const float x2 = samples[next + 1];
        samples[m++] = step(x1, x2);
    }
    carried.pending = next < n;
    if (carried.pending) carried.value = samples[next];
    return m;
}

bool qwxModuleCore::upsample2x(int m, float* samples, int n, int channel) noexcept {
    // When the repeat step fails, nothing is filtered and false is returned.
    if (!tmn::repeatSamples2x(samples, m, n, upsamplerCarried[channel])) return false;
    for (int j = 0; j < n; ++j) samples[j] = processHalfband(channel, upsamplingPair, samples[j]);
    return true;
}

// Channel 1's state is cleared, and its carried flags copy channel 0's, so both channels produce
// the same number of samples on the next call.
void qwxModuleCore::alignRateChangeChannels() noexcept {
    downsamplerCarried[1] = {0.0f, downsamplerCarried[0].pending};
    upsamplerCarried[1] = {0.0f, upsamplerCarried[0].pending};
    for (tmn::HalfbandPair* pair : {&downsamplingPair, &upsamplingPair}) {
        for (auto* chain : {&pair->chainA, &pair->chainB}) {
            for (tmn::AllpassStage& stage : *chain) {
                stage.inputs[1] = {};
                stage.outputs[1] = {};
            }
        }
        pair->previousB[1] = 0.0f;
    }
}

void qwxModuleCore::resetRateChangeState() noexcept {
    // The downsampler starts with a pending zero, so its first output pairs zero with the first
    // input. The upsampler starts with nothing carried.
    for (tmn::CarriedSample& carried : downsamplerCarried) carried = {0.0f, true};
    for (tmn::CarriedSample& carried : upsamplerCarried) carried = {0.0f, false};
    upsamplingPair = tmn::HalfbandPair::order4();
    downsamplingPair = tmn::HalfbandPair::order4();
}
