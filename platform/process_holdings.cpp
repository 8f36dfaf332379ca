/*
 * Reads /proc to list this process's children and to count entries under /proc/self. Nothing is
 * cached, so each call is a fresh snapshot.
 */
#include "platform/process_holdings.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tmn {

std::vector<std::pair<pid_t, char>> childProcesses() {
    std::vector<std::pair<pid_t, char>> children;
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name sits in parentheses and may itself hold ')' or spaces, so the fields
        // are read after the last ')': first the state, then the parent.
        const std::size_t close = line.rfind(')');
        char state = '?';
        int parent = 0;
        // A process that exits after readdir leaves an empty line, which has no ')', so it is
        // skipped.
        if (close == std::string::npos || std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        if (parent == self) children.emplace_back(pid, state);
    }
    closedir(proc);
    return children;
}

int ownProcEntries(const char* folder) {
    const std::string path = std::string("/proc/self/") + folder;
    DIR* entries = opendir(path.c_str());
    if (!entries) return -1;
    int count = 0;
    while (const dirent* entry = readdir(entries))
        if (entry->d_name[0] != '.') ++count;
    closedir(entries);
    // For example, with only stdin, stdout and stderr open, fd lists four entries and the answer
    // is 3.
    return std::strcmp(folder, "fd") == 0 ? count - 1 : count;
}

}  // namespace tmn
