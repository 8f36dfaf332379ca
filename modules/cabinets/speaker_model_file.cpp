#include "modules/cabinets/speaker_model_file.h"

#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"

namespace tmn {
namespace {

constexpr std::size_t kOldRecordBytes = 20;
constexpr std::size_t kEq8TailBytes =
    kEq8BlockBytes - 2 * 4 * kSpeakerBands - kSpeakerBands * sizeof(GenfilterSettings);

bool readSwitches(ByteReader& reader, std::array<bool, kSpeakerBands>& switches) {
    for (bool& on : switches) {
        std::int32_t word = 0;
        reader.readI32(word);
        on = word == kSwitchOn;
    }
    return !reader.failed();
}

// The first 20 bytes of a filter record; the rest stays zero.
bool readRecordHead(ByteReader& reader, GenfilterSettings& record) {
    record = GenfilterSettings{};
    reader.readF32(record.frequency);
    reader.readF32(record.gain);
    reader.readF32(record.q);
    reader.readF32(record.level);
    reader.readI32(record.type);
    return !reader.failed();
}

bool readBands(ByteReader& reader, std::size_t recordBytes, SpeakerBands& bands) {
    if (!readSwitches(reader, bands.enabled) || !readSwitches(reader, bands.secondOrder)) {
        return false;
    }
    for (GenfilterSettings& record : bands.records) {
        if (!readRecordHead(reader, record)) {
            return false;
        }
        if (recordBytes > kOldRecordBytes) {
            for (std::int32_t& word : record.reserved) {
                reader.readI32(word);
            }
        }
    }
    return !reader.failed();
}

}  // namespace

std::optional<ParsedSpeakerModel> parseSpeakerModel(std::span<const std::uint8_t> bytes) {
    ParsedSpeakerModel model{};
    ByteReader reader(bytes);
    if (bytes.size() == kSpeakerModelFileBytes) {
        model.layout = SpeakerModelLayout::current;
        if (reader.skip(8) && readBands(reader, sizeof(GenfilterSettings), model.bands)) {
            return model;
        }
    } else if (bytes.size() == kOldSpeakerModelFileBytes) {
        model.layout = SpeakerModelLayout::old;
        if (reader.skip(4) && readBands(reader, kOldRecordBytes, model.bands)) {
            return model;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> encodeSpeakerModel(const SpeakerBands& bands) {
    ByteWriter writer;
    writer.writeI32(kSwitchOn);
    writer.writeI32(kSwitchOn);
    for (bool on : bands.enabled) {
        writer.writeI32(on ? kSwitchOn : 0);
    }
    for (bool on : bands.secondOrder) {
        writer.writeI32(on ? kSwitchOn : 0);
    }
    for (const GenfilterSettings& record : bands.records) {
        writer.writeF32(record.frequency);
        writer.writeF32(record.gain);
        writer.writeF32(record.q);
        writer.writeF32(record.level);
        writer.writeI32(record.type);
        for (std::int32_t word : record.reserved) {
            writer.writeI32(word);
        }
    }
    writer.writeZeros(kEq8TailBytes);
    return writer.take();
}

std::string speakerModelPath(const std::string& dataFolder, std::int32_t modelNumber) {
    return dataFolder + "/speakers/model_" + std::to_string(modelNumber) + ".eq8";
}

}  // namespace tmn
