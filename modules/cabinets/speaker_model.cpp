/*
 * Turns a model number into the speaker bands a miked cabinet plays. prepare loads the model file
 * through loadSpeakerModelFile, which checks the file's length, parses it and, for the older
 * layout, rewrites it in the current one through convertOldFile. A load failure is reported
 * through the bridge and the log, and the base is then prepared with no bands.
 */
#include "modules/cabinets/speaker_model.h"

#include <memory>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"

namespace {

constexpr const char* kLoadFailureBox =
    "The speaker model you selected could not be loaded.\nA file is either out of date or corrupt.";

}  // namespace

speaker_model::speaker_model(EngineGuiBridge& guiBridge) : bridge(guiBridge) {}

void speaker_model::prepare(float sampleRate, const SpeakerSettings& speaker, const CabinetSettings& cabinet,
                            const MikingSettings& mic, const SpeakerDistSettings& dist) {
    // Loaded before the base is prepared, since the base takes a pointer to the bands.
    const std::optional<tmn::SpeakerBands> loaded = loadSpeakerModelFile(speaker.modelNumber);
    if (!loaded) {
        bridge.postMessage(tmn::msg::kOk | tmn::msg::kIconHand, kLoadFailureBox);
        pbLog(tmn::LogLevel::Error, "Could not load speaker model %d.\nA file may be corrupt or missing",
              speaker.modelNumber);
    }
    // The pointer points into the local optional, so it lives only until this prepare returns; it
    // is null when loading failed.
    MikedSpeaker::prepare(sampleRate, loaded ? &*loaded : nullptr, cabinet, mic, dist);
}

std::optional<tmn::SpeakerBands> speaker_model::loadSpeakerModelFile(std::int32_t modelNumber) {
    const std::string path = tmn::speakerModelPath(dataFolder(), modelNumber);
    qwxFile file;
    if (!file.open(path, qwxFile::openRead)) {
        return std::nullopt;
    }
    const int64_t length = file.length();
    // Only the two known lengths, 384 and 228 bytes, are read at all; parseSpeakerModel picks the
    // layout from the same length.
    if (length != int64_t(tmn::kSpeakerModelFileBytes) && length != int64_t(tmn::kOldSpeakerModelFileBytes)) {
        return std::nullopt;
    }
    std::size_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    // Closed before any conversion, which replaces this same file on disk.
    file.close();
    if (!bytes) {
        return std::nullopt;
    }
    const auto parsed = tmn::parseSpeakerModel({bytes.get(), size});
    if (!parsed) {
        return std::nullopt;
    }
    if (parsed->layout == tmn::SpeakerModelLayout::old) {
        // The bands are returned whether or not the rewrite succeeds.
        convertOldFile(path, modelNumber, parsed->bands);
    }
    return parsed->bands;
}

// The old layout is rewritten once as a current file, by a temporary file renamed over it; when that fails the old
// file stays as it was and the loaded bands are used all the same.
void speaker_model::convertOldFile(const std::string& path, std::int32_t modelNumber, const tmn::SpeakerBands& loaded) {
    const std::vector<uint8_t> converted = tmn::encodeSpeakerModel(loaded);
    if (!tmn::replaceFileAtomically(path, converted)) {
        pbLog(tmn::LogLevel::Warning, "Could not convert speaker model %d to the current format: %s", modelNumber,
              path.c_str());
    }
}
