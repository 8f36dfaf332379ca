#include "plugin/wx/gui_session.h"

#include "engine/generic_native.h"

namespace tmn {

GuiSession::GuiSession(const TmnGuiEffect& effect)
    : engineBridge(std::make_unique<WxGuiBridge>()), windows(std::make_unique<wxVstEditor>(effect)) {
    engineBridge->serveEngine(static_cast<qwxGenericNative*>(effect.engine));
    engineBridge->serveThrough([effect] { effect.serveMainThread(effect.context); });
    effect.attachBridge(effect.context, static_cast<EngineGuiBridge*>(engineBridge.get()));
}

}  // namespace tmn
