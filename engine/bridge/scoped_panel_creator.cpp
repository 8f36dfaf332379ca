/*
 * Overrides one factory creator for a scope. The constructor saves any creator already there, and
 * the destructor puts it back or unregisters the name.
 */
#include "engine/bridge/scoped_panel_creator.h"

#include <utility>

ScopedPanelCreator::ScopedPanelCreator(std::string registryName, PanelFactory::Creator creator)
    : name(std::move(registryName)) {
    PanelFactory& factory = PanelFactory::instance();
    if (factory.hasCreator(name)) previous = factory.creatorFor(name);
    factory.registerCreator(name, std::move(creator));
}

ScopedPanelCreator::~ScopedPanelCreator() {
    PanelFactory& factory = PanelFactory::instance();
    if (previous)
        factory.registerCreator(name, std::move(*previous));
    else
        factory.unregisterCreator(name);
}
