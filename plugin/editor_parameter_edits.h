#pragma once

#include <cstdint>

#include "plugin/editor_link_frames.h"

class qwxGenericNative;

namespace tmn {

// The editor process's side: keeps every parameter edit of this process (panels, the MIDI map) from now on, with the
// module's chain position at the time of the edit. The setters' thread.
void watchParameterEdits();
// Moves up to capacity kept edits into out, oldest first; answers how many. Any thread.
std::int32_t takeParameterEdits(editor_link::ParameterEdit* out, std::int32_t capacity);

// The plug-in's side: replays an edit the editor process made, through the same setter, the value limited as the
// editor process is a peer: a non-finite value is refused, any other limited to the id's continuous row, else to the
// range a stored block's read gives the module's field. False for a refused value or a position or type that names
// nothing. Host's GUI thread.
bool applyParameterEdit(qwxGenericNative& engine, const editor_link::ParameterEdit& edit);

// The engine's current bank and program. GUI thread.
editor_link::ProgramChoice programChoiceOf(const qwxGenericNative& engine);
// The other process's bank and program taken as numbers: the program (-1 included) made current without loading its
// chain, which follows it on the link. A bank the engine does not hold is read from its file (a peer that sends no
// bank). False for a program no bank can hold. GUI thread.
bool takeProgramChoice(qwxGenericNative& engine, const editor_link::ProgramChoice& choice);

}  // namespace tmn
