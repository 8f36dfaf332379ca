#pragma once

#include <wx/frame.h>

class qwxGenericNative;

namespace tmn::test {

// A borderless frame of the engine's editor size at `position`, shown, with the engine's main panel built in it and
// the events pumped. The caller destroys the frame after the engine's OnDestroyGUI. GUI thread.
wxFrame* showEditorFrame(qwxGenericNative& engine, wxPoint position = wxPoint(0, 0));

}  // namespace tmn::test
