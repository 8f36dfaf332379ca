/*
 * Reads and writes RIFF/WAVE files through one qwxFile that is often closed and reopened. For
 * reading, openFile checks the outer header, enterChunk and leaveChunk step forward over the
 * chunks inside it, and findChunk walks forward until an id matches, so an earlier chunk needs a
 * reopen; readFormat caches the format that loadSamplesAsFloat turns into float32 samples. For
 * writing, each chunk gets a header, its data, any pad byte and a header rewritten with its true
 * size, and closing patches the outer size.
 */
#include "engine/audio_files/mm_file_handling.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/audio_files/sample_conversion.h"
#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"
#include "engine/files/parse_unsigned_decimal.h"
#include "engine/log/trace_log.h"

namespace {

using tmn::ChunkId;

constexpr int32_t kFormatTagPcm = 1;
constexpr int32_t kFormatTagFloat = 3;
constexpr int32_t kFormatTagExtensible = -2;  // 0xFFFE in the signed 16-bit field
constexpr ChunkId kRf64Id{'R', 'F', '6', '4'};
// A Wave64 file starts with its outer GUID: "riff", then bytes that read as this size field.
constexpr ChunkId kWave64Id{'r', 'i', 'f', 'f'};
constexpr int64_t kWave64GuidWord = 0x11CF912E;

bool isAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The sample kind of a "fmt " format tag and bit depth; 0 for a format that is not read.
int32_t sampleKindOf(int32_t formatTag, int32_t bits) {
    using namespace tmn::sample_kind;
    // PCM 20 and 22 bits keep kinds of their own, though they are stored in 3 bytes like 24; only
    // 32 and 64 bits are read as float, so tag 3 with 24 bits gives 0.
    if (formatTag == kFormatTagPcm) {
        switch (bits) {
        case 8:
            return kUnsigned8;
        case 16:
            return kInt16;
        case 20:
            return kInt20;
        case 22:
            return kInt22;
        case 24:
            return kInt24;
        case 32:
            return kInt32;
        default:
            return 0;
        }
    }
    if (formatTag == kFormatTagFloat) {
        if (bits == 32) return kFloat32;
        if (bits == 64) return kFloat64;
    }
    return 0;
}

std::string sizeText(int64_t size) { return std::to_string(size); }

}  // namespace

// Either path sets error first and clears it only on success, so isOk is false after any failed
// open or create.
qwxmmFileHandling::qwxmmFileHandling(const std::string& path, bool create) : path(path), writeMode(create) {
    if (create) {
        createFile();
    } else {
        openFile(true);
    }
}

qwxmmFileHandling::~qwxmmFileHandling() {
    if (writeMode && file && file->isOpened()) {
        const int64_t length = file->length();
        file->seek(0);
        writeChunkHeader(idOf(ChunkKind::riff), length - layout.headerBytes);
    }
    closeFile();
}

bool qwxmmFileHandling::isOk() const { return !error && file && file->isOpened(); }

const ChunkId& qwxmmFileHandling::idOf(ChunkKind kind) const { return layout.ids[static_cast<std::size_t>(kind)]; }

int64_t qwxmmFileHandling::position() const { return file ? file->tell() : -1; }

bool qwxmmFileHandling::readHeader(ChunkHeader& header) {
    uint8_t bytes[8];
    // A short read returns false before header is touched; the 32-bit size field means no chunk
    // can declare more than 2^32 - 1 bytes.
    if (!file || file->read(bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) return false;
    tmn::ByteReader reader(bytes);
    uint32_t size = 0;
    std::memcpy(header.id.data(), bytes, header.id.size());
    reader.skip(header.id.size());
    reader.readU32(size);
    header.size = size;
    return true;
}

bool qwxmmFileHandling::openFile(bool readEncoding) {
    // Set before any step, so every early return below leaves the object failed, and cleared only
    // once the form type is read.
    error = true;
    file = std::make_unique<qwxFile>(path, qwxFile::openRead);
    if (!file->isOpened()) {
        pbLog(tmn::LogLevel::Error, "Could not open file %s", path.c_str());
        file.reset();
        return false;
    }
    if (!readHeader(outer)) return false;
    // Checked before the id comparison below, which ignores case and would take the lowercase id
    // of kWave64Id for RIFF.
    if (outer.id == kWave64Id && outer.size == kWave64GuidWord) {
        pbLog(tmn::LogLevel::Warning, "File %s is a Wave64 file, which is not read", path.c_str());
        return false;
    }
    if (!idsEqual(outer.id, idOf(ChunkKind::riff))) {
        if (idsEqual(outer.id, kRf64Id)) {
            pbLog(tmn::LogLevel::Warning, "File %s is an RF64 file, which is not read", path.c_str());
        }
        pbLog(tmn::LogLevel::Warning, "File %s is not a riff file...", path.c_str());
        return false;
    }
    current = {};
    headerStart = dataStart = dataEnd = 0;
    // Position is 8 here, just past the outer header; an outer size of 36 gives outerEnd 44, which
    // covers the 4 form-type bytes the size includes.
    outerEnd = outer.size + position();
    uint8_t formType[4];
    if (file->read(formType, sizeof formType) != static_cast<ssize_t>(sizeof formType)) return false;
    fileLength = file->length();
    if (outerEnd > fileLength) {
        pbLog(tmn::LogLevel::Warning,
              "Riff chunk is 'bigger' than total size of file. File is definitly corrupt! Patching internal data to "
              "match");
        // Example: outer size 1000 gives outerEnd 1008; with a 500-byte file the size drops by 508
        // to 492 and outerEnd becomes 500.
        outer.size -= outerEnd - fileLength;
        outerEnd = fileLength;
    }
    error = false;
    if (readEncoding) readDataEncoding(keyIndex, keyText);
    return true;
}

bool qwxmmFileHandling::createFile() {
    keyIndex = 0;
    keyText.clear();
    error = true;
    pbLog(tmn::LogLevel::Verbose, "Creating file %s", path.c_str());
    file = std::make_unique<qwxFile>(path);
    if (!file->isOpened()) {
        pbLog(tmn::LogLevel::Error, "Could not create %s", path.c_str());
        file.reset();
        return false;
    }
    const ChunkId& formType = idOf(ChunkKind::wave);
    // Writes "RIFF", the size 4 and "WAVE"; finishChunk sets the size to the 4 form-type bytes,
    // and closing patches it to the whole file.
    if (!writeCompleteChunk(idOf(ChunkKind::riff), formType.data(), ChunkKind::riff, layout.formTypeBytes)) {
        file.reset();
        return false;
    }
    error = false;
    return true;
}

void qwxmmFileHandling::closeFile() {
    if (!file) return;
    if (writeMode && file->isOpened()) {
        const int64_t length = file->length();
        if (length >= 8) {
            tmn::ByteWriter size;
            size.writeU32(static_cast<uint32_t>(length - 8));
            file->seek(4);
            file->write(size.bytes().data(), size.size());
        }
    }
    file.reset();
}

int64_t qwxmmFileHandling::alignPosition() {
    // With alignment 2, position 45 leaves rest 1 and a 1-byte pad; a closed file gives position
    // -1, rest -1 and no pad.
    const int64_t rest = position() % layout.alignment;
    if (rest <= 0) return 0;
    const int64_t pad = layout.alignment - rest;
    // Returns the pad bytes written or skipped, 0 when already aligned or when the pad write
    // fails.
    if (writeMode) {
        const std::array<uint8_t, 8> zeros{};
        if (!writeAll(zeros.data(), pad)) {
            pbLog(tmn::LogLevel::Error, "Could not pad with zeroes, rewinding...");
            return 0;
        }
    } else {
        pbLog(tmn::LogLevel::Warning, "File pointer is not aligned. Jumping forward %s bytes", sizeText(pad).c_str());
        file->seek(pad, qwxFile::fromCurrent);
    }
    return pad;
}

bool qwxmmFileHandling::leaveChunk() {
    if (error) return false;
    // Only an entered chunk moves the file: the seek goes to dataEnd, before any pad byte, which
    // the next enterChunk skips by aligning.
    if (current.size != 0 || current.id != ChunkId{}) {
        if (file->seek(dataEnd) != dataEnd) {
            pbLog(tmn::LogLevel::Error, "Could not seek to end of chunk");
            error = true;
        }
    }
    current = {};
    return !error;
}

bool qwxmmFileHandling::enterChunk() {
    if (!leaveChunk() || error) return false;
    alignPosition();
    const int64_t at = position();
    // Running out of chunks is a normal end: false without error, which lets findChunk stop
    // quietly.
    if (at >= outerEnd) {
        pbLog(tmn::LogLevel::Status, "Reached end of parent chunk");
        if (at >= fileLength) {
            pbLog(tmn::LogLevel::Status, "We have read all data in the file");
        } else {
            pbLog(tmn::LogLevel::Status, "We have NOT reached the end of FILE so there lies data unread");
        }
        return false;
    }
    current = {};
    if (!readHeader(current)) {
        current = {};
        pbLog(tmn::LogLevel::Error, "Could not enter chunk. May have reached end of file");
        error = true;
        return false;
    }
    // Ids must be letters, digits or spaces; anything else sets error and stops every later walk
    // until a reopen.
    if (!std::all_of(current.id.begin(), current.id.end(),
                     [](char c) { return c == ' ' || isAsciiLetterOrDigit(c); })) {
        current = {};
        pbLog(tmn::LogLevel::Error, "Invalid chunk id");
        error = true;
        return false;
    }
    dataStart = position();
    headerStart = dataStart - layout.headerBytes;
    dataEnd = dataStart + current.size;
    return true;
}

// The search goes on from the current position, so chunks already passed are not seen; false means
// the end was reached or the walk failed.
bool qwxmmFileHandling::findChunk(const ChunkId& id) {
    pbLog(tmn::LogLevel::Verbose, "Trying to find chunk \"%s\"", chunkIdText(&id).c_str());
    while (enterChunk()) {
        if (idsEqual(id, current.id)) {
            pbLog(tmn::LogLevel::Status, "Chunk found!");
            return true;
        }
    }
    pbLog(tmn::LogLevel::Warning, "Chunk not found...");
    return false;
}

bool qwxmmFileHandling::findChunkKind(ChunkKind kind) { return findChunk(idOf(kind)); }

bool qwxmmFileHandling::idsEqual(const ChunkId& a, const ChunkId& b) {
    if (a == b) return true;
    return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

std::string qwxmmFileHandling::chunkIdText(const ChunkId* id) const {
    const ChunkId& shown = id ? *id : current.id;
    if (shown[0] == '\0') return "Unknown!";
    return std::string(shown.data(), shown.size());
}

bool qwxmmFileHandling::readDataEncoding(int32_t& index, std::string& text) {
    index = 0;
    text.clear();
    // Reopening makes the search start at the first chunk; openFile(false) keeps this from calling
    // itself again.
    closeFile();
    openFile(false);
    const bool found = findChunkKind(ChunkKind::dataEncoding);
    if (found) {
        // The text is short: read no more than its first bytes, and never past the file.
        const int64_t count =
            std::clamp<int64_t>(std::min(current.size, fileLength - dataStart), 0, tmn::kMaxDataEncodingBytes);
        std::array<char, tmn::kMaxDataEncodingBytes> buffer{};
        const ssize_t got = file->read(buffer.data(), static_cast<std::size_t>(count));
        const std::string_view stored(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        index = static_cast<int32_t>(parseUnsignedDecimal(stored));
        // An index below 1 keeps the stored bytes as the key text, up to the first zero byte.
        if (index < 1) text = std::string(stored.substr(0, stored.find('\0')));
        pbLog(tmn::LogLevel::Status, "The file is using qwx data encoding: Integer = %d, String = %s", index,
              text.c_str());
    } else {
        pbLog(tmn::LogLevel::Status, "The file is not using qwx data encoding");
    }
    closeFile();
    openFile(false);
    return found;
}

void qwxmmFileHandling::readFormat() {
    if (error) return;
    // The cache counts as complete only when all three values are non-zero, so a file with no
    // frames is rewalked on every call.
    if (channels != 0 && sampleRate != 0 && frameCount != 0) return;
    closeFile();
    if (!openFile(false)) return;
    const bool formatFound = findChunkKind(ChunkKind::format);
    // Only the first 16 bytes are read: tag, channels, rate, 6 skipped bytes and bits; a short
    // read leaves the cached fields unchanged.
    if (formatFound && current.size >= 16) {
        std::array<uint8_t, 16> bytes{};
        if (file->read(bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
            tmn::ByteReader reader(bytes);
            int16_t tag = 0, channelCount = 0, bits = 0;
            int32_t rate = 0;
            reader.readI16(tag);
            reader.readI16(channelCount);
            reader.readI32(rate);
            reader.skip(6);  // bytes per second and block align are not used
            reader.readI16(bits);
            formatTag = tag;
            channels = channelCount;
            sampleRate = rate;
            bitsPerSample = bits;
        }
    }
    dataBeforeFormat = false;
    if (findChunkKind(ChunkKind::data)) {
        if (channels <= 0 || bitsPerSample <= 0) {
            frameCount = 0;
        } else if (bitsPerSample == 20 || bitsPerSample == 22) {
            frameCount = current.size / (3 * int64_t{channels});
        } else {
            frameCount = current.size * 8 / (int64_t{bitsPerSample} * channels);
        }
    } else if (formatFound) {
        // The walk goes forward only: a data chunk ahead of the format chunk is never read.
        closeFile();
        // True only when a data chunk exists somewhere before the format chunk, which
        // refusedFormat then rejects.
        dataBeforeFormat = openFile(false) && findChunkKind(ChunkKind::data);
    }
}

int32_t qwxmmFileHandling::getChannels() {
    if (error) return 0;
    readFormat();
    return channels;
}

int32_t qwxmmFileHandling::getSampleRate() {
    if (error) return 0;
    readFormat();
    return sampleRate;
}

int64_t qwxmmFileHandling::getFrameCount() {
    if (error) return 0;
    readFormat();
    return frameCount;
}

bool qwxmmFileHandling::refusedFormat() const {
    // Checked in this order, so only the first matching reason is logged; zero channels end here
    // through frameCount 0.
    if (formatTag == kFormatTagExtensible) {
        pbLog(tmn::LogLevel::Warning, "File %s uses the extensible format, which is not read", path.c_str());
        return true;
    }
    if (channels > 2) {
        pbLog(tmn::LogLevel::Warning, "File %s has %d channels; at most 2 are read", path.c_str(),
              static_cast<int>(channels));
        return true;
    }
    if (dataBeforeFormat) {
        pbLog(tmn::LogLevel::Warning, "File %s holds its data chunk before the format chunk", path.c_str());
        return true;
    }
    if (frameCount == 0) {
        pbLog(tmn::LogLevel::Warning, "File %s holds no sample frames", path.c_str());
        return true;
    }
    return false;
}

std::unique_ptr<float[]> qwxmmFileHandling::loadSamplesAsFloat(int64_t& frames) {
    frames = 0;
    if (error) return nullptr;
    readFormat();
    if (error || refusedFormat()) return nullptr;
    closeFile();
    if (!openFile(false) || !findChunkKind(ChunkKind::data)) return nullptr;
    const int32_t kind = sampleKindOf(formatTag, bitsPerSample);
    if (kind == 0 || channels < 1 || channels > 2) return nullptr;
    // Example: 16-bit stereo with 150000 frames is cut to 100000 frames, 400000 bytes, which must
    // all lie inside both the chunk and the file.
    const int64_t count = std::min(frameCount, tmn::kMaxSampleFileFrames);
    const int64_t byteCount = count * channels * sampleKindBytes(kind);
    const int64_t available = std::min(dataEnd, fileLength) - dataStart;
    if (byteCount > available) return nullptr;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(byteCount));
    if (file->read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return nullptr;
    // A fresh scrambler at offset 0, as the data chunk's keystream starts at its first byte; key 0
    // leaves the bytes as read.
    tmn::DataScrambler(static_cast<uint32_t>(keyIndex)).apply(bytes.data(), bytes.size(), 0);
    auto samples = std::make_unique<float[]>(static_cast<std::size_t>(count * channels));
    // The destination is float32: a float32 file is moved unchanged, any other kind is scaled
    // without dither.
    if (!convertSamples(samples.get(), bytes.data(), channels, count,
                        qwxDitherSamples(kind, tmn::sample_kind::kFloat32))) {
        return nullptr;
    }
    frames = count;
    return samples;
}

bool qwxmmFileHandling::writeAll(const void* bytes, int64_t size) {
    const int64_t start = position();
    const bool appending = start >= file->length();
    const auto written = static_cast<int64_t>(file->write(bytes, static_cast<std::size_t>(size)));
    if (written == size) return true;
    // Take the piece back, so that an appended file ends at the last complete piece.
    if (written > 0) file->seek(start);
    if (appending) {
        [[maybe_unused]] const int truncated = ::ftruncate(file->descriptor(), start);
    }
    return false;
}

bool qwxmmFileHandling::writeChunkHeader(const ChunkId& id, int64_t size) {
    if (!file) {
        error = true;
        return false;
    }
    tmn::ByteWriter header;
    header.writeBytes(std::span(reinterpret_cast<const uint8_t*>(id.data()), id.size()));
    header.writeU32(static_cast<uint32_t>(size));
    // Every header starts on an even offset; the rewrite from finishChunk is already aligned and
    // adds no pad.
    if (position() % layout.alignment != 0) alignPosition();
    headerStart = position();
    if (!writeAll(header.bytes().data(), static_cast<int64_t>(header.size()))) return false;
    dataStart = position();
    current = {id, size};
    return true;
}

bool qwxmmFileHandling::startDataChunk(int64_t size) { return writeChunkHeader(idOf(ChunkKind::data), size); }

bool qwxmmFileHandling::writeChunkData(ChunkKind kind, const void* bytes, int64_t size) {
    if (!file || size < 0) return false;
    // Only the data kinds are scrambled, and only after setDataEncoding set a non-zero key.
    const bool scrambled = keyIndex != 0 && (kind == ChunkKind::data || kind == ChunkKind::encodedData);
    if (!scrambled) return writeAll(bytes, size);
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    // The offset inside the chunk keeps the keystream continuous over several writes into one
    // chunk.
    scrambler.apply(copy.data(), copy.size(), position() - dataStart);
    return writeAll(copy.data(), size);
}

bool qwxmmFileHandling::finishChunk() {
    if (!file) return false;
    // Example: 45 data bytes from dataStart 44 give size 45, one pad byte and end 90; the header
    // still says 45.
    const int64_t size = position() - dataStart;
    alignPosition();
    const int64_t end = position();
    const ChunkId id = current.id;
    file->seek(headerStart);
    // Rewrites the header with the real size, which also resets dataStart and current to this
    // chunk.
    writeChunkHeader(id, size);
    file->seek(end);
    pbLog(tmn::LogLevel::Verbose, "Done with chunk \"%s\" (%s bytes)", chunkIdText(&id).c_str(),
          sizeText(size).c_str());
    return true;
}

bool qwxmmFileHandling::writeCompleteChunk(const ChunkId& id, const void* bytes, ChunkKind kind, int64_t size) {
    pbLog(tmn::LogLevel::Verbose, "Writing complete chunk \"%s\" (%s bytes)", chunkIdText(&id).c_str(),
          sizeText(size).c_str());
    if (!writeChunkHeader(id, size) || !writeChunkData(kind, bytes, size)) return false;
    return finishChunk();
}

bool qwxmmFileHandling::writeFmtChunk(const void* bytes, int64_t size) {
    return writeCompleteChunk(idOf(ChunkKind::format), bytes, ChunkKind::format, size);
}

bool qwxmmFileHandling::setDataEncoding(int32_t index, const std::string& text) {
    if (!file || index < 0) return false;
    // Index 7 is stored as the text "7"; index 0 stores the key text itself.
    const std::string stored = index > 0 ? std::to_string(index) : text;
    if (!writeCompleteChunk(idOf(ChunkKind::dataEncoding), stored.data(), ChunkKind::dataEncoding,
                            static_cast<int64_t>(stored.size()))) {
        return false;
    }
    // The key changes only after the chunk is written, so a failed write leaves later data
    // unscrambled as before.
    keyIndex = index;
    keyText = index > 0 ? std::string() : text;
    scrambler = tmn::DataScrambler(static_cast<uint32_t>(index));
    return true;
}

bool qwxmmFileHandling::writeFloatWave(int32_t channelCount, int32_t rate, const float* samples, int64_t frames) {
    if (!file || channelCount < 1 || channelCount > INT16_MAX || frames < 0 || (frames > 0 && !samples)) return false;
    tmn::ByteWriter format;
    format.writeI16(kFormatTagFloat);
    format.writeI16(static_cast<int16_t>(channelCount));
    format.writeI32(rate);
    // Example: stereo at 48000 gives a byte rate of 384000 and a block align of 8.
    format.writeU32(static_cast<uint32_t>(int64_t{channelCount} * rate * 4));
    format.writeU16(static_cast<uint16_t>(channelCount * 4));
    format.writeI16(32);
    if (!writeFmtChunk(format.bytes().data(), static_cast<int64_t>(format.size()))) return false;
    const int64_t byteCount = int64_t{channelCount} * frames * 4;
    if (!startDataChunk(byteCount)) return false;
    // The samples go through writeAll in memory order, so the key set by setDataEncoding does not
    // apply to them.
    const bool written = writeAll(samples, byteCount);
    finishChunk();
    return written;
}
