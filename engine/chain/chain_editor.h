#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/chain/module_registry.h"

class qwxModuleCore;

namespace tmn {

class ModuleHost;

// What chain edits ask of the engine that owns the chain. GUI thread, under engineLock.
class ChainEditorHost {
public:
    // The owning engine's lock (qwxGenericNative::engineLock). Any thread.
    virtual std::recursive_mutex& engineLock() const noexcept = 0;
    // The engine the registry's creators make modules for.
    virtual ModuleHost& moduleHost() noexcept = 0;
    // Keep the MIDI map in step with the chain: a module inserted at a position, the module at a position removed
    // (negative: every module), a module moved, and the map checked against the chain after an edit.
    virtual void mappingsInserted(int position) = 0;
    virtual void mappingsRemoved(int position) = 0;
    virtual void mappingsMoved(int from, int to) = 0;
    virtual void mappingsVerified() = 0;
    // Whether the product's main panel exists, and the rebuild of its module column (whole: every panel anew).
    virtual bool hasMainPanel() const noexcept = 0;
    virtual void refreshModuleConfiguration(bool whole) = 0;

protected:
    ~ChainEditorHost() = default;
};

// The chain editor: the module registry and its categories, the chain of modules in processing order, and the edits
// that create, insert, remove, replace and move modules with splitter groups kept whole.
//
// Threads: the registry and categories are filled once by the product while the engine is built and only read
// afterwards. The chain is read and written under engineLock: every edit takes it for its whole run (GUI thread), and
// the audio thread walks the chain under it.
class ChainEditor {
public:
    explicit ChainEditor(ChainEditorHost& host) : host(host) {}
    ChainEditor(const ChainEditor&) = delete;
    ChainEditor& operator=(const ChainEditor&) = delete;

    // Registry and categories. Filled by the product while the engine is built; read on the GUI thread.
    void addRegistryRow(moduleCoreEntry row) { registry.push_back(std::move(row)); }
    void addCategory(moduleCategory category) { categories.push_back(std::move(category)); }
    const std::vector<moduleCoreEntry>& getRegistry() const noexcept { return registry; }
    const std::vector<moduleCategory>& getCategories() const noexcept { return categories; }
    // The category of the registry row with that exact name, or -1.
    int getModuleCategory(const std::string& name) const;

    // The modules in processing order. Under engineLock.
    const std::vector<qwxModuleCore*>& modules() const noexcept { return chain; }
    // The chain itself, for whoever places modules straight in it (the chunk reader, test engines, benchmarks).
    // Under engineLock.
    std::vector<qwxModuleCore*>& editableModules() noexcept { return chain; }

    // Edits and queries as the engine's operations of the same names. GUI thread; each takes engineLock.
    qwxModuleCore* createNewModule(int index);
    qwxModuleCore* createNewModule(const std::string& name);
    int indexOfModule(const qwxModuleCore* module) const;
    // The position of the module with both this address and this serial number, or -1. Takes engineLock.
    int positionOfModule(const qwxModuleCore* module, std::uint64_t serial) const;
    void insertModuleAt(qwxModuleCore* module, int position);
    void insertModuleBefore(qwxModuleCore* target, int index);
    void insertModuleAfter(qwxModuleCore* target, int index);
    void insertModuleLast(int index);
    void removeModuleAt(int& position);
    void deleteModule(qwxModuleCore* module);
    void replaceModule(qwxModuleCore* target, int index);
    bool moveModule(int from, int to);
    void deleteCurrentModules();
    void saveSnapshots();
    int getModuleCount() const;
    qwxModuleCore* getModuleAt(int position) const;
    // A module made from a registry row or its exact name for a chain not yet in place (a chunk being read), without
    // taking engineLock: the registry is only read once built. Null when there is no such row or its creator fails
    // (logged). Any thread but the audio thread.
    qwxModuleCore* createUnplacedModule(int index);
    qwxModuleCore* createUnplacedModule(const std::string& name);

private:
    // The owning engine's lock, which guards this part's state.
    std::recursive_mutex& engineLock() const noexcept { return host.engineLock(); }
    qwxModuleCore* createFromRegistryName(const char* name);
    void insertSplitterMarker(const char* name, int position);
    void takeOutModule(int position);
    void refreshModuleColumn();

    ChainEditorHost& host;                   // the owning engine: module creation, MIDI map upkeep, main panel
    std::vector<moduleCategory> categories;  // the chooser's categories, in the product's order
    std::vector<moduleCoreEntry> registry;   // one row per module class; a row's index is the module's index
    std::vector<qwxModuleCore*> chain;       // the modules in processing order; the engine owns them
};

}  // namespace tmn
