/*
 * Keeps one shared atomic count of open modal scopes and dialogs; each exit that brings it to zero
 * answers true.
 */
#include "gui/models/modal_count.h"

#include <algorithm>

namespace tmn {

void ModalCount::enterScope() noexcept {
    ++openScopes;
    count.fetch_add(1, std::memory_order_acq_rel);
}

bool ModalCount::exitScope() noexcept {
    // Exits without a matching enter are ignored and leave the count alone.
    if (openScopes == 0) return false;
    --openScopes;
    return lower();
}

ModalCount::DialogKey ModalCount::enterDialog() {
    const DialogKey key = nextKey++;
    openDialogs.push_back(key);
    count.fetch_add(1, std::memory_order_acq_rel);
    return key;
}

bool ModalCount::exitDialog(DialogKey key) noexcept {
    const auto found = std::find(openDialogs.begin(), openDialogs.end(), key);
    // An unknown or already closed key is ignored, so closing a dialog twice lowers the count only
    // once.
    if (found == openDialogs.end()) return false;
    openDialogs.erase(found);
    return lower();
}

bool ModalCount::isDialogOpen(DialogKey key) const noexcept {
    return std::find(openDialogs.begin(), openDialogs.end(), key) != openDialogs.end();
}

bool ModalCount::lower() noexcept { return count.fetch_sub(1, std::memory_order_acq_rel) == 1; }

}  // namespace tmn
