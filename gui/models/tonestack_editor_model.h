#pragma once

#include "dsp/amp_blocks/tonestack_settings.h"

namespace tmn {

// The tip of the tone-stack editor's model list.
inline constexpr const char* kTonestackListTip =
    "A \"tonestack\" is a set of tone controls, usually bass, mid and treble.\nMany amp manufacturers use a standard "
    "set of controls with the\nsame behaviour. Each set has a unique tone, and adds to the \noverall tone of the amp.";

// The tone-stack editor's record logic: the list of kTonestackModels and word 4, the model id. GUI thread.
class TonestackEditorModel {
public:
    explicit TonestackEditorModel(TonestackSettings* record) : record_(record) {}

    // The list position whose id is the record's model id; -1 when no entry has it.
    int listPosition() const noexcept;
    // Writes the id of the entry at the position; no selection (-1) or a position past the list keeps the word.
    void store(int position) noexcept;

private:
    TonestackSettings* record_;  // the edited record (not owned)
};

}  // namespace tmn
