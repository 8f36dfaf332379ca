// A library whose only export is a VST 2 entry named main (through an assembler label), answering a null effect.

#include "platform/vst2_interface.h"

extern "C" __attribute__((visibility("default"))) AEffect* fixtureEntry(audioMasterCallback) __asm__("main");

AEffect* fixtureEntry(audioMasterCallback) { return nullptr; }
