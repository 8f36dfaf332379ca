/*
 * Checks the audio devices dialog against the real PortAudio system. A scratch home holds an ALSA
 * configuration defining a null PCM, and PortAudio is initialized over it. The test looks up the
 * index PortAudio gives that device, opens the dialog with ASIO stored and picks ALSA as a user
 * would. It then expects the stored API type to become ALSA and both device lists to carry the
 * null device under that index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include <wx/choice.h>

#include "live/audio_devices_dialog.h"
#include "live/core/port_audio_system.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/scratch_home.h"

namespace tmn::test {

namespace {

// An ALSA null PCM under a name PortAudio lists.
constexpr const char* kDialogNullPcmConfig =
    "pcm.tmn_null {\n"
    "    type null\n"
    "    hint { show on description \"TormalinII null device\" }\n"
    "}\n";

// The device value the list carries for the item named, or -1 when no item has that name.
int listedDeviceValue(const wxChoice& list, const std::string& name) {
    // The true argument makes the name match case-sensitively.
    const int item = list.FindString(wxString::FromUTF8(name), true);
    if (item == wxNOT_FOUND) return -1;
    // The client data holds the device value as a pointer-sized integer, which is cast back to int
    // here.
    return static_cast<int>(reinterpret_cast<intptr_t>(list.GetClientData(static_cast<unsigned>(item))));
}

TEST(AudiodevicesDialogRealPortAudio, ListsTheAlsaNullDeviceUnderAlsa) {
    ScratchHome home;
    // Written before initialize, so PortAudio's device scan can find tmn_null.
    std::ofstream(home.path() + "/.asoundrc") << kDialogNullPcmConfig;
    PortAudioSystem audio;
    ASSERT_EQ(audio.initialize(), paNoError);
    // Stays -1 when PortAudio does not list tmn_null, which the expectation further down reports.
    int nullDevice = -1;
    for (PaDeviceIndex i = 0; i < audio.deviceCount(); ++i)
        if (const PaDeviceInfo* info = audio.deviceInfo(i); info && std::string(info->name) == "tmn_null")
            nullDevice = i;

    // Stored ASIO is absent here: no driver is selected until the user picks ALSA.
    int apiType = paASIO;
    int sampleRate = 44100;
    int deviceIn = -1;
    int deviceOut = -1;
    auto* dialog = new Audiodevices();
    dialog->setAudioSystem(&audio);
    ASSERT_TRUE(dialog->Create(nullptr, "Audio devices", wxSize(300, -1)));
    dialog->setValues(&apiType, &sampleRate, {}, &deviceIn, &deviceOut);
    wxChoice& drivers = *dialog->driverList();
    const int alsaItem = drivers.FindString("ALSA", true);
    ASSERT_NE(alsaItem, wxNOT_FOUND);
    drivers.SetSelection(alsaItem);
    wxCommandEvent pick(wxEVT_CHOICE, drivers.GetId());
    pick.SetEventObject(&drivers);
    pick.SetInt(alsaItem);
    // The selection is set first, then the choice event is sent, because the handler is reached
    // only through the event.
    drivers.GetEventHandler()->ProcessEvent(pick);

    EXPECT_EQ(apiType, paALSA);
    EXPECT_GE(nullDevice, 0) << "tmn_null not listed by PortAudio";
    // Both lists must hold the same PortAudio index as the value of the tmn_null item.
    EXPECT_EQ(listedDeviceValue(*dialog->inputList(), "tmn_null"), nullDevice);
    EXPECT_EQ(listedDeviceValue(*dialog->outputList(), "tmn_null"), nullDevice);
    // Destroy only schedules deletion, so pumping until idle removes the dialog before PortAudio
    // is terminated beneath it.
    dialog->Destroy();
    pumpUntilIdle();
    audio.terminate();
}

}  // namespace

}  // namespace tmn::test
