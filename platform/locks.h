#pragma once

#include <mutex>

// Process-wide re-entrant locks. Each exists from its first use until process exit (never destroyed, so code that
// runs during static destruction may still take it). No audio thread takes them: the lock an audio entry takes is its
// own engine's (qwxGenericNative::engineLock), one per engine.

// Guards the trace log: its buffers, thread table and file. Any thread that logs takes it (never the audio thread).
std::recursive_mutex& logLock();

// Guards the count of open message boxes, shared by the message box and the live host's splash window.
std::recursive_mutex& messageBoxLock();

namespace tmn {
// Holds one of these locks, or an engine's, for a scope.
using LockGuard = std::lock_guard<std::recursive_mutex>;
}  // namespace tmn

using tmn::LockGuard;
