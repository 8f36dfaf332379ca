#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plugin/editor_link_frames.h"

namespace tmn::editor_link {

// One end of the link between the plug-in and its editor process: a non-blocking stream socket with the frames
// waiting to go out and the bytes come in. Sends never raise SIGPIPE. One thread.
class LinkEnd {
public:
    enum class State { open, closed, broken, overfull };

    // receiveShare: the most one receive takes.
    explicit LinkEnd(std::size_t receiveShare = kMaxReceivedPerCall) : share(receiveShare) {}
    ~LinkEnd() { close(); }
    LinkEnd(const LinkEnd&) = delete;
    LinkEnd& operator=(const LinkEnd&) = delete;

    // Takes the socket (made non-blocking); what waited before is dropped.
    void adopt(int socket);
    // Shuts the socket both ways and closes it; the queue's memory is given back.
    void close();
    bool isOpen() const { return fd >= 0; }
    // The socket, for poll; -1 when closed.
    int socket() const { return fd; }

    // Why a frame of this payload would not be queued now: over kMaxPayload, or the queue would pass kMaxWaiting.
    enum class Refusal { none, overPayloadLimit, overQueueLimit };
    Refusal refusalOf(std::size_t payloadBytes) const;
    // The refusal in words for a log line ("over the frame limit of 64 MiB", ...).
    static const char* describe(Refusal refusal);
    // Queues one frame; overfull (nothing queued) when refusalOf refuses it.
    State send(Kind kind, std::span<const std::uint8_t> payload);
    // Writes what the socket takes now.
    State flush();
    // Reads what has arrived into frames(), at most the receive share: the rest stays in the socket for the next call,
    // so that a peer that keeps writing holds no call for long. Closed at the end of the stream.
    State receive();
    // The last receive stopped at its share with more perhaps waiting.
    bool receiveFilledItsShare() const { return filledShare; }
    FrameReader& frames() { return reader; }
    bool hasWaiting() const { return !waiting.empty(); }
    // Queued bytes the socket has not taken, and the memory the queue holds for them.
    std::size_t waitingBytes() const { return waiting.size(); }
    std::size_t waitingCapacity() const { return waiting.capacity(); }
    // Bytes queued since the socket was adopted: the socket has taken all but the last waitingBytes() of them.
    std::uint64_t queuedSoFar() const { return queued; }
    // Bytes received since the socket was adopted.
    std::uint64_t receivedSoFar() const { return received; }

    static constexpr std::size_t kMaxWaiting = 2 * static_cast<std::size_t>(kMaxPayload);
    static constexpr std::size_t kMaxReceivedPerCall = std::size_t{1} << 20;

private:
    int fd = -1;                        // the socket, -1 when closed
    std::vector<std::uint8_t> waiting;  // queued bytes the socket has not taken
    std::uint64_t queued = 0;           // bytes queued since the socket was adopted
    std::uint64_t received = 0;         // bytes received since the socket was adopted
    FrameReader reader;                 // received bytes
    std::size_t share;                  // the most one receive takes
    bool filledShare = false;           // the last receive took its share
};

}  // namespace tmn::editor_link
