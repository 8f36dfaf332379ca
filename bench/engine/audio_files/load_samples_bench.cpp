// loadSamplesAsFloat of a 100000-frame stereo 24-bit file, as the impulse loader reads one.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio_files/mm_file_handling.h"

namespace {

// Appends value as four little-endian bytes, low byte first; for example 16 becomes 0x10, 0, 0, 0.
void appendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Appends exactly the first four characters of text with no terminator, as a RIFF chunk id needs.
void appendText(std::vector<uint8_t>& bytes, const char* text) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(text[i]));
}

// A 24-bit stereo PCM file of the given frames, written to a scratch path that is removed afterwards.
struct ScratchWave {
    // The path carries the process id, so two runs at once write different files.
    explicit ScratchWave(uint32_t frames)
        : path((std::filesystem::temp_directory_path() / ("tmn_load_bench_" + std::to_string(::getpid()) + ".wav"))
                   .string()) {
        // Two channels of three bytes each per frame, so 100000 frames give 600000 data bytes.
        const uint32_t dataBytes = frames * 2 * 3;
        std::vector<uint8_t> bytes;
        appendText(bytes, "RIFF");
        // The RIFF size counts what follows this field: "WAVE" (4), the fmt chunk with its header
        // (24) and the data header (8) make 36, plus the samples.
        appendU32(bytes, 36 + dataBytes);
        appendText(bytes, "WAVE");
        appendText(bytes, "fmt ");
        appendU32(bytes, 16);
        appendU32(bytes, 1 | (2u << 16));  // PCM, 2 channels
        appendU32(bytes, 48000);
        // Byte rate: 48000 frames a second at 6 bytes a frame.
        appendU32(bytes, 48000 * 6);
        appendU32(bytes, 6 | (24u << 16));  // block align, bits
        appendText(bytes, "data");
        appendU32(bytes, dataBytes);
        // A repeating byte pattern from i * 131, truncated to eight bits, so the samples are not
        // all zero.
        for (uint32_t i = 0; i < dataBytes; ++i) bytes.push_back(static_cast<uint8_t>(i * 131));
        qwxFile out(path);
        out.write(bytes.data(), bytes.size());
    }
    ~ScratchWave() { std::remove(path.c_str()); }
    std::string path;
};

void LoadStereo24BitFile(benchmark::State& state) {
    // Written once before timing; each iteration then opens and decodes the whole file again.
    const ScratchWave wave(100000);
    for (auto _ : state) {
        qwxmmFileHandling file(wave.path, false);
        int64_t frames = 0;
        auto samples = file.loadSamplesAsFloat(frames);
        // Any other frame count marks the run as failed instead of timing a short read.
        if (frames != 100000) state.SkipWithError("file not read");
        benchmark::DoNotOptimize(samples.get());
    }
}

BENCHMARK(LoadStereo24BitFile)->Unit(benchmark::kMillisecond);

}  // namespace
