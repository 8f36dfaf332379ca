/*
 * Fills the device dialog from the audio layer and writes each pick straight through the caller's
 * pointers. setValues binds the four pointers, lists the driver technologies present, and fills
 * both device lists, the control panel button and the sample rates. Choosing another driver redoes
 * that refill for the new host API. Each list item carries its value as pointer-sized client data,
 * which the handlers read back from the selection. For ASIO, each device is followed by entries
 * for its single channels and channel pairs, built with makeDeviceValue.
 */
#include "live/audio_devices_dialog.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "engine/bridge/message.h"
#include "live/core/audio_device_values.h"
#include "live/core/audio_system.h"

wxIMPLEMENT_DYNAMIC_CLASS(Audiodevices, wxDialog);

wxBEGIN_EVENT_TABLE(Audiodevices, wxDialog) EVT_CHOICE(Audiodevices::kDriverChoiceId, Audiodevices::OnDriverChoice)
    EVT_CHOICE(Audiodevices::kInputChoiceId, Audiodevices::OnInputChoice)
        EVT_CHOICE(Audiodevices::kOutputChoiceId, Audiodevices::OnOutputChoice)
            EVT_CHOICE(Audiodevices::kRateChoiceId, Audiodevices::OnSampleRateChoice)
                EVT_BUTTON(Audiodevices::kControlPanelId, Audiodevices::OnControlPanel)
                    EVT_BUTTON(Audiodevices::kDoneId, Audiodevices::OnDone) wxEND_EVENT_TABLE()

                        namespace {
    // Packs an int into an item's client-data slot, so values round-trip without allocation;
    // clientValue reverses the cast.
    void* asClientData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

    int clientValue(const wxChoice& list, int item) {
        return static_cast<int>(reinterpret_cast<intptr_t>(list.GetClientData(static_cast<unsigned>(item))));
    }

    // GetSelection returns wxNOT_FOUND for an empty or unselected list, so every caller checks the
    // selection before calling this.
    int selectedValue(const wxChoice& list) { return clientValue(list, list.GetSelection()); }

    // Appends an item and selects it when it carries the caller's value.
    void appendItem(wxChoice & list, const wxString& text, int value, int current) {
        const int item = list.Append(text, asClientData(value));
        // If several items carry the current value, the last one appended stays selected.
        if (value == current) list.SetSelection(item);
    }

    struct SampleRateItem {
        const char* text;
        int rate;
    };
    // A stored rate missing from this table leaves the rate list with no selection, because
    // fillSampleRates has no fallback item.
    constexpr SampleRateItem kSampleRateItems[] = {
        {"32.000", 32000}, {"44.100", 44100}, {"48.000", 48000}, {"88.200", 88200}, {"96.000", 96000}};

}  // namespace

bool Audiodevices::Create(wxWindow* parent, const wxString& caption, const wxSize& size) {
    // Set before Create so that command events from the controls do not propagate to the parent
    // window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, kDialogId, caption, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                          "dialog"))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void Audiodevices::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    introText = new wxStaticText(this, kIntroTextId, "Please select your devices.");
    introText->Wrap(280);
    column->Add(introText, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
    column->Add(new wxStaticText(this, wxID_STATIC, "Driver technology"), 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
    driverChoice = new wxChoice(this, kDriverChoiceId, wxDefaultPosition, wxSize(250, -1));
    column->Add(driverChoice, 0, wxGROW | wxALL, 5);
    column->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    column->Add(new wxStaticText(this, wxID_STATIC, "Input device"), 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
    inputChoice = new wxChoice(this, kInputChoiceId);
    column->Add(inputChoice, 0, wxGROW | wxALL, 5);
    column->Add(new wxStaticText(this, wxID_STATIC, "Output device"), 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
    outputChoice = new wxChoice(this, kOutputChoiceId);
    column->Add(outputChoice, 0, wxGROW | wxALL, 5);
    column->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* rateRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(rateRow, 0, wxALIGN_RIGHT | wxALL, 5);
    rateRow->Add(new wxStaticText(this, wxID_STATIC, "Samplerate"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    rateChoice = new wxChoice(this, kRateChoiceId);
    rateChoice->SetToolTip("Please select one of the standard sample rates.");
    rateChoice->SetHelpText("Please select one of the standard sample rates.");
    rateRow->Add(rateChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttonRow, 0, wxGROW | wxALL, 5);
    controlPanelButton = new wxButton(this, kControlPanelId, "Control panel...");
    buttonRow->Add(controlPanelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttonRow->Add(new wxButton(this, kDoneId, "Done"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void Audiodevices::setValues(int* apiTypeValue, int* sampleRateValue, const std::string& note, int* deviceInValue,
                             int* deviceOutValue) {
    apiType = apiTypeValue;
    sampleRate = sampleRateValue;
    deviceIn = deviceInValue;
    deviceOut = deviceOutValue;
    driverChoice->Clear();
    // Starts at 1, skipping PortAudio's paInDevelopment id, and lists only host APIs that the
    // audio layer reports as present.
    for (int type = 1; type < tmn::hostApiTypeNameCount(); ++type)
        if (audio->hostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(type)) != paHostApiNotFound)
            driverChoice->Append(tmn::hostApiTypeName(type), asClientData(type));
    // An apiType that is not listed makes FindString return wxNOT_FOUND, which clears the
    // selection; fillDeviceList then leaves both device lists empty.
    driverChoice->SetSelection(driverChoice->FindString(tmn::hostApiTypeName(*apiType), true));
    introText->SetLabel(wxString::FromUTF8(note));
    // The note can change the intro's height, so the dialog is laid out and refitted after the
    // label changes.
    Layout();
    GetSizer()->Fit(this);
    // The device lists read the driver selection made above, so this order matters.
    fillDeviceList(true);
    fillDeviceList(false);
    enableControlPanel();
    fillSampleRates();
}

void Audiodevices::fillDeviceList(bool input) {
    wxChoice& list = input ? *inputChoice : *outputChoice;
    const int current = input ? *deviceIn : *deviceOut;
    list.Clear();
    if (driverChoice->GetSelection() == wxNOT_FOUND) return;
    const PaHostApiIndex hostApi =
        audio->hostApiTypeIdToHostApiIndex(static_cast<PaHostApiTypeId>(selectedValue(*driverChoice)));
    const PaDeviceIndex count = audio->deviceCount();
    for (PaDeviceIndex device = 0; device < count; ++device) {
        const PaDeviceInfo* info = audio->deviceInfo(device);
        if (!info || info->hostApi != hostApi) continue;
        const int channels = input ? info->maxInputChannels : info->maxOutputChannels;
        const wxString name = wxString::FromUTF8(info->name ? info->name : "");
        // ASIO devices are listed whatever their channel count and are followed by their channel
        // entries; for other host APIs only devices with channels in this direction appear.
        if (*apiType == paASIO) {
            appendItem(list, name, device, current);
            appendAsioDevice(list, device, channels, input, current);
        } else if (channels > 0) {
            appendItem(list, name, device, current);
        }
    }
    // Falls back to the first item when the caller's value is absent, but this only changes what
    // is shown; the caller's value is written only when the user picks an item.
    if (list.GetSelection() == wxNOT_FOUND && list.GetCount() > 0) list.SetSelection(0);
}

void Audiodevices::appendAsioDevice(wxChoice& list, int device, int channelCount, bool input, int current) {
    const auto channelName = [&](int channel) {
        const char* name = nullptr;
        const PaError error = input ? audio->asioInputChannelName(device, channel, &name)
                                    : audio->asioOutputChannelName(device, channel, &name);
        // A failed lookup or a null name gives an empty label rather than an error.
        return wxString::FromUTF8(error == paNoError && name ? name : "");
    };
    // Pair p yields channel values 3p+1 (left), 3p+2 (right) and 3p+3 (both). For example, 4
    // channels give 1, 2, 3 and 4, 5, 6. With 5 channels there are still two pairs, so the odd
    // last channel gets no entry.
    for (int pair = 0; pair < channelCount / 2; ++pair) {
        const wxString left = channelName(2 * pair);
        const wxString right = channelName(2 * pair + 1);
        appendItem(list, left, tmn::makeDeviceValue(device, 3 * pair + 1), current);
        appendItem(list, right, tmn::makeDeviceValue(device, 3 * pair + 2), current);
        appendItem(list, left + " + " + right, tmn::makeDeviceValue(device, 3 * pair + 3), current);
    }
}

void Audiodevices::fillSampleRates() {
    rateChoice->Clear();
    for (const SampleRateItem& item : kSampleRateItems) appendItem(*rateChoice, item.text, item.rate, *sampleRate);
}

void Audiodevices::enableControlPanel() {
    // Enabled only while ASIO is the chosen driver and PortAudio has an ASIO host API.
    controlPanelButton->Enable(*apiType == paASIO && audio->hostApiTypeIdToHostApiIndex(paASIO) >= 0);
}

void Audiodevices::OnDriverChoice(wxCommandEvent&) {
    if (driverChoice->GetSelection() == wxNOT_FOUND) return;
    *apiType = selectedValue(*driverChoice);
    fillDeviceList(true);
    fillDeviceList(false);
    enableControlPanel();
    fillSampleRates();
}

void Audiodevices::OnInputChoice(wxCommandEvent&) {
    if (inputChoice->GetSelection() != wxNOT_FOUND) *deviceIn = selectedValue(*inputChoice);
}

void Audiodevices::OnOutputChoice(wxCommandEvent&) {
    if (outputChoice->GetSelection() != wxNOT_FOUND) *deviceOut = selectedValue(*outputChoice);
}

void Audiodevices::OnSampleRateChoice(wxCommandEvent&) {
    if (rateChoice->GetSelection() != wxNOT_FOUND) *sampleRate = selectedValue(*rateChoice);
}

void Audiodevices::OnControlPanel(wxCommandEvent&) {
    if (*apiType != paASIO || inputChoice->GetSelection() == wxNOT_FOUND) return;
    // The device index comes from the selected input entry's value, so a channel entry opens the
    // panel of its device.
    const int device = tmn::deviceIndexOf(selectedValue(*inputChoice));
    if (const PaError error = audio->asioShowControlPanel(device, GetHandle()); error != paNoError)
        qwxMessageText(tmn::msg::kOk | tmn::msg::kIconError,
                       std::string("The ASIO control panel could not be opened: ") + audio->errorText(error) + ".");
}

// Ends with 0 in every case; all picks were already written into the caller's values.
void Audiodevices::OnDone(wxCommandEvent&) { EndModal(0); }
