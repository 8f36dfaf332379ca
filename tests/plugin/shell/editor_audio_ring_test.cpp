// The ring that carries what the plug-in's engine plays to its editor process: records across the wrap, a full ring
// drops and counts, a reader behind catches up in order, and a damaged ring is refused rather than read past its end.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "plugin/editor_audio_ring.h"

namespace tmn::test {
namespace {

using Ring = EditorAudioRing;

class EditorAudioRingTest : public ::testing::Test {
protected:
    // A ring with room for a few records of 64 stereo frames (each 12 + 512 + 8 bytes).
    static constexpr std::uint32_t kCapacity = 2048;

    Ring& ring() { return *Ring::create(memory.data(), kCapacity); }

    // Writes frames of a ramp starting at first on both channels (the right one negated).
    static bool writeRamp(Ring& target, float first, int frames) {
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        for (int i = 0; i < frames; ++i) {
            left[i] = first + static_cast<float>(i);
            right[i] = -left[i];
        }
        const float* channels[2] = {left.data(), right.data()};
        return target.writeAudio(channels, 2, frames, 48000.0f);
    }

    // The first left sample of the next audio record, its frame count, or -1 frames when none.
    static std::pair<float, int> readRamp(Ring& source) {
        Ring::Record record{};
        std::vector<std::uint8_t> buffer;
        if (source.read(record, buffer) != Ring::ReadStatus::record) return {0.0f, -1};
        EXPECT_EQ(record.kind, Ring::RecordKind::audio);
        Ring::AudioHead head{};
        std::memcpy(&head, record.payload.data(), sizeof head);
        EXPECT_EQ(head.channels, 2);
        EXPECT_EQ(head.sampleRate, 48000.0f);
        EXPECT_EQ(record.payload.size(), sizeof head + 2 * sizeof(float) * head.frames);
        float first = 0.0f;
        float lastRight = 0.0f;
        std::memcpy(&first, record.payload.data() + sizeof head, sizeof first);
        std::memcpy(&lastRight, record.payload.data() + record.payload.size() - sizeof lastRight, sizeof lastRight);
        EXPECT_EQ(lastRight, -(first + static_cast<float>(head.frames - 1))) << "the right channel follows whole";
        return {first, head.frames};
    }

    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(Ring::mappedBytes(kCapacity));
};

TEST_F(EditorAudioRingTest, RecordsCrossTheWrapWhole) {
    Ring& shared = ring();
    // 532-byte records in 2048 bytes: the fourth and later ones straddle the end.
    for (int k = 0; k < 12; ++k) {
        ASSERT_TRUE(writeRamp(shared, 100.0f * k, 64)) << k;
        const auto [first, frames] = readRamp(shared);
        EXPECT_EQ(frames, 64) << k;
        EXPECT_EQ(first, 100.0f * k) << k;
    }
    EXPECT_EQ(shared.droppedRecords(), 0u);
}

TEST_F(EditorAudioRingTest, AFullRingDropsAndCountsWhatDoesNotFit) {
    Ring& shared = ring();
    int written = 0;
    while (writeRamp(shared, 1000.0f * written, 64)) ++written;
    EXPECT_EQ(written, 3) << "three 532-byte records fit in 2048 bytes";
    EXPECT_EQ(shared.droppedRecords(), 1u);
    Ring::MidiEvent note{5, {0x90, 60, 100, 0}};
    EXPECT_TRUE(shared.writeMidi(note)) << "a small record still fits";
    // The reader behind gets every kept record in order, then room comes back.
    for (int k = 0; k < written; ++k) EXPECT_EQ(readRamp(shared).first, 1000.0f * k);
    Ring::Record record{};
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(shared.read(record, buffer), Ring::ReadStatus::record);
    EXPECT_EQ(record.kind, Ring::RecordKind::midi);
    Ring::MidiEvent back{};
    std::memcpy(&back, record.payload.data(), sizeof back);
    EXPECT_EQ(back.deltaFrames, 5);
    EXPECT_EQ(back.bytes[1], 60);
    EXPECT_EQ(shared.read(record, buffer), Ring::ReadStatus::empty);
    EXPECT_TRUE(writeRamp(shared, 7.0f, 64));
}

TEST_F(EditorAudioRingTest, LongBlocksAreSplitIntoRecords) {
    std::vector<std::uint8_t> large(Ring::mappedBytes(1u << 16));
    Ring& shared = *Ring::create(large.data(), 1u << 16);
    const int frames = Ring::kMaxFramesPerRecord + 100;
    ASSERT_TRUE(writeRamp(shared, 0.0f, frames));
    EXPECT_EQ(readRamp(shared), std::make_pair(0.0f, Ring::kMaxFramesPerRecord));
    EXPECT_EQ(readRamp(shared), std::make_pair(static_cast<float>(Ring::kMaxFramesPerRecord), 100));
}

TEST_F(EditorAudioRingTest, SkippingUnreadStartsTheReaderAtTheWriter) {
    Ring& shared = ring();
    ASSERT_TRUE(writeRamp(shared, 1.0f, 64));
    shared.skipUnread();
    Ring::Record record{};
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(shared.read(record, buffer), Ring::ReadStatus::empty);
    ASSERT_TRUE(writeRamp(shared, 2.0f, 64));
    EXPECT_EQ(readRamp(shared).first, 2.0f);
}

// The editor process maps memory the plug-in laid out: a wrong size or a damaged record is refused.
TEST_F(EditorAudioRingTest, AttachAndReadCheckTheMemory) {
    ring();
    EXPECT_NE(Ring::attach(memory.data(), memory.size()), nullptr);
    EXPECT_EQ(Ring::attach(memory.data(), memory.size() - 1), nullptr) << "mapped shorter than the ring";
    EXPECT_EQ(Ring::attach(memory.data(), 8), nullptr);
    std::vector<std::uint8_t> blank(memory.size());
    EXPECT_EQ(Ring::attach(blank.data(), blank.size()), nullptr) << "no ring laid out";
    EXPECT_EQ(Ring::create(blank.data(), 1000), nullptr) << "not a power of two";

    Ring& shared = ring();
    ASSERT_TRUE(writeRamp(shared, 1.0f, 64));
    // The record's length word claims more than was written.
    const std::uint32_t huge = 0x7fffffff;
    std::memcpy(memory.data() + sizeof(Ring) + 4, &huge, sizeof huge);
    Ring::Record record{};
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(shared.read(record, buffer), Ring::ReadStatus::fault);
}

// One writer thread, one reader thread: every record arrives whole and in order, or is counted as dropped.
TEST_F(EditorAudioRingTest, AWriterAndAReaderOnTheirOwnThreads) {
    Ring& shared = ring();
    constexpr int kRecords = 20000;
    std::thread writer([&] {
        for (int k = 0; k < kRecords; ++k) writeRamp(shared, static_cast<float>(k), 7);
    });
    float previous = -1.0f;
    int received = 0;
    for (bool done = false; !done;) {
        done = received + static_cast<int>(shared.droppedRecords()) >= kRecords;
        for (auto [first, frames] = readRamp(shared); frames > 0; std::tie(first, frames) = readRamp(shared)) {
            EXPECT_EQ(frames, 7);
            EXPECT_GT(first, previous);
            previous = first;
            ++received;
        }
        std::this_thread::yield();
    }
    writer.join();
    EXPECT_EQ(received + static_cast<int>(shared.droppedRecords()), kRecords);
}

}  // namespace
}  // namespace tmn::test
