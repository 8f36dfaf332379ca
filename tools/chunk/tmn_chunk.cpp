// tmn_chunk: writes a canonical live host chain file for the end-to-end tests: the chain is built, saved, loaded
// into a fresh engine and saved again. The installation folder comes from the environment, as for the program.
//   tmn_chunk <file> empty-half   the empty chain with the output level at -6.02 dB (a gain of 0.499)
//   tmn_chunk <file> amp-speaker  amp_01 -> speaker_01 at their defaults

#include <cstdint>
#include <cstdio>
#include <fstream>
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

bool buildChain(qwxGenericNative& engine, const std::string& chain) {
    if (chain == "empty-half") {
        engine.setLevel(-6.02f, false, false);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tmn_chunk <file> empty-half|amp-speaker\n");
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
