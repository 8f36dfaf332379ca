#pragma once

#include "platform/audio_effect.h"

class qwxVSTWrapper;

// The effect's editor as the host sees it. It answers the engine's editor size itself, at any time; the windows are
// the GUI library's, which the first open starts. Without a display, in a process that holds GTK 2, or without the
// library, open answers 0 and nothing else happens. Host's GUI thread.
class PluginEditor : public AEffEditor {
public:
    explicit PluginEditor(qwxVSTWrapper& effect);

    // The engine's editor size in a rectangle this editor owns.
    bool getRect(ERect** rect) override;
    // Starts the GUI library if it is not running yet, then builds the editor in the host's window. When the editor's
    // size differs from the rectangle answered before, the host is asked to fit its window (audioMasterSizeWindow).
    bool open(void* window) override;
    void close() override;
    void idle() override;

private:
    void askHostToFitWindow();

    qwxVSTWrapper& wrapper;         // the owning effect
    ERect rectangle{0, 0, 10, 10};  // handed to the host
    bool answered = false;          // the host was handed the rectangle
};
