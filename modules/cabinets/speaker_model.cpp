#include "modules/cabinets/speaker_model.h"

#include <memory>

#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/setup/process_folders.h"
#include "engine/log/trace_log.h"

namespace {

constexpr const char* kLoadFailureBox =
    "The speaker model you selected could not be loaded.\nA file is either out of date or corrupt.";

}  // namespace

speaker_model::speaker_model(EngineGuiBridge& guiBridge) : bridge(guiBridge) {}

void speaker_model::prepare(float sampleRate, const SpeakerSettings& speaker, const CabinetSettings& cabinet,
                            const MikingSettings& mic, const SpeakerDistSettings& dist)
{
    if (!loadSpeakerModelFile(sampleRate, speaker.modelNumber)) {
        bridge.postMessage(tmn::msg::kOk | tmn::msg::kIconHand, kLoadFailureBox);
        for (Band& band : bands) {
            band.enabled = false;
        }
        pbLog(tmn::LogLevel::Error, "Could not load speaker model %d.\nA file may be corrupt or missing",
              speaker.modelNumber);
    }
    cabinetBody.setup(sampleRate, cabinet);
    microphone.setup(sampleRate, mic, cabinet);
    distortion.setupLogCurve(dist, sampleRate);
    distortion.setupAtanCurve(dist, sampleRate);
    distortion.reset();
}

bool speaker_model::loadSpeakerModelFile(float sampleRate, std::int32_t modelNumber)
{
    setupOutputFilters(sampleRate);
    const std::string path = tmn::speakerModelPath(dataFolder(), modelNumber);
    qwxFile file;
    if (!file.open(path, qwxFile::openRead)) {
        return false;
    }
    const int64_t length = file.length();
    if (length != int64_t(tmn::kSpeakerModelFileBytes) && length != int64_t(tmn::kOldSpeakerModelFileBytes)) {
        return false;
    }
    std::size_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    file.close();
    if (!bytes) {
        return false;
    }
    const auto parsed = tmn::parseSpeakerModel({bytes.get(), size});
    if (!parsed) {
        return false;
    }
    applyBands(sampleRate, parsed->bands);
    if (parsed->layout == tmn::SpeakerModelLayout::old) {
        convertOldFile(path, modelNumber, parsed->bands);
    }
    return true;
}

void speaker_model::applyBands(float sampleRate, const tmn::SpeakerBands& loaded) noexcept
{
    for (int k = 0; k < kBands; ++k) {
        bands[k].enabled = loaded.enabled[k];
        bands[k].secondOrder = loaded.secondOrder[k];
        bands[k].filter.setSampleRate(sampleRate);
        bands[k].filter.applySettings(&loaded.records[k]);
        bands[k].filter.clearState();
    }
}

// The old layout is rewritten once as a current file, by a temporary file renamed over it; when that fails the old
// file stays as it was and the loaded bands are used all the same.
void speaker_model::convertOldFile(const std::string& path, std::int32_t modelNumber, const tmn::SpeakerBands& loaded)
{
    const std::vector<uint8_t> converted = tmn::encodeSpeakerModel(loaded);
    if (!tmn::replaceFileAtomically(path, converted)) {
        pbLog(tmn::LogLevel::Warning, "Could not convert speaker model %d to the current format: %s", modelNumber,
              path.c_str());
    }
}

void speaker_model::setupOutputFilters(float sampleRate) noexcept
{
    tmn::configureFilter(outputLowShelf, sampleRate, qwxGenfilter::kLowShelf, 230.0f, 0.5f, 4.0f);
    tmn::configureFilter(outputLowPass, sampleRate, qwxGenfilter::kLowPass, 10000.0f, 1.0f, 0.0f);
}

void speaker_model::flushState() noexcept
{
    for (Band& band : bands) {
        band.filter.flushState();
    }
    outputLowShelf.flushState();
    outputLowPass.flushState();
    cabinetBody.flushState();
    microphone.flushState();
}
