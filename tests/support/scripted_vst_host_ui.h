#pragma once

#include <deque>
#include <string>
#include <vector>

#include "modules/hosting/vst_host_ui.h"

namespace tmn::test {

// Records every call of the plug-in hosting windows and answers the plug-in list from a queue of paths (empty once
// the queue is empty); the editor opens when openEditorAnswer says so. Installed for its own life. Test thread.
class ScriptedVstHostUi : public VstHostUi {
public:
    struct ListRun {
        GuiParent parent;
        std::string title;
        int width;
        int height;
    };

    explicit ScriptedVstHostUi(std::deque<std::string> paths = {}) : chosenPaths(std::move(paths)), scope(*this) {}

    std::string runPluginList(GuiParent parent, const std::string& title, int width, int height) override {
        listRuns.push_back({parent, title, width, height});
        if (chosenPaths.empty()) return {};
        std::string path = chosenPaths.front();
        chosenPaths.pop_front();
        return path;
    }
    bool openEditor(GuiParent, qwxVSThost&) override {
        ++editorOpens;
        return openEditorAnswer;
    }
    void closeEditor(AEffect* effect) override {
        ++editorCloses;
        closedEffects.push_back(effect);
    }

    std::deque<std::string> chosenPaths;  // answers of runPluginList, front first
    std::vector<ListRun> listRuns;        // every runPluginList call
    bool openEditorAnswer = true;         // what openEditor answers
    int editorOpens = 0;                  // openEditor calls
    int editorCloses = 0;                 // closeEditor calls
    std::vector<AEffect*> closedEffects;  // the effect of each closeEditor call

private:
    ScopedVstHostUi scope;
};

}  // namespace tmn::test
