#include "dsp/valve/shift_key_hook.h"

#include <atomic>

namespace tmn {

namespace {

std::atomic<ShiftKeyQuery> installedShiftKeyQuery{nullptr};  // the GUI layer's query, or null

}  // namespace

void setShiftKeyQuery(ShiftKeyQuery query) noexcept { installedShiftKeyQuery.store(query); }

bool shiftKeyHeld() noexcept {
    const ShiftKeyQuery query = installedShiftKeyQuery.load();
    return query != nullptr && query();
}

}  // namespace tmn
