#pragma once

#include <string>

#include <wx/dialog.h>

namespace tmn {
class AudioSystem;
}

class wxChoice;
class wxButton;
class wxStaticText;

// The live host's modal audio device dialog: driver technology (PortAudio host API), input and output device (for
// ASIO also single channels or channel pairs) and sample rate. Every pick is written at once into the caller's
// values, so the caller applies them however the dialog ends. Two-step creation: default construction, then Create.
// GUI thread.
class Audiodevices : public wxDialog {
public:
    static constexpr int kDialogId = 10000;
    static constexpr int kDriverChoiceId = 10001;
    static constexpr int kInputChoiceId = 10002;
    static constexpr int kOutputChoiceId = 10003;
    static constexpr int kDoneId = 10004;
    static constexpr int kControlPanelId = 10005;
    static constexpr int kIntroTextId = 10006;
    static constexpr int kRateChoiceId = 10007;

    Audiodevices() = default;
    bool Create(wxWindow* parent, const wxString& caption, const wxSize& size);

    // The audio layer the lists are filled from; set before setValues.
    void setAudioSystem(tmn::AudioSystem* system) { audio = system; }
    // Binds the dialog to the caller's values and fills it.
    void setValues(int* apiTypeValue, int* sampleRateValue, const std::string& note, int* deviceInValue,
                   int* deviceOutValue);

    wxChoice* driverList() const { return driverChoice; }
    wxChoice* inputList() const { return inputChoice; }
    wxChoice* outputList() const { return outputChoice; }
    wxChoice* rateList() const { return rateChoice; }
    wxButton* controlPanel() const { return controlPanelButton; }
    wxStaticText* intro() const { return introText; }

private:
    void CreateControls();
    void fillDeviceList(bool input);
    void appendAsioDevice(wxChoice& list, int device, int channelCount, bool input, int current);
    void fillSampleRates();
    void enableControlPanel();
    void OnDriverChoice(wxCommandEvent& event);
    void OnInputChoice(wxCommandEvent& event);
    void OnOutputChoice(wxCommandEvent& event);
    void OnSampleRateChoice(wxCommandEvent& event);
    void OnControlPanel(wxCommandEvent& event);
    void OnDone(wxCommandEvent& event);

    int* apiType = nullptr;                  // the caller's PortAudio host-API type id
    int* deviceIn = nullptr;                 // the caller's input device value
    int* deviceOut = nullptr;                // the caller's output device value
    int* sampleRate = nullptr;               // the caller's sample rate in Hz
    wxStaticText* introText = nullptr;       // intro line, id 10006
    wxChoice* driverChoice = nullptr;        // driver technologies, id 10001
    wxChoice* inputChoice = nullptr;         // input devices, id 10002
    wxChoice* outputChoice = nullptr;        // output devices, id 10003
    wxChoice* rateChoice = nullptr;          // sample rates, id 10007
    wxButton* controlPanelButton = nullptr;  // "Control panel...", id 10005
    tmn::AudioSystem* audio = nullptr;       // the PortAudio calls

    wxDECLARE_DYNAMIC_CLASS(Audiodevices);
    wxDECLARE_EVENT_TABLE();
};
