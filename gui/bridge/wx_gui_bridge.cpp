#include "gui/bridge/wx_gui_bridge.h"

#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "gui/controls/chooser.h"
#include "gui/controls/message_box.h"

namespace tmn {

WxGuiBridge::WxGuiBridge() { installWxMessagePresenter(); }

bool WxGuiBridge::isShiftKeyDown() { return wxGetKeyState(WXK_SHIFT); }

int WxGuiBridge::verticalScrollbarWidth() { return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X); }

std::string WxGuiBridge::chooseFile(const std::string& message, const std::string& wildcard, int style) {
    FileRequest request;
    request.message = message;
    request.wildcard = wildcard;
    request.style = style;
    return chooser().chooseFile(request).value_or(std::string());
}

bool WxGuiBridge::isGuiThread() { return wxIsMainThread(); }

std::string WxGuiBridge::toolkitVersionText() { return std::string(wxGetLibraryVersionInfo().ToString().utf8_str()); }

void installWxGuiBridgeFactory() {
    installWxMessagePresenter();
    setGuiBridgeFactory([] { return std::make_unique<WxGuiBridge>(); });
}

}  // namespace tmn
