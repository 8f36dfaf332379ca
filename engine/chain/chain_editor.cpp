// Chain editing of the engine: creating modules from the registry, inserting, removing, replacing and moving them,
// with splitter groups kept whole and the MIDI map renumbered in step. The trace texts name the engine operation
// that reached the edit.
#include <algorithm>

#include "engine/chain/chain_editor.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "platform/locks.h"

namespace tmn {

namespace {

// The splitter type reported by the merge module. Any positive type marks a splitter-group member.
constexpr int kMergeKind = 3;
// The switch id that saveSnapshots turns on before each picture.
constexpr int kEnabledSwitchId = 114;

// Counts the modules before position whose splitter type is zero or negative, which are the ones a
// group removal leaves. Example: [pre, A, B, merge, amp] at position 2 gives 1.
int countNonSplittersBefore(const std::vector<qwxModuleCore*>& chain, int position) {
    return static_cast<int>(std::count_if(chain.begin(), chain.begin() + position,
                                          [](qwxModuleCore* module) { return module->OnGetSplitterType() <= 0; }));
}

}  // namespace

// Wraps the unlocked creation in engineLock. Callers already inside an edit simply re-enter the
// recursive lock.
qwxModuleCore* ChainEditor::createNewModule(int index) {
    LockGuard lock(engineLock());
    return createUnplacedModule(index);
}

qwxModuleCore* ChainEditor::createUnplacedModule(int index) {
    TRACE_SCOPE("qwxGenericNative::createNewModule");
    if (index < 0 || index >= static_cast<int>(registry.size())) {
        pbLog(LogLevel::Error, "createNewModule: Index = %d is not a registry row", index);
        return nullptr;
    }
    const moduleCoreEntry& row = registry[index];
    pbLog(LogLevel::Verbose, "createNewModule: Index = %d, Name = %s", index, row.name.c_str());
    // A row whose class is not built in has no creator and gives null.
    qwxModuleCore* module = row.creator ? row.creator(&host.moduleHost()) : nullptr;
    if (module) module->resetChannelMode();
    return module;
}

int ChainEditor::indexOfModule(const qwxModuleCore* module) const {
    TRACE_SCOPE("qwxGenericNative::indexOfModule");
    // Answers -2 for a null argument, which keeps it apart from a module not in the chain (-1).
    if (!module) return -2;
    LockGuard lock(engineLock());
    const auto found = std::find(chain.begin(), chain.end(), module);
    return found == chain.end() ? -1 : static_cast<int>(found - chain.begin());
}

int ChainEditor::positionOfModule(const qwxModuleCore* module, std::uint64_t serial) const {
    LockGuard lock(engineLock());
    for (std::size_t position = 0; position < chain.size(); ++position) {
        // Both the address and the serial must match, so a module at the same address with another
        // serial is not found.
        if (chain[position] == module && module->getSerial() == serial) return static_cast<int>(position);
    }
    return -1;
}

int ChainEditor::getModuleCount() const {
    LockGuard lock(engineLock());
    return static_cast<int>(chain.size());
}

qwxModuleCore* ChainEditor::getModuleAt(int position) const {
    LockGuard lock(engineLock());
    // Any position out of range, negative included, gives null.
    return position >= 0 && position < static_cast<int>(chain.size()) ? chain[position] : nullptr;
}

void ChainEditor::refreshModuleColumn() {
    if (host.hasMainPanel()) host.refreshModuleConfiguration(false);
}

// Unlike createUnplacedModule, this neither logs nor resets the channel mode, so
// insertSplitterMarker does the reset itself.
qwxModuleCore* ChainEditor::createFromRegistryName(const char* name) {
    for (const moduleCoreEntry& row : registry)
        if (row.name == name) return row.creator ? row.creator(&host.moduleHost()) : nullptr;
    return nullptr;
}

// Places a marker with the same map upkeep as insertModuleAt, but without clamping, locking or a
// column refresh. The caller holds the lock and passes a valid position.
void ChainEditor::insertSplitterMarker(const char* name, int position) {
    qwxModuleCore* marker = createFromRegistryName(name);
    if (!marker) {
        pbLog(LogLevel::Error, "Could not create %s", name);
        return;
    }
    marker->resetChannelMode();
    chain.insert(chain.begin() + position, marker);
    host.mappingsInserted(position);
    marker->prepare();
}

void ChainEditor::insertModuleAt(qwxModuleCore* module, int position) {
    TRACE_SCOPE("qwxGenericNative::insertModuleAt");
    LockGuard lock(engineLock());
    // A null module, such as a failed creation, leaves the chain and the map unchanged.
    if (!module) return;
    // Out-of-range positions prepend or append: -5 becomes 0, and 99 in a chain of 4 becomes 4.
    position = std::clamp(position, 0, static_cast<int>(chain.size()));
    chain.insert(chain.begin() + position, module);
    host.mappingsInserted(position);
    module->prepare();
    if (module->OnGetSplitterType() == kMergeKind) {
        pbLog(LogLevel::Status, "User inserts Splitter merge module. Inserting chain A & B as well");
        // B goes in first and A at the same position after it, pushing B and the merge right. A
        // merge inserted at 2 ends with A at 2, B at 3 and the merge at 4.
        insertSplitterMarker("utl_splitter_b", position);
        insertSplitterMarker("utl_splitter_a", position);
    }
    refreshModuleColumn();
    // Verification runs once, after the module and any markers are all in.
    host.mappingsVerified();
}

void ChainEditor::insertModuleBefore(qwxModuleCore* target, int index) {
    TRACE_SCOPE("qwxGenericNative::insertModuleBefore");
    LockGuard lock(engineLock());
    // If the target is null or not in the chain, nothing is inserted and no module is created.
    const int position = target ? indexOfModule(target) : -1;
    if (position >= 0) insertModuleAt(createNewModule(index), position);
}

void ChainEditor::insertModuleAfter(qwxModuleCore* target, int index) {
    TRACE_SCOPE("qwxGenericNative::insertModuleAfter");
    LockGuard lock(engineLock());
    const int position = target ? indexOfModule(target) : -1;
    // position + 1 puts the new module right after the target; when the target is last, this
    // equals the chain size and appends.
    if (position >= 0) insertModuleAt(createNewModule(index), position + 1);
}

void ChainEditor::insertModuleLast(int index) {
    TRACE_SCOPE("qwxGenericNative::insertModuleLast");
    LockGuard lock(engineLock());
    // A failed creation makes insertModuleAt return without any change.
    insertModuleAt(createNewModule(index), static_cast<int>(chain.size()));
}

// Destroys the panel of the module at a position, unprepares and deletes it, and drops its map entries.
void ChainEditor::takeOutModule(int position) {
    // Does not check position: callers pass an index known to be inside the chain. The map entry
    // is dropped after the module leaves the chain.
    qwxModuleCore* module = chain[position];
    module->destroyGUI();
    module->unprepare();
    delete module;
    chain.erase(chain.begin() + position);
    host.mappingsRemoved(position);
}

// A splitter member takes its whole group. The position becomes the place of the removed module among the modules
// that are left: the count of survivors that stood before it. Counting survivors keeps it inside the chain even when
// a stored chain holds the merge before its markers.
void ChainEditor::removeModuleAt(int& position) {
    TRACE_SCOPE("qwxGenericNative::removeModuleAt");
    LockGuard lock(engineLock());
    if (position < 0 || position >= static_cast<int>(chain.size())) return;
    const int kind = chain[position]->OnGetSplitterType();
    // For a module outside any group, every module before it survives, so the count is the
    // position itself.
    const int survivorsBefore = kind > 0 ? countNonSplittersBefore(chain, position) : position;
    takeOutModule(position);
    if (kind > 0) {
        // Removes every remaining splitter member anywhere in the chain. The search restarts from
        // the front after each removal because erasing invalidates the iterators.
        for (;;) {
            const auto splitter = std::find_if(chain.begin(), chain.end(),
                                               [](qwxModuleCore* module) { return module->OnGetSplitterType() > 0; });
            if (splitter == chain.end()) break;
            takeOutModule(static_cast<int>(splitter - chain.begin()));
        }
    }
    host.mappingsVerified();
    // Example: removing B at 2 from [pre, A, B, merge, amp] gives survivorsBefore 1 and leaves
    // [pre, amp]. Position then becomes 1, the place of amp.
    position = std::clamp(survivorsBefore, 0, static_cast<int>(chain.size()));
}

void ChainEditor::deleteModule(qwxModuleCore* module) {
    TRACE_SCOPE("qwxGenericNative::deleteModule");
    LockGuard lock(engineLock());
    int position = module ? indexOfModule(module) : -1;
    if (position < 0) return;
    removeModuleAt(position);
    refreshModuleColumn();
}

void ChainEditor::replaceModule(qwxModuleCore* target, int index) {
    TRACE_SCOPE("qwxGenericNative::replaceModule");
    LockGuard lock(engineLock());
    int position = target ? indexOfModule(target) : -1;
    if (position < 0) return;
    // The replacement is made before the target goes, so a failed creation leaves the chain
    // untouched. It lands where removeModuleAt left position, which for a splitter member is the
    // group's place among the survivors.
    qwxModuleCore* replacement = createNewModule(index);
    if (!replacement) return;
    removeModuleAt(position);
    insertModuleAt(replacement, position);
}

bool ChainEditor::moveModule(int from, int to) {
    TRACE_SCOPE("qwxGenericNative::moveModule");
    LockGuard lock(engineLock());
    // Equal positions succeed without touching the chain or the map, even when out of range.
    if (from == to) return true;
    const int length = static_cast<int>(chain.size());
    if (from < 0 || from >= length || to < 0 || to >= length) return false;
    qwxModuleCore* module = chain[from];
    chain.erase(chain.begin() + from);
    // to is the final index after the erase. Moving from 1 to 3 in [a, b, c, d] gives [a, c, d,
    // b].
    chain.insert(chain.begin() + to, module);
    refreshModuleColumn();
    host.mappingsMoved(from, to);
    host.mappingsVerified();
    return true;
}

void ChainEditor::deleteCurrentModules() {
    TRACE_SCOPE("qwxGenericNative::deleteCurrentModules");
    LockGuard lock(engineLock());
    // Uses the same teardown as takeOutModule for each module, but the map is cleared once with -1
    // instead of once per position.
    while (!chain.empty()) {
        qwxModuleCore* module = chain.front();
        module->destroyGUI();
        module->unprepare();
        delete module;
        chain.erase(chain.begin());
    }
    host.mappingsRemoved(-1);
    host.mappingsVerified();
}

// Shows every registry module alone in the chain and saves a picture of its panel; the chain is empty afterwards.
void ChainEditor::saveSnapshots() {
    TRACE_SCOPE("qwxGenericNative::saveSnapshots");
    LockGuard lock(engineLock());
    // Does nothing without a main panel or while logging is off.
    if (!host.hasMainPanel() || !isLoggingEnabled()) return;
    for (int index = 0; index < static_cast<int>(registry.size()); ++index) {
        deleteCurrentModules();
        qwxModuleCore* module = createNewModule(index);
        // A row without a creator is skipped, and the chain stays empty for that index.
        if (!module) continue;
        // Pushed straight in rather than through insertModuleAt, so there is no map upkeep and no
        // splitter markers.
        chain.push_back(module);
        module->setSwitchParameter(kEnabledSwitchId, true);
        module->OnSetPreset(nullptr, 0);
        module->prepare();
        // A whole rebuild makes the module's panel before the picture is taken.
        host.refreshModuleConfiguration(true);
        module->savePanelScreenshot();
        module->unprepare();
    }
    deleteCurrentModules();
    host.refreshModuleConfiguration(true);
}

qwxModuleCore* ChainEditor::createNewModule(const std::string& name) {
    LockGuard lock(engineLock());
    return createUnplacedModule(name);
}

qwxModuleCore* ChainEditor::createUnplacedModule(const std::string& name) {
    // The first row with this exact name wins. The index overload then does the logging and the
    // channel-mode reset.
    for (std::size_t index = 0; index < registry.size(); ++index)
        if (registry[index].name == name) return createUnplacedModule(static_cast<int>(index));
    pbLog(LogLevel::Verbose, "createNewModule: Failed to create module = %s", name.c_str());
    return nullptr;
}

int ChainEditor::getModuleCategory(const std::string& name) const {
    for (const moduleCoreEntry& row : registry)
        if (row.name == name) return row.category;
    return -1;
}

}  // namespace tmn
