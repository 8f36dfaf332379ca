/*
 * Builds the engine. It stores the product name and sets up the folders before constructing
 * TMNNative, publishes the engine in theEngine, then loads the module categories and module list
 * and initialises it.
 */
#include "modules/create_native.h"

#include "engine/folder_setup.h"
#include "engine/process_folders.h"
#include "modules/tmn_native.h"

qwxGenericNative* createNative() {
    const char* product = "Tormalin Mk II";
    tmn::storeProductName(product);
    setProgramFolder();
    readInstallationFolder(product);
    setDataFolder("");
    auto* engine = new TMNNative;
    theEngine = engine;
    engine->LoadModuleCoreCategories();
    engine->LoadModuleCoreList();
    engine->OnInitialize();
    return theEngine;
}
