#include "platform/locks.h"

// Each lock is allocated on first use and never freed: it must outlive every static object that may still take it
// while the process exits. Function-local statics make the first use thread-safe.

std::recursive_mutex& logLock() {
    static std::recursive_mutex& lock = *new std::recursive_mutex;
    return lock;
}

std::recursive_mutex& messageBoxLock() {
    static std::recursive_mutex& lock = *new std::recursive_mutex;
    return lock;
}
