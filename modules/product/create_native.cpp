/*
 * Builds and publishes the product engine once the product name and folders are set. The engine is
 * stored in theEngine before its categories, registry and OnInitialize run.
 */
#include "modules/product/create_native.h"

#include <utility>

#include "engine/bridge/gui_bridge.h"
#include "engine/setup/folder_setup.h"
#include "engine/setup/process_folders.h"
#include "modules/product/tmn_native.h"

qwxGenericNative* createNative() { return createNative(makeGuiBridge()); }

qwxGenericNative* createNative(std::unique_ptr<EngineGuiBridge> bridge) {
    const char* product = "Tormalin Mk II";
    tmn::storeProductName(product);
    setProgramFolder();
    readInstallationFolder(product);
    setDataFolder("");
    auto* engine = new TMNNative(std::move(bridge));
    theEngine.store(engine);
    engine->LoadModuleCoreCategories();
    engine->LoadModuleCoreList();
    engine->OnInitialize();
    return engine;
}
