// The ring that carries what the plug-in's engine plays to its editor process: records across the wrap, a full ring
// drops and counts, a reader behind catches up in order, a damaged ring is refused rather than read past its end, and
// a shared header overwritten with hostile values never makes the writer copy outside the mapping.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "plugin/editor_audio_ring.h"

namespace tmn::test {
namespace {

using Ring = EditorAudioRing;

// Memory mapped as the plug-in maps the ring, with the page after its end not accessible (a copy past the end faults
// in every build) and marked bytes before its start (a copy before it shows).
class GuardedRingMemory {
public:
    explicit GuardedRingMemory(std::uint32_t capacity) : bytes(Ring::mappedBytes(capacity)) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t usable = (bytes + kMarkedBytes + page - 1) / page * page;
        total = usable + page;
        void* region = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = region == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(region);
        if (!base) return;
        mprotect(base + usable, page, PROT_NONE);
        start = base + usable - bytes;
        std::memset(base, kMark, static_cast<std::size_t>(start - base));
    }
    ~GuardedRingMemory() {
        if (base) munmap(base, total);
    }
    GuardedRingMemory(const GuardedRingMemory&) = delete;
    GuardedRingMemory& operator=(const GuardedRingMemory&) = delete;

    void* data() const { return start; }
    std::size_t size() const { return bytes; }
    Ring::Header& header() const { return *static_cast<Ring::Header*>(data()); }
    bool markedBytesKept() const {
        for (const std::uint8_t* at = base; at < start; ++at)
            if (*at != kMark) return false;
        return true;
    }

private:
    static constexpr std::size_t kMarkedBytes = 1024;
    static constexpr std::uint8_t kMark = 0xa5;

    std::size_t bytes;              // the ring's mapping
    std::size_t total = 0;          // mapped, the guard page included
    std::uint8_t* base = nullptr;   // the region's start, marked bytes up to start
    std::uint8_t* start = nullptr;  // the ring's mapping, ending where the guard page begins
};

class EditorAudioRingTest : public ::testing::Test {
protected:
    // A ring with room for a few records of 64 stereo frames (each 12 + 512 + 8 bytes).
    static constexpr std::uint32_t kCapacity = 2048;
    static constexpr std::uint64_t kRampRecordBytes = 532;

    void SetUp() override {
        ASSERT_NE(memory.data(), nullptr);
        ASSERT_TRUE(writer.create(memory.data(), kCapacity));
        ASSERT_TRUE(reader.attach(memory.data(), memory.size()));
    }

    // Writes frames of a ramp starting at first on both channels (the right one negated).
    static bool writeRamp(Ring::Writer& target, float first, int frames) {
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
    static std::pair<float, int> readRamp(Ring::Reader& source) {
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

    static Ring::MidiEvent note(int key) { return {key, {0x90, static_cast<std::uint8_t>(key), 100, 0}}; }

    // The key of the next MIDI record, or -1 when the next read is not one.
    static int readNote(Ring::Reader& source) {
        Ring::Record record{};
        std::vector<std::uint8_t> buffer;
        if (source.read(record, buffer) != Ring::ReadStatus::record || record.kind != Ring::RecordKind::midi) return -1;
        Ring::MidiEvent back{};
        if (record.payload.size() != sizeof back) return -1;
        std::memcpy(&back, record.payload.data(), sizeof back);
        return back.bytes[1];
    }

    GuardedRingMemory memory{kCapacity};
    Ring::Writer writer;
    Ring::Reader reader;
};

TEST_F(EditorAudioRingTest, RecordsCrossTheWrapWhole) {
    // 532-byte records in 2048 bytes: the fourth and later ones straddle the end.
    for (int k = 0; k < 12; ++k) {
        ASSERT_TRUE(writeRamp(writer, 100.0f * k, 64)) << k;
        const auto [first, frames] = readRamp(reader);
        EXPECT_EQ(frames, 64) << k;
        EXPECT_EQ(first, 100.0f * k) << k;
    }
    EXPECT_EQ(writer.droppedRecords(), 0u);
}

TEST_F(EditorAudioRingTest, AFullRingDropsAndCountsWhatDoesNotFit) {
    int written = 0;
    while (writeRamp(writer, 1000.0f * written, 64)) ++written;
    EXPECT_EQ(written, 3) << "three 532-byte records fit in 2048 bytes";
    EXPECT_EQ(writer.droppedRecords(), 1u);
    Ring::MidiEvent event{5, {0x90, 60, 100, 0}};
    EXPECT_TRUE(writer.writeMidi(event)) << "a small record still fits";
    // The reader behind gets every kept record in order, then room comes back.
    for (int k = 0; k < written; ++k) EXPECT_EQ(readRamp(reader).first, 1000.0f * k);
    Ring::Record record{};
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(reader.read(record, buffer), Ring::ReadStatus::record);
    EXPECT_EQ(record.kind, Ring::RecordKind::midi);
    Ring::MidiEvent back{};
    std::memcpy(&back, record.payload.data(), sizeof back);
    EXPECT_EQ(back.deltaFrames, 5);
    EXPECT_EQ(back.bytes[1], 60);
    EXPECT_EQ(reader.read(record, buffer), Ring::ReadStatus::empty);
    EXPECT_TRUE(writeRamp(writer, 7.0f, 64));
}

TEST_F(EditorAudioRingTest, LongBlocksAreSplitIntoRecords) {
    GuardedRingMemory large(1u << 16);
    Ring::Writer largeWriter;
    Ring::Reader largeReader;
    ASSERT_TRUE(largeWriter.create(large.data(), 1u << 16));
    ASSERT_TRUE(largeReader.attach(large.data(), large.size()));
    const int frames = Ring::kMaxFramesPerRecord + 100;
    ASSERT_TRUE(writeRamp(largeWriter, 0.0f, frames));
    EXPECT_EQ(readRamp(largeReader), std::make_pair(0.0f, Ring::kMaxFramesPerRecord));
    EXPECT_EQ(readRamp(largeReader), std::make_pair(static_cast<float>(Ring::kMaxFramesPerRecord), 100));
}

TEST_F(EditorAudioRingTest, SkippingUnreadStartsTheReaderAtTheWriter) {
    ASSERT_TRUE(writeRamp(writer, 1.0f, 64));
    writer.skipUnread();
    Ring::Record record{};
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(reader.read(record, buffer), Ring::ReadStatus::empty);
    ASSERT_TRUE(writeRamp(writer, 2.0f, 64));
    EXPECT_EQ(readRamp(reader).first, 2.0f);
}

// The editor process, seen again after a rest, forgets what it did not read; a written head outside its capacity
// moves nothing.
TEST_F(EditorAudioRingTest, TheReaderSkipsWhatItDidNotRead) {
    ASSERT_TRUE(writeRamp(writer, 1.0f, 64));
    ASSERT_TRUE(writer.writeMidi(note(60)));
    ASSERT_TRUE(reader.skipUnread());
    EXPECT_EQ(readNote(reader), -1) << "nothing left to read";
    ASSERT_TRUE(writeRamp(writer, 2.0f, 64));
    EXPECT_EQ(readRamp(reader).first, 2.0f);

    const std::uint64_t at = memory.header().consumed.load();
    for (const std::uint64_t written : {at + kCapacity + 1, at - 1}) {
        memory.header().written.store(written);
        EXPECT_FALSE(reader.skipUnread()) << written;
        EXPECT_EQ(memory.header().consumed.load(), at);
    }
}

// The editor process maps memory the plug-in laid out: a wrong size or a damaged record is refused.
TEST_F(EditorAudioRingTest, AttachAndReadCheckTheMemory) {
    Ring::Reader other;
    EXPECT_TRUE(other.attach(memory.data(), memory.size()));
    EXPECT_FALSE(other.attach(memory.data(), memory.size() - 1)) << "mapped shorter than the ring";
    EXPECT_FALSE(other.attach(memory.data(), 8));
    std::vector<std::uint8_t> blank(memory.size());
    EXPECT_FALSE(other.attach(blank.data(), blank.size())) << "no ring laid out";
    Ring::Writer odd;
    EXPECT_FALSE(odd.create(blank.data(), 1000)) << "not a power of two";

    ASSERT_TRUE(writeRamp(writer, 1.0f, 64));
    // The record's length word claims more than was written.
    const std::uint32_t huge = 0x7fffffff;
    std::memcpy(static_cast<std::uint8_t*>(memory.data()) + sizeof(Ring::Header) + 4, &huge, sizeof huge);
    Ring::Record record{};
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(reader.read(record, buffer), Ring::ReadStatus::fault);
}

// One writer thread, one reader thread: every record arrives whole and in order, or is counted as dropped.
TEST_F(EditorAudioRingTest, AWriterAndAReaderOnTheirOwnThreads) {
    constexpr int kRecords = 20000;
    std::thread writing([&] {
        for (int k = 0; k < kRecords; ++k) writeRamp(writer, static_cast<float>(k), 7);
    });
    float previous = -1.0f;
    int received = 0;
    for (bool done = false; !done;) {
        done = received + static_cast<int>(writer.droppedRecords()) >= kRecords;
        for (auto [first, frames] = readRamp(reader); frames > 0; std::tie(first, frames) = readRamp(reader)) {
            EXPECT_EQ(frames, 7);
            EXPECT_GT(first, previous);
            previous = first;
            ++received;
        }
        std::this_thread::yield();
    }
    writing.join();
    EXPECT_EQ(received + static_cast<int>(writer.droppedRecords()), kRecords);
}

// Values a program in the editor's place may write into the shared header. A head left empty keeps its value.
struct HostileRingHeader {
    const char* name;
    std::optional<std::uint32_t> capacity;
    std::optional<std::uint64_t> written;
    std::optional<std::uint64_t> consumed;
    bool leavesNoRoom;  // the writer drops what comes after
};

void overwrite(Ring::Header& header, const HostileRingHeader& hostile) {
    if (hostile.capacity) header.capacity = *hostile.capacity;
    if (hostile.written) header.written.store(*hostile.written, std::memory_order_relaxed);
    if (hostile.consumed) header.consumed.store(*hostile.consumed, std::memory_order_relaxed);
}

// Where the fixture leaves the writer: twelve records written and read, a thirteenth written and not read.
constexpr std::uint64_t kHostileAt = 13 * 532;
constexpr std::uint64_t kFar = std::uint64_t{1} << 63;
constexpr std::uint64_t kLast = ~std::uint64_t{0};

const HostileRingHeader kHostileRingHeaders[] = {
    {"capacity 2^30, both heads at 1,072,693,248", 1u << 30, 1'072'693'248u, 1'072'693'248u, true},
    {"capacity 0", 0u, {}, {}, false},
    {"capacity 1", 1u, {}, {}, false},
    {"capacity 2^30", 1u << 30, {}, {}, false},
    {"capacity 2^32-1", 0xffffffffu, {}, {}, false},
    {"capacity not a power of two", 3000u, {}, {}, false},
    {"written ahead of the writer", {}, kHostileAt + 1'000'000, {}, false},
    {"written behind the writer", {}, kHostileAt - 100, {}, false},
    {"written far from the writer", {}, kFar, {}, false},
    {"consumed at the writer, all read", {}, {}, kHostileAt, false},
    {"consumed a byte ahead of the writer", {}, {}, kHostileAt + 1, true},
    {"consumed far ahead of the writer", {}, {}, kFar, true},
    {"consumed at the last count", {}, {}, kLast, true},
    {"consumed a capacity behind, a full ring", {}, {}, kHostileAt - 2048, true},
    {"consumed more than a capacity behind", {}, {}, kHostileAt - 2049, true},
    {"consumed at zero, far behind", {}, {}, 0u, true},
    {"every field at its far end", 0xffffffffu, kLast, kLast, true},
    {"written and consumed both far behind", 1u, 5u, 3u, true},
};

// The writer checks the reader's head against its own position and capacity: damage never moves a copy outside the
// mapping, and a head outside [position - capacity, position] drops and counts every later record. The next editor
// open lays the header out again and records flow.
TEST_F(EditorAudioRingTest, AHostileSharedHeaderNeverMovesTheWriterOutsideTheMapping) {
    for (const HostileRingHeader& hostile : kHostileRingHeaders) {
        SCOPED_TRACE(hostile.name);
        GuardedRingMemory shared(kCapacity);
        Ring::Writer target;
        Ring::Reader editor;
        ASSERT_TRUE(target.create(shared.data(), kCapacity));
        ASSERT_TRUE(editor.attach(shared.data(), shared.size()));
        for (int k = 0; k < 12; ++k) {
            ASSERT_TRUE(writeRamp(target, static_cast<float>(k), 64));
            ASSERT_EQ(readRamp(editor).second, 64);
        }
        ASSERT_TRUE(writeRamp(target, 12.0f, 64));
        ASSERT_EQ(shared.header().written.load(), kHostileAt);

        overwrite(shared.header(), hostile);
        constexpr int kNotes = 10;
        int kept = 0;
        for (int key = 0; key < kNotes; ++key) kept += target.writeMidi(note(key)) ? 1 : 0;
        EXPECT_EQ(kept, hostile.leavesNoRoom ? 0 : kNotes);
        EXPECT_EQ(target.droppedRecords(), hostile.leavesNoRoom ? kNotes : 0u);
        // A long block wraps around the ring as far as the writer thinks there is room.
        EXPECT_EQ(writeRamp(target, 100.0f, 100), !hostile.leavesNoRoom);
        // The reader meets the damaged header too: a record or a fault, read within the mapping.
        Ring::Record record{};
        std::vector<std::uint8_t> buffer;
        for (int k = 0; k < 40 && editor.read(record, buffer) == Ring::ReadStatus::record; ++k) {}
        EXPECT_TRUE(shared.markedBytesKept());

        target.skipUnread();
        EXPECT_EQ(shared.header().capacity, kCapacity);
        ASSERT_TRUE(target.writeMidi(note(77)));
        EXPECT_EQ(readNote(editor), 77) << "the header laid out again";
    }
}

// The heads change under the reader after it attached: it keeps its own capacity and refuses what does not fit it.
TEST_F(EditorAudioRingTest, TheReaderChecksEveryHeadAgainstItsOwnCapacity) {
    ASSERT_TRUE(writeRamp(writer, 1.0f, 64));
    memory.header().capacity = 1u << 30;
    EXPECT_EQ(readRamp(reader).first, 1.0f) << "the capacity it attached with";
    const HostileRingHeader unreadable[] = {
        {"written a capacity and a byte ahead", {}, kRampRecordBytes + 2049, {}, true},
        {"written behind the reader", {}, 0u, {}, true},
        {"consumed far ahead", {}, {}, kFar, true},
        {"written less than a record head ahead", {}, kRampRecordBytes + 4, {}, true},
    };
    for (const HostileRingHeader& hostile : unreadable) {
        SCOPED_TRACE(hostile.name);
        memory.header().written.store(kRampRecordBytes);
        memory.header().consumed.store(kRampRecordBytes);
        overwrite(memory.header(), hostile);
        Ring::Record record{};
        std::vector<std::uint8_t> buffer;
        EXPECT_EQ(reader.read(record, buffer), Ring::ReadStatus::fault);
    }
    EXPECT_TRUE(memory.markedBytesKept());
}

// A thread overwrites the header with every hostile value in turn while the audio thread keeps writing: each write
// returns (kept or dropped and counted) and none lands outside the mapping.
TEST_F(EditorAudioRingTest, TheWriterGoesOnWhileTheHeaderIsOverwritten) {
    constexpr int kRecords = 20000;
    std::atomic<bool> writing{true};
    std::atomic<std::size_t> rounds{0};
    std::thread vandal([&] {
        while (writing.load(std::memory_order_relaxed))
            overwrite(memory.header(), kHostileRingHeaders[rounds.fetch_add(1) % std::size(kHostileRingHeaders)]);
    });
    while (rounds.load() == 0) std::this_thread::yield();
    int kept = 0;
    for (int k = 0; k < kRecords; ++k) kept += writeRamp(writer, static_cast<float>(k), 7) ? 1 : 0;
    writing.store(false);
    vandal.join();
    EXPECT_EQ(kept + static_cast<int>(writer.droppedRecords()), kRecords);
    EXPECT_GT(writer.droppedRecords(), 0u);
    EXPECT_TRUE(memory.markedBytesKept());
}

}  // namespace
}  // namespace tmn::test
