// The engine's own parameters (the output and input levels) and the mappability test of the MIDI map.
#include <cmath>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "engine/module/parameter_edit_observer.h"
#include "platform/locks.h"

namespace {

// The only two ids the engine answers for itself.
bool isEngineLevelId(int id) { return id == tmn::kOutputLevelId || id == tmn::kInputLevelId; }

}  // namespace

// Fills value with the current level for either level id. Any other id answers false and leaves
// value untouched.
bool qwxGenericNative::getParameter(int id, float* value) const {
    LockGuard lock(engineLock());
    if (id == tmn::kOutputLevelId) {
        *value = audio.getOutputLevel();
        return true;
    }
    if (id == tmn::kInputLevelId) {
        *value = audio.getInputLevel();
        return true;
    }
    return false;
}

bool qwxGenericNative::getSwitchParameter(int id) const {
    LockGuard lock(engineLock());
    // Reads no switch value: answers true only for the two level ids, which is what isMappable
    // takes to mean the engine knows the id.
    return isEngineLevelId(id);
}

bool qwxGenericNative::getIntParameter(int id) const {
    LockGuard lock(engineLock());
    return isEngineLevelId(id);
}

bool qwxGenericNative::OnSetParameter(int id, float value) {
    // Rejects non-level ids, non-finite values, and values whose AudioPath::levelGain is not
    // finite, so such a gain never reaches setLevel.
    if (!isEngineLevelId(id) || !std::isfinite(value) || !std::isfinite(tmn::AudioPath::levelGain(value))) return false;
    setLevel(value, id == tmn::kInputLevelId, false);
    return true;
}

bool qwxGenericNative::setParameter(int id, float value) {
    // Runs OnSetParameter under engineLock through setLockedThenNote. The note carries no module,
    // the id, the real kind and the value.
    return tmn::setLockedThenNote(engineLock(), [&] { return OnSetParameter(id, value); },
                                  {nullptr, id, tmn::ParameterEditNote::real, value, 0});
}

bool qwxGenericNative::setSwitchParameter(int id) {
    LockGuard lock(engineLock());
    return OnSetParameter(id, 0.0f);
}

bool qwxGenericNative::setIntParameter(int id) {
    LockGuard lock(engineLock());
    return OnSetParameter(id, 0.0f);
}

const mappableParameter& qwxGenericNative::getParameterRow(int id) const noexcept {
    // An out-of-range id gets one shared default row, whose kind is kParameterEmpty.
    static const mappableParameter empty{};
    return id >= 0 && id < tmn::kParameterTableSize ? parameterTable[id] : empty;
}

// Asks the getter of the row's kind whether the engine (negative module) or the module at the position knows the id.
bool qwxGenericNative::isMappable(int module, int id) const {
    if (id < 0 || id >= tmn::kParameterTableSize) return false;
    const int32_t kind = parameterTable[id].kind;
    // Empty rows and unknown kinds are never mappable, whichever module is asked.
    if (kind != tmn::kParameterSwitch && kind != tmn::kParameterIntChoice && kind != tmn::kParameterContinuous)
        return false;
    // A negative module means the engine itself, which knows only the two level ids.
    if (module < 0) {
        float value = 0.0f;
        if (kind == tmn::kParameterSwitch) return getSwitchParameter(id);
        if (kind == tmn::kParameterIntChoice) return getIntParameter(id);
        return getParameter(id, &value);
    }
    qwxModuleCore* core = getModuleAt(module);
    // A position with no module is not mappable.
    if (!core) return false;
    if (kind == tmn::kParameterSwitch) {
        bool value = false;
        return core->getSwitchParameter(id, &value);
    }
    if (kind == tmn::kParameterIntChoice) {
        int value = 0;
        return core->getIntParameter(id, &value);
    }
    float value = 0.0f;
    return core->getParameter(id, &value);
}
