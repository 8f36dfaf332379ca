#pragma once

#include <string>

#include "platform/vst2_interface.h"

namespace tmn::test {

// The built plug-in's file, as its canonical path.
std::string pluginFile();

// Answers the version, 48 kHz and 256 frames.
intptr_t minimalHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float);

// The library opened with dlopen (RTLD_NOW | RTLD_LOCAL) and its entry; both null on failure.
struct OpenedPlugin {
    void* handle = nullptr;
    VstPluginMainProc entry = nullptr;
};
OpenedPlugin openPlugin();

// An effect's text answer for a name opcode.
std::string effectText(AEffect* effect, int32_t opcode);

// Checks the record's values and the three names the effect gives after construction; the editor flag only when an
// editor can open.
void expectEffectValuesAndNames(AEffect* effect, bool editor);

}  // namespace tmn::test
