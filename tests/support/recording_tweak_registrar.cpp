/*
 * Records each TweakRegistrar call as a Call appended to calls. Column operations go through
 * columnCall, which stamps the panel's column counter as it stands at the call and copies the
 * label. Top-row operations go through topRowCall, which leaves column at -1 and keeps only the
 * record pointer. Pointers are stored as given and never dereferenced, so a test compares them
 * with the panel's own fields.
 */
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {

RecordingTweakRegistrar::Call RecordingTweakRegistrar::columnCall(const char* operation, const char* label) const {
    Call call;
    call.operation = operation;
    // The counter is read at each call, so a panel that bumps it between registrations yields
    // rising columns; with no counter the column is -1.
    call.column = column ? *column : -1;
    // A null label is stored as an empty string, because building a std::string from a null
    // pointer is undefined.
    if (label) call.label = label;
    return call;
}

RecordingTweakRegistrar::Call RecordingTweakRegistrar::topRowCall(const char* operation, const void* record) const {
    Call call;
    call.operation = operation;
    call.record = record;
    return call;
}

void RecordingTweakRegistrar::addImage(const char* label, const char* skinFileName) {
    Call call = columnCall("addImage", label);
    // The same null guard applies to the skin file.
    if (skinFileName) call.skinFileName = skinFileName;
    calls.push_back(call);
}

void RecordingTweakRegistrar::addGenfilter(const char* label, GenfilterSettings* settings, qwxGenfilter* filters,
                                           int filterCount, int options) {
    Call call = columnCall("addGenfilter", label);
    // settings is the stored record, while filters and filterCount describe the live filters that
    // the editor also reaches.
    call.record = settings;
    call.live = filters;
    call.liveCount = filterCount;
    call.options = options;
    calls.push_back(call);
}

void RecordingTweakRegistrar::addTube(TubeParameters* settings, const char* label, qwxTube* stages, int stageCount) {
    Call call = columnCall("addTube", label);
    call.record = settings;
    call.live = stages;
    call.liveCount = stageCount;
    calls.push_back(call);
}

void RecordingTweakRegistrar::addTonestack(const char* label, TonestackSettings* settings) {
    Call call = columnCall("addTonestack", label);
    call.record = settings;
    calls.push_back(call);
}

void RecordingTweakRegistrar::addLevel(const char* label, float* levelDb, std::atomic<float>* gains,
                                       std::atomic<float>* inverseGains) {
    Call call = columnCall("addLevel", label);
    call.record = levelDb;
    call.live = gains;
    // A level has one gain pair: the gains go in live, the inverse gains in liveExtra, and
    // liveCount is fixed at 1.
    call.liveExtra = inverseGains;
    call.liveCount = 1;
    calls.push_back(call);
}

void RecordingTweakRegistrar::addPowerSupply(PowerSupplySettings* settings) {
    // Top-row calls carry no label or column; their one pointer lands in record.
    calls.push_back(topRowCall("addPowerSupply", settings));
}

void RecordingTweakRegistrar::addOutputTransformer(int* sizeWord) {
    calls.push_back(topRowCall("addOutputTransformer", sizeWord));
}

void RecordingTweakRegistrar::addFeedbackLoop(float* coefficient) {
    calls.push_back(topRowCall("addFeedbackLoop", coefficient));
}

// The analysis rows take no argument, so only the operation name tells them apart.
void RecordingTweakRegistrar::addFrequencyResponse() { calls.push_back(topRowCall("addFrequencyResponse", nullptr)); }
void RecordingTweakRegistrar::addThdAnalysis() { calls.push_back(topRowCall("addThdAnalysis", nullptr)); }
void RecordingTweakRegistrar::addOscilloscope() { calls.push_back(topRowCall("addOscilloscope", nullptr)); }
void RecordingTweakRegistrar::addImpulseResponse() { calls.push_back(topRowCall("addImpulseResponse", nullptr)); }

}  // namespace tmn::test
