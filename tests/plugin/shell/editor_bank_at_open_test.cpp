// The bank the plug-in sends its editor process as the link starts (a stand-in in the editor process's place): one the
// link can carry goes; one over the link's frame limit is left out with one log line, and the link stays up, since the
// editor process reads the bank file itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "engine/state/bank_file.h"
#include "engine/state/name_block.h"
#include "plugin/editor_process_client.h"
#include "tests/plugin/shell/plugin_host.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

constexpr std::size_t kLargeProgramBytes = std::size_t{8} << 20;
constexpr const char* kBankLeftOut = "is left out of the editor process's link";

struct BankAtOpenCase {
    const char* name;
    int largePrograms;  // programs of kLargeProgramBytes in bank 0
    bool bankGoes;
};

// Bank 0 of the installation with the effect's chain as program 0 and the large programs after it; answers its size.
std::size_t writeBankWithLargePrograms(const std::string& path, const std::vector<uint8_t>& chain, int largePrograms) {
    ProgramBank bank;
    bank.setFormatVersion(kBankFormatVersion);
    for (int k = 0; k <= largePrograms; ++k) {
        ProgramSlot& slot = bank.slot(k);
        slot.id = k;
        stringToUtf32Block(kNameBlockSize, k == 0 ? "Chain" : "Large", slot.name.data());
        slot.data = k == 0 ? chain : std::vector<uint8_t>(kLargeProgramBytes, static_cast<uint8_t>(k));
    }
    const std::vector<uint8_t> bytes = writeBankFile(bank);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes.size();
}

class EditorBankAtOpen : public PluginFixtureBase, public ::testing::Test {};

TEST_F(EditorBankAtOpen, ABankTheLinkCannotCarryIsLeftOutAndTheLinkStaysUp) {
    const BankAtOpenCase cases[] = {{"a bank of 8 MiB goes", 1, true},
                                    {"a bank over the frame limit of 64 MiB is left out", 9, false}};
    void* window = reinterpret_cast<void*>(uintptr_t{0x2a00001});  // passed on to the editor process only
    ASSERT_EQ(unsetenv("TMN_STANDIN_MODE"), 0);
    for (const BankAtOpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostedEffect effect;
        const std::size_t bankBytes =
            writeBankWithLargePrograms(installation.file("banks/0.bank"), effect.chunk(), c.largePrograms);
        ASSERT_TRUE(effect.engine().loadBank(0));
        EditorProcessClient& client = effect.wrapper().editorProcess();
        const LogCapture log;
        ASSERT_TRUE(client.open(window, TMN_EDITOR_STANDIN_FILE));
        EXPECT_EQ(client.linkEnd().queuedSoFar() > bankBytes, c.bankGoes);
        for (int idle = 0; idle < 30; ++idle) {
            client.idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(client.isOpen());
        const std::vector<std::string> lines = log.texts();
        const auto leftOut = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(kBankLeftOut) != std::string::npos;
        });
        EXPECT_EQ(leftOut, c.bankGoes ? 0 : 1);
        client.close();
    }
}

}  // namespace
}  // namespace tmn::test
