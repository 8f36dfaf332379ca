// The probe refuses an effect record it cannot run instead of trusting it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/vst2/probe_runner.h"

namespace tmn::test {
namespace {

// Each environment case runs under both the process and midi commands, so either path must refuse
// a bad record the same way. An input count of 64 is accepted. Counts of 65, -1 and 1073741824
// exit with 1 and the error "unusable channel count".
TEST(ProbeTool, RefusesAudioItCannotRunAndRunsTheRest) {
    struct Case {
        std::vector<std::string> environment;
        int exitCode;
        const char* error;
    };
    const Case cases[] = {
        {{}, 0, ""},
        {{"TMN_FIXTURE_INPUTS=64"}, 0, ""},
        {{"TMN_FIXTURE_NO_REPLACING=1"}, 1, "no replacing audio entry"},
        {{"TMN_FIXTURE_INPUTS=1073741824"}, 1, "unusable channel count"},
        {{"TMN_FIXTURE_INPUTS=65"}, 1, "unusable channel count"},
        {{"TMN_FIXTURE_INPUTS=-1"}, 1, "unusable channel count"},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the case's first assignment, or with "defaults" when the case
        // sets nothing.
        const std::string setting = c.environment.empty() ? "defaults" : c.environment.front();
        for (const char* command : {"process", "midi"}) {
            ProbeResult run = runProbe({command, TMN_FIXTURE_EFFECT, "frames=512"}, c.environment);
            EXPECT_EQ(run.exitCode, c.exitCode) << setting << " " << command;
            EXPECT_EQ(run.text("error"), c.error) << setting << " " << command;
        }
    }
}

// The explicit "info <path>" run is the reference. A bare path, a bare file name run from the
// effect's own folder, and "info <name>" from that folder must all print the same key=value map.
// "info" with no path must exit with 2.
TEST(ProbeTool, APathAloneOrABareNamePrintsTheInfo) {
    const ProbeResult info = runProbe({"info", TMN_FIXTURE_EFFECT});
    ASSERT_EQ(info.exitCode, 0);
    ASSERT_TRUE(info.has("effectName"));
    const std::filesystem::path effect(TMN_FIXTURE_EFFECT);
    const ProbeResult runs[] = {
        runProbe({TMN_FIXTURE_EFFECT}),
        runProbe({effect.filename().string()}, {}, effect.parent_path().string()),
        runProbe({"info", effect.filename().string()}, {}, effect.parent_path().string()),
    };
    for (const ProbeResult& run : runs) {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.values, info.values);
    }
    EXPECT_EQ(runProbe({"info"}).exitCode, 2);
}

}  // namespace
}  // namespace tmn::test
