// The reader against an independent peer: files written by sox from known raw samples must read as those samples
// mapped through the conversion formulas, and as sox's own decode of the same file mapped the same way.

#include "engine/audio_files/mm_file_handling.h"

#include "tests/engine/audio_files/sample_scales.h"
#include "tests/support/temp_installation.h"
#include "tests/support/wave_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tmn::test {
namespace {

// Returns true only when the shell command exits with status 0; stderr is discarded so sox
// warnings stay out of the test log.
bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// Wraps a path in single quotes so that a path containing spaces reaches the shell as one word.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Reads the bytes as host-order values of T; any bytes after the last whole value are ignored.
template <typename T>
std::vector<T> valuesOf(const Bytes& bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// Returns the loader's interleaved samples, frames times channels of them, or an empty vector when
// loading fails.
std::vector<float> loadFloats(const std::string& path, int64_t& frames) {
    qwxmmFileHandling file(path, false);
    const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(frames);
    if (!samples) return {};
    return std::vector<float>(samples.get(), samples.get() + frames * file.getChannels());
}

class SoxPeer : public ::testing::Test {
protected:
    // Every test here shells out to sox, so a missing sox fails in setup instead of as confusing
    // file errors later.
    void SetUp() override { ASSERT_TRUE(run("command -v sox >/dev/null")) << "sox is a test dependency"; }

    TempInstallation folder;
};

// The enumerators index encodingNames in the main test, so their order must match the sox encoding
// names listed there.
enum class Encoding { unsignedInteger, signedInteger, floatingPoint };

struct SoxFormat {
    const char* name;
    Encoding encoding;
    int bits;
};

// Known raw samples of the format: integers spread over the range, floats on a 2^-24 grid inside (-1, 1).
Bytes knownRaw(const SoxFormat& format, std::size_t count) {
    Bytes raw;
    for (std::size_t i = 0; i < count; ++i) {
        // Mixes the index so that neighbouring samples differ widely; integer samples take the low
        // bytes of this value, lowest byte first.
        const uint64_t spread = (i * 2654435761u) ^ (i << 7);
        if (format.encoding == Encoding::floatingPoint) {
            // spread % 33554431 lies in 0..33554430, so step lies in -16777215..16777215, and step
            // * 2^-24 stays inside (-1, 1) on a grid that float holds exactly.
            const auto step = static_cast<int64_t>(spread % 33554431u) - 16777215;  // |step| < 2^24
            const double value = static_cast<double>(step) * 0x1p-24;
            if (format.bits == 32) {
                const auto f = static_cast<float>(value);
                raw.insert(raw.end(), reinterpret_cast<const uint8_t*>(&f), reinterpret_cast<const uint8_t*>(&f) + 4);
            } else {
                raw.insert(raw.end(), reinterpret_cast<const uint8_t*>(&value),
                           reinterpret_cast<const uint8_t*>(&value) + 8);
            }
            continue;
        }
        const int bytes = format.bits / 8;
        for (int b = 0; b < bytes; ++b) raw.push_back(static_cast<uint8_t>(spread >> (8 * b)));
    }
    // The extremes of the range first.
    if (format.encoding == Encoding::signedInteger) {
        const int bytes = format.bits / 8;
        for (int b = 0; b < bytes; ++b) {
            // Sample 0 becomes the largest positive value (0x7F on top, 0xFF below, little-endian)
            // and sample 1 the most negative (0x80 on top, zeros below).
            raw[static_cast<std::size_t>(b)] = b == bytes - 1 ? 0x7F : 0xFF;
            raw[static_cast<std::size_t>(bytes + b)] = b == bytes - 1 ? 0x80 : 0x00;
        }
    } else if (format.encoding == Encoding::unsignedInteger) {
        // For unsigned 8-bit, the first three samples are the top, the bottom and 127, which the
        // reader maps to zero; this needs at least three samples.
        raw[0] = 255;
        raw[1] = 0;
        raw[2] = 127;
    }
    return raw;
}

// The known samples mapped through the conversion formulas.
std::vector<float> expectedFromKnown(const SoxFormat& format, const Bytes& raw) {
    std::vector<float> out;
    switch (format.bits) {
    case 8:
        for (uint8_t u : raw) out.push_back(static_cast<float>(int{u} - 127) * 0.0078125f);
        break;
    case 16:
        for (int16_t v : valuesOf<int16_t>(raw)) out.push_back(static_cast<float>(v) * kScale16);
        break;
    case 24:
        for (std::size_t i = 0; i + 2 < raw.size(); i += 3) {
            // Little-endian 24-bit samples go into the top of a 32-bit word, so the signed cast
            // carries the sign and kScale32 applies as it does for 32-bit.
            const auto word = (uint32_t{raw[i + 2]} << 24) | (uint32_t{raw[i + 1]} << 16) | (uint32_t{raw[i]} << 8);
            out.push_back(static_cast<float>(static_cast<int32_t>(word)) * kScale32);
        }
        break;
    case 32:
        if (format.encoding == Encoding::floatingPoint) return valuesOf<float>(raw);
        for (int32_t v : valuesOf<int32_t>(raw)) out.push_back(static_cast<float>(v) * kScale32);
        break;
    case 64:
        for (double d : valuesOf<double>(raw)) out.push_back(static_cast<float>(d));
        break;
    }
    return out;
}

// sox's decode of the file, mapped the same way: integers from its 32-bit signed output, floats as they come.
std::vector<float> expectedFromSox(const SoxFormat& format, const std::string& wave, const std::string& decoded) {
    std::vector<float> out;
    if (format.encoding == Encoding::floatingPoint) {
        EXPECT_TRUE(run("sox " + quoted(wave) + " -t raw -e floating-point -b 32 " + quoted(decoded)));
        return valuesOf<float>(readBytes(decoded));
    }
    EXPECT_TRUE(run("sox " + quoted(wave) + " -t raw -e signed-integer -b 32 " + quoted(decoded)));
    for (int32_t s : valuesOf<int32_t>(readBytes(decoded))) {
        switch (format.bits) {
        case 8:
            // To equal (u - 127) / 128 as in expectedFromKnown, sox's word for a byte u must be (u
            // - 128) * 2^24. Times 2^-31 that gives (u - 128) / 128, and adding 1/128 lands on the
            // reader's mapping.
            out.push_back(static_cast<float>(s) * 0x1p-31f + 0.0078125f);
            break;
        case 16:
            // A 16-bit sample fills the top half of sox's 32-bit word, so shifting right by 16
            // recovers it before kScale16 is applied.
            out.push_back(static_cast<float>(s >> 16) * kScale16);
            break;
        default:
            out.push_back(static_cast<float>(s) * kScale32);
            break;
        }
    }
    return out;
}

// Each format, in one and two channels, goes from known raw bytes to a sox-made WAV and then
// through the reader. -D keeps sox from dithering the known samples on the way.
TEST_F(SoxPeer, FilesWrittenBySoxReadAsTheKnownSamplesAndAsSoxDecodesThem) {
    const SoxFormat formats[] = {
        {"8-bit unsigned", Encoding::unsignedInteger, 8}, {"16-bit", Encoding::signedInteger, 16},
        {"24-bit", Encoding::signedInteger, 24},          {"32-bit", Encoding::signedInteger, 32},
        {"32-bit float", Encoding::floatingPoint, 32},    {"64-bit float", Encoding::floatingPoint, 64},
    };
    const char* encodingNames[] = {"unsigned-integer", "signed-integer", "floating-point"};
    constexpr int kFrames = 500;
    for (const SoxFormat& format : formats) {
        for (int channels : {1, 2}) {
            const std::string label = std::string(format.name) + ", " + std::to_string(channels) + " channels";
            const Bytes raw = knownRaw(format, static_cast<std::size_t>(kFrames * channels));
            const std::string rawPath = folder.file("known.raw");
            const std::string wave = folder.file("sox.wav");
            writeBytes(rawPath, raw);
            // wavpcm asks sox for a plain PCM header for the integer formats. The next test shows
            // that sox's default for 24-bit is the extensible header, which the reader does not
            // read.
            const std::string type = format.encoding == Encoding::floatingPoint ? "wav" : "wavpcm";
            ASSERT_TRUE(run("sox -D -t raw -r 48000 -c " + std::to_string(channels) + " -e " +
                            encodingNames[static_cast<int>(format.encoding)] + " -b " + std::to_string(format.bits) +
                            " " + quoted(rawPath) + " -t " + type + " " + quoted(wave)))
                << label;
            int64_t frames = 0;
            const std::vector<float> samples = loadFloats(wave, frames);
            EXPECT_EQ(frames, kFrames) << label;
            EXPECT_EQ(samples, expectedFromKnown(format, raw)) << label;
            EXPECT_EQ(samples, expectedFromSox(format, wave, folder.file("decoded.raw"))) << label;
        }
    }
}

TEST_F(SoxPeer, ExtensibleAndWave64FilesAreNotRead) {
    const std::string rawPath = folder.file("known.raw");
    writeBytes(rawPath, Bytes(600, 0x21));
    const std::string extensible = folder.file("extensible.wav");
    const std::string wave64 = folder.file("file.w64");
    ASSERT_TRUE(
        run("sox -D -t raw -r 48000 -c 1 -e signed-integer -b 24 " + quoted(rawPath) + " " + quoted(extensible)));
    ASSERT_TRUE(
        run("sox -D -t raw -r 48000 -c 1 -e signed-integer -b 16 " + quoted(rawPath) + " -t w64 " + quoted(wave64)));
    // Byte 20 of a canonical WAV header is the low byte of the format tag, and 0xFE there confirms
    // that sox really wrote the extensible form.
    ASSERT_EQ(readBytes(extensible).at(20), 0xFE);
    for (const std::string& path : {extensible, wave64}) {
        // frames starts at -1 so the check below proves that the loader set it to 0 when it
        // refused the file.
        int64_t frames = -1;
        EXPECT_TRUE(loadFloats(path, frames).empty()) << path;
        EXPECT_EQ(frames, 0) << path;
    }
}

TEST_F(SoxPeer, WrittenFloatWaveIsWhatSoxReads) {
    constexpr int kFrames = 300;
    std::vector<float> samples(kFrames * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto step = static_cast<int64_t>((i * 2654435761u) % 33554431u) - 16777215;
        // Uses the same grid as knownRaw: step * 2^-24 is exact in float, so sox's decode can be
        // compared bit for bit.
        samples[i] = static_cast<float>(step) * 0x1p-24f;
    }
    const std::string path = folder.file("written.wav");
    {
        qwxmmFileHandling file(path, true);
        ASSERT_TRUE(file.writeFloatWave(2, 48000, samples.data(), kFrames));
    }
    const std::string info = folder.file("info.txt");
    // sox --i prints the header fields; the searches below match its labels and spacing exactly.
    ASSERT_TRUE(run("sox --i " + quoted(path) + " > " + quoted(info)));
    std::ifstream in(info);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Channels       : 2"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Sample Rate    : 48000"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("32-bit Floating Point PCM"), std::string::npos) << text.str();

    const std::string decoded = folder.file("decoded.raw");
    ASSERT_TRUE(run("sox " + quoted(path) + " -t raw -e floating-point -b 32 " + quoted(decoded)));
    EXPECT_EQ(valuesOf<float>(readBytes(decoded)), samples);
    int64_t frames = 0;
    EXPECT_EQ(loadFloats(path, frames), samples);
    EXPECT_EQ(frames, kFrames);
}

}  // namespace
}  // namespace tmn::test
