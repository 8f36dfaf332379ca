/*
 * Drives the audio devices dialog over a fake audio system with three host APIs and four devices.
 * Each test sets the values the dialog edits and opens the dialog through the fixture, which hands
 * it pointers to those values. The tests then read the driver, input, output and rate lists, the
 * intro label and the control panel button. Picks are simulated by setting a selection and sending
 * the matching choice or button event. The tests check that each pick is written straight through
 * the pointers and that the control panel is called only for a selected ASIO device.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include "live/audio_devices_dialog.h"
#include "live/core/audio_device_values.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/fake_audio_system.h"

namespace tmn::test {

namespace {

// The labels of a list in item order.
std::vector<std::string> dialogItems(const wxChoice& list) {
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i) items.push_back(list.GetString(i).utf8_string());
    return items;
}

// The device or type value each item carries as client data, in item order.
std::vector<int> dialogClientValues(const wxChoice& list) {
    std::vector<int> values;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        values.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetClientData(i))));
    return values;
}

// Selects an item as the user does: the selection, then the choice event.
void pickDialogItem(wxChoice& list, int item) {
    list.SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(item);
    list.GetEventHandler()->ProcessEvent(event);
}

// Sends the click event without any real mouse input.
void pressDialogButton(wxButton& button) {
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
}

// ALSA (device 0 "hw:0", device 1 output only), JACK (device 2) and the ASIO stand-in (device 3, four inputs named
// In 1 .. In 4, two outputs).
class AudiodevicesDialogTest : public ::testing::Test {
protected:
    // Runs again inside the control panel test to restore the lists after it removes the ASIO
    // host.
    void SetUp() override {
        fake.hostApis = {{paALSA, "ALSA", 0, 0}, {paJACK, "JACK Audio Connection Kit", 2, 2}, {paASIO, "ASIO", 3, 3}};
        fake.devices = {{.name = "HDA Intel: ALC (hw:0,0)", .hostApi = 0},
                        {.name = "HDMI 0", .hostApi = 0, .inputs = 0},
                        {.name = "system", .hostApi = 1},
                        {.name = "ASIO Stand-In",
                         .hostApi = 2,
                         .inputs = 4,
                         .outputs = 2,
                         .inputChannelNames = {"In 1", "In 2", "In 3", "In 4"},
                         .outputChannelNames = {"Out L", "Out R"}}};
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        pumpUntilIdle();
    }
    // Creates the dialog before setValues. The dialog keeps pointers to the fixture's fields, so
    // the tests read its writes from them directly.
    Audiodevices& open(const std::string& note = {}) {
        dialog = new Audiodevices();
        dialog->setAudioSystem(&fake);
        EXPECT_TRUE(dialog->Create(nullptr, "Audio devices", wxSize(300, -1)));
        dialog->setValues(&apiType, &sampleRate, note, &deviceIn, &deviceOut);
        return *dialog;
    }

    FakeAudioSystem fake;
    Audiodevices* dialog = nullptr;
    // The value the driver list carries for ALSA, as the first test shows.
    int apiType = 8;
    int sampleRate = 44100;
    int deviceIn = -1;
    int deviceOut = -1;
};

TEST_F(AudiodevicesDialogTest, ListsOnlyPresentTypesAndTheirDevices) {
    Audiodevices& d = open();
    EXPECT_EQ(dialogItems(*d.driverList()), (std::vector<std::string>{"ASIO", "ALSA", "JACK"}));
    // Each driver item carries its host API type, so ASIO is 3, ALSA 8 and JACK 12.
    EXPECT_EQ(dialogClientValues(*d.driverList()), (std::vector<int>{3, 8, 12}));
    EXPECT_EQ(d.driverList()->GetStringSelection(), "ALSA");
    EXPECT_EQ(dialogItems(*d.inputList()), (std::vector<std::string>{"HDA Intel: ALC (hw:0,0)"}));
    // HDMI 0 has no inputs, so it appears only in the output list.
    EXPECT_EQ(dialogItems(*d.outputList()), (std::vector<std::string>{"HDA Intel: ALC (hw:0,0)", "HDMI 0"}));
    EXPECT_EQ(dialogItems(*d.rateList()), (std::vector<std::string>{"32.000", "44.100", "48.000", "88.200", "96.000"}));
    // The stored 44100 matches "44.100", item 1.
    EXPECT_EQ(d.rateList()->GetSelection(), 1);
    EXPECT_EQ(d.intro()->GetLabel(), "");
    EXPECT_FALSE(d.controlPanel()->IsEnabled());
}

TEST_F(AudiodevicesDialogTest, AsioDevicesListChannelsAndPairs) {
    apiType = 3;
    // The test expects this stored value to select item 6, whose value is 3 | 6 << 16, the pair In
    // 3 + In 4.
    deviceIn = makeDeviceValue(3, 6);
    sampleRate = 22050;
    Audiodevices& d = open("Please select a device.");
    EXPECT_EQ(dialogItems(*d.inputList()), (std::vector<std::string>{"ASIO Stand-In", "In 1", "In 2", "In 1 + In 2",
                                                                     "In 3", "In 4", "In 3 + In 4"}));
    // Item 0 is the whole device. Each later item adds its item index shifted left by 16 to the
    // device index 3.
    EXPECT_EQ(dialogClientValues(*d.inputList()),
              (std::vector<int>{3, 3 | 1 << 16, 3 | 2 << 16, 3 | 3 << 16, 3 | 4 << 16, 3 | 5 << 16, 3 | 6 << 16}));
    EXPECT_EQ(d.inputList()->GetSelection(), 6);
    EXPECT_EQ(dialogItems(*d.outputList()),
              (std::vector<std::string>{"ASIO Stand-In", "Out L", "Out R", "Out L + Out R"}));
    EXPECT_EQ(d.outputList()->GetSelection(), 0);
    // 22050 is not among the listed rates, so nothing is selected and the stored rate stays
    // untouched.
    EXPECT_EQ(d.rateList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(sampleRate, 22050);
    EXPECT_EQ(d.intro()->GetLabel(), "Please select a device.");
    EXPECT_TRUE(d.controlPanel()->IsEnabled());
    pressDialogButton(*d.controlPanel());
    // The button reports the device index 3 from the selected input item, without the channel
    // bits.
    EXPECT_EQ(fake.controlPanelDevice, 3);
}

TEST_F(AudiodevicesDialogTest, ControlPanelNeedsAsioAndASelection) {
    struct ControlPanelCase {
        const char* name;
        bool asioPresent;
        bool enabled;
    };
    for (const ControlPanelCase c :
         {ControlPanelCase{"ASIO stored and absent", false, false}, ControlPanelCase{"ASIO present", true, true}}) {
        SCOPED_TRACE(c.name);
        // Removing the last host API leaves ASIO stored but absent.
        if (!c.asioPresent) fake.hostApis.pop_back();
        apiType = 3;
        Audiodevices& d = open();
        EXPECT_EQ(d.controlPanel()->IsEnabled(), c.enabled);
        // With no input selected, even an enabled button must not reach the control panel.
        d.inputList()->SetSelection(wxNOT_FOUND);
        pressDialogButton(*d.controlPanel());
        EXPECT_EQ(fake.callCount("PaAsio_ShowControlPanel"), 0);
        dialog->Destroy();
        // Cleared so TearDown does not destroy the dialog a second time.
        dialog = nullptr;
        SetUp();
    }
}

// Picking a driver writes its type at once but leaves the device values until a device item is
// picked.
TEST_F(AudiodevicesDialogTest, DriverSwitchRefillsAndKeepsValuesUntilAPick) {
    deviceIn = 0;
    deviceOut = 1;
    Audiodevices& d = open();
    // Item 2 is JACK, type 12, with its one device "system".
    pickDialogItem(*d.driverList(), 2);
    EXPECT_EQ(apiType, 12);
    EXPECT_EQ(dialogItems(*d.inputList()), (std::vector<std::string>{"system"}));
    EXPECT_EQ(d.inputList()->GetSelection(), 0);
    EXPECT_EQ(deviceIn, 0);
    EXPECT_EQ(deviceOut, 1);
    EXPECT_FALSE(d.controlPanel()->IsEnabled());
}

// The modal handler picks items and then answers Cancel, yet every pick has already been stored.
TEST_F(AudiodevicesDialogTest, PicksAreWrittenAtOnceHoweverTheDialogEnds) {
    Audiodevices& d = open();
    ExpectModal modal([](wxDialog& shown) {
        auto& devices = dynamic_cast<Audiodevices&>(shown);
        pickDialogItem(*devices.driverList(), 0);
        pickDialogItem(*devices.inputList(), 5);
        pickDialogItem(*devices.outputList(), 3);
        pickDialogItem(*devices.rateList(), 2);
        return wxID_CANCEL;
    });
    d.ShowModal();
    EXPECT_EQ(modal.count(), 1);
    EXPECT_EQ(apiType, 3);
    // Input item 5 under ASIO is "In 4", so its value is makeDeviceValue(3, 5).
    EXPECT_EQ(deviceIn, makeDeviceValue(3, 5));
    EXPECT_EQ(deviceOut, makeDeviceValue(3, 3));
    // Rate item 2 is "48.000", which is stored as 48000.
    EXPECT_EQ(sampleRate, 48000);
}

TEST_F(AudiodevicesDialogTest, ScreenshotWithThreeDrivers) {
    Audiodevices& d = open();
    d.Show();
    // The dialog is grabbed only after it has painted and the queued events have run.
    ASSERT_TRUE(waitForPaint(d));
    pumpUntilIdle();
    EXPECT_FALSE(writeScreenshot("live_audio_devices_dialog", grabFromServer(d)).empty());
    d.Hide();
}

}  // namespace

}  // namespace tmn::test
