#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include "live/core/live_controllers.h"

class qwxGenericNative;

// The live host's only top-level window: File and Help menus, the start-up splash, and a one-shot timer that starts
// MIDI and then audio 2500 ms after construction. Audio and MIDI are reached through the two controllers; the
// destructor stops and unprepares both. The application fills it with the tools strip and the editor panel. GUI
// thread.
class mainFrame : public wxFrame {
public:
    static constexpr int kMidiPollTimerId = 100;
    static constexpr int kStartTimerId = 101;
    static constexpr int kStartDelayMs = 2500;
    static constexpr int kSplashShowsFrameMs = 2000;
    static constexpr int kSplashLifetimeMs = 6000;
    static constexpr int kAboutLifetimeMs = 60000;

    mainFrame(const std::string& title, qwxGenericNative* engine, std::unique_ptr<tmn::AudioController> audio,
              std::unique_ptr<tmn::MidiController> midi);
    ~mainFrame() override;

    // The start-up timer until it fires.
    bool startTimerPending() const { return startTimer_ != nullptr; }
    tmn::AudioController& audio() { return *audio_; }
    tmn::MidiController& midi() { return *midi_; }

private:
    void buildMenus();
    void openStartSplash();
    void onStartTimer(wxTimerEvent& event);
    void onQuit(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);
    void onMidiMap(wxCommandEvent& event);
    void onUserguide(wxCommandEvent& event);
    void onWebsite(wxCommandEvent& event);
    void onSaveSnapshots(wxCommandEvent& event);
    void onPreloadBank(wxCommandEvent& event);
    void onAudioDevices(wxCommandEvent& event);
    void onMidiDevices(wxCommandEvent& event);

    qwxGenericNative* engine_;                     // the application's engine; not owned
    std::unique_ptr<tmn::AudioController> audio_;  // audio operations
    std::unique_ptr<tmn::MidiController> midi_;    // MIDI operations
    std::unique_ptr<wxTimer> startTimer_;          // id 101, until it fires
};
