#pragma once

#include <functional>
#include <memory>
#include <string>

#include "live/core/live_controllers.h"
#include "live/core/preferences.h"

class qwxGenericNative;
class mainFrame;
class wxPanelLiveTools;
class wxPanelDiscrete;

// What the live host's application object owns and does at start and at exit: the engine, the preferences store
// and the main window. start() builds the engine, loads the preferences and the last chain and builds the hidden
// frame; finish() (after the frame is gone) writes the chain and deletes the engine; the destructor saves the
// preferences last. GUI thread.
class LiveSession {
public:
    // An empty program folder means the folder of the running program.
    explicit LiveSession(std::string programFolderOverride = {});
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // Start-up up to the hidden, centred frame, with these controllers.
    mainFrame* start(std::unique_ptr<tmn::AudioController> audio, std::unique_ptr<tmn::MidiController> midi);
    // The same with the audio controller made from the engine and the preferences once both are ready.
    using AudioControllerFactory =
        std::function<std::unique_ptr<tmn::AudioController>(qwxGenericNative& engine, qwxPref& preferences)>;
    mainFrame* start(const AudioControllerFactory& makeAudio, std::unique_ptr<tmn::MidiController> midi);
    // The same with both controllers made from the engine and the preferences.
    using MidiControllerFactory =
        std::function<std::unique_ptr<tmn::MidiController>(qwxGenericNative& engine, qwxPref& preferences)>;
    mainFrame* start(const AudioControllerFactory& makeAudio, const MidiControllerFactory& makeMidi);
    // Writes the engine state to the program folder (a temporary file renamed over the old one; an error line names
    // the path when it cannot be written) and deletes the engine.
    void finish();

    qwxGenericNative* engine() const { return engine_; }
    qwxPref& preferences() { return preferences_; }
    mainFrame* frame() const { return frame_; }
    wxPanelLiveTools* toolsStrip() const { return tools_; }
    wxPanelDiscrete* editorPanel() const { return editorPanel_; }
    // program folder + "/live_preset.dat".
    std::string presetPath() const;

private:
    qwxPref preferences_;                 // saved by the destructor, after the engine is gone
    std::string programFolder_;           // where the chain is kept
    qwxGenericNative* engine_ = nullptr;  // owned from start() to finish()
    mainFrame* frame_ = nullptr;          // top-level window, owned by wx
    wxPanelLiveTools* tools_ = nullptr;   // children of the frame
    wxPanelDiscrete* editorPanel_ = nullptr;
};
