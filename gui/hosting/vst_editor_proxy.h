#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "modules/hosting/vst_editor_link.h"

class qwxSlider;
class qwxVSThost;
class wxScrolledWindow;
struct AEffect;

// The window in which the user edits a hosted plug-in: a modeless dialog that embeds the plug-in's own editor in a
// native child window, or, for a plug-in without one, shows one slider per parameter, captioned with the parameter's
// name and showing the plug-in's display text and unit for its value. Made by the plug-in hosting
// seam for a host's openGUI. After construction it keeps only the effect and its link to the host, never the host.
// Closing it (its close box, the host's closeGUI, or its parent's destruction) sends effEditClose to an own editor
// once, tells the host, stops the idle timer at once and leaves the deletion to wx. GUI thread.
class qwxVSTEditorProxy : public wxDialog {
public:
    static constexpr int kIdleTimerId = 100;
    // effEditIdle period of an own editor.
    static constexpr int kIdlePeriodMs = 100;
    // Generic sliders: size, and the height of the visible column before it scrolls.
    static constexpr int kSliderWidth = 256;
    static constexpr int kSliderHeight = 16;
    static constexpr int kMaxColumnHeight = 600;

    qwxVSTEditorProxy(wxWindow* parent, qwxVSThost& host);
    ~qwxVSTEditorProxy() override;

    // The effect while the plug-in editor is open; null once it is closed.
    AEffect* effect() const noexcept { return editedEffect; }
    bool hasOwnEditor() const noexcept { return ownEditor; }
    // Closes the plug-in editor, hides the window and lets wx delete it at its next idle time.
    void closeWindow();

    // For tests: the idle timer and the generic editor's sliders by parameter index.
    const wxTimer& idleTimer() const { return timer; }
    qwxSlider* sliderOf(int parameter) const;
    int sliderCount() const { return static_cast<int>(sliders.size()); }

private:
    // One generic slider: its parameter, the last value sent and the last display text.
    struct SliderEntry {
        int parameter;        // the parameter's index
        qwxSlider* slider;    // a child window
        float value;          // the value last sent or read
        std::string display;  // the plug-in's display text for it
        std::string label;    // the plug-in's unit label
    };

    void openOwnEditor();
    void buildGenericEditor();
    void addSlider(wxScrolledWindow& column, int parameter);
    // effEditClose for an opened own editor, the host told, the effect forgotten; once.
    void closePluginEditor();
    // The slider's value text, shown as it is: the display text and the label.
    static wxString valueTextOf(const SliderEntry& entry);

    void OnClose(wxCloseEvent& event);
    void OnIdleTimer(wxTimerEvent& event);
    void OnSlider(wxScrollEvent& event);

    AEffect* editedEffect;                     // the plug-in's effect; null once its editor is closed
    std::shared_ptr<tmn::VstEditorLink> link;  // the way back to the host
    bool ownEditor;                            // the effect's flag bit 0: it has an editor of its own
    bool editorOpened = false;                 // effEditOpen was sent
    wxTimer timer;                             // the idle timer (id kIdleTimerId)
    std::map<int, SliderEntry> sliders;        // the generic editor's sliders, by window id
};
