#pragma once

#include "plugin/gui_library_interface.h"

class wxVstEditor;

namespace tmn {

// The GUI library's table: the calls of the interface, each catching every exception at the boundary (logged; the
// call answers failure). The shared object's exported entry hands it out; the in-process editor tests link it.
const TmnGuiLibrary& guiLibraryTable();

// Tests: the plug-in takes the linked table instead of the library file and starts it, as an editor open would.
// Answers whether the GUI runs. GUI thread.
bool startLinkedPluginGui();

// Tests: the editor of a session the table made.
wxVstEditor& sessionEditor(void* session);

}  // namespace tmn
