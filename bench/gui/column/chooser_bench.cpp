// The module chooser on a real X server: PopulateScrollWindow for the category with the most modules, run by a press
// of its category button in a shown chooser (entries destroyed and built again, logos and description files read,
// the dialog laid out and repainted).

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "gui/chain/choose_module_dialog.h"
#include "gui/models/panel_command_rules.h"
#include "tests/support/product/test_product_engine.h"

namespace {

constexpr int kChooserBenchHeight = 512;

void pumpChooserEvents() {
    for (int turn = 0; turn < 4; ++turn) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

// The category id with the most available modules in the registry.
int largestChooserCategory(const std::vector<moduleCategory>& categories,
                           const std::vector<moduleCoreEntry>& registry) {
    int largest = 0;
    std::size_t most = 0;
    for (const moduleCategory& category : categories) {
        const std::size_t count = tmn::chooserEntries(registry, category.id).size();
        if (count > most) {
            most = count;
            largest = category.id;
        }
    }
    return largest;
}

void BM_ChooserPopulateLargestCategory(benchmark::State& state) {
    const std::unique_ptr<tmn::test::TestProductEngine> engine = tmn::test::TestProductEngine::make();
    const std::vector<moduleCoreEntry> registry = engine->copyModuleRegistry();
    const int category = largestChooserCategory(engine->getModuleCategories(), registry);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "editor");
    frame->Show();
    auto* dialog = new chooseModuleDialog(frame, "Modules", wxSize(-1, kChooserBenchHeight));
    dialog->buildCategoryButtons(category, engine->getModuleCategories(), registry);
    dialog->Show();
    pumpChooserEvents();
    for (auto _ : state) {
        wxCommandEvent press(wxEVT_BUTTON, chooseModuleDialog::kFirstCategoryId + category);
        dialog->ProcessWindowEvent(press);
    }
    state.SetLabel("category " + std::to_string(category) + ", " + std::to_string(dialog->shownEntries().size()) +
                   " entries");
    dialog->Destroy();
    frame->Destroy();
    pumpChooserEvents();
}
BENCHMARK(BM_ChooserPopulateLargestCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
