// tmn_chunk: writes a canonical live host chain file for the end-to-end tests: the chain is built, saved, loaded
// into a fresh engine and saved again; and checks what a run changed. The installation folder comes from the
// environment, as for the program.
//   tmn_chunk <file> empty-half   the empty chain with the output level at -6.02 dB (a gain of 0.499)
//   tmn_chunk <file> amp-speaker  amp_01 -> speaker_01 at their defaults
//   tmn_chunk <file> cc7-output   the empty chain with the output level at -24 dB; controller 7 drives that level
//                                 (id 28)
//   tmn_chunk check-output-level <seed> <saved> <dB>
//                                 succeeds when the saved chain is the seed with only its output level set to dB:
//                                 the seed loaded, the level set and saved again gives the saved bytes exactly

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/generic_native.h"
#include "modules/product/create_native.h"

namespace {

int registryRowNamed(const qwxGenericNative& engine, const std::string& name) {
    const auto& registry = engine.getModuleRegistry();
    for (std::size_t row = 0; row < registry.size(); ++row)
        if (registry[row].name == name) return static_cast<int>(row);
    return -1;
}

constexpr int kControlChange = 176;   // status of a controller message on channel 1
constexpr int kVolumeController = 7;  // data 1 of the channel volume controller
constexpr int kOutputLevelId = 28;    // the engine's output level in the parameter table
constexpr int kEngineMapModule = -1;  // a map entry's module for the engine's own parameters

bool buildChain(qwxGenericNative& engine, const std::string& chain) {
    if (chain == "empty-half") {
        engine.setLevel(-6.02f, false, false);
        return true;
    }
    if (chain == "cc7-output") {
        engine.setLevel(-24.0f, false, false);
        engine.setMidiMapping(kEngineMapModule, kOutputLevelId, kControlChange, kVolumeController);
        return true;
    }
    if (chain != "amp-speaker") return false;
    for (const char* name : {"amp_01", "speaker_01"}) {
        const int row = registryRowNamed(engine, name);
        if (row < 0) return false;
        engine.insertModuleLast(row);
    }
    return true;
}

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int checkOutputLevel(const char* seedPath, const char* savedPath, const char* levelText) {
    char* end = nullptr;
    const float level = std::strtof(levelText, &end);
    if (end == levelText || *end != '\0') {
        std::fprintf(stderr, "tmn_chunk: \"%s\" is no level\n", levelText);
        return 2;
    }
    const std::vector<uint8_t> seed = readFile(seedPath);
    const std::vector<uint8_t> saved = readFile(savedPath);
    std::unique_ptr<qwxGenericNative> engine(createNative());
    std::vector<uint8_t> expected;
    if (seed.empty() || !engine->setChunk(seed.data(), static_cast<int>(seed.size()), false)) {
        std::fprintf(stderr, "tmn_chunk: the seed %s did not load\n", seedPath);
        return 1;
    }
    engine->setLevel(level, false, false);
    if (!engine->getChunk(expected)) return 1;
    std::size_t differing = 0;
    for (std::size_t k = 0; k < std::min(seed.size(), saved.size()); ++k) differing += seed[k] != saved[k];
    std::printf("tmn_chunk: %zu of %zu bytes differ from the seed\n", differing, seed.size());
    if (saved != expected) {
        std::fprintf(stderr, "tmn_chunk: %s is not the seed with the output level at %.9g dB\n", savedPath, level);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "check-output-level") return checkOutputLevel(argv[2], argv[3], argv[4]);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: tmn_chunk <file> empty-half|amp-speaker|cc7-output\n"
                     "       tmn_chunk check-output-level <seed> <saved> <dB>\n");
        return 2;
    }
    std::vector<uint8_t> first;
    {
        std::unique_ptr<qwxGenericNative> engine(createNative());
        if (!buildChain(*engine, argv[2]) || !engine->getChunk(first)) {
            std::fprintf(stderr, "tmn_chunk: could not build the chain \"%s\"\n", argv[2]);
            return 1;
        }
    }
    std::vector<uint8_t> canonical;
    {
        std::unique_ptr<qwxGenericNative> engine(createNative());
        if (!engine->setChunk(first.data(), static_cast<int>(first.size()), false) || !engine->getChunk(canonical)) {
            std::fprintf(stderr, "tmn_chunk: the chain did not load\n");
            return 1;
        }
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(canonical.data()), static_cast<std::streamsize>(canonical.size()));
    return out.good() ? 0 : 1;
}
