#pragma once

#include <mutex>

// Process-wide re-entrant locks. Each exists from its first use until process exit (never destroyed, so code that
// runs during static destruction may still take it).

// Guards the engine, its chain and its modules. Taken by the audio thread for each block and by every thread that
// changes the engine.
std::recursive_mutex& engineLock();

// Guards the trace log: its buffers, thread table and file. Any thread that logs takes it (never the audio thread).
std::recursive_mutex& logLock();

// Guards the count of open message boxes, shared by the message box and the live host's splash window.
std::recursive_mutex& messageBoxLock();

namespace tmn {
using LockGuard = std::lock_guard<std::recursive_mutex>;
}  // namespace tmn

using tmn::LockGuard;
