/*
 * Shared pieces for tests that load the built plug-in in-process: its canonical path, a host
 * callback answering only version, sample rate and block size, a dlopen with the VST 2 entry
 * lookup, and checks of the effect's record and names.
 */
#include "tests/plugin/shared_object/loaded_plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/plugin/effect_record_values.h"

namespace tmn::test {

std::string pluginFile() { return std::filesystem::canonical(TMN_PLUGIN_FILE).string(); }

intptr_t minimalHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetSampleRate:
        return 48000;
    case audioMasterGetBlockSize:
        return 256;
    default:
        return 0;
    }
}

OpenedPlugin openPlugin() {
    OpenedPlugin opened;
    // RTLD_NOW resolves every symbol at load, so a missing one fails here; the entry is looked up
    // only when the library opened.
    opened.handle = dlopen(pluginFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (opened.handle) opened.entry = reinterpret_cast<VstPluginMainProc>(dlsym(opened.handle, "VSTPluginMain"));
    return opened;
}

std::string effectText(AEffect* effect, int32_t opcode) {
    // Zeroed so an opcode the dispatcher ignores reads as an empty string.
    char buffer[256] = {};
    effect->dispatcher(effect, opcode, 0, 0, buffer, 0.0f);
    return buffer;
}

void expectEffectValuesAndNames(AEffect* effect, bool editor) {
    expectEffectRecordValues(effect, editor);
    if (!effect) return;
    EXPECT_EQ(effectText(effect, effGetEffectName), "Tormalin Mk II");
    EXPECT_EQ(effectText(effect, effGetVendorString), "Brightwater Sound");
    EXPECT_EQ(effectText(effect, effGetProductString), "Brightwater Sound Tormalin Mk II");
}

}  // namespace tmn::test
