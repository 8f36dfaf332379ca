#pragma once

#include <string>
#include <vector>

namespace tmn::datagen {

// A factory impulse: its file name under "impulses/" and how it is rendered.
struct FactoryImpulse {
    const char* fileName;
    int speakerModel;  // speaker model file number
    float height;      // cabinet, metres
    float width;
    float depth;
    int speakers;       // loudspeakers in the cabinet
    int micModel;       // microphone model 0 to 19
    float micDistance;  // from the baffle, metres
    float micRadius;    // from the axis, metres
};

inline constexpr int kImpulseRate = 44100;
// The peak each impulse is scaled to: -1 dBFS.
inline constexpr float kImpulsePeak = 0.89125094f;
// The tail of each impulse ends below this fraction of its peak (-60 dB).
inline constexpr float kTailFraction = 0.001f;

const std::vector<FactoryImpulse>& factoryImpulses();

// Writes "speakers/model_0.eq8" to "model_8.eq8" and the factory impulses under "impulses/" into the folder,
// creating the sub-folders. The same bytes on every run. False (with a line on the standard error) on any failure.
bool writeFactoryData(const std::string& folder);

}  // namespace tmn::datagen
