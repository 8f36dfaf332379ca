#pragma once

#include <optional>
#include <string>

#include "engine/bridge/panel_factory.h"

// Installs a panel creator for a registry name for the life of this object, then restores the creator it replaced,
// or none. Tests install their panel classes this way. GUI thread.
class ScopedPanelCreator {
public:
    ScopedPanelCreator(std::string registryName, PanelFactory::Creator creator);
    ~ScopedPanelCreator();
    ScopedPanelCreator(const ScopedPanelCreator&) = delete;
    ScopedPanelCreator& operator=(const ScopedPanelCreator&) = delete;

private:
    std::string name;                               // the registry name overridden
    std::optional<PanelFactory::Creator> previous;  // the creator replaced; none when there was none
};
