#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio_files/data_scrambler.h"
#include "engine/files/file.h"

// Container modes: RIFF is the only one the object is built for.
enum class ContainerMode : int32_t { riff = 1 };

// Kinds of chunk, the indexes of the container's id table.
enum class ChunkKind : int32_t {
    riff = 0,           // outer chunk
    wave = 1,           // form type written by the writer
    format = 2,         // "fmt ": sample format
    fact = 3,           // known, not used
    data = 4,           // sample data
    cart = 5,           // known, not used
    psmk = 6,           // known, not used
    mext = 7,           // known, not used
    bext = 8,           // known, not used
    list = 9,           // known, not used
    blank = 10,         // four blanks
    encodedData = 11,   // scrambled by the chunk writer when a key index is set
    encodingKey = 12,   // known, not used
    dataEncoding = 13,  // "qwxe": data encoding of the factory impulse files
};

namespace tmn {

using ChunkId = std::array<char, 4>;
inline constexpr std::size_t kChunkKindCount = 14;

// What differs between container modes, kept as data: header size, alignment of chunk starts and the id table.
struct ContainerLayout {
    ContainerMode mode;
    int64_t headerBytes;    // id plus size field
    int64_t formTypeBytes;  // the form type after the outer header
    int64_t alignment;      // chunk starts lie on multiples of this
    std::array<ChunkId, kChunkKindCount> ids;
};

inline constexpr ContainerLayout kRiffLayout{ContainerMode::riff,
                                             8,
                                             4,
                                             2,
                                             {{{'R', 'I', 'F', 'F'},
                                               {'W', 'A', 'V', 'E'},
                                               {'f', 'm', 't', ' '},
                                               {'f', 'a', 'c', 't'},
                                               {'d', 'a', 't', 'a'},
                                               {'c', 'a', 'r', 't'},
                                               {'P', 'S', 'M', 'K'},
                                               {'M', 'E', 'X', 'T'},
                                               {'b', 'e', 'x', 't'},
                                               {'L', 'I', 'S', 'T'},
                                               {' ', ' ', ' ', ' '},
                                               {'e', 'd', 'a', 't'},
                                               {'e', 'k', 'e', 'y'},
                                               {'q', 'w', 'x', 'e'}}}};

// Impulse files hold at most this many frames; longer data are cut.
inline constexpr int64_t kMaxSampleFileFrames = 100000;
// Most bytes of a data-encoding chunk that are read.
inline constexpr int64_t kMaxDataEncodingBytes = 256;

}  // namespace tmn

// Reads and writes RIFF/WAVE sample files: a walker over the chunks directly inside the outer chunk, a reader that
// turns "fmt " and "data" into interleaved float32 samples, a writer of 32-bit float WAVE files, and the reader and
// writer of the data-encoding chunk of the factory impulse files. Used by one thread at a time (the GUI thread).
class qwxmmFileHandling {
public:
    // create true: creates the file and writes the outer chunk; false: opens it and reads its data encoding.
    qwxmmFileHandling(const std::string& path, bool create);
    // A write object rewrites the outer size before closing.
    ~qwxmmFileHandling();
    qwxmmFileHandling(const qwxmmFileHandling&) = delete;
    qwxmmFileHandling& operator=(const qwxmmFileHandling&) = delete;

    bool isOk() const;

    // Reads and caches the format; each call with an incomplete cache reopens the file and walks it from the start.
    void readFormat();
    int32_t getChannels();
    int32_t getSampleRate();
    int64_t getFrameCount();
    // The sample data (1 or 2 channels, at most 100000 frames) as interleaved float32; null and 0 frames on failure.
    std::unique_ptr<float[]> loadSamplesAsFloat(int64_t& frames);

    // Writes "fmt " and "data" of a float file; true when every sample byte was written.
    bool writeFloatWave(int32_t channels, int32_t sampleRate, const float* samples, int64_t frames);
    // Writes the data-encoding chunk (the decimal key index, or the key text when the index is 0) and scrambles the
    // data written by writeChunkData for the data kinds from then on.
    bool setDataEncoding(int32_t keyIndex, const std::string& keyText);

    bool enterChunk();
    bool leaveChunk();
    bool findChunk(const tmn::ChunkId& id);
    bool findChunkKind(ChunkKind kind);
    // The key index and key text of the data-encoding chunk; true when the file has one.
    bool readDataEncoding(int32_t& keyIndex, std::string& keyText);

    bool openFile(bool readEncoding);
    bool createFile();
    void closeFile();
    int64_t alignPosition();
    bool writeChunkHeader(const tmn::ChunkId& id, int64_t size);
    bool startDataChunk(int64_t size);
    bool writeChunkData(ChunkKind kind, const void* bytes, int64_t size);
    bool finishChunk();
    bool writeCompleteChunk(const tmn::ChunkId& id, const void* bytes, ChunkKind kind, int64_t size);
    bool writeFmtChunk(const void* bytes, int64_t size);

    static bool idsEqual(const tmn::ChunkId& a, const tmn::ChunkId& b);
    // The id as four characters (the current chunk's id without an argument); "Unknown!" when it starts with zero.
    std::string chunkIdText(const tmn::ChunkId* id = nullptr) const;

private:
    struct ChunkHeader {
        tmn::ChunkId id{};  // four-character code; all zero with size 0 while no chunk is entered
        int64_t size = 0;   // bytes of data, without the header and the pad byte
    };

    bool readHeader(ChunkHeader& header);
    // True, with a log row saying why, for a format that is never read: extensible, more than 2 channels, data ahead of
    // the format, no frames.
    bool refusedFormat() const;
    // Writes every byte or takes the piece back.
    bool writeAll(const void* bytes, int64_t size);
    int64_t position() const;
    const tmn::ChunkId& idOf(ChunkKind kind) const;

    const tmn::ContainerLayout& layout = tmn::kRiffLayout;  // header size, alignment and ids of the mode
    std::string path;                                       // every reopening uses it
    std::unique_ptr<qwxFile> file;                          // null while closed
    bool writeMode = false;                                 // constructed to create a file
    int32_t keyIndex = 0;                                   // data-encoding key index, 0 without encoding
    std::string keyText;                                    // data-encoding key text, empty without encoding
    tmn::DataScrambler scrambler{0};                        // keystream of the data written or read with the key index
    bool error = true;              // open or create failed, or a chunk could not be entered or left
    ChunkHeader current;            // the entered chunk, all zero when none
    int64_t headerStart = 0;        // where the entered chunk's header starts
    int64_t dataStart = 0;          // where its data start
    int64_t dataEnd = 0;            // data start plus size, without the pad byte
    ChunkHeader outer;              // the outer header, size corrected to the file
    int64_t outerEnd = 0;           // end of the outer chunk's data
    int64_t fileLength = 0;         // the file's length when it was opened
    int32_t channels = 0;           // "fmt " channels (signed 16-bit field)
    int32_t sampleRate = 0;         // "fmt " sample rate
    int64_t frameCount = 0;         // frames of the "data" chunk
    int32_t bitsPerSample = 0;      // "fmt " bits per sample (signed 16-bit field)
    int32_t formatTag = 0;          // "fmt " format tag (signed 16-bit field)
    bool dataBeforeFormat = false;  // the only "data" chunk lies ahead of "fmt ", where the walk never reads it
};
