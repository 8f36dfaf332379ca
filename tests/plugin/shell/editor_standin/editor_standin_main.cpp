// A stand-in for the editor process in the plug-in's own tests, where no GUI is built: it holds the link (descriptor 3)
// and the ring (descriptor 4) as the editor process does, reads the link until the plug-in closes its end, and exits.
// With TMN_STANDIN_MODE=stubborn it stays after the link closes, until it is killed.

#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main() {
    const char* mode = std::getenv("TMN_STANDIN_MODE");
    char buffer[4096];
    while (read(3, buffer, sizeof buffer) > 0) {}
    if (mode && std::strcmp(mode, "stubborn") == 0)
        for (;;) pause();
    return 0;
}
