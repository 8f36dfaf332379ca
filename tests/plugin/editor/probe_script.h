#pragma once

#include <string>
#include <vector>

namespace tmn::test {

// A vst2_probe editor script built step by step, remembering where each step is.
class ProbeScript {
public:
    // Appends the step; answers its number.
    int add(const std::string& step);
    std::string text() const;
    // The answer key of a step's field: "step.<n>.<verb>.<field>".
    static std::string key(int step, const std::string& verb, const std::string& field);

private:
    std::vector<std::string> steps;
};

// The editor process's log lines of the chain loads (a program or a chunk from the plug-in) made after each time the
// host's window was shown again, read from a probe's output: until the window was hidden next or the probe closed or
// opened an editor.
std::vector<std::vector<std::string>> loadsAfterEachShow(const std::string& output);

// The pointer on the chain header's knob (x, y, width, height in the editor), then a drag of 50 px up.
void dragOnTheKnob(ProbeScript& script, const std::vector<int>& knob);

// Idles until the plug-in's chunk has moved from the file's (the drag's first edit has reached it), then 600 ms for
// the drag's later edits, which the editor sends in the same burst; the first wait ends only a hung run.
void awaitTheDrag(ProbeScript& script, const std::string& chunkBefore);

// A click on the chain header's control (x, y, width, height in the editor) of the instance ("@1", or none for the
// first), then a second for the editor and the plug-in to take what it did.
void clickOnTheHeader(ProbeScript& script, const std::vector<int>& control, const std::string& instance = "");

}  // namespace tmn::test
