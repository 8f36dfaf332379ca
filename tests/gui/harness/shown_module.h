#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

#include "gui/panels/table_panel.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn {
class WxGuiBridge;
}

namespace tmn::test {

// One module of the product engine's chain with its panel, in a main panel built by createGUI in a frame of the
// editor size, as both deliverables show it. The registry row `inserted` (the module's own by default; the merge
// for a branch marker) is inserted last, and the chain's module named `name` is shown. GUI thread.
class ShownModule {
public:
    explicit ShownModule(const std::string& name, const std::string& inserted = "");
    ~ShownModule();
    ShownModule(const ShownModule&) = delete;
    ShownModule& operator=(const ShownModule&) = delete;

    WxGuiBridge& bridge();
    // The module's panel, or null; as a TablePanel, or null when it is not one.
    qwxModulePanel* panel() const;
    TablePanel* tablePanel() const;

    // The module's answers through its locked accessors; the fallback when it does not answer.
    float floatOf(int id, float fallback = -100.0f);
    int intOf(int id, int fallback = -100);
    bool switchOf(int id, bool fallback = false);

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    qwxModuleCore* module = nullptr;  // the shown module, or null when the chain lacks it
};

// The registry row of a module name in the engine, or -1.
int registryRowOf(const qwxGenericNative& engine, const std::string& name);

}  // namespace tmn::test
