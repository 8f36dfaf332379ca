/*
 * Implements the panel-test module, with answer scripting how each id behaves. The parameter
 * callbacks log every call and then consult that script, and the preset callback refills a fixed
 * 16-byte block. GUI creation goes to the process-wide panel factory under the registry name, and
 * live objects are looked up by record offset.
 */
#include "tests/support/fake_module.h"

#include <cmath>

#include "engine/bridge/panel_factory.h"

namespace tmn::test {

FakeModule::FakeModule(tmn::ModuleHost* engine, std::string registryName)
    : qwxModuleCore(engine), block(16, 0), name(std::move(registryName)) {}

// Replaces any earlier script for the id.
void FakeModule::answer(int id, Answer how, float value) { entries[id] = {how, value}; }

float FakeModule::stored(int id) const {
    const auto entry = entries.find(id);
    return entry == entries.end() ? 0.0f : entry->second.value;
}

int FakeModule::setCount() const {
    int count = 0;
    for (const Logged& call : log) count += call.set;
    return count;
}

ModulePanel* FakeModule::OnCreateGUI(MainPanel* owner, PanelPosition position) {
    return PanelFactory::instance().create(name, this, owner, position);
}

void FakeModule::OnSetPreset(const void* data, int size) {
    // Reset to 16 zeros first, so null data or a short preset leaves the rest zero and bytes past
    // 16 are dropped.
    block.assign(16, 0);
    if (!data) return;
    for (int i = 0; i < size && i < static_cast<int>(block.size()); ++i)
        block[i] = static_cast<const std::uint8_t*>(data)[i];
}

// A set changes only an id that answers or writes; the int and switch setters arrive with a float of 0, so the
// stored value follows the setter that carried it.
bool FakeModule::OnSetParameter(int id, float value, int intValue, bool switchValue) {
    log.push_back({true, id, value, intValue, switchValue});
    const auto entry = entries.find(id);
    // An unscripted or silent id logs the call but keeps its value and answers false;
    // WritesButFalse stores the value, then answers false.
    if (entry == entries.end() || entry->second.how == Answer::Silent) return false;
    // The first nonzero carrier wins: value 0 with intValue 3 stores 3.0; all zero or false stores
    // 0.
    entry->second.value = value != 0.0f   ? value
                          : intValue != 0 ? static_cast<float>(intValue)
                          : switchValue   ? 1.0f
                                          : 0.0f;
    return entry->second.how == Answer::Answers;
}

bool FakeModule::OnGetParameter(int id, float* value, int* intValue, bool* switchValue) {
    log.push_back({false, id, 0.0f, 0, false});
    const auto entry = entries.find(id);
    if (entry == entries.end() || entry->second.how == Answer::Silent) return false;
    *value = entry->second.value;
    *intValue = static_cast<int>(std::lround(entry->second.value));
    *switchValue = entry->second.value != 0.0f;
    return entry->second.how == Answer::Answers;
}

LiveObjects FakeModule::liveObjects(int recordOffset) noexcept {
    const auto found = live.find(recordOffset);
    return found == live.end() ? LiveObjects{} : found->second;
}

}  // namespace tmn::test
