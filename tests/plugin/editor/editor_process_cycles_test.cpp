// A hundred editor opens and closes in one host process whose GUI holds GTK 2 (vst2_probe with GTK 2 preloaded), each
// starting an editor process of its own: afterwards the host has as many threads and open descriptors as after its
// first round, and no child process is left, not even a zombie.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/plugin/editor/editor_host.h"

namespace tmn::test {
namespace {

std::string answer(const ProbeAnswers& answers, const std::string& key) {
    const auto found = answers.find(key);
    return found == answers.end() ? "(missing " + key + ")" : found->second;
}

TEST(PluginEditorProcess, AHundredOpensAndClosesLeaveNoThreadProcessOrDescriptor) {
    if (!gtk2Installed()) GTEST_SKIP() << "GTK 2 is not installed";
    // Steps: 0 resources, 1 open, 2 waitchild, 3 close, 4 wait, 5 resources, 6 cycles, 7 resources.
    const ProbeAnswers answers = runEditorProbe(
        "resources;open;waitchild:20000;close;wait:300;resources;cycles:100,10;resources", "", kGtk2HostEnvironment);
    ASSERT_EQ(answer(answers, "exit"), "0");
    EXPECT_EQ(answers.count("error"), 0u) << answer(answers, "error");
    EXPECT_EQ(answer(answers, "instance.0.flags"), "0x31") << "the editor flag with the editor process beside it";
    EXPECT_EQ(answer(answers, "step.2.waitchild.children"), "1") << "the first round's frame";
    EXPECT_EQ(answer(answers, "step.6.cycles.opened"), "100");
    EXPECT_EQ(answer(answers, "step.6.cycles.framed"), answer(answers, "step.6.cycles.waited"))
        << "each round that waited saw the editor's frame";
    EXPECT_EQ(answer(answers, "step.6.cycles.children"), "0") << "every editor process was reaped";
    for (const char* resource : {"threads", "fds", "children"}) {
        SCOPED_TRACE(resource);
        EXPECT_EQ(answer(answers, std::string("step.7.resources.") + resource),
                  answer(answers, std::string("step.5.resources.") + resource));
    }
    EXPECT_EQ(answer(answers, "step.7.resources.children"), "0");
    EXPECT_EQ(answer(answers, "xerrors"), "0");
    std::printf(
        "before the first open: %s threads, %s descriptors; after one round: %s, %s; after %s more rounds "
        "(%s ms): %s, %s, %s children\n",
        answer(answers, "step.0.resources.threads").c_str(), answer(answers, "step.0.resources.fds").c_str(),
        answer(answers, "step.5.resources.threads").c_str(), answer(answers, "step.5.resources.fds").c_str(),
        answer(answers, "step.6.cycles.opened").c_str(), answer(answers, "step.6.cycles.ms").c_str(),
        answer(answers, "step.7.resources.threads").c_str(), answer(answers, "step.7.resources.fds").c_str(),
        answer(answers, "step.7.resources.children").c_str());
}

}  // namespace
}  // namespace tmn::test
