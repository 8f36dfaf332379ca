#pragma once

#include "platform/audio_effect.h"

class qwxGenericNative;

// The effect's editor until the real one exists: it answers the engine's editor size and cannot open. Host's main
// thread.
class PlaceholderEditor : public AEffEditor {
public:
    PlaceholderEditor(AudioEffect* effect, qwxGenericNative* engine) : AEffEditor(effect), engine(engine) {}

    // The engine's editor size in a rectangle this editor owns.
    bool getRect(ERect** rect) override;
    // Fails without touching anything.
    bool open(void* window) override;
    void close() override {}
    void idle() override {}

private:
    qwxGenericNative* engine;       // the effect's engine; not owned
    ERect rectangle{0, 0, 10, 10};  // handed to the host
};
