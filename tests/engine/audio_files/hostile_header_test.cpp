// Hostile headers: lying sizes, impossible formats and every truncation of a small valid file. None may crash, hang,
// read past the file or allocate beyond it; run under AddressSanitizer as well.

#include "engine/audio_files/mm_file_handling.h"

#include "tests/support/temp_installation.h"
#include "tests/support/wave_bytes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tmn::test {
namespace {

// Offsets in the valid file below.
constexpr std::size_t kOuterSize = 4;
// Field offsets follow from the layout built below: the 12-byte RIFF header, then the format
// chunk's id at 12 and its size at 16, so the format fields begin at 20, with channels at 22,
// block align at 32 and bits at 34.
constexpr std::size_t kFormatSize = 16;
constexpr std::size_t kChannels = 22;
constexpr std::size_t kBlockAlign = 32;
constexpr std::size_t kBits = 34;
// The 16 bytes of format data end at 36, where the qwxe chunk's id sits; its size follows at 40,
// and its one byte plus a pad byte put the data id at 46 and the data size at 50.
constexpr std::size_t kEncodingSize = 40;
constexpr std::size_t kDataSize = 50;

// 16-bit stereo, 8 frames, data encoding key index 7.
Bytes validFile() {
    std::vector<int16_t> samples;
    // Sixteen values from -8000 to 7000 in steps of 1000, interleaved over two channels, make 8
    // frames.
    for (int i = 0; i < 16; ++i) samples.push_back(static_cast<int16_t>(i * 1000 - 8000));
    Bytes file = riffFile({{"fmt ", formatData(1, 2, 44100, 16)}, {"qwxe", {'7'}}, {"data", int16Data(samples)}});
    // 86 bytes: the 12-byte header, 24 for the format chunk, 10 for the qwxe chunk with its pad
    // byte and 40 for the data chunk; the offsets above hold only if this does.
    EXPECT_EQ(file.size(), 86u);
    EXPECT_EQ(std::string(file.begin() + 46, file.begin() + 50), "data");
    return file;
}

struct Outcome {
    int32_t channels;
    int64_t frames;
    std::vector<float> samples;
    int32_t keyIndex;
};

// Calls the reader's steps in order so each one parses the mutated header; the sample rate and
// frame count are read only for that, and their values are dropped.
Outcome readAll(const std::string& path) {
    qwxmmFileHandling file(path, false);
    Outcome outcome{};
    file.readFormat();
    outcome.channels = file.getChannels();
    file.getSampleRate();
    file.getFrameCount();
    const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(outcome.frames);
    // The copy takes frames times channels floats, so a case that reports channels but zero frames
    // copies nothing.
    if (samples) outcome.samples.assign(samples.get(), samples.get() + outcome.frames * outcome.channels);
    std::string text;
    file.readDataEncoding(outcome.keyIndex, text);
    EXPECT_LE(text.size(), 256u);
    return outcome;
}

// Caps the address space at what the process uses now plus 256 MB for its lifetime, so that an allocation sized from
// a lying header fails the test with std::bad_alloc. Sanitizer builds reserve huge shadow areas: no cap there.
class AddressSpaceCap {
public:
    AddressSpaceCap() {
#if !defined(__SANITIZE_ADDRESS__)
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        getrlimit(RLIMIT_AS, &previous);
        rlimit capped = previous;
        // 10000 pages of 4096 bytes give 40,960,000 bytes, plus 268,435,456 for the margin, about
        // 295 MiB; only the soft limit is lowered.
        capped.rlim_cur = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
        // The cap counts as active only when a page count was read and setrlimit accepted it;
        // otherwise the destructor leaves the limits alone.
        active = pages > 0 && setrlimit(RLIMIT_AS, &capped) == 0;
#endif
    }
    ~AddressSpaceCap() {
        if (active) setrlimit(RLIMIT_AS, &previous);
    }

private:
    rlimit previous{};    // the limit before
    bool active = false;  // the cap is in force
};

struct HostileCase {
    const char* name;
    std::function<void(Bytes&)> mutate;
    bool samples;                     // the file still gives its samples
    std::optional<int32_t> channels;  // the channel count reported, when it matters
};

TEST(HostileHeaders, NoCaseCrashesOverReadsOrAllocatesBeyondTheFile) {
    TempInstallation folder;
    const Bytes valid = validFile();
    const std::string validPath = folder.file("valid.wav");
    writeBytes(validPath, valid);
    const Outcome reference = readAll(validPath);
    ASSERT_EQ(reference.frames, 8);
    ASSERT_EQ(reference.keyIndex, 7);

    const auto setU32 = [](std::size_t offset, uint32_t value) {
        return [=](Bytes& b) { patchU32(b, offset, value); };
    };
    const auto setU16 = [](std::size_t offset, uint32_t value) {
        return [=](Bytes& b) { patchU16(b, offset, value); };
    };
    // Lying outer sizes still give the reference samples; lying inner sizes, bad channel counts
    // and bad bit depths give none. A channel field of 0xFFFF reports -1, being read as signed.
    const HostileCase cases[] = {
        {"outer size beyond the file", setU32(kOuterSize, 1000), true, 2},
        {"outer size 0xFFFFFFFF", setU32(kOuterSize, 0xFFFFFFFFu), true, 2},
        {"outer size 0", setU32(kOuterSize, 0), false, 0},
        {"format size beyond the file", setU32(kFormatSize, 1000), false, 2},
        {"format size 0xFFFFFFFF", setU32(kFormatSize, 0xFFFFFFFFu), false, 2},
        {"data size beyond the file", setU32(kDataSize, 1000), false, 2},
        {"data size 0xFFFFFFFF", setU32(kDataSize, 0xFFFFFFFFu), false, 2},
        {"encoding size beyond the file", setU32(kEncodingSize, 1000), false, 2},
        {"encoding size 0xFFFFFFFF", setU32(kEncodingSize, 0xFFFFFFFFu), false, 2},
        {"channels 0", setU16(kChannels, 0), false, 0},
        {"channels -1", setU16(kChannels, 0xFFFF), false, -1},
        {"channels 3", setU16(kChannels, 3), false, 3},
        {"channels 32767", setU16(kChannels, 32767), false, 32767},
        {"channels 32767 and data size 0xFFFFFFFF",
         [](Bytes& b) {
             patchU16(b, kChannels, 32767);
             patchU32(b, kDataSize, 0xFFFFFFFFu);
         },
         false, 32767},
        {"bits 0", setU16(kBits, 0), false, 2},
        {"bits negative", setU16(kBits, 0xFFF0), false, 2},
        {"block align 0", setU16(kBlockAlign, 0), true, 2},
        {"format chunk of 4 bytes",
         [](Bytes& b) {
             // Rebuilds the file with a 4-byte format chunk, keeping the valid samples from offset
             // 54, where the data payload starts.
             b = riffFile({{"fmt ", {1, 0, 2, 0}}, {"qwxe", {'7'}}, {"data", Bytes(b.begin() + 54, b.end())}});
         },
         false, 0},
    };
    // The cap starts after the reference read, so the mutated and truncated files are read under
    // it; it is lifted when the test ends.
    const AddressSpaceCap cap;
    for (const HostileCase& c : cases) {
        // Each case mutates a fresh copy, so no patch carries over to the next.
        Bytes bytes = valid;
        c.mutate(bytes);
        const std::string path = folder.file("hostile.wav");
        writeBytes(path, bytes);
        const Outcome outcome = readAll(path);
        if (c.samples) {
            EXPECT_EQ(outcome.samples, reference.samples) << c.name;
        } else {
            EXPECT_TRUE(outcome.samples.empty()) << c.name;
            EXPECT_EQ(outcome.frames, 0) << c.name;
        }
        if (c.channels) {
            EXPECT_EQ(outcome.channels, *c.channels) << c.name;
        }
    }

    // Every length from 0 to 85 cuts the file somewhere, through a header or inside the samples;
    // even the 85-byte file, one byte short of its stated data, must give no samples.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        const std::string path = folder.file("truncated.wav");
        writeBytes(path, Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
        const Outcome outcome = readAll(path);
        EXPECT_TRUE(outcome.samples.empty()) << length;
        EXPECT_EQ(outcome.frames, 0) << length;
    }
}

}  // namespace
}  // namespace tmn::test
