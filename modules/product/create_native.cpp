#include "modules/product/create_native.h"

#include "engine/setup/folder_setup.h"
#include "engine/setup/process_folders.h"
#include "modules/product/tmn_native.h"

qwxGenericNative* createNative() {
    const char* product = "Tormalin Mk II";
    tmn::storeProductName(product);
    setProgramFolder();
    readInstallationFolder(product);
    setDataFolder("");
    auto* engine = new TMNNative;
    theEngine.store(engine);
    engine->LoadModuleCoreCategories();
    engine->LoadModuleCoreList();
    engine->OnInitialize();
    return engine;
}
