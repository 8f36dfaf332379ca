#pragma once

#include <cstddef>

namespace tmn::test {

// Marks the calling thread as inside an audio section for its lifetime. Every global operator new or delete called
// on that thread meanwhile counts as a violation (the test binary replaces the global allocation functions).
// Sections nest. Use from the thread that runs the audio code.
class AllocationGuard {
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();
    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;

    // Allocations plus frees seen on this thread since this guard began.
    std::size_t violations() const noexcept;

private:
    std::size_t startCount;
};

// Allocations and frees seen inside audio sections on the calling thread, ever.
std::size_t allocationViolationsOnThisThread() noexcept;

}  // namespace tmn::test

// Runs the statement inside an allocation guard and fails the test when it allocated or freed.
#define ASSERT_NO_ALLOCATION(statement)                                    \
    do {                                                                   \
        std::size_t tmnViolations = 0;                                     \
        {                                                                  \
            ::tmn::test::AllocationGuard tmnGuard;                         \
            statement;                                                     \
            tmnViolations = tmnGuard.violations();                         \
        }                                                                  \
        ASSERT_EQ(tmnViolations, 0u) << "allocation inside audio section"; \
    } while (false)
