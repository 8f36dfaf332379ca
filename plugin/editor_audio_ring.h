#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tmn {

// A single-producer, single-consumer ring of records in memory both processes map: the plug-in's audio thread writes
// what its engine plays (input blocks, MIDI), the editor process reads it so that its meters, tuners and analysers
// show the same. The writer uses atomics and copies only: no system call, no allocation, no lock; a record that does
// not fit is dropped and counted. The reader checks every record's length against what was written.
class EditorAudioRing {
public:
    enum class RecordKind : std::uint32_t { audio = 1, midi = 2 };
    // An audio record's payload begins with this; the channels follow one after the other.
    struct AudioHead {
        float sampleRate;
        std::int32_t channels;
        std::int32_t frames;
    };
    // A MIDI record's payload.
    struct MidiEvent {
        std::int32_t deltaFrames;
        std::uint8_t bytes[4];
    };
    struct Record {
        RecordKind kind;
        std::span<const std::uint8_t> payload;  // valid until the next read
    };
    enum class ReadStatus { record, empty, fault };

    static constexpr std::uint32_t kMagic = 0x544d5252;  // identifies a ring laid out as this class does
    static constexpr int kMaxChannels = 2;
    static constexpr int kMaxFramesPerRecord = 4096;  // longer blocks are written as several records

    // The bytes to map for a ring of the given data capacity (a power of two).
    static std::size_t mappedBytes(std::uint32_t capacity);
    // Lays a new ring out in memory of mappedBytes(capacity) bytes. The side that creates the memory.
    static EditorAudioRing* create(void* memory, std::uint32_t capacity);
    // A ring another process laid out, checked against the mapped size; null when it does not fit.
    static EditorAudioRing* attach(void* memory, std::size_t bytes);

    // Writer (the plug-in's audio thread). Each answers false when the record was dropped.
    bool writeAudio(const float* const* channels, int channelCount, int frames, float sampleRate) noexcept;
    bool writeMidi(const MidiEvent& event) noexcept;
    std::uint64_t droppedRecords() const noexcept { return dropped.load(std::memory_order_relaxed); }

    // Reader (the editor process's thread). The payload is copied into the reader's buffer.
    ReadStatus read(Record& record, std::vector<std::uint8_t>& buffer);
    // Forgets what is written and not read: the reader starts at the writer's place. Only while no reader runs.
    void skipUnread() noexcept;

private:
    EditorAudioRing() = default;
    bool write(RecordKind kind, std::span<const std::span<const std::uint8_t>> parts) noexcept;
    void copyIn(std::uint64_t at, const std::uint8_t* bytes, std::size_t count) noexcept;
    void copyOut(std::uint64_t at, std::uint8_t* bytes, std::size_t count) const noexcept;
    std::uint8_t* data() noexcept { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* data() const noexcept { return reinterpret_cast<const std::uint8_t*>(this + 1); }

    std::uint32_t magic = kMagic;                        // set last by create
    std::uint32_t capacity = 0;                          // data bytes, a power of two
    alignas(64) std::atomic<std::uint64_t> written{0};   // bytes ever written; the writer's
    alignas(64) std::atomic<std::uint64_t> consumed{0};  // bytes ever read; the reader's
    alignas(64) std::atomic<std::uint64_t> dropped{0};   // records the writer dropped
};

}  // namespace tmn
