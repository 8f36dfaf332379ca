#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tmn::editor_link {

// The messages between the plug-in and its editor process, each framed as [kind u32][length u32][payload], in the
// byte order of the machine (both ends run on it). A reader skips a kind it does not know.
enum class Kind : std::uint32_t {
    setup = 1,               // plug-in -> editor: Setup
    chunk = 2,               // both ways: the whole state, a chunk as effGetChunk writes it
    parameter = 3,           // both ways: ParameterEdit
    program = 4,             // both ways: ProgramChoice
    close = 5,               // plug-in -> editor: close the editor and end (empty)
    opened = 6,              // editor -> plug-in: Opened
    sizeWindow = 7,          // editor -> plug-in: WindowSize, the host is asked to fit its window
    stateWanted = 8,         // editor -> plug-in: send the program and chunk again (empty); the editor is seen again
    answersStateWanted = 9,  // plug-in -> editor: the link's first frame (empty); this plug-in answers stateWanted
    bank = 10,               // both ways: the current bank's file bytes; the plug-in's at the link's start, the
                             // editor's whenever its bank changes
    stateNumber = 11,        // plug-in -> editor: StateNumber, before each program frame: the state that follows
    answering = 12,          // editor -> plug-in: StateNumber, before each program or chunk frame: the plug-in's
                             // state the editor had taken when it made them
    bankBasis = 13,          // both ways: BankBasis, before each bank frame: the file that bank stands for
};

// The largest payload either end accepts; a longer frame is a fault.
inline constexpr std::uint32_t kMaxPayload = 64u << 20;
inline constexpr std::size_t kHeadBytes = 8;

// What the plug-in's host told it, for the editor's own effect.
struct Setup {
    float sampleRate;
    std::int32_t blockSize;
};

// One parameter set through a panel: of the module at a chain position, or of the engine (position -1).
struct ParameterEdit {
    enum Type : std::int32_t { real = 0, integer = 1, switched = 2 };
    std::int32_t position;
    std::int32_t id;
    std::int32_t type;
    float realValue;
    std::int32_t intValue;  // the integer, or the switch (0 or 1)
};

// The current bank and program (-1: none). From the editor, the plug-in takes them as numbers and the chain follows.
struct ProgramChoice {
    std::int32_t bank;
    std::int32_t program;
};

// The count of the programs and chunks the host and MIDI chose in the plug-in, naming the state they left. An editor
// that names an older one than the plug-in's made its program or chunk before the host's last choice.
struct StateNumber {
    std::uint32_t number;
};

// The bank file the next bank frame stands for: its stamp as the sender last read or wrote it (known 0: none), and
// whether the bank holds changes that file lacks. A bank frame without one (an older sender) stands for no known file.
struct BankBasis {
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t size;
    std::int64_t modifiedNs;
    std::int64_t changedNs;
    std::int32_t known;      // 1: the stamp is the file's
    std::int32_t unwritten;  // 1: the bank holds changes its file lacks
};
static_assert(sizeof(BankBasis) == 48);

struct Opened {
    std::int32_t answer;  // effEditOpen's answer in the editor process
};

struct WindowSize {
    std::int32_t width;
    std::int32_t height;
};

// Appends one frame to out.
void appendFrame(std::vector<std::uint8_t>& out, Kind kind, std::span<const std::uint8_t> payload);

// A fixed-size record as a payload, and back: false when the payload's length is not the record's.
template <typename Record>
std::span<const std::uint8_t> bytesOf(const Record& record) {
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(Record)};
}
bool readRecord(std::span<const std::uint8_t> payload, void* record, std::size_t size);
template <typename Record>
bool readRecord(std::span<const std::uint8_t> payload, Record& record) {
    return readRecord(payload, &record, sizeof(Record));
}

// Collects the bytes of a stream as they arrive, in any split, and hands out whole frames. Frames of unknown kind
// are handed out too (the caller skips them); a length over the cap is a fault that ends the stream.
class FrameReader {
public:
    struct Frame {
        std::uint32_t kind;
        std::span<const std::uint8_t> payload;  // valid until the next call
    };
    enum class Status { frame, needMore, fault };

    void append(std::span<const std::uint8_t> bytes);
    // The next whole frame, needMore while it is incomplete, fault once a head declared too long a payload.
    Status next(Frame& frame);
    // Bytes held that belong to no whole frame yet.
    std::size_t pendingBytes() const { return held.size() - start; }
    std::uint32_t faultLength() const { return badLength; }

private:
    std::vector<std::uint8_t> held;  // received bytes; the frames before start are consumed
    std::size_t start = 0;           // first byte not handed out
    bool failed = false;             // a head was over the cap: nothing more is read
    std::uint32_t badLength = 0;     // that head's length
};

}  // namespace tmn::editor_link
