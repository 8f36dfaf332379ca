/*
 * Checks that AllocationGuard counts each heap allocation and free made while it lives, and none
 * made before it.
 */
#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tmn::test {
namespace {

TEST(AllocationGuard, CountsAllocationsAndFreesInsideTheSection) {
    std::size_t seen = 0;
    {
        AllocationGuard guard;
        auto p = std::make_unique<int>(3);
        // The empty asm with a memory clobber makes the pointer look used, so the new/delete pair
        // cannot be dropped; the allocation and the free are the two violations.
        asm volatile("" : : "g"(p.get()) : "memory");
        p.reset();
        seen = guard.violations();
    }
    EXPECT_EQ(seen, 2u);
}

TEST(AllocationGuard, IgnoresAllocationsOutsideTheSection) {
    std::vector<float> buffer(1024);
    std::size_t seen = 0;
    {
        AllocationGuard guard;
        for (float& x : buffer) x = 1.0f;
        seen = guard.violations();
    }
    EXPECT_EQ(seen, 0u);
    ASSERT_NO_ALLOCATION(buffer[3] = 2.0f);
}

}  // namespace
}  // namespace tmn::test
