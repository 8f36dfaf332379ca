#include "tests/support/thread_span.h"

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tmn::test {

ThreadRunDelay::ThreadRunDelay() : file(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}

ThreadRunDelay::~ThreadRunDelay() {
    if (file >= 0) ::close(file);
}

// The file holds three numbers: processor time, run-queue delay (both in ns) and time slices.
std::chrono::nanoseconds ThreadRunDelay::now() const {
    if (file < 0) return std::chrono::nanoseconds(0);
    char text[96];
    const ssize_t size = ::pread(file, text, sizeof text - 1, 0);
    if (size <= 0) return std::chrono::nanoseconds(0);
    text[size] = '\0';
    char* afterProcessorTime = nullptr;
    std::strtoull(text, &afterProcessorTime, 10);
    return std::chrono::nanoseconds(std::strtoull(afterProcessorTime, nullptr, 10));
}

}  // namespace tmn::test
