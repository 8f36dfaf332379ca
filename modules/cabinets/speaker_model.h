#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dsp/cabinet/miked_speaker.h"
#include "modules/cabinets/speaker_model_file.h"

class EngineGuiBridge;

// The miked loudspeaker cabinet with its response read from a speaker model file. prepare runs on the GUI thread
// under the engine lock with the audio skipped (it reads the speaker model file, allocates, logs and posts its
// failure box through the bridge); processSample and flushState run on the audio thread.
class speaker_model : public tmn::MikedSpeaker {
public:
    // The bridge receives the failure box; it must outlive the model.
    explicit speaker_model(EngineGuiBridge& bridge);

    // Loads the speaker model file from the data folder, then prepares every stage (a file that cannot be loaded
    // switches the bands off). Takes the place of the base's prepare, which takes the bands themselves.
    void prepare(float sampleRate, const SpeakerSettings& speaker, const CabinetSettings& cabinet,
                 const MikingSettings& mic, const SpeakerDistSettings& dist);

private:
    // The bands of the speaker model file; none when it is missing, of a wrong length or short.
    std::optional<tmn::SpeakerBands> loadSpeakerModelFile(std::int32_t modelNumber);
    void convertOldFile(const std::string& path, std::int32_t modelNumber, const tmn::SpeakerBands& loaded);

    EngineGuiBridge& bridge;  // where the failure box goes
};
