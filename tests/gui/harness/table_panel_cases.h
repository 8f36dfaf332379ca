#pragma once

#include <functional>
#include <span>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "gui/panels/tables/panel_spec.h"
#include "tests/gui/harness/shown_module.h"

// Cases every table-driven panel passes, run over a list of tables with the real modules, each panel shown alone in
// a main panel (ShownModule). A panel issue's test is its list of tables plus its family's own cases. GUI thread.
namespace tmn::test {

using PanelSpecList = std::span<const panels::PanelSpec* const>;

// Each panel: its table's frame with the table, every looked-up row's control found with the class its kind needs
// (rows only bound are not kept), the rectifier meter gone where the table says, 750 wide with its own background,
// the enable button (and the tweak button where the table shows it) unless the module is a splitter part, and the
// module's answered values shown. With a prefix, the screenshot <prefix><name> is checked (expectScreenshot).
void expectPanelsBuildFromTheirTables(PanelSpecList specs, const std::string& screenshotPrefix = "");

// Every looked-up knob, button and drop-down of the bindings Value, Integer, Switch and the constants, driven by its
// change event, sends exactly its id with the control's value through the accessor of its binding; a switch whose
// row does not refresh keeps its state until the next refresh; refreshing changes nothing in the engine's chunk.
// Dialog, Action, Special and Display rows are the families' own cases.
void expectBoundRowsSendExactlyTheirIds(PanelSpecList specs);

// Bypass through the enable button greys every child but the enable and tweak buttons; a base-then-refresh panel then
// re-reads its first value knob and a base panel does not; enabling again enables every child. Tables of the own
// greying rule are skipped. `whileBypassed` runs with each panel bypassed (a screenshot, say).
void expectBypassGreysAllButEnableAndTweak(PanelSpecList specs,
                                           const std::function<void(ShownModule&)>& whileBypassed = {});

// The tweak list through a RecordingTweakRegistrar equals the table: column rows at their columns in table order,
// top rows after them, each with its operation, label, the module's record at the row's offset, the live objects
// and counts its LiveObjectSource gives where the row is live, and a filter's option word; the counter ends at the
// end column. A table without the tweak button registers nothing.
void expectTweakListsFollowTheirTables(PanelSpecList specs);

// The panel factory's panel for the registry name, in a chain built by createGUI, is no bare placeholder: it is a
// TablePanel (exactly of the class given) that runs the name's table, with its own background from the skin and
// every looked-up control. `inserted` is the row to insert when it differs from the name (the merge for a branch
// marker).
void expectTablePanelFor(const std::string& moduleName, const std::type_info& panelClass,
                         const std::string& inserted = "");
void expectTablePanelFor(const std::string& moduleName, const std::string& inserted = "");

}  // namespace tmn::test
