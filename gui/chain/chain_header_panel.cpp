#include "gui/chain/chain_header_panel.h"

#include <wx/xrc/xmlres.h>

chainHeaderPanel::chainHeaderPanel(MainPanel* owner, qwxGenericNative* engine)
    : qwxModulePanel(owner, nullptr, engine, {0, 0}) {}

bool chainHeaderPanel::OnCreatePanelAndControls() {
    auto* parent = dynamic_cast<wxWindow*>(owner());
    return parent && wxXmlResource::Get()->LoadPanel(this, parent, "IDS_CHAINHEADERPANEL");
}
