#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tool_editor_panel.h"
#include "gui/tweak/tweak_module_tonestack.h"

// The face of utl_tonestack: bass, middle and treble, and the button that opens the tone-stack editor on the module's
// tone stack, the record at the start of its preset data.
class utl_tonestack_gui : public ToolEditorPanel {
public:
    utl_tonestack_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : ToolEditorPanel(owner, module, engine, position, tmn::panels::utlTonestackGuiSpec()) {}

protected:
    void onDialogRow(const tmn::panels::ControlRow&) override {
        const int recordOffset = spec().tweaks.front().recordOffset;
        runEditor<TweakModuleTonestack>("Tonestack", [&](TweakModuleTonestack& editor, tmn::LayoutModule& tool) {
            editor.set(tool.record<TonestackSettings>(recordOffset));
        });
    }
};

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_tonestack_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_tonestack_gui>(module, owner, position);
}

}  // namespace tmn::panels
