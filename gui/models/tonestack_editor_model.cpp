/*
 * Maps the record's model id to a list position by searching kTonestackModels in order, and writes
 * back the id of an in-range position while ignoring any other position.
 */
#include "gui/models/tonestack_editor_model.h"

#include <cstddef>

#include "dsp/amp_blocks/tonestack_models.h"

namespace tmn {

int TonestackEditorModel::listPosition() const noexcept {
    for (std::size_t i = 0; i < kTonestackModels.size(); ++i) {
        // When two entries share an id, the first one found wins.
        if (kTonestackModels[i].id == record_->model) return static_cast<int>(i);
    }
    return -1;
}

void TonestackEditorModel::store(int position) noexcept {
    if (position < 0 || position >= static_cast<int>(kTonestackModels.size())) return;
    record_->model = kTonestackModels[static_cast<std::size_t>(position)].id;
}

}  // namespace tmn
