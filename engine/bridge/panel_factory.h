#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/bridge/gui_bridge.h"

class qwxModuleCore;

// Where a module panel goes inside its main panel, in pixels.
struct PanelPosition {
    int x = 0;
    int y = 0;
};

// Makes module panels by module registry name. The GUI registers one creator per module at start-up; headless nothing
// is registered and create answers null. A module's OnCreateGUI calls create. Any thread may register; create runs
// on the GUI thread.
class PanelFactory {
public:
    using Creator = std::function<ModulePanel*(qwxModuleCore* module, MainPanel* owner, PanelPosition position)>;

    static PanelFactory& instance();

    // Registers (or replaces) the creator for a registry name.
    void registerCreator(const std::string& registryName, Creator creator);
    void unregisterCreator(const std::string& registryName);
    bool hasCreator(std::string_view registryName) const;
    // The creator registered for a name, or an empty one.
    Creator creatorFor(std::string_view registryName) const;
    // A new panel for the module, or null when no creator is registered for the name (or the creator fails).
    ModulePanel* create(std::string_view registryName, qwxModuleCore* module, MainPanel* owner,
                        PanelPosition position) const;

private:
    mutable std::mutex lock;                               // guards creators
    std::map<std::string, Creator, std::less<>> creators;  // by registry name
};
