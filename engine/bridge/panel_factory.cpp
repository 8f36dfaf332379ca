/*
 * Keeps one process-wide map from module registry name to panel creator, guarded by a single
 * mutex, and builds panels through it. Every method takes the lock only for the map lookup or
 * change.
 */
#include "engine/bridge/panel_factory.h"

PanelFactory& PanelFactory::instance() {
    // Allocated with new and never deleted, so no destructor runs at exit. The function-local
    // static makes the first call thread-safe.
    static PanelFactory& factory = *new PanelFactory;
    return factory;
}

void PanelFactory::registerCreator(const std::string& registryName, Creator creator) {
    std::lock_guard guard(lock);
    // operator[] adds or overwrites, so a second registration for the same name replaces the
    // first.
    creators[registryName] = std::move(creator);
}

void PanelFactory::unregisterCreator(const std::string& registryName) {
    std::lock_guard guard(lock);
    creators.erase(registryName);
}

bool PanelFactory::hasCreator(std::string_view registryName) const {
    std::lock_guard guard(lock);
    return creators.find(registryName) != creators.end();
}

PanelFactory::Creator PanelFactory::creatorFor(std::string_view registryName) const {
    std::lock_guard guard(lock);
    auto found = creators.find(registryName);
    return found == creators.end() ? Creator() : found->second;
}

ModulePanel* PanelFactory::create(std::string_view registryName, qwxModuleCore* module, MainPanel* owner,
                                  PanelPosition position) const {
    // The creator is copied under the lock and called after the lock is released. A creator that
    // registers or looks up creators therefore does not block on this non-recursive mutex. An
    // empty creator stored for a name also yields null.
    Creator creator;
    {
        std::lock_guard guard(lock);
        auto found = creators.find(registryName);
        if (found == creators.end()) return nullptr;
        creator = found->second;
    }
    return creator ? creator(module, owner, position) : nullptr;
}
