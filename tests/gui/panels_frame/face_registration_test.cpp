/*
 * Checks that the panel factory gives every module catalogue row either its face or a bare panel,
 * and that a class face registered at run time builds panels of its own class. ClassFaceUnderTest
 * is a TablePanel over a fixed spec, and the newPanel specialisation below lets it be built
 * through makePanelOf. The first test walks the catalogue and makes each row's module on its own
 * TestEngine. The second registers the test row, creates it with no module, and unregisters it
 * again.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/bridge/panel_factory.h"
#include "gui/chain/module_panel.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/start_gui_layer.h"
#include "modules/product/module_catalogue.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

// A function-local static, so every call returns the same object and the second test can compare
// addresses.
const panels::PanelSpec& classFaceSpec() {
    static const panels::PanelSpec spec{.moduleName = "test_class_face",
                                        .className = "test_class_face_gui",
                                        .resource = "IDS_TEST_CONTROLS_PANEL",
                                        .background = "test_gain_background.jpg",
                                        .hasTweakComponents = false,
                                        .controls = {},
                                        .tweaks = {},
                                        .endColumn = 0};
    return spec;
}

// A face with code of its own, as a TMN_CLASS_FACE row names one.
class ClassFaceUnderTest : public TablePanel {
public:
    ClassFaceUnderTest(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position)
        : TablePanel(owner, module, engine, position, classFaceSpec()) {}
};

}  // namespace tmn::test

namespace tmn::panels {

// Note the argument order: module comes before owner, unlike in the class's constructor.
template <>
ModulePanel* newPanel<test::ClassFaceUnderTest>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<test::ClassFaceUnderTest>(module, owner, position);
}

}  // namespace tmn::panels

namespace tmn::test {
namespace {

// The factory's panel for every catalogue row: the frame over the row's table where the row has a face, else the
// bare module panel.
TEST(FaceRegistration, EveryCatalogueRowGetsItsFaceOrTheBarePanel) {
    startGuiLayer();
    for (const ModuleCatalogueRow& row : moduleCatalogue()) {
        SCOPED_TRACE(row.name);
        TestEngine engine;
        std::unique_ptr<qwxModuleCore> module(row.creator(&engine));
        ModulePanel* made = PanelFactory::instance().create(row.name, module.get(), nullptr, {});
        // If the factory's panel is not a qwxModulePanel, the cast yields null and the assertion
        // below stops this row.
        std::unique_ptr<qwxModulePanel> panel(dynamic_cast<qwxModulePanel*>(made));
        ASSERT_NE(panel, nullptr);
        auto* face = dynamic_cast<TablePanel*>(panel.get());
        EXPECT_EQ(face != nullptr, row.hasFace);
        if (face) {
            // Addresses are compared: the face must hold the table entry itself, not a copy of it.
            EXPECT_EQ(&face->spec(), panels::findPanelSpec(row.name));
        }
    }
}

TEST(FaceRegistration, AClassFaceMakesPanelsOfItsClass) {
    panels::registerClassFace<ClassFaceUnderTest>(classFaceSpec());
    std::unique_ptr<ModulePanel> panel(PanelFactory::instance().create("test_class_face", nullptr, nullptr, {}));
    // Unregistered before any assertion runs, so a failing one cannot leave the test row in the
    // factory for later tests.
    PanelFactory::instance().unregisterCreator("test_class_face");
    auto* face = dynamic_cast<ClassFaceUnderTest*>(panel.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(&face->spec(), &classFaceSpec());
}

}  // namespace
}  // namespace tmn::test
