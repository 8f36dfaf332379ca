/*
 * Runs a byte ring in shared memory: the writer appends records made of a small head (kind,
 * payload length) followed by the payload, and the reader takes them in order. Both heads are
 * 64-bit counts of bytes ever written or read, and masking with the power-of-two capacity reduces
 * them to offsets, so a record may wrap past the data's end. Each side stores its own head with
 * release and loads the other's with acquire. create or attach must succeed before any write or
 * read.
 */
#include "plugin/editor_audio_ring.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tmn {
namespace {

struct RecordHead {
    std::uint32_t kind;
    std::uint32_t bytes;  // payload bytes
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the ring's heads are shared between processes");

// Offsets are taken with capacity - 1 as a mask, so the capacity must be a power of two that holds
// at least one record head: 4096 passes, 4095 and 4 fail.
bool usableCapacity(std::uint32_t capacity) {
    return capacity >= sizeof(RecordHead) && (capacity & (capacity - 1)) == 0;
}

// The bytes between a head behind and a head ahead, or more than the capacity when behind is not in
// [ahead - capacity, ahead].
std::uint64_t bytesBetween(std::uint64_t behind, std::uint64_t ahead, std::uint32_t capacity) {
    // When ahead trails behind, or leads it by more than capacity, the result exceeds capacity,
    // and every caller treats such a value as a broken head.
    return behind > ahead ? std::uint64_t{capacity} + 1 : ahead - behind;
}

}  // namespace

std::size_t EditorAudioRing::mappedBytes(std::uint32_t capacity) { return sizeof(Header) + capacity; }

bool EditorAudioRing::Writer::create(void* memory, std::uint32_t dataBytes) {
    if (!memory || !usableCapacity(dataBytes)) return false;
    // The header is built with magic 0 and both heads at zero; kMagic is stored after the other
    // fields.
    header = new (memory) Header{0, dataBytes, {0}, {0}};
    data = static_cast<std::uint8_t*>(memory) + sizeof(Header);
    capacity = dataBytes;
    position.store(0, std::memory_order_relaxed);
    header->magic = kMagic;
    return true;
}

void EditorAudioRing::Writer::copyIn(std::uint64_t at, const std::uint8_t* bytes, std::size_t count) noexcept {
    // Splits a copy at the data's end: capacity 16, at 30, count 8 gives offset 14, two bytes at
    // the end and six at the start.
    const std::size_t offset = static_cast<std::size_t>(at & (capacity - 1));
    const std::size_t first = std::min<std::size_t>(count, capacity - offset);
    std::memcpy(data + offset, bytes, first);
    std::memcpy(data, bytes + first, count - first);
}

// The reader's head is only a hint: one outside [position - capacity, position] leaves no room.
bool EditorAudioRing::Writer::write(RecordKind kind, std::span<const std::span<const std::uint8_t>> parts) noexcept {
    std::size_t payload = 0;
    for (const auto& part : parts) payload += part.size();
    const std::uint64_t total = sizeof(RecordHead) + payload;
    const std::uint64_t at = position.load(std::memory_order_relaxed);
    // Free room is capacity minus used: with capacity 4096 and 4000 bytes unread, a 100-byte
    // record is dropped.
    const std::uint64_t used = bytesBetween(header->consumed.load(std::memory_order_acquire), at, capacity);
    if (used > capacity || total > capacity - used) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const RecordHead head{static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(payload)};
    copyIn(at, reinterpret_cast<const std::uint8_t*>(&head), sizeof head);
    std::uint64_t place = at + sizeof head;
    for (const auto& part : parts) {
        copyIn(place, part.data(), part.size());
        place += part.size();
    }
    // The release store on written comes after every byte is copied, so a reader that loads the
    // new head with acquire also sees the record.
    position.store(at + total, std::memory_order_relaxed);
    header->written.store(at + total, std::memory_order_release);
    return true;
}

bool EditorAudioRing::Writer::writeAudio(const float* const* channels, int channelCount, int frames,
                                         float sampleRate) noexcept {
    // Nothing to write counts as success rather than a drop; channels past kMaxChannels are left
    // out.
    if (!channels || channelCount <= 0 || frames <= 0) return true;
    channelCount = std::min(channelCount, kMaxChannels);
    bool all = true;
    // 10000 frames become records of 4096, 4096 and 1808 frames, each with its own AudioHead.
    for (int done = 0; done < frames; done += kMaxFramesPerRecord) {
        const int slice = std::min(kMaxFramesPerRecord, frames - done);
        const AudioHead head{sampleRate, channelCount, slice};
        std::span<const std::uint8_t> parts[1 + kMaxChannels];
        parts[0] = {reinterpret_cast<const std::uint8_t*>(&head), sizeof head};
        for (int c = 0; c < channelCount; ++c)
            parts[1 + c] = {reinterpret_cast<const std::uint8_t*>(channels[c] + done), sizeof(float) * slice};
        // write stands before &&, so every slice is attempted even after an earlier one was
        // dropped.
        all = write(RecordKind::audio, {parts, static_cast<std::size_t>(1 + channelCount)}) && all;
    }
    return all;
}

bool EditorAudioRing::Writer::writeMidi(const MidiEvent& event) noexcept {
    const std::span<const std::uint8_t> part{reinterpret_cast<const std::uint8_t*>(&event), sizeof event};
    return write(RecordKind::midi, {&part, 1});
}

// Sets both heads to the writer's position and rewrites capacity and magic from the writer's own
// copies, replacing whatever the header held.
void EditorAudioRing::Writer::skipUnread() noexcept {
    const std::uint64_t at = position.load(std::memory_order_relaxed);
    header->capacity = capacity;
    header->written.store(at, std::memory_order_relaxed);
    header->consumed.store(at, std::memory_order_release);
    header->magic = kMagic;
}

bool EditorAudioRing::Reader::attach(void* memory, std::size_t bytes) {
    if (!memory || bytes < sizeof(Header)) return false;
    auto* shared = static_cast<Header*>(memory);
    const std::uint32_t dataBytes = shared->capacity;
    // The capacity is read once and checked against the mapped size, so later changes to the
    // shared header cannot widen what the reader copies.
    if (shared->magic != kMagic || !usableCapacity(dataBytes) || mappedBytes(dataBytes) > bytes) return false;
    header = shared;
    data = static_cast<const std::uint8_t*>(memory) + sizeof(Header);
    capacity = dataBytes;
    return true;
}

void EditorAudioRing::Reader::copyOut(std::uint64_t at, std::uint8_t* bytes, std::size_t count) const noexcept {
    const std::size_t offset = static_cast<std::size_t>(at & (capacity - 1));
    const std::size_t first = std::min<std::size_t>(count, capacity - offset);
    std::memcpy(bytes, data + offset, first);
    std::memcpy(bytes + first, data, count - first);
}

EditorAudioRing::ReadStatus EditorAudioRing::Reader::read(Record& record, std::vector<std::uint8_t>& buffer) {
    if (!header) return ReadStatus::fault;
    const std::uint64_t at = header->consumed.load(std::memory_order_relaxed);
    // The reader alone writes consumed, so a relaxed load is enough for it; the acquire on written
    // pairs with the writer's release.
    const std::uint64_t available = bytesBetween(at, header->written.load(std::memory_order_acquire), capacity);
    if (available == 0) return ReadStatus::empty;
    if (available < sizeof(RecordHead) || available > capacity) return ReadStatus::fault;
    RecordHead head{};
    copyOut(at, reinterpret_cast<std::uint8_t*>(&head), sizeof head);
    // A length that runs past the written bytes is a fault, and nothing is consumed.
    if (head.bytes > available - sizeof head) return ReadStatus::fault;
    buffer.resize(head.bytes);
    copyOut(at + sizeof head, buffer.data(), head.bytes);
    // consumed advances only after the copy, so the writer cannot reuse these bytes while they are
    // being read.
    header->consumed.store(at + sizeof head + head.bytes, std::memory_order_release);
    record.kind = static_cast<RecordKind>(head.kind);
    record.payload = {buffer.data(), buffer.size()};
    return ReadStatus::record;
}

bool EditorAudioRing::Reader::skipUnread() noexcept {
    if (!header) return false;
    const std::uint64_t at = header->consumed.load(std::memory_order_relaxed);
    const std::uint64_t written = header->written.load(std::memory_order_acquire);
    if (bytesBetween(at, written, capacity) > capacity) return false;
    header->consumed.store(written, std::memory_order_release);
    return true;
}

}  // namespace tmn
