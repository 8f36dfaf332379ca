/*
 * Tests the preferences dialog over a store of byte records. Records are built by
 * preferenceRecordBytes and appended to a qwxPref store, and the fixture creates the dialog by its
 * class name. It then selects list entries and categories the way the user does: it sets the
 * selection and then sends the list or choice event. It drives the editor controls (a text field
 * with Apply, a check box, and a colour swatch that a scripted chooser answers) and reads each
 * record's bytes back through withRecord. The checks cover the editor each kind shows, how typed
 * text becomes a value of each type, which writes reach which types, the log output for kinds
 * without an editor, where focus returns, how the list refills, and whether every event reaches
 * the application.
 */
#include "live/preferences_dialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/controls/color_control.h"
#include "live/core/preference_values.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/core/preference_record_builder.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

// Keeps the toolkit's log messages for its life.
class ToolkitLogRecorder : public wxLog {
public:
    // Becomes the active log target in the initializer and keeps the target it replaced, which the
    // destructor puts back. Recorders therefore have to end in reverse order of creation, as
    // nested scopes do.
    ToolkitLogRecorder() : previous(wxLog::SetActiveTarget(this)) {}
    ~ToolkitLogRecorder() override { wxLog::SetActiveTarget(previous); }

    struct Message {
        wxLogLevel level;
        std::string text;
    };
    std::vector<Message> messages;

protected:
    // Stores every record at any level as UTF-8 text so tests can compare it with std::string.
    // Nothing is passed on to the previous target, so messages caught here do not reach the
    // harness's log.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        messages.push_back({level, message.utf8_string()});
    }

private:
    wxLog* previous;  // the harness's target, back in place at the end
};

// Set by realPrefPanel so a test can reach the panel the dialog asked for. It is global because
// the factory is a plain function that receives only the parent. The test that uses it sets it
// back to null at its end.
wxWindow* madePrefPanel = nullptr;

// A factory that makes nothing, so the dialog goes down its no-panel path.
void* nullPrefPanel(void*) { return nullptr; }

void* realPrefPanel(void* parent) {
    // The parent arrives untyped and is cast back; as the panel's parent window it owns the panel
    // and destroys it.
    madePrefPanel = new wxPanel(static_cast<wxWindow*>(parent), wxID_ANY, wxDefaultPosition, wxSize(120, 30));
    return madePrefPanel;
}

void sendPrefCommand(wxWindow& source, wxEventType type, int selection = 0) {
    // The event carries the source's id, the event object and the selection, as a real control
    // would send them. ProcessEvent runs the handlers synchronously, so the dialog has reacted by
    // the time this returns.
    wxCommandEvent event(type, source.GetId());
    event.SetEventObject(&source);
    event.SetInt(selection);
    source.GetEventHandler()->ProcessEvent(event);
}

std::vector<std::string> prefListLabels(const wxListBox& list) {
    std::vector<std::string> labels;
    for (unsigned i = 0; i < list.GetCount(); ++i) labels.push_back(list.GetString(i).utf8_string());
    return labels;
}

// Counts the events that reach the application, and lets them go on.
class PrefEventSpy : public wxEvtHandler {
public:
    void onEvent(wxEvent& event) {
        // Skip lets later handlers still see the event, so the spy never changes what happens.
        ++seen;
        event.Skip();
    }
    int seen = 0;
};

class PrefDialogTest : public ::testing::Test {
public:
    void TearDown() override {
        // Destroy on a top-level window is deferred, so the pump lets the deletion actually happen
        // before the store member is destroyed.
        if (dialog) dialog->Destroy();
        pumpUntilIdle();
    }

    // Appends a record of exactly the size its type needs; answers its position in the store.
    std::size_t add(const PreferenceRecordFields& fields, qwxPref::PanelFactory factory = nullptr, uint8_t fill = 0) {
        EXPECT_TRUE(store.appendRecord(preferenceRecordBytes(fields, fill), factory));
        return store.recordCount() - 1;
    }

    qwxPrefDialog& open() {
        // Created through the class registry rather than with new, so it starts empty. Create then
        // builds the controls over the store, which must outlive the dialog; TearDown destroys the
        // dialog first.
        wxObject* made = wxCreateDynamicObject("qwxPrefDialog");
        dialog = wxDynamicCast(made, qwxPrefDialog);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Create(nullptr, store));
        return *dialog;
    }

    // Selects the list entry as the user does: the selection, then the list event.
    void pick(int entry) {
        // SetSelection sends no event in wxWidgets, so the list event is sent by hand with the
        // same entry.
        dialog->recordList()->SetSelection(entry);
        sendPrefCommand(*dialog->recordList(), wxEVT_LISTBOX, entry);
    }
    void pickCategory(int entry) {
        dialog->categoryList()->SetSelection(entry);
        sendPrefCommand(*dialog->categoryList(), wxEVT_CHOICE, entry);
    }

    template <typename Window>
    Window* editor(int id) const {
        // Searches the editor panel's descendants by id; the answer is null when there is no such
        // window or it has another class.
        return dynamic_cast<Window*>(dialog->editorPanel()->FindWindow(id));
    }
    wxTextCtrl* textField() const { return editor<wxTextCtrl>(qwxPrefDialog::kTextFieldId); }
    wxButton* applyButton() const { return editor<wxButton>(qwxPrefDialog::kApplyId); }
    wxCheckBox* checkBox() const { return editor<wxCheckBox>(qwxPrefDialog::kCheckBoxId); }
    qwxColorControl* swatch() const { return editor<qwxColorControl>(qwxColorControl::kWindowId); }

    // Types into the field (its change event enables Apply) and presses Apply.
    void applyText(const std::string& text) {
        // SetValue, unlike ChangeValue, emits the text event, and that event is what enables
        // Apply. After the write, Apply is expected to be disabled again.
        textField()->SetValue(wxString::FromUTF8(text));
        EXPECT_TRUE(applyButton()->IsEnabled());
        sendPrefCommand(*applyButton(), wxEVT_BUTTON);
        EXPECT_FALSE(applyButton()->IsEnabled());
    }
    void clickCheckBox(bool checked) {
        // SetValue alone sends nothing, so the check box event follows with 1 or 0 as its int.
        checkBox()->SetValue(checked);
        sendPrefCommand(*checkBox(), wxEVT_CHECKBOX, checked ? 1 : 0);
    }
    // Presses the swatch as the mouse does; the scripted chooser answers the colour.
    void chooseColour(Rgb colour) {
        // The scripted chooser lives only for this call. The press is processed synchronously, so
        // the swatch's chooser request is answered with the given colour before the chooser goes
        // away.
        ScriptedChooser chooser;
        chooser.colours = {colour};
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(swatch());
        swatch()->GetEventHandler()->ProcessEvent(press);
    }

    std::vector<uint8_t> bytesOf(std::size_t index) {
        std::vector<uint8_t> bytes;
        // Copies the record out, so a snapshot taken before an action can be compared with the
        // bytes after it.
        store.withRecord(index, [&bytes](std::span<uint8_t> record, qwxPref::PanelFactory) {
            bytes.assign(record.begin(), record.end());
        });
        return bytes;
    }
    std::string valueTextOf(std::size_t index) { return preferenceValueText(bytesOf(index)); }

    std::vector<wxWindow*> editorWindows() const {
        const wxWindowList& children = dialog->editorPanel()->GetChildren();
        return {children.begin(), children.end()};
    }
    bool editorShowsOnlyTexts() const {
        for (wxWindow* window : editorWindows())
            if (!dynamic_cast<wxStaticText*>(window)) return false;
        // An empty editor panel answers false, so a blank editor does not pass as "only texts".
        return !editorWindows().empty();
    }

    qwxPref store;
    qwxPrefDialog* dialog = nullptr;
};

TEST_F(PrefDialogTest, CreatedByClassNameEmptyThenBuiltOverTheStore) {
    const wxClassInfo* info = wxClassInfo::FindClass("qwxPrefDialog");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetBaseClassName1(), wxT("wxDialog"));
    // Category 3 is added first to show that the category list is ordered by number and not by the
    // order records were added.
    add({.label = "Later", .category = 3});
    add({.label = "Channel", .category = 0});
    add({.label = "Name", .category = 0});

    wxObject* made = wxCreateDynamicObject("qwxPrefDialog");
    dialog = wxDynamicCast(made, qwxPrefDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsKindOf(wxCLASSINFO(wxDialog)));
    EXPECT_TRUE(dialog->GetChildren().empty());
    ASSERT_TRUE(dialog->Create(nullptr, store));

    // All three base controls are expected to carry the same id.
    for (wxWindow* window :
         {static_cast<wxWindow*>(dialog->categoryList()), static_cast<wxWindow*>(dialog->recordList()),
          static_cast<wxWindow*>(dialog->closeButton())})
        EXPECT_EQ(window->GetId(), qwxPrefDialog::kBaseControlId);
    wxChoice& categories = *dialog->categoryList();
    ASSERT_EQ(categories.GetCount(), 2u);
    EXPECT_EQ(categories.GetString(0), "Category 0");
    EXPECT_EQ(categories.GetString(1), "Category 3");
    // Client data holds the category number (3), not the position in the choice (1).
    EXPECT_EQ(reinterpret_cast<intptr_t>(categories.GetClientData(1)), 3);
    EXPECT_EQ(categories.GetSelection(), 0);
    EXPECT_EQ(dialog->currentCategory(), 0);
    EXPECT_EQ(prefListLabels(*dialog->recordList()), (std::vector<std::string>{"Channel", "Name"}));
    // "Name" is list entry 1 but store record 2, because "Later" at index 0 belongs to another
    // category; client data holds the store index.
    EXPECT_EQ(reinterpret_cast<intptr_t>(dialog->recordList()->GetClientData(1)), 2);
    EXPECT_EQ(dialog->recordList()->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(editorWindows().empty());
}

TEST_F(PrefDialogTest, EmptyStoreGivesEmptyLists) {
    open();
    EXPECT_TRUE(dialog->categoryList()->IsEmpty());
    EXPECT_TRUE(dialog->recordList()->IsEmpty());
}

struct PrefValueTextCase {
    const char* name;
    int32_t valueType;
    int32_t editorKind;
    std::function<void(std::vector<uint8_t>&)> setValue;
    std::string shown;
    // The expected field width: 200 for editor kind 2 and 80 for kind 3 in these cases.
    int fieldWidth;
};

TEST_F(PrefDialogTest, TextEditorShowsTheValueByType) {
    // Floats and doubles show with six decimals, and a colour record shows an empty field. Each
    // record's label is the case name, and list entry k is case k.
    const PrefValueTextCase cases[] = {
        {"integer", PreferenceType::Integer, 2, [](auto& r) { setPreferenceValue<int32_t>(r, -40); }, "-40", 200},
        {"int64", PreferenceType::Int64, 2, [](auto& r) { setPreferenceValue<int64_t>(r, INT64_MIN); },
         "-9223372036854775808", 200},
        {"switch, short field", PreferenceType::Switch, 3, [](auto& r) { setPreferenceValue<int32_t>(r, 2006); },
         "2006", 80},
        {"float", PreferenceType::Float, 3, [](auto& r) { setPreferenceValue<float>(r, 0.5f); }, "0.500000", 80},
        {"double", PreferenceType::Double, 2, [](auto& r) { setPreferenceValue<double>(r, 48000.0); }, "48000.000000",
         200},
        {"colour", PreferenceType::Colour, 2, [](auto& r) { r[1680] = 200; }, "", 200},
        {"text", PreferenceType::Text, 2,
         [](auto& r) { stringToUtf32Block(kTextValueBlockSize, "Fußschalter", r.data() + kPreferenceValueOffset); },
         "Fußschalter", 200},
    };
    for (const PrefValueTextCase& c : cases) {
        std::vector<uint8_t> record =
            preferenceRecordBytes({.valueType = c.valueType, .editorKind = c.editorKind, .label = c.name});
        c.setValue(record);
        // Appended without a factory; only kinds that build a panel need one.
        ASSERT_TRUE(store.appendRecord(record));
    }
    open();
    for (int entry = 0; entry < static_cast<int>(std::size(cases)); ++entry) {
        SCOPED_TRACE(cases[entry].name);
        pick(entry);
        ASSERT_NE(textField(), nullptr);
        EXPECT_EQ(textField()->GetValue().utf8_string(), cases[entry].shown);
        EXPECT_EQ(textField()->GetSize().x, cases[entry].fieldWidth);
        ASSERT_NE(applyButton(), nullptr);
        EXPECT_EQ(applyButton()->GetLabel(), "*Apply");
        EXPECT_FALSE(applyButton()->IsEnabled());
    }
}

struct PrefApplyCase {
    const char* text;
    int32_t valueType;
    std::string stored;  // the record's value as text afterwards
};

TEST_F(PrefDialogTest, ApplyWritesTheFieldIntoTheSelectedRecord) {
    const std::string longText(600, 'q');
    // Text that is not a number stores 0, and an integer that is too large clamps to 2147483647.
    // For a switch, "1" stores 2006 and "0" stores 0. Text longer than the value block keeps its
    // first 511 characters, and Apply leaves a colour record unchanged.
    const PrefApplyCase cases[] = {
        {"123", PreferenceType::Integer, "123"},
        {"abc", PreferenceType::Integer, "0"},
        {"99999999999", PreferenceType::Integer, "2147483647"},
        {"-9223372036854775808", PreferenceType::Int64, "-9223372036854775808"},
        {"1", PreferenceType::Switch, "2006"},
        {"0", PreferenceType::Switch, "0"},
        {"-2.75", PreferenceType::Float, "-2.750000"},
        {"1e3", PreferenceType::Double, "1000.000000"},
        {longText.c_str(), PreferenceType::Text, longText.substr(0, 511)},
        {"12", PreferenceType::Colour, ""},
    };
    // Fill 0x11 makes a stored 0 differ from the starting bytes, so a write of zero is seen as a
    // write.
    for (const PrefApplyCase& c : cases) add({.valueType = c.valueType, .editorKind = 2}, {}, 0x11);
    // The colour record is the last case; its snapshot proves below that applying text wrote none
    // of its bytes.
    const std::vector<uint8_t> colourBefore = bytesOf(std::size(cases) - 1);
    open();
    for (int entry = 0; entry < static_cast<int>(std::size(cases)); ++entry) {
        // The trace is cut to 24 characters so the 600-character case does not flood the output.
        SCOPED_TRACE(std::string(cases[entry].text).substr(0, 24));
        pick(entry);
        applyText(cases[entry].text);
        EXPECT_EQ(valueTextOf(entry), cases[entry].stored);
    }
    EXPECT_TRUE(bytesOf(std::size(cases) - 1) == colourBefore);

    // The int64 minimum has to survive both display and a second Apply without changing.
    pick(3);
    EXPECT_EQ(textField()->GetValue(), "-9223372036854775808") << "the stored minimum reads back";
    applyText(textField()->GetValue().utf8_string());
    EXPECT_EQ(preferenceValueAs<int64_t>(bytesOf(3)), INT64_MIN);
}

TEST_F(PrefDialogTest, CheckBoxAndColourWriteOnlyTheirTypes) {
    // Editor kind 4 shows a check box labelled with the record's hint. Kind 5 shows a colour
    // swatch. Each kind is paired here with a matching and a non-matching value type.
    const std::size_t onOff = add({.valueType = PreferenceType::Switch, .editorKind = 4, .label = "On", .hint = "Use"});
    const std::size_t integer = add({.valueType = PreferenceType::Integer, .editorKind = 4, .label = "Int"});
    const std::size_t colourBox = add({.valueType = PreferenceType::Colour, .editorKind = 4, .label = "CBox"}, {}, 7);
    const std::size_t colour = add({.valueType = PreferenceType::Colour, .editorKind = 5, .label = "Colour"}, {}, 50);
    const std::size_t integerSwatch = add({.valueType = PreferenceType::Integer, .editorKind = 5, .label = "ISw"});
    open();

    pick(static_cast<int>(onOff));
    ASSERT_NE(checkBox(), nullptr);
    EXPECT_EQ(checkBox()->GetLabel(), "Use");
    EXPECT_FALSE(checkBox()->GetValue());
    clickCheckBox(true);
    EXPECT_EQ(preferenceValueAs<int32_t>(bytesOf(onOff)), 2006);
    // Moving away and back rebuilds the editor from the stored value, so the check box now shows
    // the 2006 that was written.
    pick(static_cast<int>(integer));
    pick(static_cast<int>(onOff));
    EXPECT_TRUE(checkBox()->GetValue()) << "checked when the value is 2006";
    clickCheckBox(false);
    EXPECT_EQ(preferenceValueAs<int32_t>(bytesOf(onOff)), 0);

    pick(static_cast<int>(integer));
    // An integer record behind a check box is also written 2006 when checked.
    clickCheckBox(true);
    EXPECT_EQ(preferenceValueAs<int32_t>(bytesOf(integer)), 2006);

    const std::vector<uint8_t> colourBoxBefore = bytesOf(colourBox);
    ASSERT_EQ(colourBoxBefore.size(), 1683u);
    pick(static_cast<int>(colourBox));
    // Checking the box over a colour record writes nothing, so the full-record snapshot stays
    // equal.
    clickCheckBox(true);
    EXPECT_TRUE(bytesOf(colourBox) == colourBoxBefore);

    pick(static_cast<int>(colour));
    ASSERT_NE(swatch(), nullptr);
    // Fill 50 makes all three channels 50.
    EXPECT_EQ(swatch()->getColour(), wxColour(50, 50, 50));
    chooseColour({200, 10, 30});
    const std::optional<PreferenceColour> written = preferenceColour(bytesOf(colour));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->red, 200);
    EXPECT_EQ(written->green, 10);
    EXPECT_EQ(written->blue, 30);

    const std::vector<uint8_t> integerBefore = bytesOf(integerSwatch);
    pick(static_cast<int>(integerSwatch));
    // A swatch over an integer record shows an invalid colour, and choosing a colour there writes
    // nothing.
    EXPECT_FALSE(swatch()->getColour().IsOk()) << "a record of another type shows the empty colour";
    chooseColour({1, 2, 3});
    EXPECT_TRUE(bytesOf(integerSwatch) == integerBefore);
}

struct PrefNoSelectionCase {
    const char* name;
    int32_t valueType;
    int32_t editorKind;
    std::function<void(PrefDialogTest&)> act;
};

TEST_F(PrefDialogTest, NothingIsWrittenWithoutASelection) {
    // Each case picks its record and then clears the list selection while the editor stays shown,
    // so the action has a control but no record to write to.
    const PrefNoSelectionCase cases[] = {
        {"apply", PreferenceType::Integer, 2, [](PrefDialogTest& t) { t.applyText("77"); }},
        {"check box", PreferenceType::Switch, 4, [](PrefDialogTest& t) { t.clickCheckBox(true); }},
        {"colour", PreferenceType::Colour, 5,
         [](PrefDialogTest& t) {
             t.chooseColour({9, 9, 9});
         }},
    };
    for (const PrefNoSelectionCase& c : cases) add({.valueType = c.valueType, .editorKind = c.editorKind});
    std::vector<std::vector<uint8_t>> before;
    for (std::size_t index = 0; index < store.recordCount(); ++index) before.push_back(bytesOf(index));
    open();
    for (int entry = 0; entry < static_cast<int>(std::size(cases)); ++entry) {
        SCOPED_TRACE(cases[entry].name);
        pick(entry);
        dialog->recordList()->SetSelection(wxNOT_FOUND);
        cases[entry].act(*this);
        EXPECT_TRUE(bytesOf(entry) == before[entry]);
    }

    // Events with no editor shown at all.
    pickCategory(0);
    for (const wxEventType type : {wxEVT_CHECKBOX, wxEVT_BUTTON}) {
        // Sent straight to the dialog with the editor controls' ids; the colour control's id with
        // a button event stands for a swatch change. Apply is sent on each pass as well.
        wxCommandEvent event(type, type == wxEVT_CHECKBOX ? qwxPrefDialog::kCheckBoxId : qwxColorControl::kWindowId);
        event.SetInt(1);
        dialog->GetEventHandler()->ProcessEvent(event);
        wxCommandEvent apply(wxEVT_BUTTON, qwxPrefDialog::kApplyId);
        dialog->GetEventHandler()->ProcessEvent(apply);
    }
    // No record may differ from its snapshot taken before the dialog opened.
    for (std::size_t index = 0; index < before.size(); ++index) EXPECT_TRUE(bytesOf(index) == before[index]);
}

struct PrefNoEditorCase {
    const char* name;
    int32_t editorKind;
    qwxPref::PanelFactory factory;
    std::string hint;
    const char* warning;  // the session log's warning, or null
    const char* error;    // the toolkit's error, or null
    // The static texts left in the editor: 2 when the hint is empty, 3 with a hint.
    std::size_t textCount;
};

TEST_F(PrefDialogTest, KindsWithoutAnEditorShowOnlyTheTexts) {
    // Kind 6 without a factory, or with one that makes nothing, warns in the session log. Kinds 1
    // and 9 report a toolkit error instead. In every case only texts remain.
    const PrefNoEditorCase cases[] = {
        {"no function", 6, nullptr, "", "Callback did not create a panel.", nullptr, 2},
        {"function makes nothing", 6, nullPrefPanel, "hint", "Callback did not create a panel.", nullptr, 3},
        {"kind 1", 1, nullptr, "", nullptr, "Preference kind 1 has no gui controls", 2},
        {"kind 9", 9, nullptr, "hint", nullptr, "Preference kind 9 has no gui controls", 3},
    };
    for (const PrefNoEditorCase& c : cases)
        add({.editorKind = c.editorKind, .label = c.name, .hint = c.hint}, c.factory);
    open();
    for (int entry = 0; entry < static_cast<int>(std::size(cases)); ++entry) {
        const PrefNoEditorCase& c = cases[entry];
        SCOPED_TRACE(c.name);
        // Both captures are made per entry, so each pick is judged on its own output. The recorder
        // is made second, so it is destroyed first and restores the target in the right order.
        LogCapture log;
        ToolkitLogRecorder toolkit;
        pick(entry);
        EXPECT_TRUE(editorShowsOnlyTexts());
        EXPECT_EQ(editorWindows().size(), c.textCount);
        if (c.warning) {
            ASSERT_EQ(log.rows().size(), 1u);
            EXPECT_EQ(log.rows()[0].level, LogLevel::Warning);
            EXPECT_EQ(log.rows()[0].text, c.warning);
        } else {
            EXPECT_TRUE(log.rows().empty());
        }
        if (c.error) {
            ASSERT_EQ(toolkit.messages.size(), 1u);
            EXPECT_EQ(toolkit.messages[0].level, wxLOG_Error);
            EXPECT_EQ(toolkit.messages[0].text, c.error);
        } else {
            EXPECT_TRUE(toolkit.messages.empty());
        }
    }
}

TEST_F(PrefDialogTest, KindSixPanelGoesIntoTheEditorArea) {
    // The second record exists so there is another editor to move to.
    add({.editorKind = 6, .label = "Panel"}, realPrefPanel);
    add({.editorKind = 2, .label = "Other"});
    open();
    LogCapture log;
    pick(0);
    ASSERT_NE(madePrefPanel, nullptr);
    // The factory's panel is parented into the editor area beside the two texts, making three
    // windows.
    EXPECT_EQ(madePrefPanel->GetParent(), dialog->editorPanel());
    EXPECT_EQ(editorWindows().size(), 3u);
    EXPECT_TRUE(log.rows().empty());
    bool destroyed = false;
    madePrefPanel->Bind(wxEVT_DESTROY, [&destroyed](wxWindowDestroyEvent& event) {
        destroyed = true;
        event.Skip();
    });
    // Building the next editor is expected to destroy the factory's panel.
    pick(1);
    EXPECT_TRUE(destroyed) << "the next editor clears the panel away";
    // The panel is gone, so the global is cleared and no later test can reach it.
    madePrefPanel = nullptr;
}

struct PrefFocusCase {
    const char* name;
    int entry;
    std::function<void(PrefDialogTest&)> act;
};

TEST_F(PrefDialogTest, FocusGoesBackToTheEditorAreaAfterEachWrite) {
    add({.valueType = PreferenceType::Integer, .editorKind = 2, .label = "Number"});
    add({.valueType = PreferenceType::Switch, .editorKind = 4, .label = "Switch"});
    add({.valueType = PreferenceType::Colour, .editorKind = 5, .label = "Colour"});
    open();
    // Focus only moves in a shown, painted window, so the dialog is shown first.
    dialog->Show();
    ASSERT_TRUE(waitForPaint(*dialog));
    const PrefFocusCase cases[] = {
        {"apply", 0, [](PrefDialogTest& t) { t.applyText("3"); }},
        {"check box", 1, [](PrefDialogTest& t) { t.clickCheckBox(true); }},
        {"colour", 2,
         [](PrefDialogTest& t) {
             t.chooseColour({1, 2, 3});
         }},
    };
    for (const PrefFocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.entry);
        // Focus is parked on the close button, so the check after each write shows the write moved
        // it back.
        dialog->closeButton()->SetFocus();
        pumpUntilIdle();
        c.act(*this);
        EXPECT_TRUE(pumpUntil([this] {
            // Walks up from the focused window, because focus may land on a control inside the
            // editor panel.
            for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
                if (focus == dialog->editorPanel()) return true;
            return false;
        }));
    }
    dialog->Hide();
}

TEST_F(PrefDialogTest, ChangingTheCategoryRefillsTheList) {
    add({.label = "A0", .category = 0});
    add({.label = "B3", .category = 3});
    add({.label = "C0", .category = 0});
    add({.label = "D3", .category = 3});
    open();
    pick(1);
    ASSERT_NE(textField(), nullptr);

    // Choice entry 1 is category 3. The refill drops the old selection and editor, so the text
    // field is gone.
    pickCategory(1);
    EXPECT_EQ(dialog->currentCategory(), 3);
    EXPECT_EQ(prefListLabels(*dialog->recordList()), (std::vector<std::string>{"B3", "D3"}));
    EXPECT_EQ(dialog->recordList()->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(editorWindows().empty());
    EXPECT_EQ(textField(), nullptr);

    pick(0);
    // The editor's static text shows the record's label, here of store record 1.
    EXPECT_EQ(editor<wxStaticText>(wxID_STATIC)->GetLabel(), "B3");
    pickCategory(0);
    EXPECT_EQ(prefListLabels(*dialog->recordList()), (std::vector<std::string>{"A0", "C0"}));
}

// The spy on the application sees each event after the dialog's own handler: every handler lets it travel on.
struct PrefTravelCase {
    const char* name;
    wxEventType type;
    std::function<void(PrefDialogTest&)> send;
};

TEST_F(PrefDialogTest, EveryHandlerLetsTheEventTravelOn) {
    // Store order gives entries 0, 1 and 2 in category 0; "Elsewhere" makes a second category for
    // the category case.
    add({.valueType = PreferenceType::Switch, .editorKind = 4, .label = "Switch", .category = 0});
    add({.valueType = PreferenceType::Colour, .editorKind = 5, .label = "Colour", .category = 0});
    add({.valueType = PreferenceType::Integer, .editorKind = 2, .label = "Number", .category = 0});
    add({.label = "Elsewhere", .category = 1});
    open();
    PrefEventSpy spy;
    const PrefTravelCase cases[] = {
        {"list", wxEVT_LISTBOX, [](PrefDialogTest& t) { t.pick(0); }},
        {"check box", wxEVT_CHECKBOX, [](PrefDialogTest& t) { t.clickCheckBox(true); }},
        {"colour", wxEVT_BUTTON,
         [](PrefDialogTest& t) {
             t.pick(1);
             t.chooseColour({4, 5, 6});
         }},
        {"text", wxEVT_TEXT,
         [](PrefDialogTest& t) {
             t.pick(2);
             t.textField()->SetValue("5");
         }},
        {"apply", wxEVT_BUTTON, [](PrefDialogTest& t) { sendPrefCommand(*t.applyButton(), wxEVT_BUTTON); }},
        {"category", wxEVT_CHOICE, [](PrefDialogTest& t) { t.pickCategory(1); }},
        {"close", wxEVT_BUTTON, [](PrefDialogTest& t) { sendPrefCommand(*t.dialog->closeButton(), wxEVT_BUTTON); }},
    };
    for (const PrefTravelCase& c : cases) {
        SCOPED_TRACE(c.name);
        spy.seen = 0;
        // The application is the last stop an event travels to, so a count of one means no handler
        // stopped it. The spy is bound only for the case's own event type.
        wxTheApp->Bind(c.type, &PrefEventSpy::onEvent, &spy);
        c.send(*this);
        wxTheApp->Unbind(c.type, &PrefEventSpy::onEvent, &spy);
        EXPECT_EQ(spy.seen, 1);
    }
    // The events were really handled as well: the switch, the colour's blue channel and the
    // integer were written, category 1 is current, and Close hid the dialog with code 0.
    EXPECT_EQ(preferenceValueAs<int32_t>(bytesOf(0)), 2006);
    EXPECT_EQ(preferenceColour(bytesOf(1))->blue, 6);
    EXPECT_EQ(preferenceValueAs<int32_t>(bytesOf(2)), 5);
    EXPECT_EQ(dialog->currentCategory(), 1);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), 0);
}

TEST_F(PrefDialogTest, CloseButtonEndsTheModalDialogWithZero) {
    add({.label = "One"});
    open();
    ExpectModal modal([this](wxDialog&) {
        // CallAfter runs once the modal loop is running, so Close is pressed from inside
        // ShowModal.
        dialog->CallAfter([this] { sendPrefCommand(*dialog->closeButton(), wxEVT_BUTTON); });
        return wxID_NONE;
    });
    // Close ends the modal loop with return code 0.
    EXPECT_EQ(dialog->ShowModal(), 0);
    EXPECT_EQ(modal.count(), 1);
}

TEST_F(PrefDialogTest, ScreenshotWithOneRecordOfEachType) {
    add({.valueType = PreferenceType::Integer,
         .editorKind = 2,
         .label = "MIDI channel",
         .description = "The channel the foot controller sends on.",
         .hint = "1 to 16"});
    add({.valueType = PreferenceType::Int64, .editorKind = 2, .label = "Session start"});
    add({.valueType = PreferenceType::Switch,
         .editorKind = 4,
         .label = "Program changes",
         .description = "Let the foot controller change programs.",
         .hint = "Follow program changes"});
    add({.valueType = PreferenceType::Float, .editorKind = 3, .label = "Pedal curve"});
    add({.valueType = PreferenceType::Double, .editorKind = 3, .label = "Tap tempo"});
    // Fill 0x80 gives the colour record a visible swatch colour.
    add({.valueType = PreferenceType::Colour, .editorKind = 5, .label = "Meter colour"}, {}, 0x80);
    // The text record is built by hand so its value block can hold a device name before it is
    // appended.
    std::vector<uint8_t> text = preferenceRecordBytes({.valueType = PreferenceType::Text,
                                                       .editorKind = 2,
                                                       .label = "Device name",
                                                       .description = "The MIDI input the host opens at start.",
                                                       .hint = "As the device list shows it"});
    stringToUtf32Block(kTextValueBlockSize, "USB MIDI Pedal", text.data() + kPreferenceValueOffset);
    store.appendRecord(text);
    open();
    // Entry 6 is the text record, so the screenshot shows its editor with its description and
    // hint.
    pick(6);
    dialog->Show();
    ASSERT_TRUE(waitForPaint(*dialog));
    pumpUntilIdle();
    EXPECT_FALSE(writeScreenshot("live_midi_pref_dialog", grabFromServer(*dialog)).empty());
    dialog->Hide();
}

}  // namespace
}  // namespace tmn::test
