#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

// What this process holds that a lost child process would leave behind, read from /proc: for the tools and tests
// that check an editor process's lifetime. Any thread.
namespace tmn {

// This process's child processes with their state letter (Z for a zombie).
std::vector<std::pair<pid_t, char>> childProcesses();

// The entries of /proc/self/<folder> ("task": threads, "fd": open descriptors, less the one that reads the folder).
int ownProcEntries(const char* folder);

}  // namespace tmn
