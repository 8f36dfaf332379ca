/*
 * Exercises qwxmmFileHandling on wave files built byte by byte with the wave_bytes helpers in a
 * temporary folder. The reading tests cover integer and float depths against their conversion
 * scales, chunk layouts that still read, formats and file kinds that are refused with their log
 * texts, and the chunk walker. The writing tests check the exact header of a float file and the
 * qwxe data encoding chunk, whose index scrambles the stored samples through DataScrambler. The
 * AudioFile fixture stores bytes and loads them back as float vectors, and LogCapture checks the
 * texts logged during each step.
 */
#include "engine/audio_files/mm_file_handling.h"

#include "tests/engine/audio_files/sample_scales.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_installation.h"
#include "tests/support/wave_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tmn::test {
namespace {

class AudioFile : public ::testing::Test {
protected:
    // Writes the bytes under the temporary folder and returns the path; a repeated name overwrites
    // the earlier file.
    std::string store(const std::string& name, const Bytes& bytes) {
        const std::string path = folder.file(name);
        writeBytes(path, bytes);
        return path;
    }

    // Returns the interleaved samples as frames times channels floats, or empty when the reader
    // gives none; frames holds whatever loadSamplesAsFloat set.
    static std::vector<float> load(const std::string& path, int64_t& frames) {
        qwxmmFileHandling file(path, false);
        const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(frames);
        if (!samples) return {};
        return std::vector<float>(samples.get(), samples.get() + frames * file.getChannels());
    }

    TempInstallation folder;
};

// A deterministic pattern of n values spread over the integer range of the given bits.
std::vector<int64_t> pattern(int bits, std::size_t n) {
    // The largest value of the depth: 32767 for 16 bits, 127 for 8.
    const int64_t top = (int64_t{1} << (bits - 1)) - 1;
    // The extremes and the values around zero come first, so every depth covers its full range.
    std::vector<int64_t> values{top, -top - 1, 0, 1, -1};
    for (std::size_t i = values.size(); i < n; ++i) {
        // The remainder lies in 0 to 2*top, so after subtracting top each value stays within -top
        // to top; for 8 bits that is -127 to 127.
        values.push_back(static_cast<int64_t>((i * 2654435761u) % static_cast<uint64_t>(2 * top + 1)) - top);
    }
    // Trims the five fixed values when fewer are asked for.
    values.resize(n);
    return values;
}

struct PcmCase {
    int16_t bits;
    int containerBytes;
};

TEST_F(AudioFile, IntegerPcmOfEveryDepthReadsByTheConversionFormulas) {
    const PcmCase cases[] = {{8, 1}, {16, 2}, {20, 3}, {22, 3}, {24, 3}, {32, 4}};
    for (const PcmCase& c : cases) {
        for (int16_t channels : {1, 2}) {
            // 37 frames of interleaved values, so stereo takes 74.
            const std::vector<int64_t> values = pattern(c.bits, 37 * static_cast<std::size_t>(channels));
            Bytes data;
            std::vector<float> expected;
            for (int64_t v : values) {
                if (c.bits == 8) {
                    // 8-bit samples are unsigned with 128 as zero; the expected float is (stored -
                    // 127) / 128, so -128 reads as -0.9921875 and 127 as 1.0.
                    data.push_back(static_cast<uint8_t>(v + 128));
                    expected.push_back(static_cast<float>(v + 128 - 127) * 0.0078125f);
                    continue;
                }
                // The value sits in the upper bits of its container.
                const auto word = static_cast<uint32_t>(v << (32 - c.bits));
                // Writes the container little-endian from the top of the word: for 24 bits, bytes
                // 1 to 3, dropping the low byte that the shift left empty.
                for (int b = 4 - c.containerBytes; b < 4; ++b) data.push_back(static_cast<uint8_t>(word >> (8 * b)));
                const float scale = c.bits == 16 ? kScale16 : kScale32;
                // 16-bit samples scale their own value by kScale16; every deeper depth scales the
                // whole left-aligned 32-bit word by kScale32, so 20, 22, 24 and 32 bits share one
                // formula.
                const auto raw = c.bits == 16 ? static_cast<int32_t>(v) : static_cast<int32_t>(word);
                expected.push_back(static_cast<float>(raw) * scale);
            }
            const std::string path = store("pcm.wav", waveFile(1, channels, 44100, c.bits, data));
            int64_t frames = -1;
            const std::vector<float> samples = load(path, frames);
            EXPECT_EQ(frames, 37) << c.bits << " bits, " << channels << " channels";
            EXPECT_EQ(samples, expected) << c.bits << " bits, " << channels << " channels";
        }
    }
}

TEST_F(AudioFile, FloatFilesReadAsStoredOrRoundedToFloat) {
    // 0x1p-24f and 0.0f check that values are kept exactly, with no scaling.
    const std::vector<float> f32{0.5f, -0.25f, 1.5f, -3.0f, 0x1p-24f, 0.0f};
    Bytes data32(f32.size() * 4);
    std::memcpy(data32.data(), f32.data(), data32.size());
    const std::vector<double> f64{0.1, -1.0 / 3.0, 2.0, -0.0, 1e-3, 0.75};
    Bytes data64(f64.size() * 8);
    std::memcpy(data64.data(), f64.data(), data64.size());
    int64_t frames = 0;
    // Format tag 3 is IEEE float; six 32-bit stereo values make 3 frames.
    EXPECT_EQ(load(store("f32.wav", waveFile(3, 2, 48000, 32, data32)), frames), f32);
    EXPECT_EQ(frames, 3);
    std::vector<float> rounded;
    // 64-bit values are expected rounded by a plain conversion to float.
    for (double d : f64) rounded.push_back(static_cast<float>(d));
    EXPECT_EQ(load(store("f64.wav", waveFile(3, 1, 48000, 64, data64)), frames), rounded);
    EXPECT_EQ(frames, 6);
}

TEST_F(AudioFile, SixteenBitStereoOfAThousandFrames) {
    std::vector<int16_t> values;
    // Values run from -30000 to 31969, inside the 16-bit range.
    for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int16_t>(i * 31 - 30000));
    const std::string path = store("s16.wav", waveFile(1, 2, 44100, 16, int16Data(values)));
    qwxmmFileHandling file(path, false);
    ASSERT_TRUE(file.isOk());
    EXPECT_EQ(file.getChannels(), 2);
    EXPECT_EQ(file.getSampleRate(), 44100);
    EXPECT_EQ(file.getFrameCount(), 1000);
    int64_t frames = 0;
    const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(frames);
    ASSERT_TRUE(samples);
    ASSERT_EQ(frames, 1000);
    for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(samples[i], static_cast<float>(values[i]) * kScale16);
}

// The samples {1, 2, 3, -4} as 16-bit mono, and the floats they read as.
const Bytes kFourSamples = int16Data({1, 2, 3, -4});
const std::vector<float> kFourFloats{1.0f * kScale16, 2.0f * kScale16, 3.0f * kScale16, -4.0f * kScale16};

struct LayoutCase {
    const char* name;
    Bytes file;
    std::vector<std::string> logged;  // texts the log must hold
};

TEST_F(AudioFile, ChunkLayoutsThatStillRead) {
    const Bytes fmt = formatData(1, 1, 22050, 16);
    const Bytes plain = waveFile(1, 1, 22050, 16, kFourSamples);
    Bytes outerTooBig = plain;
    // The outer size claims 1000 bytes more than the file holds; the reader logs it and reads on.
    patchU32(outerTooBig, 4, static_cast<uint32_t>(plain.size() + 1000));
    Bytes lowerRiff = plain;
    std::memcpy(lowerRiff.data(), "riff", 4);
    // The 3-byte LIST chunk is followed by a pad byte the reader skips, and the empty chunk after
    // data ends the file with a zero-size chunk.
    const LayoutCase cases[] = {
        {"plain", plain, {"The file is not using qwx data encoding"}},
        {"odd chunk with pad byte before data",
         riffFile({{"fmt ", fmt}, {"LIST", {1, 2, 3}}, {"data", kFourSamples}}),
         {"File pointer is not aligned. Jumping forward 1 bytes"}},
        {"extra chunks before and after data",
         riffFile({{"fact", {4, 0, 0, 0}},
                   {"fmt ", fmt},
                   {"bext", Bytes(10, 7)},
                   {"data", kFourSamples},
                   {"LIST", Bytes(6, 1)},
                   {"    ", {}}}),
         {}},
        {"ids in lower case", riffFile({{"FMT ", fmt}, {"DATA", kFourSamples}}, std::nullopt, "riff"), {}},
        {"outer id in lower case", lowerRiff, {}},
        {"outer size beyond the file",
         outerTooBig,
         {"Riff chunk is 'bigger' than total size of file. File is definitly corrupt! Patching internal data to "
          "match"}},
    };
    for (const LayoutCase& c : cases) {
        // A fresh capture per case, so a text logged by an earlier case cannot satisfy a later
        // one.
        LogCapture log;
        int64_t frames = 0;
        EXPECT_EQ(load(store("layout.wav", c.file), frames), kFourFloats) << c.name;
        EXPECT_EQ(frames, 4) << c.name;
        for (const std::string& text : c.logged) EXPECT_TRUE(log.containsText(text)) << c.name << ": " << text;
    }
}

TEST_F(AudioFile, FormatsThatAreNotRead) {
    const Bytes data(48, 0x11);
    // Format tag -2 is stored as 0xFFFE, the extensible tag, which the reader refuses.
    const Bytes extensible = riffFile({{"fmt ", formatData(-2, 1, 48000, 24)}, {"data", data}});
    Bytes fourteen = formatData(1, 1, 48000, 16);
    // Cut to 14 bytes, the format chunk loses its bits field.
    fourteen.resize(14);
    const Bytes shortFormat = riffFile({{"fmt ", fourteen}, {"data", data}});
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"12-bit PCM", waveFile(1, 1, 48000, 12, data)},
        {"8-bit float", waveFile(3, 1, 48000, 8, data)},
        {"16-bit float", waveFile(3, 1, 48000, 16, data)},
        {"24-bit extensible", extensible},
        {"a-law", waveFile(6, 1, 48000, 8, data)},
        {"format chunk shorter than 16 bytes", shortFormat},
        {"no format chunk", riffFile({{"data", data}})},
        {"no data chunk", riffFile({{"fmt ", formatData(1, 1, 48000, 16)}})},
        {"data shorter than stated", riffFile({{"fmt ", formatData(1, 1, 48000, 16)}, {"data", data, 4000}})},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"empty", Bytes{}},
    };
    // Every case must give no samples and set frames from -1 to 0, including the data chunk that
    // claims 4000 bytes but holds 48.
    for (const auto& c : cases) {
        int64_t frames = -1;
        EXPECT_TRUE(load(store("unread.wav", c.file), frames).empty()) << c.name;
        EXPECT_EQ(frames, 0) << c.name;
    }
}

TEST_F(AudioFile, ThreeChannelsReportTheirCountButGiveNoSamples) {
    const std::string path = store("three.wav", waveFile(1, 3, 48000, 16, int16Data({1, 2, 3, 4, 5, 6})));
    qwxmmFileHandling file(path, false);
    EXPECT_EQ(file.getChannels(), 3);
    EXPECT_EQ(file.getFrameCount(), 2);
    int64_t frames = -1;
    // Channel and frame counts are reported, but samples are refused beyond two channels.
    EXPECT_EQ(file.loadSamplesAsFloat(frames), nullptr);
    EXPECT_EQ(frames, 0);
}

TEST_F(AudioFile, DataBeyondAHundredThousandFramesAreCut) {
    std::vector<int16_t> values(150000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(i % 1000);
    const std::string path = store("long.wav", waveFile(1, 1, 48000, 16, int16Data(values)));
    qwxmmFileHandling file(path, false);
    // The frame count reports the whole data chunk; only the loaded samples are cut.
    EXPECT_EQ(file.getFrameCount(), 150000);
    int64_t frames = 0;
    const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(frames);
    ASSERT_TRUE(samples);
    EXPECT_EQ(frames, 100000);
    // Frame 99999, the last one kept, holds 99999 % 1000 = 999.
    EXPECT_EQ(samples[99999], static_cast<float>(999) * kScale16);
}

TEST_F(AudioFile, MissingFileAndNonRiffFileAreLoggedAndGiveNothing) {
    LogCapture log;
    qwxmmFileHandling missing(folder.file("missing.wav"), false);
    EXPECT_FALSE(missing.isOk());
    EXPECT_EQ(missing.getChannels(), 0);
    EXPECT_EQ(missing.getSampleRate(), 0);
    EXPECT_TRUE(log.containsText("Could not open file " + folder.file("missing.wav")));
    // Twelve bytes of text without the RIFF id.
    const std::string path = store("text.wav", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    qwxmmFileHandling text(path, false);
    EXPECT_FALSE(text.isOk());
    int64_t frames = -1;
    EXPECT_EQ(text.loadSamplesAsFloat(frames), nullptr);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(log.containsText("File " + path + " is not a riff file..."));
}

TEST_F(AudioFile, RefusedKindsSayWhyInTheLog) {
    const Bytes nineSamples = int16Data({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Each row is a file the reader opens but refuses: the extensible tag, three channels, no
    // frames, data before format, and the Wave64 and RF64 outer ids.
    const struct {
        const char* name;
        Bytes bytes;
        std::string why;  // the log text after the path
    } rows[] = {
        {"extensible.wav", waveFile(-2, 1, 48000, 16, kFourSamples), " uses the extensible format, which is not read"},
        {"three.wav", waveFile(1, 3, 48000, 16, nineSamples), " has 3 channels; at most 2 are read"},
        {"empty.wav", waveFile(1, 1, 48000, 16, {}), " holds no sample frames"},
        {"datafirst.wav", riffFile({{"data", kFourSamples}, {"fmt ", formatData(1, 1, 48000, 16)}}),
         " holds its data chunk before the format chunk"},
        {"file.w64", riffFile({{"fmt ", formatData(1, 1, 48000, 16)}, {"data", kFourSamples}}, 0x11CF912E, "riff"),
         " is a Wave64 file, which is not read"},
        {"file.rf64", riffFile({{"fmt ", formatData(1, 1, 48000, 16)}, {"data", kFourSamples}}, {}, "RF64"),
         " is an RF64 file, which is not read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's name is the file name, so each log text is checked after the full path.
        const std::string path = store(row.name, row.bytes);
        LogCapture log;
        int64_t frames = -1;
        EXPECT_TRUE(load(path, frames).empty());
        EXPECT_EQ(frames, 0);
        EXPECT_TRUE(log.containsText("File " + path + row.why));
    }
}

TEST_F(AudioFile, ChunkWalkerEntersEachChunkAndStopsAtTheEnd) {
    const std::string path =
        store("walk.wav", riffFile({{"fmt ", formatData(1, 1, 8000, 16)}, {"odd1", {9}}, {"data", kFourSamples}}));
    LogCapture log;
    qwxmmFileHandling file(path, false);
    ASSERT_TRUE(file.isOk());
    // After the constructor has parsed the file, closing and reopening starts the walk again at
    // the first chunk inside the outer one.
    file.closeFile();
    ASSERT_TRUE(file.openFile(false));
    std::vector<std::string> ids;
    while (file.enterChunk()) ids.push_back(file.chunkIdText());
    // The pad byte after the 1-byte odd1 chunk is skipped, so data is still entered.
    EXPECT_EQ(ids, (std::vector<std::string>{"fmt ", "odd1", "data"}));
    EXPECT_TRUE(log.containsText("Reached end of parent chunk"));
    EXPECT_TRUE(log.containsText("We have read all data in the file"));
    // Once the walk has ended no chunk is current, so the id reads as Unknown! and a search for
    // the absent fact chunk fails.
    EXPECT_EQ(file.chunkIdText(), "Unknown!");
    EXPECT_FALSE(file.findChunkKind(ChunkKind::fact));
    EXPECT_TRUE(log.containsText("Chunk not found..."));
}

TEST_F(AudioFile, DataLeftAfterTheOuterChunkIsReported) {
    Bytes bytes = waveFile(1, 1, 8000, 16, kFourSamples);
    // An 8-byte JUNK chunk after the outer chunk, outside its declared size; the frame count still
    // comes from the data chunk.
    bytes.insert(bytes.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
    LogCapture log;
    qwxmmFileHandling file(store("trailing.wav", bytes), false);
    EXPECT_EQ(file.getFrameCount(), 4);
    EXPECT_TRUE(log.containsText("We have NOT reached the end of FILE so there lies data unread"));
}

TEST_F(AudioFile, BadChunkIdSetsTheErrorFlag) {
    LogCapture log;
    // The id holds a control byte, which the reader rejects; the file then gives no channels and
    // no samples.
    qwxmmFileHandling file(store("badid.wav", riffFile({{"f\x01t ", Bytes(16, 0)}, {"data", kFourSamples}})), false);
    EXPECT_TRUE(log.containsText("Invalid chunk id"));
    EXPECT_EQ(file.getChannels(), 0);
    int64_t frames = -1;
    EXPECT_EQ(file.loadSamplesAsFloat(frames), nullptr);
}

// Ids match regardless of letter case, but any differing letter fails.
TEST(ChunkIds, CompareWithoutLetterCase) {
    EXPECT_TRUE(qwxmmFileHandling::idsEqual({'d', 'a', 't', 'a'}, {'D', 'A', 'T', 'A'}));
    EXPECT_TRUE(qwxmmFileHandling::idsEqual({'f', 'm', 't', ' '}, {'F', 'm', 'T', ' '}));
    EXPECT_FALSE(qwxmmFileHandling::idsEqual({'d', 'a', 't', 'a'}, {'d', 'a', 't', 'b'}));
}

// --- writer ---

TEST_F(AudioFile, FloatWaveOfTwoChannelsAndTenFrames) {
    std::vector<float> samples(20);
    // Samples from -0.5 to 0.6875 in steps of 0.0625, all exact in float.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i) * 0.0625f - 0.5f;
    const std::string path = folder.file("written.wav");
    {
        // true opens for writing; the block closes the file before its bytes are read.
        qwxmmFileHandling file(path, true);
        ASSERT_TRUE(file.isOk());
        EXPECT_TRUE(file.writeFloatWave(2, 48000, samples.data(), 10));
    }
    const Bytes bytes = readBytes(path);
    // 124 bytes: a 44-byte header and 80 bytes of data, 10 frames times 2 channels times 4 bytes.
    ASSERT_EQ(bytes.size(), 124u);
    Bytes header(bytes.begin(), bytes.begin() + 44);
    Bytes expected{'R', 'I', 'F', 'F'};
    // The outer size is the file less its 8-byte id and size: 124 - 8 = 116.
    appendU32(expected, 116);
    for (char c : std::string("WAVEfmt ")) expected.push_back(static_cast<uint8_t>(c));
    appendU32(expected, 16);
    appendU16(expected, 3);
    appendU16(expected, 2);
    appendU32(expected, 48000);
    // Byte rate: 48000 frames times 8 bytes, 384000.
    appendU32(expected, 48000 * 2 * 4);
    appendU16(expected, 8);
    appendU16(expected, 32);
    for (char c : std::string("data")) expected.push_back(static_cast<uint8_t>(c));
    appendU32(expected, 80);
    EXPECT_EQ(header, expected);
    // The data is stored as the floats' own bytes, unscaled.
    EXPECT_EQ(std::memcmp(bytes.data() + 44, samples.data(), 80), 0);
    int64_t frames = 0;
    EXPECT_EQ(load(path, frames), samples);
    EXPECT_EQ(frames, 10);
}

TEST_F(AudioFile, CreateFailuresLeaveTheErrorFlag) {
    LogCapture log;
    const std::string path = folder.file("no/such/folder/x.wav");
    // The folder does not exist, so creating the file fails and the flag stays set; writing then
    // fails even with no frames.
    qwxmmFileHandling unwritable(path, true);
    EXPECT_FALSE(unwritable.isOk());
    EXPECT_FALSE(unwritable.writeFloatWave(1, 48000, nullptr, 0));
    EXPECT_TRUE(log.containsText("Creating file " + path));
    EXPECT_TRUE(log.containsText("Could not create " + path));
    // A device that takes no bytes: the outer chunk cannot be written.
    qwxmmFileHandling full("/dev/full", true);
    EXPECT_FALSE(full.isOk());
}

// --- data encoding ---

struct EncodingCase {
    const char* name;
    Bytes text;
    // When set, written as the chunk's size field in place of its real size.
    std::optional<uint32_t> declaredSize;
    int32_t keyIndex;
    std::string keyText;
};

TEST_F(AudioFile, DataEncodingChunk) {
    const Bytes longText(300, 'k');
    // Leading digits give the key index and an empty text; with no digits or an index of 0, the
    // text up to a zero byte or the chunk's end is returned, capped at 256 bytes. Twenty nines
    // saturate at 2147483647, and a 4 GiB size field still reads.
    const EncodingCase cases[] = {
        {"digits", {'1', '2', '3', 'x', 0}, {}, 123, ""},
        {"text up to its zero byte", {'a', 'b', 'c', 0, 'd', 'e'}, {}, 0, "abc"},
        {"text without a zero byte", {'k', 'e', 'y', '!'}, {}, 0, "key!"},
        {"twenty digits saturate", Bytes(20, '9'), {}, 2147483647, ""},
        {"zero is no index", {'0', '0', 'x'}, {}, 0, "00x"},
        {"sign is not a digit", {'-', '5'}, {}, 0, "-5"},
        {"text longer than the read limit", longText, {}, 0, std::string(256, 'k')},
        {"size of 4 GiB", {'4', '2'}, 0xFFFFFFFFu, 42, ""},
    };
    for (const EncodingCase& c : cases) {
        const Bytes file =
            riffFile({{"fmt ", formatData(1, 1, 8000, 16)}, {"qwxe", c.text, c.declaredSize}, {"data", kFourSamples}});
        LogCapture log;
        qwxmmFileHandling reader(store("encoded.wav", file), false);
        int32_t index = -1;
        std::string text = "stale";
        EXPECT_TRUE(reader.readDataEncoding(index, text)) << c.name;
        EXPECT_EQ(index, c.keyIndex) << c.name;
        EXPECT_EQ(text, c.keyText) << c.name;
        const std::string logged =
            "The file is using qwx data encoding: Integer = " + std::to_string(c.keyIndex) + ", String = " + c.keyText;
        EXPECT_TRUE(log.containsText(logged)) << c.name;
    }
}

TEST_F(AudioFile, FileWithoutEncodingChunkReadsAsStored) {
    qwxmmFileHandling reader(store("plain.wav", waveFile(1, 1, 8000, 16, kFourSamples)), false);
    int32_t index = -1;
    std::string text = "stale";
    // Without the chunk the call returns false and still resets the index and the text.
    EXPECT_FALSE(reader.readDataEncoding(index, text));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(text, "");
    int64_t frames = 0;
    const std::unique_ptr<float[]> samples = reader.loadSamplesAsFloat(frames);
    ASSERT_EQ(frames, 4);
    EXPECT_EQ(std::vector<float>(samples.get(), samples.get() + 4), kFourFloats);
}

// Writes a float file through the chunk writer, optionally with a data encoding; returns its bytes.
Bytes writeEncodedWave(const std::string& path, const std::vector<float>& samples, int32_t keyIndex,
                       const std::string& keyText) {
    {
        qwxmmFileHandling file(path, true);
        // The encoding chunk is written only for a nonzero index or a non-empty text, so the plain
        // file has none.
        if (keyIndex != 0 || !keyText.empty()) {
            EXPECT_TRUE(file.setDataEncoding(keyIndex, keyText));
        }
        const Bytes fmt = formatData(3, 1, 48000, 32);
        EXPECT_TRUE(file.writeFmtChunk(fmt.data(), static_cast<int64_t>(fmt.size())));
        const auto bytes = static_cast<int64_t>(samples.size() * sizeof(float));
        // The data size is given up front, before any sample bytes.
        EXPECT_TRUE(file.startDataChunk(bytes));
        // In two uneven pieces: the keystream continues across them.
        const int64_t first = bytes / 3 + 1;
        EXPECT_TRUE(file.writeChunkData(ChunkKind::data, samples.data(), first));
        EXPECT_TRUE(file.writeChunkData(ChunkKind::data, reinterpret_cast<const uint8_t*>(samples.data()) + first,
                                        bytes - first));
        // Completes the data chunk; the block then closes the file before its bytes are read.
        EXPECT_TRUE(file.finishChunk());
    }
    return readBytes(path);
}

TEST_F(AudioFile, EncodedFactoryImpulseReadsBackBitIdentical) {
    std::vector<float> samples(257);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.1f) * 0.9f;
    const Bytes plain = writeEncodedWave(folder.file("plain.wav"), samples, 0, "");
    const Bytes encoded = writeEncodedWave(folder.file("impulse.ewav"), samples, 3, "");
    // The encoded file carries a 10-byte "qwxe" chunk ("3" and its pad byte) before the same layout.
    ASSERT_EQ(encoded.size(), plain.size() + 10);
    // The last samples.size() * 4 bytes of each file are the data payload.
    const Bytes plainData(plain.end() - static_cast<std::ptrdiff_t>(samples.size() * 4), plain.end());
    const Bytes storedData(encoded.end() - static_cast<std::ptrdiff_t>(samples.size() * 4), encoded.end());
    EXPECT_NE(storedData, plainData);

    qwxmmFileHandling reader(folder.file("impulse.ewav"), false);
    int32_t index = 0;
    std::string text;
    EXPECT_TRUE(reader.readDataEncoding(index, text));
    EXPECT_EQ(index, 3);
    int64_t frames = 0;
    const std::unique_ptr<float[]> read = reader.loadSamplesAsFloat(frames);
    ASSERT_EQ(frames, static_cast<int64_t>(samples.size()));
    // Reading with the index restores every bit.
    EXPECT_EQ(std::memcmp(read.get(), samples.data(), samples.size() * sizeof(float)), 0);
}

TEST_F(AudioFile, KeyTextEncodingLeavesTheDataAsStored) {
    const std::vector<float> samples{0.25f, -0.5f, 0.125f};
    const Bytes plain = writeEncodedWave(folder.file("plain.wav"), samples, 0, "");
    const Bytes keyed = writeEncodedWave(folder.file("keyed.ewav"), samples, 0, "studio");
    // The last 12 bytes, three floats, match the plain file: a text key alone scrambles nothing.
    EXPECT_TRUE(std::equal(plain.end() - 12, plain.end(), keyed.end() - 12));
    qwxmmFileHandling reader(folder.file("keyed.ewav"), false);
    int32_t index = -1;
    std::string text;
    EXPECT_TRUE(reader.readDataEncoding(index, text));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(text, "studio");
}

TEST(DataScrambler, SelfInverseAndIndependentOfPieces) {
    Bytes original(1000);
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 7);
    Bytes whole = original;
    DataScrambler(5).apply(whole.data(), whole.size(), 0);
    EXPECT_NE(whole, original);
    Bytes pieces = original;
    DataScrambler scrambler(5);
    // Each call passes the position of its first byte in the stream, 0, 3 and 503 here, so three
    // pieces give the same bytes as one pass.
    scrambler.apply(pieces.data(), 3, 0);
    scrambler.apply(pieces.data() + 3, 500, 3);
    scrambler.apply(pieces.data() + 503, 497, 503);
    EXPECT_EQ(pieces, whole);
    // Applying the same key again restores the original: the scrambler is its own inverse.
    DataScrambler(5).apply(whole.data(), whole.size(), 0);
    EXPECT_EQ(whole, original);
    Bytes unkeyed = original;
    // Key 0 leaves the bytes unchanged.
    DataScrambler(0).apply(unkeyed.data(), unkeyed.size(), 0);
    EXPECT_EQ(unkeyed, original);
}

}  // namespace
}  // namespace tmn::test
