/*
 * Keeps one process-wide observer function in an atomic pointer; noteParameterEdit calls it only
 * while one is installed, so installing or removing it needs no lock.
 */
#include "engine/module/parameter_edit_observer.h"

#include <atomic>

namespace tmn {
namespace {

std::atomic<ParameterEditObserver> installed{nullptr};

}  // namespace

void setParameterEditObserver(ParameterEditObserver observer) noexcept {
    installed.store(observer, std::memory_order_release);
}

void noteParameterEdit(const ParameterEditNote& note) {
    if (const ParameterEditObserver observer = installed.load(std::memory_order_acquire)) observer(note);
}

}  // namespace tmn
