#include "dsp/valve/shift_key_hook.h"

#include <atomic>

namespace tmn {

namespace {

std::atomic<ShiftKeyQuery> installedQuery{nullptr};

}  // namespace

void setShiftKeyQuery(ShiftKeyQuery query) noexcept { installedQuery.store(query, std::memory_order_release); }

bool isShiftKeyHeld() {
    const ShiftKeyQuery query = installedQuery.load(std::memory_order_acquire);
    return query != nullptr && query();
}

}  // namespace tmn
