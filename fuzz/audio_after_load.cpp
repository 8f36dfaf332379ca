// A preset chunk, a bank or an impulse file loaded, then audio: the first byte chooses what the rest is (0: a chunk
// for the product engine, 1: a bank whose programs are applied in turn, 2: a WAVE file for a convolver). Every load is
// followed by 200 64-frame stereo blocks at 48 kHz through the plug-in entry (past the output fade after a load), with
// the engine's own input and output levels at 0 dB, so that what plays is the chain's output: it must stay finite and
// below the output bound that every module keeps (tests/support/output_bound.h), and no more than a few blocks of a
// load may take over ten times their budget of processor time (the thread's own time; a virtual processor taken away
// by its host still counts, but only now and then).

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/bridge/message.h"
#include "engine/files/file.h"
#include "engine/setup/process_folders.h"
#include "engine/state/bank_file.h"
#include "fuzz/fuzz_engine.h"
#include "modules/cabinets/convolver.h"
#include "modules/product/tmn_native.h"
#include "tests/support/output_bound.h"
#include "tools/datagen/factory_data.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kFrames = 64;
constexpr int kBlocksPerLoad = 200;
constexpr double kBudgetSeconds = static_cast<double>(kFrames) / kRate;
constexpr int kMaxProgramsPerBank = 4;
constexpr int kMaxSlowBlocksPerLoad = 10;

enum class Kind { chunk, bank, impulse };

[[noreturn]] void fail(const char* what, int block) {
    std::fprintf(stderr, "audio after load: %s in block %d\n", what, block);
    __builtin_trap();
}

// Answers every box at once, without output.
class SilentPresenter : public tmn::MessagePresenter {
public:
    int present(int, const std::string&, const std::string&) override { return tmn::msg::kOk; }
};

// The factory data in a folder of this process, used as its installation folder and removed at exit.
class FactoryFolder {
public:
    FactoryFolder()
        : folder(std::filesystem::temp_directory_path() / ("tmn_audio_after_load_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        if (!tmn::datagen::writeFactoryData(folder.string())) fail("the factory data could not be written", 0);
        tmn::storeInstallationFolder(folder.string());
        tmn::storeDataFolder(folder.string());
    }
    ~FactoryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string file(const char* name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;  // the private installation folder
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs a 220 Hz sine through the engine's plug-in entry; traps on a sample beyond the output bound (or not finite) or
// on too many over-long blocks.
void processBlocks(qwxGenericNative& engine) {
    static std::vector<float> left(kFrames), right(kFrames);
    static long frame = 0;
    float* channels[2] = {left.data(), right.data()};
    int slowBlocks = 0;
    for (int block = 0; block < kBlocksPerLoad; ++block) {
        for (int i = 0; i < kFrames; ++i, ++frame)
            left[i] = right[i] = 0.5f * std::sin(6.2831853f * 220.0f * static_cast<float>(frame % 48000) / kRate);
        const double start = threadSeconds();
        engine.processPlugin(channels, channels, kFrames);
        if (threadSeconds() - start > 10.0 * kBudgetSeconds && ++slowBlocks > kMaxSlowBlocksPerLoad)
            fail("too many over-long blocks", block);
        for (int i = 0; i < kFrames; ++i)
            if (!tmn::test::withinOutputBound(left[i]) || !tmn::test::withinOutputBound(right[i]))
                fail("a sample beyond the output bound", block);
    }
}

TMNNative& productEngine() {
    static TMNNative* engine = [] {
        auto* made = new TMNNative;
        made->LoadModuleCoreCategories();
        made->LoadModuleCoreList();
        made->OnInitialize();
        made->setChannels(2);
        made->setSampleRate(kRate);
        return made;
    }();
    return *engine;
}

// An engine holding one convolver that reads files by path.
class ImpulseEngine : public tmn::fuzz::FuzzEngine {
public:
    ImpulseEngine() : cabinet(new convolver(this)) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(cabinet);
        cabinet->prepare();
        cabinet->setSwitchParameter(convolver::kFactoryId, false);
    }
    convolver* const cabinet;  // owned by the chain
};

// The engine's own levels at 0 dB: a chunk's header levels are limited to the level range when read, and what plays
// is then the chain alone.
void neutralLevels(qwxGenericNative& engine) {
    engine.setInputAutoLevel(false);
    engine.setOutputAutoLevel(false);
    engine.setLevel(0.0f, true, false);
    engine.setLevel(0.0f, false, false);
}

void loadChunk(std::span<const uint8_t> bytes) {
    TMNNative& engine = productEngine();
    engine.setChunk(bytes.data(), static_cast<int>(bytes.size()), false);
    neutralLevels(engine);
    processBlocks(engine);
}

void loadBank(std::span<const uint8_t> bytes) {
    static tmn::ProgramBank bank;
    if (tmn::readBankFile(bytes, bank) != tmn::BankFileStatus::ok) return;
    TMNNative& engine = productEngine();
    int applied = 0;
    for (int index = 0; index < tmn::kProgramSlotCount && applied < kMaxProgramsPerBank; ++index) {
        const tmn::ProgramSlot& slot = bank.slot(index);
        if (!slot.used()) continue;
        engine.setChunk(slot.data->data(), slot.size(), false);
        neutralLevels(engine);
        processBlocks(engine);
        ++applied;
    }
}

void loadImpulse(std::span<const uint8_t> bytes, const FactoryFolder& folder) {
    static ImpulseEngine engine;
    const std::string path = folder.file("fuzzed.wav");
    {
        qwxFile out(path);
        if (out.write(bytes.data(), bytes.size()) != bytes.size()) return;
    }
    for (bool halfRate : {true, false}) {
        engine.cabinet->setSwitchParameter(convolver::kHalfRateId, halfRate);
        engine.cabinet->setStringParameter(path);
        processBlocks(engine);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > static_cast<size_t>(std::numeric_limits<int>::max())) return 0;
    static SilentPresenter presenter;
    static tmn::ScopedMessagePresenter scope(presenter);
    static const FactoryFolder folder;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (static_cast<Kind>(data[0] % 3)) {
    case Kind::chunk:
        loadChunk(rest);
        break;
    case Kind::bank:
        loadBank(rest);
        break;
    case Kind::impulse:
        loadImpulse(rest, folder);
        break;
    }
    return 0;
}
