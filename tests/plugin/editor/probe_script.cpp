/*
 * Collects vst2_probe editor-script steps in order and joins them into one semicolon-separated
 * script. The number that add returns for a step feeds key, which builds the name of that step's
 * answer in the probe output. The gesture helpers append fixed step sequences for a knob drag, a
 * wait for the dragged chunk, and a header click. loadsAfterEachShow reads a probe's output back
 * and groups the editor process's load lines by each window show.
 */
#include "tests/plugin/editor/probe_script.h"

#include <regex>
#include <sstream>

namespace tmn::test {

int ProbeScript::add(const std::string& step) {
    steps.push_back(step);
    return static_cast<int>(steps.size()) - 1;
}

std::string ProbeScript::text() const {
    std::string joined;
    // Semicolons go only between steps: {"press","release"} gives "press;release", and no steps
    // give an empty script.
    for (const std::string& step : steps) joined += (joined.empty() ? "" : ";") + step;
    return joined;
}

std::string ProbeScript::key(int step, const std::string& verb, const std::string& field) {
    return "step." + std::to_string(step) + "." + verb + "." + field;
}

std::vector<std::vector<std::string>> loadsAfterEachShow(const std::string& output) {
    static const std::regex editorOpenedOrClosed("^step\\.[0-9]+\\.(open|close|reopen)\\..*");
    std::vector<std::vector<std::string>> loads;
    bool shown = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Each show starts a new group, even when the previous group got no loads, so groups line
        // up one to one with shows; load lines outside a shown span are dropped.
        if (line.find("TormalinII_editor: the host's window is shown after") != std::string::npos) {
            loads.emplace_back();
            shown = true;
        } else if (line.find("TormalinII_editor: the host's window is hidden") != std::string::npos ||
                   std::regex_match(line, editorOpenedOrClosed)) {
            shown = false;
        } else if (shown && line.find("TormalinII_editor: loading the plug-in's") != std::string::npos) {
            loads.back().push_back(line);
        }
    }
    return loads;
}

void dragOnTheKnob(ProbeScript& script, const std::vector<int>& knob) {
    // Both points derive from the rectangle's centre: knob {100,200,40,30} gives 120,215, with the
    // approach point 4 px up and left at 116,211.
    const std::string centre = std::to_string(knob[0] + knob[2] / 2) + "," + std::to_string(knob[1] + knob[3] / 2);
    const std::string nearCentre =
        std::to_string(knob[0] + knob[2] / 2 - 4) + "," + std::to_string(knob[1] + knob[3] / 2 - 4);
    for (const std::string& step :
         {"move:" + nearCentre, std::string("wait:100"), "move:" + centre, std::string("wait:200"),
          std::string("press"), std::string("wait:100"), std::string("drag:0,-50"), std::string("release")})
        script.add(step);
}

void awaitTheDrag(ProbeScript& script, const std::string& chunkBefore) {
    script.add("waitchunk:moved,60000," + chunkBefore);
    script.add("wait:600");
}

void clickOnTheHeader(ProbeScript& script, const std::vector<int>& control, const std::string& instance) {
    script.add("move:" + std::to_string(control[0] + control[2] / 2) + "," +
               std::to_string(control[1] + control[3] / 2) + instance);
    for (const char* step : {"wait:100", "press", "wait:100", "release", "wait:1000"}) script.add(step);
}

}  // namespace tmn::test
