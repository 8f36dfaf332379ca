/*
 * Writes frames as an 8-byte head of two machine-order u32s, kind then payload length, followed by
 * the payload, and parses them back from bytes split anywhere. FrameReader keeps one buffer and a
 * start offset: next first drops consumed bytes, then hands out a payload that points into that
 * buffer, so it stays valid only until the next append or next.
 */
#include "plugin/editor_link_frames.h"

#include <cstring>

namespace tmn::editor_link {

void appendFrame(std::vector<std::uint8_t>& out, Kind kind, std::span<const std::uint8_t> payload) {
    const std::uint32_t head[2] = {static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(payload.size())};
    const auto* headBytes = reinterpret_cast<const std::uint8_t*>(head);
    out.insert(out.end(), headBytes, headBytes + kHeadBytes);
    out.insert(out.end(), payload.begin(), payload.end());
}

bool readRecord(std::span<const std::uint8_t> payload, void* record, std::size_t size) {
    if (payload.size() != size) return false;
    std::memcpy(record, payload.data(), size);
    return true;
}

void FrameReader::append(std::span<const std::uint8_t> bytes) {
    if (failed) return;
    if (start > 0 && start == held.size()) {
        held.clear();
        start = 0;
    }
    held.insert(held.end(), bytes.begin(), bytes.end());
}

FrameReader::Status FrameReader::next(Frame& frame) {
    if (failed) return Status::fault;
    // Consumed frames are dropped before the buffer grows again.
    if (start > 0 && start == held.size()) {
        held.clear();
        start = 0;
    } else if (start > (held.size() >> 1)) {
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(start));
        start = 0;
    }
    const std::size_t available = held.size() - start;
    if (available < kHeadBytes) return Status::needMore;
    std::uint32_t head[2];
    std::memcpy(head, held.data() + start, kHeadBytes);
    // The length is checked as soon as the head is whole, before its payload arrives; the fault
    // latches, so append ignores later bytes and next keeps answering fault.
    if (head[1] > kMaxPayload) {
        failed = true;
        badLength = head[1];
        held.clear();
        start = 0;
        return Status::fault;
    }
    if (available - kHeadBytes < head[1]) return Status::needMore;
    frame.kind = head[0];
    frame.payload = {held.data() + start + kHeadBytes, head[1]};
    start += kHeadBytes + head[1];
    return Status::frame;
}

}  // namespace tmn::editor_link
