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

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the ring's counters are shared between processes");

}  // namespace

std::size_t EditorAudioRing::mappedBytes(std::uint32_t capacity) { return sizeof(EditorAudioRing) + capacity; }

EditorAudioRing* EditorAudioRing::create(void* memory, std::uint32_t capacity) {
    if (!memory || capacity < sizeof(RecordHead) || (capacity & (capacity - 1)) != 0) return nullptr;
    auto* ring = new (memory) EditorAudioRing;
    ring->capacity = capacity;
    return ring;
}

EditorAudioRing* EditorAudioRing::attach(void* memory, std::size_t bytes) {
    if (!memory || bytes < sizeof(EditorAudioRing)) return nullptr;
    auto* ring = static_cast<EditorAudioRing*>(memory);
    const std::uint32_t capacity = ring->capacity;
    if (ring->magic != kMagic || capacity < sizeof(RecordHead) || (capacity & (capacity - 1)) != 0 ||
        mappedBytes(capacity) > bytes)
        return nullptr;
    return ring;
}

void EditorAudioRing::copyIn(std::uint64_t at, const std::uint8_t* bytes, std::size_t count) noexcept {
    const std::size_t offset = static_cast<std::size_t>(at & (capacity - 1));
    const std::size_t first = std::min<std::size_t>(count, capacity - offset);
    std::memcpy(data() + offset, bytes, first);
    std::memcpy(data(), bytes + first, count - first);
}

void EditorAudioRing::copyOut(std::uint64_t at, std::uint8_t* bytes, std::size_t count) const noexcept {
    const std::size_t offset = static_cast<std::size_t>(at & (capacity - 1));
    const std::size_t first = std::min<std::size_t>(count, capacity - offset);
    std::memcpy(bytes, data() + offset, first);
    std::memcpy(bytes + first, data(), count - first);
}

bool EditorAudioRing::write(RecordKind kind, std::span<const std::span<const std::uint8_t>> parts) noexcept {
    std::size_t payload = 0;
    for (const auto& part : parts) payload += part.size();
    const std::uint64_t total = sizeof(RecordHead) + payload;
    const std::uint64_t at = written.load(std::memory_order_relaxed);
    const std::uint64_t used = at - consumed.load(std::memory_order_acquire);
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
    written.store(at + total, std::memory_order_release);
    return true;
}

bool EditorAudioRing::writeAudio(const float* const* channels, int channelCount, int frames,
                                 float sampleRate) noexcept {
    if (!channels || channelCount <= 0 || frames <= 0) return true;
    channelCount = std::min(channelCount, kMaxChannels);
    bool all = true;
    for (int done = 0; done < frames; done += kMaxFramesPerRecord) {
        const int slice = std::min(kMaxFramesPerRecord, frames - done);
        const AudioHead head{sampleRate, channelCount, slice};
        std::span<const std::uint8_t> parts[1 + kMaxChannels];
        parts[0] = {reinterpret_cast<const std::uint8_t*>(&head), sizeof head};
        for (int c = 0; c < channelCount; ++c)
            parts[1 + c] = {reinterpret_cast<const std::uint8_t*>(channels[c] + done), sizeof(float) * slice};
        all = write(RecordKind::audio, {parts, static_cast<std::size_t>(1 + channelCount)}) && all;
    }
    return all;
}

bool EditorAudioRing::writeMidi(const MidiEvent& event) noexcept {
    const std::span<const std::uint8_t> part{reinterpret_cast<const std::uint8_t*>(&event), sizeof event};
    return write(RecordKind::midi, {&part, 1});
}

EditorAudioRing::ReadStatus EditorAudioRing::read(Record& record, std::vector<std::uint8_t>& buffer) {
    const std::uint64_t at = consumed.load(std::memory_order_relaxed);
    const std::uint64_t available = written.load(std::memory_order_acquire) - at;
    if (available == 0) return ReadStatus::empty;
    if (available < sizeof(RecordHead) || available > capacity) return ReadStatus::fault;
    RecordHead head{};
    copyOut(at, reinterpret_cast<std::uint8_t*>(&head), sizeof head);
    if (head.bytes > available - sizeof head) return ReadStatus::fault;
    buffer.resize(head.bytes);
    copyOut(at + sizeof head, buffer.data(), head.bytes);
    consumed.store(at + sizeof head + head.bytes, std::memory_order_release);
    record.kind = static_cast<RecordKind>(head.kind);
    record.payload = {buffer.data(), buffer.size()};
    return ReadStatus::record;
}

void EditorAudioRing::skipUnread() noexcept {
    consumed.store(written.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace tmn
