/*
 * Builds the editor window for a test: a borderless frame whose client area is the size the engine
 * reports, shown first, then filled by the engine's createGUI and pumped until idle.
 */
#include "tests/gui/harness/editor_frame.h"

#include "engine/generic_native.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

wxFrame* showEditorFrame(qwxGenericNative& engine, wxPoint position) {
    int width = 0;
    int height = 0;
    engine.OnGetEditorSize(width, height);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", position, wxDefaultSize, wxBORDER_NONE);
    frame->SetClientSize(width, height);
    frame->Show();
    engine.createGUI(frame);
    pumpUntilIdle();
    return frame;
}

}  // namespace tmn::test
