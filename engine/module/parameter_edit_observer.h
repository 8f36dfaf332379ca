#pragma once

#include <mutex>

#include "platform/locks.h"

class qwxModuleCore;

namespace tmn {

// One parameter value set through the locked setters (panels, the MIDI map): of a module, or of the engine itself
// (module null). The editor process forwards these to the plug-in it edits.
struct ParameterEditNote {
    enum Type { real = 0, integer = 1, switched = 2 };
    const qwxModuleCore* module;  // null: the engine's own parameter
    int id;
    Type type;
    float realValue;
    int intValue;  // the integer, or the switch (0 or 1)
};

// Called on the setter's thread after a set the module or engine accepted, with the engine's lock released.
using ParameterEditObserver = void (*)(const ParameterEditNote& note);

// Installs the process's observer (null removes it). Any thread; none is installed unless a program asks for it.
void setParameterEditObserver(ParameterEditObserver observer) noexcept;
// Hands a note to the observer, if any. The setters' thread.
void noteParameterEdit(const ParameterEditNote& note);

// Runs set under the engine's lock; when it answers true, hands note to the observer once the lock is released.
template <typename Set>
bool setLockedThenNote(std::recursive_mutex& engineLock, Set&& set, const ParameterEditNote& note) {
    bool accepted = false;
    {
        LockGuard lock(engineLock);
        accepted = set();
    }
    if (accepted) noteParameterEdit(note);
    return accepted;
}

}  // namespace tmn
