#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/module/module_core.h"
#include "modules/family/live_object_source.h"

namespace tmn::test {

// A module for panel tests: per id it answers, writes its value but answers false, or does not answer (the
// default). It logs every set and get, and answers the live objects given to it. Its preset data is a fixed block.
// GUI thread; it has no audio of its own.
class FakeModule : public qwxModuleCore, public LiveObjectSource {
public:
    enum class Answer { Answers, WritesButFalse, Silent };
    // One logged call: a set or a get of an id, with the float, int and switch the set carried.
    struct Logged {
        bool set;
        int id;
        float value;
        int intValue;
        bool switchValue;
    };

    FakeModule(tmn::ModuleHost* engine, std::string registryName);

    // How the id answers and the value it holds (as float, rounded int and switch).
    void answer(int id, Answer how, float value);
    float stored(int id) const;
    int setCount() const;

    ModulePanel* OnCreateGUI(MainPanel* owner, PanelPosition position) override;
    void OnProcess(float**, int, int) noexcept override {}
    void OnSetPreset(const void* data, int size) override;
    int OnGetPresetSize() override { return static_cast<int>(block.size()); }
    std::vector<std::uint8_t> OnGetPreset() override { return block; }
    std::string OnGetName() override { return name; }
    bool OnSetParameter(int id, float value, int intValue, bool switchValue) override;
    bool OnGetParameter(int id, float* value, int* intValue, bool* switchValue) override;
    LiveObjects liveObjects(int recordOffset) noexcept override;

    std::vector<Logged> log;          // every set and get, in order
    std::map<int, LiveObjects> live;  // live objects by record offset
    std::vector<std::uint8_t> block;  // the preset data

private:
    struct Entry {
        Answer how = Answer::Silent;
        float value = 0.0f;
    };
    std::string name;              // registry name
    std::map<int, Entry> entries;  // by id
};

}  // namespace tmn::test
