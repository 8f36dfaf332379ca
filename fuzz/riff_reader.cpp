// The RIFF reader over arbitrary bytes: format, samples and data encoding.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio_files/mm_file_handling.h"

namespace {

// A scratch file of this process, removed at exit.
struct ScratchFile {
    ScratchFile()
        : path((std::filesystem::temp_directory_path() / ("tmn_riff_reader_" + std::to_string(::getpid()) + ".wav"))
                   .string()) {}
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile scratch;
    {
        qwxFile out(scratch.path);
        if (out.write(data, size) != size) return 0;
    }
    qwxmmFileHandling file(scratch.path, false);
    file.readFormat();
    const int32_t channels = file.getChannels();
    file.getSampleRate();
    file.getFrameCount();
    int64_t frames = 0;
    const std::unique_ptr<float[]> samples = file.loadSamplesAsFloat(frames);
    if (samples && (frames > static_cast<int64_t>(size) || channels < 1 || channels > 2)) __builtin_trap();
    int32_t keyIndex = 0;
    std::string keyText;
    file.readDataEncoding(keyIndex, keyText);
    if (keyText.size() > 256) __builtin_trap();
    return 0;
}
