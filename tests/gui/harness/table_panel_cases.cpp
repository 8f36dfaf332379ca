/*
 * Shared gtest cases run over lists of panel tables. Each case builds a fresh ShownModule for
 * every spec, so no state carries from one table to the next. It then finds the module's
 * TablePanel and checks it against the PanelSpec rows: controls built and showing the module's
 * values, bound controls sending their ids when their change events fire, bypass greying the
 * children, and tweak registrations matching the table. Anonymous helpers drive one control of
 * each kind or compare one recorded tweak call, and the public cases loop them over the rows.
 */
#include "tests/gui/harness/table_panel_cases.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_layout.h"
#include "modules/family/layout_module.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlRow;
using panels::PanelSpec;
using panels::TweakKind;
using panels::TweakRow;

// Looks up the wx class info by the kind's class name; a name with no registered class makes the
// check false rather than crash.
bool controlIsOfKind(wxWindow* control, ControlKind kind) {
    const wxClassInfo* wanted = wxClassInfo::FindClass(panels::controlClassName(kind));
    return wanted && control->IsKindOf(wanted);
}

bool isConstantBinding(Binding binding) {
    return binding == Binding::Constant || binding == Binding::ConstantOn || binding == Binding::ConstantOff;
}

// A nonzero splitter type marks a splitter part; a null module counts as none.
bool isSplitterPart(qwxModuleCore* module) { return module && module->OnGetSplitterType() != 0; }

// A value inside the knob's range that differs from the knob's, a whole number for an integer row.
float otherKnobValue(const qwxKnob& knob, bool integer) {
    // Taking min and max gives a proper range even when a model's minimum exceeds its maximum. For
    // example, with range 0..10 and the knob at 2.5, share 0.25 gives 2.5, which is equal, so 7.5
    // is returned. For an integer row with range 0..3 at 1, 0.75 rounds to 1 (equal) and 2.25
    // rounds to 2, which is returned.
    const float low = std::min(knob.valueModel().minimum(), knob.valueModel().maximum());
    const float high = std::max(knob.valueModel().minimum(), knob.valueModel().maximum());
    for (float share : {0.25f, 0.75f, 0.0f, 1.0f}) {
        float value = low + (high - low) * share;
        if (integer) value = std::round(value);
        if (value != knob.getValue()) return value;
    }
    // Reached only when all four candidates equal the knob's value, as for a range such as 5..5.
    return knob.getValue();
}

// The whole engine state as bytes, compared before and after a refresh.
std::vector<uint8_t> chunkOf(qwxGenericNative& engine) {
    std::vector<uint8_t> chunk;
    engine.getChunk(chunk);
    return chunk;
}

// The module answers the row's id with the control's own value.
void expectShownValue(ShownModule& shown, const ControlRow& row, wxWindow* control) {
    // The module is non-null here, because the panel it came from was found through it.
    qwxModuleCore& module = *shown.module;
    // A negative id binds nothing, so there is nothing to compare.
    if (row.parameterId < 0) return;
    if (auto* knob = dynamic_cast<qwxKnob*>(control)) {
        float value = 0.0f;
        int whole = 0;
        // A value is compared only when the module answers its accessor for the id; unanswered ids
        // are not checked.
        if (row.binding == Binding::Value && module.getParameter(row.parameterId, &value)) {
            EXPECT_FLOAT_EQ(knob->getValue(), value) << row.resource;
        }
        if (row.binding == Binding::Integer && module.getIntParameter(row.parameterId, &whole)) {
            EXPECT_EQ(knob->getIntValue(), whole) << row.resource;
        }
    } else if (auto* button = dynamic_cast<qwxPushButton*>(control)) {
        bool on = false;
        int current = 0;
        if (row.binding == Binding::Switch && module.getSwitchParameter(row.parameterId, &on)) {
            EXPECT_EQ(button->state(), on) << row.resource;
        }
        if (row.binding == Binding::Constant && module.getIntParameter(row.parameterId, &current)) {
            // A constant button must be lit exactly when the stored integer equals the row's
            // constant.
            EXPECT_EQ(button->state(), current == row.constant) << row.resource;
        }
    } else if (auto* list = dynamic_cast<qwxDropDown*>(control)) {
        int selected = 0;
        // Selections outside the list are skipped, so no index is compared against an item that
        // does not exist.
        if (row.binding == Binding::Integer && module.getIntParameter(row.parameterId, &selected) && selected >= 0 &&
            selected < list->itemCount()) {
            EXPECT_EQ(list->selectedIndex(), selected) << row.resource;
        }
    }
}

void driveKnob(ShownModule& shown, TablePanel& panel, const ControlRow& row, qwxKnob& knob) {
    const bool integer = row.binding == Binding::Integer;
    // The new value differs from the shown one, so the module still answering its old value proves
    // that setValue alone sent nothing.
    knob.setValue(otherKnobValue(knob, integer));
    if (integer) {
        EXPECT_NE(shown.intOf(row.parameterId), knob.getIntValue()) << "setValue sends nothing";
    } else {
        EXPECT_NE(shown.floatOf(row.parameterId), knob.getValue()) << "setValue sends nothing";
    }
    // Only the change event should send; lastParameterId confirms that the panel sent this row's
    // id.
    knob.fireChangeEvent();
    EXPECT_EQ(panel.lastParameterId(), row.parameterId);
    if (integer)
        EXPECT_EQ(shown.intOf(row.parameterId), knob.getIntValue());
    else
        EXPECT_FLOAT_EQ(shown.floatOf(row.parameterId), knob.getValue());
}

void driveSwitch(ShownModule& shown, TablePanel& panel, const ControlRow& row, qwxPushButton& button) {
    const bool before = shown.switchOf(row.parameterId);
    // The false argument makes this a state change without a click, which must leave the module
    // untouched.
    button.setState(!before, false);
    EXPECT_EQ(shown.switchOf(row.parameterId), before) << "setState without a click sends nothing";
    button.fireChangeEvent();
    EXPECT_EQ(panel.lastParameterId(), row.parameterId);
    EXPECT_EQ(shown.switchOf(row.parameterId), !before);
    // Rows that refresh after sending skip the persistence check below.
    if (row.refreshAfterSend) return;
    // Writing straight to the module, past the panel, must not move the button until
    // refreshControls re-reads it.
    shown.module->setSwitchParameter(row.parameterId, before);
    EXPECT_EQ(button.state(), !before) << "no refresh after sending";
    panel.refreshControls();
    EXPECT_EQ(button.state(), before) << "the next refresh shows the stored state";
}

void driveConstant(ShownModule& shown, TablePanel& panel, const ControlRow& row, qwxPushButton& button) {
    button.fireChangeEvent();
    EXPECT_EQ(panel.lastParameterId(), row.parameterId);
    EXPECT_TRUE(button.state()) << "a constant button lights itself";
    if (row.binding == Binding::Constant)
        EXPECT_EQ(shown.intOf(row.parameterId), row.constant);
    else
        EXPECT_EQ(shown.switchOf(row.parameterId, row.binding != Binding::ConstantOn),
                  row.binding == Binding::ConstantOn);
}

void driveDropDown(ShownModule& shown, TablePanel& panel, const ControlRow& row, qwxDropDown& list) {
    // At least two items are needed to pick one that differs from the current selection.
    if (list.itemCount() < 2) return;
    // Picks item 1 unless it is already selected, then item 0.
    const int wanted = list.selectedIndex() == 1 ? 0 : 1;
    list.select(wanted, false);
    // A hand-built wxEVT_COMBOBOX event carrying the index stands for the user's choice;
    // ProcessEvent delivers it synchronously through the list's own handler.
    wxCommandEvent choice(wxEVT_COMBOBOX, list.GetId());
    choice.SetEventObject(&list);
    choice.SetInt(wanted);
    list.GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(panel.lastParameterId(), row.parameterId);
    EXPECT_EQ(shown.intOf(row.parameterId), wanted);
}

// The record a tweak row hands over: the module's record of the row's kind at its offset.
const void* expectedRecord(LayoutModule& owner, const TweakRow& row) {
    switch (row.kind) {
    case TweakKind::Tube:
        return owner.record<TubeParameters>(row.recordOffset);
    case TweakKind::Tonestack:
        return owner.record<TonestackSettings>(row.recordOffset);
    case TweakKind::Filter:
        return owner.record<GenfilterSettings>(row.recordOffset);
    case TweakKind::Level:
    case TweakKind::FeedbackLoop:
        // Level and feedback-loop rows hand over a single float record.
        return owner.record<float>(row.recordOffset);
    case TweakKind::PowerSupply:
        return owner.record<PowerSupplySettings>(row.recordOffset);
    case TweakKind::OutputTransformer:
        // An output transformer row hands over only the address of the record's size field, and
        // null when there is no record.
        if (auto* record = owner.record<TransformerSettings>(row.recordOffset)) return &record->size;
        return nullptr;
    case TweakKind::Picture:
        // Picture rows carry a file name, not a record.
        return nullptr;
    }
    return nullptr;
}

const char* operationOf(TweakKind kind) {
    switch (kind) {
    case TweakKind::Tube:
        return "addTube";
    case TweakKind::Tonestack:
        return "addTonestack";
    case TweakKind::Filter:
        return "addGenfilter";
    case TweakKind::Level:
        return "addLevel";
    case TweakKind::Picture:
        return "addImage";
    case TweakKind::PowerSupply:
        return "addPowerSupply";
    case TweakKind::OutputTransformer:
        return "addOutputTransformer";
    case TweakKind::FeedbackLoop:
        return "addFeedbackLoop";
    }
    // An unlisted kind yields an empty name, which no recorded operation should match.
    return "";
}

void expectCallOfRow(const RecordingTweakRegistrar::Call& call, const TweakRow& row, LayoutModule* owner) {
    SCOPED_TRACE(row.label ? row.label : row.pictureFile);
    EXPECT_EQ(call.operation, operationOf(row.kind));
    // Column rows must carry their column and their label, with a null label compared as empty;
    // top rows carry column -1.
    if (row.column != panels::kTopRow) {
        EXPECT_EQ(call.column, row.column);
        EXPECT_EQ(call.label, row.label ? row.label : "");
    } else {
        EXPECT_EQ(call.column, -1);
    }
    if (row.kind == TweakKind::Picture) {
        EXPECT_EQ(call.skinFileName, row.pictureFile);
        return;
    }
    // A failed ASSERT returns only from this helper; the caller goes on with the next call.
    ASSERT_NE(owner, nullptr) << "records come from the module's layout";
    EXPECT_NE(call.record, nullptr);
    EXPECT_EQ(call.record, expectedRecord(*owner, row));
    const LiveObjects live = owner->liveObjects(row.recordOffset);
    switch (row.kind) {
    case TweakKind::Tube:
        // A live row must receive the module's live tube array and its count. A row that is not
        // live receives null and 0, and the count is also 0 when the module has no tubes.
        EXPECT_EQ(call.live, row.live > 0 ? static_cast<const void*>(live.tubes) : nullptr);
        EXPECT_EQ(call.liveCount, row.live > 0 && live.tubes ? live.tubeCount : 0);
        // The expectation below also demands a non-null pointer for every live row, which the two
        // lines above allow to be null.
        EXPECT_EQ(call.live != nullptr, row.live > 0) << "live rows reach their stages";
        break;
    case TweakKind::Filter:
        EXPECT_EQ(call.live, row.live > 0 ? static_cast<const void*>(live.filters) : nullptr);
        EXPECT_EQ(call.liveCount, row.live > 0 && live.filters ? live.filterCount : 0);
        EXPECT_EQ(call.live != nullptr, row.live > 0) << "live rows reach their filters";
        EXPECT_EQ(call.options, row.options);
        break;
    case TweakKind::Level:
        // A level's live gain and inverse are checked whatever row.live says.
        EXPECT_NE(call.live, nullptr) << "a level reaches its live gain";
        EXPECT_EQ(call.live, live.levelGain);
        EXPECT_EQ(call.liveExtra, live.levelInverse);
        break;
    default:
        break;
    }
}

}  // namespace

void expectPanelsBuildFromTheirTables(PanelSpecList specs, const std::string& screenshotPrefix) {
    for (const PanelSpec* spec : specs) {
        SCOPED_TRACE(spec->moduleName);
        ShownModule shown(spec->moduleName);
        TablePanel* panel = shown.tablePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(&panel->spec(), spec);
        EXPECT_TRUE(panel->isSetUp());
        // Every table panel is a fixed 750 pixels wide.
        EXPECT_EQ(panel->GetSize().x, 750);
        EXPECT_EQ(panel->backgroundImageName(), spec->background);
        ASSERT_NE(panel->pixelBuffer(), nullptr);
        // The buffer height equals the panel height, so the panel draws its own background.
        EXPECT_EQ(panel->pixelBuffer()->height(), panel->GetSize().y) << "its own background";
        if (spec->rectifier == panels::RectifierRule::DestroyedWhenPresent) {
            EXPECT_EQ(panel->FindWindow(wxXmlResource::GetXRCID("IDS_PROGRESS_RECTIFIER")), nullptr);
        }
        // Splitter parts get neither button; the tweak button also needs the table's flag.
        const bool buttons = !isSplitterPart(shown.module);
        EXPECT_EQ(panel->enableButton() != nullptr, buttons);
        EXPECT_EQ(panel->tweakButton() != nullptr, buttons && spec->hasTweakComponents);
        for (std::size_t k = 0; k < spec->controls.size(); ++k) {
            const ControlRow& row = spec->controls[k];
            SCOPED_TRACE(row.resource);
            // field(k) is indexed by the spec row, so it lines up with spec->controls.
            wxWindow* field = panel->field(k);
            if (!row.lookedUp) {
                EXPECT_EQ(field, nullptr) << "a row only bound keeps no field";
                continue;
            }
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(controlIsOfKind(field, row.kind));
            expectShownValue(shown, row, field);
        }
        // Screenshots are taken only when a prefix is given; pumping first lets pending layout and
        // paint events settle.
        if (screenshotPrefix.empty()) continue;
        pumpUntilIdle();
        EXPECT_TRUE(expectScreenshot(screenshotPrefix + spec->moduleName, *panel));
    }
}

void expectBoundRowsSendExactlyTheirIds(PanelSpecList specs) {
    for (const PanelSpec* spec : specs) {
        SCOPED_TRACE(spec->moduleName);
        ShownModule shown(spec->moduleName);
        TablePanel* panel = shown.tablePanel();
        ASSERT_NE(panel, nullptr);
        for (std::size_t k = 0; k < spec->controls.size(); ++k) {
            const ControlRow& row = spec->controls[k];
            SCOPED_TRACE(row.resource);
            wxWindow* control = panel->field(k);
            // Rows without a field or an id are skipped, and rows of other bindings fall through
            // the chain below untouched.
            if (!control || row.parameterId < 0) continue;
            auto* knob = dynamic_cast<qwxKnob*>(control);
            auto* button = dynamic_cast<qwxPushButton*>(control);
            auto* list = dynamic_cast<qwxDropDown*>(control);
            if (knob && (row.binding == Binding::Value || row.binding == Binding::Integer))
                driveKnob(shown, *panel, row, *knob);
            else if (button && row.binding == Binding::Switch)
                driveSwitch(shown, *panel, row, *button);
            else if (button && isConstantBinding(row.binding))
                driveConstant(shown, *panel, row, *button);
            else if (list && row.binding == Binding::Integer)
                driveDropDown(shown, *panel, row, *list);
        }
        // The snapshot is taken after every row was driven, so the refresh is checked against the
        // driven state.
        const std::vector<uint8_t> before = chunkOf(*shown.engine);
        panel->refreshControls();
        EXPECT_EQ(chunkOf(*shown.engine), before) << "refresh sends nothing";
    }
}

void expectBypassGreysAllButEnableAndTweak(PanelSpecList specs,
                                           const std::function<void(ShownModule&)>& whileBypassed) {
    for (const PanelSpec* spec : specs) {
        // Panels with their own greying rule are skipped.
        if (spec->greying == panels::Greying::Own) continue;
        SCOPED_TRACE(spec->moduleName);
        ShownModule shown(spec->moduleName);
        TablePanel* panel = shown.tablePanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->enableButton(), nullptr);
        qwxKnob* knob = nullptr;
        int knobId = -1;
        // Stops at the first Value row whose field is a knob; knobId is set on every Value row
        // visited, so it belongs to that knob.
        for (std::size_t k = 0; k < spec->controls.size() && !knob; ++k)
            if (spec->controls[k].binding == Binding::Value) {
                knob = dynamic_cast<qwxKnob*>(panel->field(k));
                knobId = spec->controls[k].parameterId;
            }
        const float before = knob ? knob->getValue() : 0.0f;
        const float changed = knob ? otherKnobValue(*knob, false) : 0.0f;
        // The changed value goes to the module directly, so the knob keeps showing `before` until
        // something re-reads it.
        if (knob) shown.module->setParameter(knobId, changed);
        // Unlike driveSwitch, this passes true, and the enable switch id must then reach the
        // module.
        panel->enableButton()->setState(false, true);
        pumpUntilIdle();
        EXPECT_FALSE(shown.module->isEnabled());
        EXPECT_EQ(panel->lastParameterId(), qwxModulePanel::kEnableSwitchId);
        for (wxWindow* child : panel->GetChildren()) {
            const bool standing = child == panel->enableButton() || child == panel->tweakButton();
            EXPECT_EQ(child->IsThisEnabled(), standing) << child->GetName();
        }
        if (knob) {
            // A base-then-refresh panel re-reads after greying and shows the changed value; a base
            // panel keeps the old one.
            const bool reReads = spec->greying == panels::Greying::BaseThenRefresh;
            EXPECT_FLOAT_EQ(knob->getValue(), reReads ? changed : before) << "re-read after greying";
        }
        if (whileBypassed) whileBypassed(shown);
        panel->enableButton()->setState(true, true);
        pumpUntilIdle();
        EXPECT_TRUE(shown.module->isEnabled());
        // After enabling again, every child is enabled, including those greyed before.
        for (wxWindow* child : panel->GetChildren()) EXPECT_TRUE(child->IsThisEnabled()) << child->GetName();
    }
}

void expectTweakListsFollowTheirTables(PanelSpecList specs) {
    for (const PanelSpec* spec : specs) {
        SCOPED_TRACE(spec->moduleName);
        ShownModule shown(spec->moduleName);
        TablePanel* panel = shown.tablePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->hasTweakComponents(), spec->hasTweakComponents);
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        // A table without tweaks must list none; registration is not attempted.
        if (!spec->hasTweakComponents) {
            EXPECT_TRUE(spec->tweaks.empty());
            continue;
        }
        EXPECT_TRUE(panel->registerTweakComponents(registrar, &column));
        ASSERT_EQ(registrar.calls.size(), spec->tweaks.size());
        // Null when the module is not a LayoutModule; every non-picture row then fails inside
        // expectCallOfRow.
        auto* owner = dynamic_cast<LayoutModule*>(shown.module);
        std::size_t next = 0;
        // Two passes: column rows first, in table order, then top rows. Each row is matched once,
        // so next ends at tweaks.size(), which the ASSERT above equates to the call count.
        for (bool top : {false, true})
            for (const TweakRow& row : spec->tweaks)
                if ((row.column == panels::kTopRow) == top) expectCallOfRow(registrar.calls[next++], row, owner);
        // The counter after registration must equal the table's end column.
        EXPECT_EQ(column, spec->endColumn);
    }
}

namespace {

void expectTablePanelOfClass(const std::string& moduleName, const std::type_info* panelClass,
                             const std::string& inserted) {
    SCOPED_TRACE(moduleName);
    const PanelSpec* spec = panels::findPanelSpec(moduleName);
    ASSERT_NE(spec, nullptr) << "no table for " << moduleName;
    ShownModule shown(moduleName, inserted);
    qwxModulePanel* panel = shown.panel();
    ASSERT_NE(panel, nullptr);
    // The exact class is checked only by the overload that takes a type.
    if (panelClass) {
        EXPECT_EQ(typeid(*panel), *panelClass) << "the panel factory's class";
    }
    TablePanel* table = shown.tablePanel();
    ASSERT_NE(table, nullptr) << "a table panel, not a bare placeholder";
    EXPECT_EQ(&table->spec(), spec);
    EXPECT_TRUE(table->isSetUp());
    EXPECT_EQ(table->backgroundImageName(), spec->background);
    // The background must exist as a file in the generated skin folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(generatedSkinFolder() + "/" + spec->background));
    ASSERT_NE(table->pixelBuffer(), nullptr);
    EXPECT_EQ(table->pixelBuffer()->height(), table->GetSize().y) << "its own background, not a borrowed one";
    for (std::size_t k = 0; k < spec->controls.size(); ++k) {
        if (spec->controls[k].lookedUp) {
            EXPECT_NE(table->field(k), nullptr) << spec->controls[k].resource << " is on the panel";
        }
    }
}

}  // namespace

// Checks the panel's exact class as well.
void expectTablePanelFor(const std::string& moduleName, const std::type_info& panelClass, const std::string& inserted) {
    expectTablePanelOfClass(moduleName, &panelClass, inserted);
}

// Checks the table panel without checking its class.
void expectTablePanelFor(const std::string& moduleName, const std::string& inserted) {
    expectTablePanelOfClass(moduleName, nullptr, inserted);
}

}  // namespace tmn::test
