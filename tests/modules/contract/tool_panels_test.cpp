/*
 * For each tools-category row that the catalogue can create, a module built while no panel creator
 * is registered under its name answers null from getGUI. One built after ScopedPanelCreator
 * registers a lambda under that name answers the lambda's panel, and the lambda is handed that
 * very module. The creator is unregistered when each loop iteration ends, so every row starts with
 * no factory entry for its name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bridge/panel_factory.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/support/test_engine.h"

// Every tool and splitter asks the panel factory for its panel under its registry name.
namespace tmn::test {
namespace {

constexpr int kToolsCategory = 6;

class FakePanel : public ModulePanel {};

// Removes a creator registered for a name when the test ends, also after a failed assertion.
class ScopedPanelCreator {
public:
    ScopedPanelCreator(std::string registryName, PanelFactory::Creator creator) : name(std::move(registryName)) {
        PanelFactory::instance().registerCreator(name, std::move(creator));
    }
    ~ScopedPanelCreator() { PanelFactory::instance().unregisterCreator(name); }
    // Copying is deleted so that only one destructor unregisters the name.
    ScopedPanelCreator(const ScopedPanelCreator&) = delete;
    ScopedPanelCreator& operator=(const ScopedPanelCreator&) = delete;

private:
    std::string name;  // the registry name registered
};

TEST(ToolPanels, GetGuiAnswersTheFactorysPanelUnderTheRegistryNameAndNullWithoutOne) {
    int built = 0;
    for (const ConformanceRow& row : kConformanceRows) {
        const ModuleCreator create = moduleCreatorFor(row.name);
        // Rows outside category 6 or without a catalogue creator are skipped and not counted in
        // built.
        if (row.category != kToolsCategory || !create) {
            continue;
        }
        SCOPED_TRACE(row.name);
        ++built;
        TestEngine engine;
        {
            std::unique_ptr<qwxModuleCore> module(create(&engine));
            // A creator left over under this name would make the null answer below meaningless.
            ASSERT_FALSE(PanelFactory::instance().hasCreator(row.name));
            EXPECT_EQ(module->getGUI(nullptr, {0, 0}), nullptr);
        }
        FakePanel panel;
        qwxModuleCore* askedFor = nullptr;
        const ScopedPanelCreator creator(row.name, [&](qwxModuleCore* module, MainPanel*, PanelPosition) {
            askedFor = module;
            return static_cast<ModulePanel*>(&panel);
        });
        std::unique_ptr<qwxModuleCore> module(create(&engine));
        EXPECT_EQ(module->getGUI(nullptr, {3, 4}), &panel);
        EXPECT_EQ(askedFor, module.get());
        module->destroyGUI();
    }
    EXPECT_GE(built, 4) << "at least utl_levels and the three splitters are built";
}

}  // namespace
}  // namespace tmn::test
