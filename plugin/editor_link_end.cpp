/*
 * One end of the socket link to the editor process. adopt takes over a socket and makes it
 * non-blocking. send queues frames in memory and flush pushes them out without blocking, while
 * receive passes at most share bytes per call to a FrameReader. close shuts the socket, frees the
 * queue and resets the reader and counters, so the same end can adopt a new socket. refusalOf caps
 * one payload and the queued bytes, and describe puts those caps into words.
 */
#include "plugin/editor_link_end.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tmn::editor_link {

void LinkEnd::adopt(int socket) {
    close();
    fd = socket;
    // flush and receive read EAGAIN as nothing more for now, which depends on the socket being
    // non-blocking.
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void LinkEnd::close() {
    if (fd >= 0) {
        shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    fd = -1;
    filledShare = false;
    queued = 0;
    received = 0;
    // Swapping with an empty vector frees the queue's memory, which clear would keep.
    std::vector<std::uint8_t>().swap(waiting);
    reader = FrameReader();
}

LinkEnd::Refusal LinkEnd::refusalOf(std::size_t payloadBytes) const {
    if (payloadBytes > kMaxPayload) return Refusal::overPayloadLimit;
    if (waiting.size() + kHeadBytes + payloadBytes > kMaxWaiting) return Refusal::overQueueLimit;
    return Refusal::none;
}

const char* LinkEnd::describe(Refusal refusal) {
    // Ties the texts below to the limits they state: changing either constant stops the build
    // until the words match.
    static_assert(kMaxPayload == 64u << 20 && kMaxWaiting == std::size_t{128} << 20, "the words below");
    switch (refusal) {
    case Refusal::overPayloadLimit:
        return "over the frame limit of 64 MiB";
    case Refusal::overQueueLimit:
        return "the link's queue would pass 128 MiB";
    case Refusal::none:
        break;
    }
    return "taken";
}

LinkEnd::State LinkEnd::send(Kind kind, std::span<const std::uint8_t> payload) {
    if (fd < 0) return State::closed;
    if (refusalOf(payload.size()) != Refusal::none) return State::overfull;
    // send only appends to the queue; nothing reaches the socket until flush.
    appendFrame(waiting, kind, payload);
    queued += kHeadBytes + payload.size();
    return State::open;
}

LinkEnd::State LinkEnd::flush() {
    std::size_t sent = 0;
    State state = fd < 0 ? State::closed : State::open;
    while (state == State::open && sent < waiting.size()) {
        const ssize_t count = ::send(fd, waiting.data() + sent, waiting.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0)
            sent += static_cast<std::size_t>(count);
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else if (count < 0 && errno != EINTR)
            state = errno == EPIPE ? State::closed : State::broken;
    }
    // Sent bytes are erased once, after the loop, and not after each call to send; an EPIPE
    // answers closed, any other error broken.
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(sent));
    return state;
}

LinkEnd::State LinkEnd::receive() {
    std::uint8_t buffer[65536];
    filledShare = false;
    for (std::size_t taken = 0; fd >= 0;) {
        // Takes at most share bytes per call; filledShare tells the caller that more may be
        // waiting.
        if (taken >= share) {
            filledShare = true;
            return State::open;
        }
        const ssize_t count = recv(fd, buffer, std::min(sizeof buffer, share - taken), MSG_DONTWAIT);
        if (count > 0) {
            reader.append({buffer, static_cast<std::size_t>(count)});
            taken += static_cast<std::size_t>(count);
            received += static_cast<std::uint64_t>(count);
        } else if (count == 0) {
            return State::closed;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return State::open;
        } else if (errno != EINTR) {
            return errno == ECONNRESET ? State::closed : State::broken;
        }
    }
    return State::closed;
}

}  // namespace tmn::editor_link
