#pragma once

#include <cstdint>

namespace tmn::test {

// The thread id the log sees for the calling thread (the golden test injects it).
extern thread_local int32_t injectedThreadId;

// A short session: two threads, nested scopes, one row of each level, wxWidgets messages through the forwarder.
// Kept in a file of its own: the golden file holds its line numbers.
void runSession();

}  // namespace tmn::test
