// The link between the plug-in and its editor process: frames read whole from any split of the stream, the length
// cap, unknown kinds, and a socket end whose peer is gone.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "plugin/editor_link_end.h"
#include "plugin/editor_link_frames.h"

namespace tmn::test {
namespace {

using editor_link::FrameReader;
using editor_link::Kind;
using editor_link::LinkEnd;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> frame(std::uint32_t kind, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    editor_link::appendFrame(out, static_cast<Kind>(kind), payload);
    return out;
}

// A head as a peer might write it, the length not matching any payload.
std::vector<std::uint8_t> head(std::uint32_t kind, std::uint32_t length) {
    const std::uint32_t words[2] = {kind, length};
    const auto* raw = reinterpret_cast<const std::uint8_t*>(words);
    return {raw, raw + sizeof words};
}

struct Received {
    std::vector<std::pair<std::uint32_t, std::string>> frames;  // kind and payload, in order
    FrameReader::Status last = FrameReader::Status::needMore;
    std::size_t pending = 0;
};

// Feeds the stream in pieces of the given size (0: all at once) and takes every frame after each piece.
Received receive(const std::vector<std::uint8_t>& stream, std::size_t piece) {
    FrameReader reader;
    Received got;
    const std::size_t step = piece == 0 ? std::max<std::size_t>(stream.size(), 1) : piece;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        reader.append({stream.data() + at, std::min(step, stream.size() - at)});
        FrameReader::Frame next{};
        while ((got.last = reader.next(next)) == FrameReader::Status::frame)
            got.frames.emplace_back(next.kind, std::string(next.payload.begin(), next.payload.end()));
        if (got.last == FrameReader::Status::fault) break;
    }
    got.pending = reader.pendingBytes();
    return got;
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct StreamCase {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::size_t piece;                                          // bytes per read, 0 for one read
    std::vector<std::pair<std::uint32_t, std::string>> frames;  // what comes out
    FrameReader::Status last;                                   // the reader's state at the end
    std::size_t pending;                                        // bytes held for a frame not yet whole
};

TEST(EditorLinkFrames, StreamsOfEveryShape) {
    const auto chunk = bytes("a chunk of state");
    const auto two = joined({frame(2, chunk), frame(5, {})});
    const std::uint32_t over = editor_link::kMaxPayload + 1;
    const StreamCase cases[] = {
        {"whole frame", frame(2, chunk), 0, {{2, "a chunk of state"}}, FrameReader::Status::needMore, 0},
        {"two frames in one read", two, 0, {{2, "a chunk of state"}, {5, ""}}, FrameReader::Status::needMore, 0},
        {"split byte by byte", two, 1, {{2, "a chunk of state"}, {5, ""}}, FrameReader::Status::needMore, 0},
        {"split inside the head", two, 3, {{2, "a chunk of state"}, {5, ""}}, FrameReader::Status::needMore, 0},
        {"truncated payload",
         std::vector<std::uint8_t>(two.begin(), two.begin() + 20),
         0,
         {},
         FrameReader::Status::needMore,
         20},
        {"truncated head",
         std::vector<std::uint8_t>(two.begin(), two.begin() + 5),
         0,
         {},
         FrameReader::Status::needMore,
         5},
        {"length over the cap", joined({head(2, over), bytes("tail")}), 0, {}, FrameReader::Status::fault, 0},
        {"over the cap after a good frame",
         joined({frame(3, bytes("x")), head(2, 0xffffffffu)}),
         2,
         {{3, "x"}},
         FrameReader::Status::fault,
         0},
        {"unknown kind handed out for skipping",
         joined({frame(99, bytes("new")), frame(5, {})}),
         0,
         {{99, "new"}, {5, ""}},
         FrameReader::Status::needMore,
         0},
        {"zero length", frame(5, {}), 0, {{5, ""}}, FrameReader::Status::needMore, 0},
        {"the cap itself is accepted while it arrives",
         head(2, editor_link::kMaxPayload),
         0,
         {},
         FrameReader::Status::needMore,
         8},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Received got = receive(c.stream, c.piece);
        EXPECT_EQ(got.frames, c.frames);
        EXPECT_EQ(got.last, c.last);
        EXPECT_EQ(got.pending, c.pending);
    }
}

TEST(EditorLinkFrames, FixedRecordsCheckTheirLength) {
    const editor_link::WindowSize size{764, 512};
    editor_link::WindowSize back{};
    EXPECT_TRUE(editor_link::readRecord(editor_link::bytesOf(size), back));
    EXPECT_EQ(back.width, 764);
    EXPECT_EQ(back.height, 512);
    const auto payload = editor_link::bytesOf(size);
    EXPECT_FALSE(editor_link::readRecord(payload.first(payload.size() - 1), back)) << "short";
    const std::vector<std::uint8_t> longer(sizeof size + 1);
    EXPECT_FALSE(editor_link::readRecord(std::span<const std::uint8_t>(longer), back)) << "long";
}

class EditorLinkEnds : public ::testing::Test {
protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        plugin.adopt(ends[0]);
        editor.adopt(ends[1]);
    }

    LinkEnd plugin;
    LinkEnd editor;
};

TEST_F(EditorLinkEnds, FramesCrossInOrder) {
    ASSERT_EQ(plugin.send(Kind::close, {}), LinkEnd::State::open);
    const auto chunk = bytes("state");
    ASSERT_EQ(plugin.send(Kind::chunk, chunk), LinkEnd::State::open);
    EXPECT_EQ(plugin.flush(), LinkEnd::State::open);
    EXPECT_FALSE(plugin.hasWaiting());
    EXPECT_EQ(editor.receive(), LinkEnd::State::open);
    FrameReader::Frame got{};
    ASSERT_EQ(editor.frames().next(got), FrameReader::Status::frame);
    EXPECT_EQ(got.kind, static_cast<std::uint32_t>(Kind::close));
    ASSERT_EQ(editor.frames().next(got), FrameReader::Status::frame);
    EXPECT_EQ(std::string(got.payload.begin(), got.payload.end()), "state");
    EXPECT_EQ(editor.frames().next(got), FrameReader::Status::needMore);
}

// A peer that does not read: the socket takes what it can, the rest waits, and the cap ends the queue's growth.
TEST_F(EditorLinkEnds, APeerThatDoesNotReadFillsTheQueueUpToTheCap) {
    const std::vector<std::uint8_t> big(editor_link::kMaxPayload);
    EXPECT_EQ(plugin.send(Kind::chunk, big), LinkEnd::State::open);
    EXPECT_EQ(plugin.flush(), LinkEnd::State::open);
    EXPECT_TRUE(plugin.hasWaiting()) << "the socket's buffer is smaller than the frame";
    EXPECT_EQ(plugin.send(Kind::chunk, big), LinkEnd::State::open) << "two frames may wait";
    EXPECT_EQ(plugin.send(Kind::chunk, big), LinkEnd::State::overfull);
    const std::vector<std::uint8_t> tooBig(editor_link::kMaxPayload + 1u);
    EXPECT_EQ(editor.send(Kind::chunk, tooBig), LinkEnd::State::overfull);
}

// What was queued, what the socket took and what waits add up; closing gives the queue's memory back.
TEST_F(EditorLinkEnds, TheQueueCountsWhatTheSocketTookAndGivesItsMemoryBackAtClose) {
    const std::vector<std::uint8_t> big(editor_link::kMaxPayload / 4);
    ASSERT_EQ(plugin.send(Kind::chunk, big), LinkEnd::State::open);
    ASSERT_EQ(plugin.send(Kind::close, {}), LinkEnd::State::open);
    const std::uint64_t queued = 2 * editor_link::kHeadBytes + big.size();
    EXPECT_EQ(plugin.queuedSoFar(), queued);
    EXPECT_EQ(plugin.waitingBytes(), queued);
    EXPECT_EQ(plugin.flush(), LinkEnd::State::open);
    const std::size_t waiting = plugin.waitingBytes();
    EXPECT_GT(waiting, 0u) << "the socket's buffer is smaller than the frame";
    EXPECT_LT(waiting, queued) << "the socket took a part";
    EXPECT_EQ(plugin.queuedSoFar(), queued);
    EXPECT_GE(plugin.waitingCapacity(), waiting);
    plugin.close();
    EXPECT_EQ(plugin.waitingBytes(), 0u);
    EXPECT_EQ(plugin.waitingCapacity(), 0u);
    EXPECT_EQ(plugin.queuedSoFar(), 0u);
}

// A dead editor process must never raise SIGPIPE in the host: the send reports a closed link.
TEST_F(EditorLinkEnds, SendingToAClosedPeerRaisesNoSignal) {
    struct sigaction previous {};
    struct sigaction fatal {};
    fatal.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &fatal, &previous);
    editor.close();
    ASSERT_EQ(plugin.send(Kind::chunk, bytes("to nobody")), LinkEnd::State::open);
    EXPECT_EQ(plugin.flush(), LinkEnd::State::closed);
    EXPECT_EQ(plugin.receive(), LinkEnd::State::closed);
    sigaction(SIGPIPE, &previous, nullptr);
}

// The plug-in's end with a small receive share and a peer that writes with blocking writes, as a flooding program does.
class EditorLinkShares : public ::testing::Test {
protected:
    static constexpr std::size_t kShare = 64 * 1024;

    void SetUp() override {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        plugin.adopt(ends[0]);
        peer = ends[1];
    }
    void TearDown() override {
        if (peer >= 0) ::close(peer);
    }

    // Writes the stream from a thread of its own until it is all written or the plug-in's end closes.
    std::thread writeAll(std::vector<std::uint8_t> stream) {
        return std::thread([this, bytes = std::move(stream)] {
            for (std::size_t sent = 0; sent < bytes.size();) {
                const ssize_t count = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (count <= 0) return;
                sent += static_cast<std::size_t>(count);
            }
        });
    }

    // Bytes waiting in the socket for the plug-in's end.
    int unread() const {
        int bytes = 0;
        ioctl(plugin.socket(), FIONREAD, &bytes);
        return bytes;
    }

    LinkEnd plugin{kShare};
    int peer = -1;
};

// A peer that keeps writing: each receive takes at most its share, says so, and leaves the rest in the socket.
TEST_F(EditorLinkShares, AFloodIsTakenAShareAtATime) {
    std::vector<std::uint8_t> flood;
    const std::vector<std::uint8_t> payload(1000, 0x5a);
    while (flood.size() < 16 * kShare) editor_link::appendFrame(flood, static_cast<Kind>(99), payload);
    std::thread writer = writeAll(flood);
    // The peer's first write fills the socket with more than a share.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (unread() <= static_cast<int>(kShare) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(unread(), static_cast<int>(kShare));
    std::size_t received = 0;
    for (int call = 0; call < 256 && received < flood.size(); ++call) {
        until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (unread() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool more = unread() > static_cast<int>(kShare);
        const std::size_t before = plugin.frames().pendingBytes();
        ASSERT_EQ(plugin.receive(), LinkEnd::State::open);
        const std::size_t taken = plugin.frames().pendingBytes() - before;
        received += taken;
        FrameReader::Frame next{};
        while (plugin.frames().next(next) == FrameReader::Status::frame) EXPECT_EQ(next.kind, 99u);
        EXPECT_LE(taken, kShare) << "call " << call;
        if (more) {
            EXPECT_TRUE(plugin.receiveFilledItsShare()) << "call " << call;
            EXPECT_GT(unread(), 0) << "the rest waits in the socket";
        }
    }
    EXPECT_EQ(received, flood.size());
    plugin.close();
    writer.join();
}

// A frame of several shares (a hosted plug-in's state can be megabytes) arrives whole over as many receives.
TEST_F(EditorLinkShares, AMultiMegabyteChunkArrivesWholeOverSeveralCalls) {
    LinkEnd wide;
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    wide.adopt(ends[0]);
    ::close(peer);
    peer = ends[1];
    std::vector<std::uint8_t> chunk(6 * LinkEnd::kMaxReceivedPerCall + 12345);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 131 + (i >> 16));
    std::vector<std::uint8_t> stream;
    editor_link::appendFrame(stream, Kind::chunk, chunk);
    std::thread writer = writeAll(stream);
    int calls = 0;
    FrameReader::Frame got{};
    FrameReader::Status status = FrameReader::Status::needMore;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (status == FrameReader::Status::needMore && std::chrono::steady_clock::now() < until) {
        pollfd waiting{wide.socket(), POLLIN, 0};
        poll(&waiting, 1, 100);
        ASSERT_EQ(wide.receive(), LinkEnd::State::open);
        ++calls;
        status = wide.frames().next(got);
    }
    ASSERT_EQ(status, FrameReader::Status::frame);
    EXPECT_EQ(got.kind, static_cast<std::uint32_t>(Kind::chunk));
    EXPECT_TRUE(std::equal(got.payload.begin(), got.payload.end(), chunk.begin(), chunk.end()));
    EXPECT_GE(calls, 7) << "at most a share per call";
    writer.join();
}

}  // namespace
}  // namespace tmn::test
