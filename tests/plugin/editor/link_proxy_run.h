#pragma once

#include <string>

namespace tmn::test {

// A copy of the built plug-in in a folder of its own, its GUI library linked beside it and the link proxy
// (tmn_editor_link_proxy) in the editor process's place; answers the plug-in's file, for runEditorProbe.
std::string pluginBehindTheProxy();

// The environment of a probe whose plug-in talks to its editor process through the proxy, with the proxy's settings
// (TMN_PROXY_...=...).
std::string proxyEnvironment(const std::string& settings);

}  // namespace tmn::test
