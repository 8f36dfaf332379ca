/*
 * Tests the MIDI devices dialog against TableMidiSystem, a MIDI layer whose device list and
 * records come from a table and whose other calls fail the test. The fixture creates the dialog by
 * class name and hands it the layer. It then calls setValues with a pointer to an int device id,
 * which the dialog reads to choose the selection and writes when an item is picked. Helpers read
 * the choice's labels and the device id stored as client data for each item, and they send choice
 * and close events as a user would. The modal tests run the real ShowModal, with ExpectModal
 * callbacks doing the work inside the loop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>

#include "live/core/midi_system.h"
#include "live/midi_devices_dialog.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

namespace {

// One table row: the device name and whether it is an input, an output or both.
struct TableMidiDevice {
    std::string name;
    bool input;
    bool output;
};

// A MIDI layer that answers the device calls from a table; ids listed in `missing` have no record. The dialog makes
// no other call.
class TableMidiSystem : public MidiSystem {
public:
    // Rebuilds infos from devices, with each record's name pointing into the matching string in
    // devices. Records handed out earlier become invalid on the next call.
    void setDevices(std::vector<TableMidiDevice> table, std::vector<int> withoutRecord = {}) {
        devices = std::move(table);
        missing = std::move(withoutRecord);
        infos.assign(devices.size(), PmDeviceInfo{});
        for (size_t id = 0; id < devices.size(); ++id)
            infos[id] = PmDeviceInfo{1, "ALSA", devices[id].name.c_str(), devices[id].input, devices[id].output, 0};
    }

    PmError initialize() override { return unexpected("initialize"); }
    PmError terminate() override { return unexpected("terminate"); }
    int countDevices() override { return static_cast<int>(devices.size()); }
    // Returns nullptr for ids out of range or listed in missing; otherwise it returns the address
    // of the stored record.
    const PmDeviceInfo* deviceInfo(PmDeviceID device) override {
        if (device < 0 || device >= countDevices()) return nullptr;
        for (int id : missing)
            if (id == device) return nullptr;
        return &infos[static_cast<size_t>(device)];
    }
    PmDeviceID defaultInputDeviceId() override { return unexpected("defaultInputDeviceId"); }
    PmError openInput(PortMidiStream**, PmDeviceID, void*, int32_t, PmTimeProcPtr, void*) override {
        return unexpected("openInput");
    }
    PmError setFilter(PortMidiStream*, int32_t) override { return unexpected("setFilter"); }
    PmError poll(PortMidiStream*) override { return unexpected("poll"); }
    int read(PortMidiStream*, PmEvent*, int32_t) override { return unexpected("read"); }
    PmError close(PortMidiStream*) override { return unexpected("close"); }
    // timeStart returns a PtError, so it cannot reuse unexpected, which returns PmError.
    PtError timeStart(int, PtCallback*, void*) override {
        ADD_FAILURE() << "unexpected timeStart";
        return ptHostError;
    }
    PtTimestamp time() override { return unexpected("time"); }

private:
    // Fails the current test and returns an error code so the call still has a result.
    static PmError unexpected(const char* call) {
        ADD_FAILURE() << "unexpected " << call;
        return pmHostError;
    }

    std::vector<TableMidiDevice> devices;
    std::vector<int> missing;
    std::vector<PmDeviceInfo> infos;  // points into devices' names
};

std::vector<std::string> midiDialogItems(const wxChoice& list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i) items.push_back(list.GetString(i).utf8_string());
    return items;
}

// Client data holds each item's device id cast to a pointer, and casting back through intptr_t
// recovers it; the item for device 3 gives 3.
std::vector<int> midiDialogDeviceIds(const wxChoice& list) {
    std::vector<int> ids;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        ids.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetClientData(i))));
    return ids;
}

// Selects an item as the user does: the selection, then the choice event.
void pickMidiDevice(wxChoice& list, int item) {
    // Setting the selection sends no event, so the choice event is built and processed by hand
    // with the same index.
    list.SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(item);
    list.GetEventHandler()->ProcessEvent(event);
}

// The window manager's close box: a close event the dialog may veto.
void pressCloseBox(wxDialog& dialog) {
    wxCloseEvent closeBox(wxEVT_CLOSE_WINDOW, dialog.GetId());
    closeBox.SetEventObject(&dialog);
    closeBox.SetCanVeto(true);
    // The close event is queued rather than processed, so the running modal loop handles it.
    dialog.GetEventHandler()->AddPendingEvent(closeBox);
}

// A non-ASCII name, used to check that UTF-8 text reaches the list unchanged.
const std::string kMidiNonAsciiName = "Pédalier Bühne — Ωμέγα";

class MididevicesDialogTest : public ::testing::Test {
protected:
    // Destroys a dialog that is still open and pumps events so the deferred destruction finishes
    // within this test.
    void TearDown() override {
        if (dialog) dialog->Destroy();
        pumpUntilIdle();
    }
    // Created by class name, as the framework's registry does.
    Mididevices& open() {
        // An unregistered class name gives nullptr, which the check reports.
        dialog = dynamic_cast<Mididevices*>(wxCreateDynamicObject("Mididevices"));
        EXPECT_NE(dialog, nullptr);
        // The layer is set before setValues, which fills the list from it.
        dialog->setMidiSystem(&midi);
        EXPECT_TRUE(dialog->Create(nullptr, "MIDI devices", wxSize(300, -1)));
        // Picks made later are written through this pointer into deviceIn.
        dialog->setValues(&deviceIn);
        return *dialog;
    }

    TableMidiSystem midi;
    Mididevices* dialog = nullptr;
    // The device id the dialog reads and writes; -1 means none.
    int deviceIn = -1;
};

TEST_F(MididevicesDialogTest, CreatesTheWindowAndItsRows) {
    midi.setDevices({{"Foot controller", true, false}});
    Mididevices& d = open();
    EXPECT_EQ(d.GetId(), Mididevices::kDialogId);
    EXPECT_EQ(d.GetTitle(), "MIDI devices");
    EXPECT_EQ(d.GetName(), "dialog");
    EXPECT_TRUE(d.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_TRUE(d.HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(d.HasFlag(wxRESIZE_BORDER));
    // The list and the Done button are found by these fixed window ids.
    EXPECT_EQ(d.inputList()->GetId(), 10002);
    EXPECT_GE(d.inputList()->GetSize().GetWidth(), 250);
    auto* done = dynamic_cast<wxButton*>(d.FindWindow(10004));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->GetLabel(), "Done");
    EXPECT_LT(d.inputList()->GetPosition().y, done->GetPosition().y);
}

TEST_F(MididevicesDialogTest, ListsInputDevicesAndSelectsTheCallersValue) {
    struct MidiListCase {
        const char* name;
        std::vector<TableMidiDevice> devices;
        std::vector<int> withoutRecord;
        int value;
        std::vector<std::string> items;
        std::vector<int> ids;
        int selection;
    };
    // Each case gives the table, the ids without a record and the start value, followed by the
    // expected labels, per-item device ids and selected item. In the output-only case, devices 1
    // and 3 are inputs, so the items are Pedals and Keys with ids 1 and 3, and the value 3 selects
    // item 1.
    const std::vector<MidiListCase> cases = {
        {"no device keeps -1", {}, {}, -1, {}, {}, wxNOT_FOUND},
        {"output-only devices are not listed",
         {{"Through", false, true}, {"Pedals", true, false}, {"Synth out", false, true}, {"Keys", true, true}},
         {},
         3,
         {"Pedals", "Keys"},
         {1, 3},
         1},
        {"-1 selects nothing",
         {{"Pedals", true, false}, {"Keys", true, true}},
         {},
         -1,
         {"Pedals", "Keys"},
         {0, 1},
         wxNOT_FOUND},
        {"an output-only value selects nothing",
         {{"Through", false, true}, {"Pedals", true, false}},
         {},
         0,
         {"Pedals"},
         {1},
         wxNOT_FOUND},
        {"a value past the devices selects nothing", {{"Pedals", true, false}}, {}, 7, {"Pedals"}, {0}, wxNOT_FOUND},
        {"a device without a record is skipped",
         {{"Gone", true, false}, {"Keys", true, false}},
         {0},
         1,
         {"Keys"},
         {1},
         0},
    };
    for (const MidiListCase& c : cases) {
        SCOPED_TRACE(c.name);
        midi.setDevices(c.devices, c.withoutRecord);
        deviceIn = c.value;
        Mididevices& d = open();
        EXPECT_EQ(midiDialogItems(*d.inputList()), c.items);
        EXPECT_EQ(midiDialogDeviceIds(*d.inputList()), c.ids);
        EXPECT_EQ(d.inputList()->GetSelection(), c.selection);
        // Opening never writes the value, even when no item matches it.
        EXPECT_EQ(deviceIn, c.value);
        // Each case opens a fresh dialog. Clearing the pointer stops TearDown from destroying this
        // one again.
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(MididevicesDialogTest, RefillingEmptiesTheListFirst) {
    midi.setDevices({{"Pedals", true, false}, {"Keys", true, false}});
    Mididevices& d = open();
    // The table shrinks to one device and setValues runs again; the list must not keep the earlier
    // two.
    midi.setDevices({{"Keys", true, false}});
    d.setValues(&deviceIn);
    EXPECT_EQ(midiDialogItems(*d.inputList()), (std::vector<std::string>{"Keys"}));
}

TEST_F(MididevicesDialogTest, APickIsWrittenAtOnce) {
    midi.setDevices({{"Through", false, true}, {"Pedals", true, false}, {"Keys", true, true}});
    Mididevices& d = open();
    // Through is output-only and is not listed, so item 1 is Keys (device 2) and item 0 is Pedals
    // (device 1).
    pickMidiDevice(*d.inputList(), 1);
    EXPECT_EQ(deviceIn, 2);
    pickMidiDevice(*d.inputList(), 0);
    EXPECT_EQ(deviceIn, 1);
}

TEST_F(MididevicesDialogTest, TheCloseBoxKeepsThePick) {
    struct MidiCloseCase {
        const char* name;
        std::vector<TableMidiDevice> devices;
        int pickItem;  // -1: no pick
        int expected;
    };
    const std::vector<MidiCloseCase> cases = {
        {"a pick survives the close box", {{"Pedals", true, false}, {"Keys", true, false}}, 1, 1},
        {"no device and no pick keep -1", {}, -1, -1},
    };
    for (const MidiCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        midi.setDevices(c.devices);
        deviceIn = -1;
        Mididevices& d = open();
        bool shown = false;
        // The callback runs when ShowModal starts and queues its work with CallAfter, so the pick
        // and the close box happen inside the modal loop.
        ExpectModal modal([&](wxDialog& showing) {
            showing.CallAfter([&showing, &shown, &c] {
                shown = showing.IsShown();
                auto& devices = dynamic_cast<Mididevices&>(showing);
                if (c.pickItem >= 0) pickMidiDevice(*devices.inputList(), c.pickItem);
                pressCloseBox(showing);
            });
            return static_cast<int>(wxID_NONE);
        });
        // The close box ends the modal loop with wxID_CANCEL, and the earlier pick stays in
        // deviceIn.
        EXPECT_EQ(d.ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(shown);
        EXPECT_EQ(deviceIn, c.expected);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(MididevicesDialogTest, ANonAsciiNameShowsAsWritten) {
    midi.setDevices({{kMidiNonAsciiName, true, false}});
    Mididevices& d = open();
    ASSERT_EQ(d.inputList()->GetCount(), 1u);
    EXPECT_EQ(d.inputList()->GetString(0).utf8_string(), kMidiNonAsciiName);
    // The name is compared both as UTF-8 bytes and as a wxString.
    EXPECT_EQ(d.inputList()->GetString(0), wxString::FromUTF8(kMidiNonAsciiName));
}

// Shown modally for real with the non-ASCII name selected; the grab is taken inside the loop, then "Done" ends it
// with 0.
TEST_F(MididevicesDialogTest, ScreenshotWithThreeDevices) {
    midi.setDevices({{"Midi Through Port-0", true, true},
                     {"USB Foot Controller MIDI 1", true, false},
                     {kMidiNonAsciiName, true, false}});
    // Selects the non-ASCII device, id 2, at open.
    deviceIn = 2;
    Mididevices& d = open();
    std::string written;
    ExpectModal modal([&](wxDialog& showing) {
        showing.CallAfter([&showing, &written] {
            EXPECT_TRUE(waitForPaint(showing));
            pumpUntilIdle();
            written = writeScreenshot("live_midi_devices_dialog", grabFromServer(showing));
            auto* done = dynamic_cast<wxButton*>(showing.FindWindow(Mididevices::kDoneId));
            ASSERT_NE(done, nullptr);
            wxCommandEvent press(wxEVT_BUTTON, done->GetId());
            press.SetEventObject(done);
            done->GetEventHandler()->AddPendingEvent(press);
        });
        return static_cast<int>(wxID_NONE);
    });
    // Done ends the modal loop with 0, and the value stays as it was selected at open.
    EXPECT_EQ(d.ShowModal(), 0);
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(deviceIn, 2);
}

}  // namespace

}  // namespace tmn::test
