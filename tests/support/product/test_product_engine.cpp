/*
 * Builds the product engine used by tests: its registry adds seven test rows after the catalogue's
 * own rows, make runs the loading steps in order, and two helpers insert into and read the chain
 * under the engine lock. WideMappingModule fixes at construction which parameter ids it answers,
 * and its get and set accept only those ids.
 */
#include "tests/support/product/test_product_engine.h"

#include "platform/locks.h"

namespace tmn::test {

// Walks the table from id 0 upward and marks the first kIds rows of continuous kind; a table with
// fewer continuous rows leaves fewer ids answered.
WideMappingModule::WideMappingModule(tmn::ModuleHost* engine) : RecordingModule(engine, 2) {
    for (int id = 0, taken = 0; id < kParameterTableSize && taken < kIds; ++id) {
        if (engine->parameterRow(id).kind != kParameterContinuous) continue;
        answered.set(id);
        ++taken;
    }
}

bool WideMappingModule::OnGetParameter(int id, float* value, int*, bool*) {
    // Ids outside the table are turned away before the bitset test, which would throw for them; an
    // answered id always reads 0.
    if (id < 0 || id >= kParameterTableSize || !answered.test(id)) return false;
    *value = 0.0f;
    return true;
}

// Accepts a set only for an answered id and stores nothing, so a later get still reads 0.
bool WideMappingModule::OnSetParameter(int id, float, int, bool) {
    return id >= 0 && id < kParameterTableSize && answered.test(id);
}
std::string WideMappingModule::OnGetName() { return "test_wide"; }

namespace {

template <typename Module>
qwxModuleCore* create(tmn::ModuleHost* engine) {
    return new Module(engine);
}

qwxModuleCore* createGain(tmn::ModuleHost* engine) { return new GainModule(engine, 0.5f); }
// The creator behind kNullRow: it returns null so that tests can cover a failed creation.
qwxModuleCore* createNothing(tmn::ModuleHost*) { return nullptr; }

}  // namespace

std::unique_ptr<TestProductEngine> TestProductEngine::make() {
    auto engine = std::make_unique<TestProductEngine>();
    engine->LoadModuleCoreCategories();
    engine->LoadModuleCoreList();
    engine->OnInitialize();
    return engine;
}

void TestProductEngine::LoadModuleCoreList() {
    // The catalogue's rows come first so the test rows start at kModuleCount; the order of the
    // seven calls below must match kStereoRow through kNullRow.
    TMNNative::LoadModuleCoreList();
    addModuleRow({"test_stereo", 6, &create<StereoPassThrough>, true});
    addModuleRow({"test_mono", 6, &create<MonoPassThrough>, true});
    addModuleRow({"test_gain", 6, &createGain, true});
    addModuleRow({"test_switch_int", 6, &create<SwitchAndIntModule>, true});
    addModuleRow({"test_preset_block", 6, &create<PresetBlockModule>, true});
    addModuleRow({"test_wide", 6, &create<WideMappingModule>, true});
    addModuleRow({"test_null", 6, &createNothing, true});
}

void TestProductEngine::placeModule(qwxModuleCore* module, int position) {
    // Holds the engine lock over the insert, the mapping shift and the preparation, so a thread
    // taking the same lock never sees the chain and its mappings out of step.
    LockGuard lock(engineLock());
    module->resetChannelMode();
    std::vector<qwxModuleCore*>& chain = editableChain();
    // position is not checked and must lie between 0 and the chain's size.
    chain.insert(chain.begin() + position, module);
    shiftMappingsForInsert(position);
    module->prepare();
}

std::vector<qwxModuleCore*> TestProductEngine::chainModules() const {
    LockGuard lock(engineLock());
    std::vector<qwxModuleCore*> modules;
    // Copies the chain under the lock, so the caller gets a snapshot it can walk without holding
    // the lock.
    for (int position = 0; position < getModuleCount(); ++position) modules.push_back(getModuleAt(position));
    return modules;
}

}  // namespace tmn::test
