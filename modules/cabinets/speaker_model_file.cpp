/*
 * Reads and writes speaker model files. parseSpeakerModel picks the layout by length alone. A
 * 384-byte file is an eight-byte header and a 376-byte equaliser block, read field by field and
 * collapsed by bandsOf. A 228-byte file is a four-byte word, the sixteen switches and eight
 * 20-byte record heads. encodeSpeakerModel always writes the current layout: two kSwitchOn header
 * words, then the block built by eq8BlockOf. The readers ask the ByteReader whether it failed only
 * after a run of reads.
 */
#include "modules/cabinets/speaker_model_file.h"

#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"
#include "modules/family/record_word_ranges.h"

namespace tmn {
namespace {

// Skipped unread on parsing; written as two kSwitchOn words.
constexpr std::size_t kHeaderBytes = 8;

bool readSwitches(ByteReader& reader, std::array<bool, kSpeakerBands>& switches) {
    for (bool& on : switches) {
        std::int32_t word = 0;
        reader.readI32(word);
        // Only the exact kSwitchOn word counts as on; 0, 1 or any other value reads as off.
        on = word == kSwitchOn;
    }
    return !reader.failed();
}

// The first 20 bytes of a filter record, its words limited to the ranges a filter record is read into; the rest stays
// zero.
void readRecordHead(ByteReader& reader, GenfilterSettings& record) {
    // Clearing first leaves the reserved words zero for the old layout, which stores none.
    record = GenfilterSettings{};
    reader.readF32(record.frequency);
    reader.readF32(record.gain);
    reader.readF32(record.q);
    reader.readF32(record.level);
    reader.readI32(record.type);
    limitGenfilterRecord(record);
}

// The older layout: the sixteen switches and eight 20-byte records.
bool readOldBands(ByteReader& reader, SpeakerBands& bands) {
    // With the four skipped bytes, the old file is 4 + 16 × 4 + 8 × 20 = 228 bytes.
    if (!readSwitches(reader, bands.enabled) || !readSwitches(reader, bands.secondOrder)) {
        return false;
    }
    for (GenfilterSettings& record : bands.records) {
        readRecordHead(reader, record);
    }
    return !reader.failed();
}

bool readEq8Block(ByteReader& reader, Eq8PresetData& block) {
    // Switch words are kept raw here; bandsOf reduces them to booleans.
    for (std::int32_t& word : block.enabled) {
        reader.readI32(word);
    }
    for (std::int32_t& word : block.secondOrder) {
        reader.readI32(word);
    }
    for (GenfilterSettings& record : block.bands) {
        readRecordHead(reader, record);
        // Each current record is 36 bytes: the limited 20-byte head, then the remaining 16 bytes
        // as reserved words read unlimited. That gives 64 + 8 × 36 = 352, and the 24 reserved
        // bytes make 376.
        for (std::int32_t& word : record.reserved) {
            reader.readI32(word);
        }
    }
    reader.readBytes(block.reserved);
    return !reader.failed();
}

void writeEq8Block(ByteWriter& writer, const Eq8PresetData& block) {
    for (std::int32_t word : block.enabled) {
        writer.writeI32(word);
    }
    for (std::int32_t word : block.secondOrder) {
        writer.writeI32(word);
    }
    // Records are written as they are held, with no limiting; the limits apply only when reading.
    for (const GenfilterSettings& record : block.bands) {
        writer.writeF32(record.frequency);
        writer.writeF32(record.gain);
        writer.writeF32(record.q);
        writer.writeF32(record.level);
        writer.writeI32(record.type);
        for (std::int32_t word : record.reserved) {
            writer.writeI32(word);
        }
    }
    writer.writeBytes(block.reserved);
}

}  // namespace

Eq8PresetData eq8BlockOf(const SpeakerBands& bands) noexcept {
    // Value-initialised, so the 24 reserved bytes are written as zero.
    Eq8PresetData block{};
    for (int k = 0; k < kSpeakerBands; ++k) {
        const auto band = static_cast<std::size_t>(k);
        block.enabled[k] = bands.enabled[band] ? kSwitchOn : 0;
        block.secondOrder[k] = bands.secondOrder[band] ? kSwitchOn : 0;
        block.bands[k] = bands.records[band];
    }
    return block;
}

SpeakerBands bandsOf(const Eq8PresetData& block) noexcept {
    SpeakerBands bands{};
    for (int k = 0; k < kSpeakerBands; ++k) {
        const auto band = static_cast<std::size_t>(k);
        // The reverse of eq8BlockOf for the switches; a switch word other than kSwitchOn comes
        // back as off, not as its old value.
        bands.enabled[band] = block.enabled[k] == kSwitchOn;
        bands.secondOrder[band] = block.secondOrder[k] == kSwitchOn;
        bands.records[band] = block.bands[k];
    }
    return bands;
}

std::optional<ParsedSpeakerModel> parseSpeakerModel(std::span<const std::uint8_t> bytes) {
    ParsedSpeakerModel model{};
    ByteReader reader(bytes);
    if (bytes.size() == kSpeakerModelFileBytes) {
        model.layout = SpeakerModelLayout::current;
        Eq8PresetData block{};
        // 8 + 376 = 384 bytes; the header is skipped without its words being checked.
        if (reader.skip(kHeaderBytes) && readEq8Block(reader, block)) {
            model.bands = bandsOf(block);
            return model;
        }
    } else if (bytes.size() == kOldSpeakerModelFileBytes) {
        model.layout = SpeakerModelLayout::old;
        if (reader.skip(4) && readOldBands(reader, model.bands)) {
            return model;
        }
    }
    // Reached for any other length and for a failed read in either layout.
    return std::nullopt;
}

std::vector<std::uint8_t> encodeSpeakerModel(const SpeakerBands& bands) {
    ByteWriter writer;
    writer.writeI32(kSwitchOn);
    writer.writeI32(kSwitchOn);
    writeEq8Block(writer, eq8BlockOf(bands));
    return writer.take();
}

std::string speakerModelPath(const std::string& dataFolder, std::int32_t modelNumber) {
    // The number is written in decimal with no padding: model 7 gives <data
    // folder>/speakers/model_7.eq8.
    return dataFolder + "/speakers/model_" + std::to_string(modelNumber) + ".eq8";
}

}  // namespace tmn
