/*
 * Adds chain editing and module ownership to the headless engine. Each edit sets the skip before
 * taking engineLock and clears it while the lock is still held.
 */
#include "tests/support/test_engine.h"

#include "engine/module/module_core.h"
#include "platform/locks.h"

namespace tmn::test {

TestEngine::~TestEngine() {
    while (moduleCount() > 0) removeModule(moduleCount() - 1);
}

void TestEngine::setMainPanel(MainPanel* panel) {
    LockGuard lock(engineLock());
    mainPanel = panel;
}

void TestEngine::insertModule(qwxModuleCore* module, int position) {
    doSkipProcessing();
    LockGuard lock(engineLock());
    module->resetChannelMode();
    std::vector<qwxModuleCore*>& chain = editableChain();
    const auto size = static_cast<int>(chain.size());
    // Out-of-range positions append: with 3 modules, -1 or 7 insert at index 3, and 1 inserts
    // before the second module.
    chain.insert(chain.begin() + (position < 0 || position > size ? size : position), module);
    module->prepare();
    dontSkipProcessing();
}

void TestEngine::removeModule(int position) {
    doSkipProcessing();
    LockGuard lock(engineLock());
    std::vector<qwxModuleCore*>& chain = editableChain();
    qwxModuleCore* module = chain.at(position);
    // The GUI is destroyed and the module unprepared before it leaves the chain and is deleted.
    module->destroyGUI();
    module->unprepare();
    chain.erase(chain.begin() + position);
    delete module;
    dontSkipProcessing();
}

int TestEngine::moduleCount() const { return getModuleCount(); }

qwxModuleCore* TestEngine::moduleAt(int position) const { return getModuleAt(position); }

}  // namespace tmn::test
