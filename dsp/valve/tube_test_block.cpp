// The tube dialog's oscilloscope run of a valve stage.

#include "dsp/valve/tube.h"

void qwxTube::processTestBlock(float* values, int count, bool shiftHeld) {
    // One high pass shared by every stage; the tube dialog uses it from the GUI thread only.
    static qwxGenfilter sharedHighPass;
    if (values == nullptr) {
        sharedHighPass.setHighPass(sampleRate_, 30.0f, 0.5f);
    }
    for (int i = 0; i < count; ++i) {
        float v = values != nullptr ? values[i] : 0.0f;
        switch (configuration_) {
        case tmn::kTubeConfigTriode:
            v = shiftHeld ? processTriode(v, 0) : processOversampled(0, v, 1.0f);
            break;
        case tmn::kTubeConfigPushPull:
            v = processPushPull(v, -v, 1.0f, 0);
            break;
        case tmn::kTubeConfigSingleEnded:
            v = sharedHighPass.processSampleFlushed(0, processTriode(v, 0));
            break;
        default:
            break;
        }
        if (values != nullptr) {
            values[i] = v;
        }
    }
}
