#pragma once

#include "tests/support/headless_engine.h"

namespace tmn::test {

// A headless engine with test-only chain editing. Owns the modules placed in its chain.
class TestEngine : public HeadlessEngine {
public:
    TestEngine() = default;
    ~TestEngine() override;

    // Stands in for the product's main panel (the engine then posts its level reflects). Not owned.
    void setMainPanel(MainPanel* panel);

    // Test-only chain editing, as an insert or a delete would do it: with the audio skipped and engineLock held,
    // the module gets its default channel mode and is prepared (insert), or unprepared and deleted (remove).
    // Any thread but the audio thread. A negative position means the end of the chain.
    void insertModule(qwxModuleCore* module, int position = -1);
    void removeModule(int position);
    int moduleCount() const;
    qwxModuleCore* moduleAt(int position) const;
};

}  // namespace tmn::test
