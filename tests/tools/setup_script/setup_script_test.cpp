// tools/setup.sh run against stand-in dpkg-query, apt-get, sudo and id placed first on PATH: the commands it would run
// for root and for another user with packages missing, and none when nothing is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;
using tmn::test::shellQuote;

void writeScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// A folder of stand-ins that append each call to calls.log. dpkg-query reports every package installed except those
// named in STANDIN_MISSING; id -u answers STANDIN_UID; sudo records itself and runs the rest.
class StandInPath {
public:
    StandInPath() : folder(fs::temp_directory_path() / ("setup_standins_" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string log = shellQuote((folder / "calls.log").string());
        writeScript(folder / "dpkg-query",
                    "package=\"${@: -1}\"\n"
                    "for m in $STANDIN_MISSING; do [[ $m == \"$package\" ]] && exit 1; done\n"
                    "printf 'install ok installed'\n");
        writeScript(folder / "id", "[[ $1 == -u ]] && echo \"$STANDIN_UID\"\n");
        writeScript(folder / "apt-get", "echo \"apt-get $* [DEBIAN_FRONTEND=$DEBIAN_FRONTEND]\" >> " + log + "\n");
        writeScript(folder / "sudo", "echo \"sudo $*\" >> " + log + "\n[[ $1 == -E ]] && shift\nexec \"$@\"\n");
    }
    ~StandInPath() { fs::remove_all(folder); }

    tmn::test::CommandRun runSetup(int uid, const std::string& missing) const {
        const std::string script = std::string(std::getenv("TMN_SOURCE_DIR")) + "/tools/setup.sh";
        return tmn::test::runCommand("env PATH=" + shellQuote(folder.string() + ":/usr/bin:/bin") +
                                     " STANDIN_UID=" + std::to_string(uid) + " STANDIN_MISSING=" + shellQuote(missing) +
                                     " bash " + shellQuote(script) + " 2>&1");
    }

    std::string calls() const {
        std::ifstream in(folder / "calls.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    fs::path folder;  // the stand-ins and their call log
};

struct SetupCase {
    const char* name;
    int uid;
    const char* missing;
    const char* expectedCalls;
};

const SetupCase kCases[] = {
    {"RootInstallsDirectly", 0, "sox xdotool",
     "apt-get update -q [DEBIAN_FRONTEND=noninteractive]\n"
     "apt-get install -y -q --no-install-recommends xdotool sox [DEBIAN_FRONTEND=noninteractive]\n"},
    {"UserInstallsThroughSudo", 1000, "cmake",
     "sudo -E apt-get update -q\n"
     "apt-get update -q [DEBIAN_FRONTEND=noninteractive]\n"
     "sudo -E apt-get install -y -q --no-install-recommends cmake\n"
     "apt-get install -y -q --no-install-recommends cmake [DEBIAN_FRONTEND=noninteractive]\n"},
    {"NothingMissingInstallsNothing", 1000, "", ""},
};

class SetupScript : public testing::TestWithParam<SetupCase> {};

TEST_P(SetupScript, RunsTheExpectedCommands) {
    const SetupCase& c = GetParam();
    const StandInPath standIns;
    const tmn::test::CommandRun run = standIns.runSetup(c.uid, c.missing);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(standIns.calls(), c.expectedCalls) << run.output;
    if (std::string(c.missing).empty()) {
        EXPECT_NE(run.output.find("setup: all"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupScript, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

}  // namespace
