/*
 * Replaces the global operator new and delete forms with ones backed by malloc, aligned_alloc and
 * free. Each also bumps a thread-local counter while an AllocationGuard is open on the calling
 * thread. Guards only raise and lower a depth, so nested guards share one counter, and each
 * reports how far it grew since that guard began. A non-null free counts like an allocation, and
 * deleting a null pointer counts nothing.
 */
#include "tests/support/allocation_guard.h"

#include <cstdlib>
#include <new>

namespace {

// Number of guards open on this thread; a nested guard raises it further.
thread_local int sectionDepth = 0;
// Never reset, so a guard reads its share as the growth since its start.
thread_local std::size_t violationCount = 0;

void noteAllocation() noexcept {
    if (sectionDepth > 0) ++violationCount;
}

void* allocate(std::size_t size) {
    noteAllocation();
    // A size of 0 becomes 1 so that success always yields a real block; malloc(0) may return null,
    // which would otherwise loop into the new handler or throw.
    if (size == 0) size = 1;
    // Retries malloc until it succeeds, running the installed new handler between attempts; with
    // none installed it throws bad_alloc.
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    std::size_t align = static_cast<std::size_t>(alignment);
    if (size == 0) size = 1;
    // aligned_alloc takes a size that is a multiple of the alignment: 10 bytes at alignment 16
    // becomes (10 + 15) / 16 * 16 = 16.
    size = (size + align - 1) / align * align;
    for (;;) {
        if (void* p = std::aligned_alloc(align, size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void release(void* p) noexcept {
    if (p) noteAllocation();
    std::free(p);
}

}  // namespace

namespace tmn::test {

// The start count is read before the depth rises.
AllocationGuard::AllocationGuard() noexcept : startCount(violationCount) { ++sectionDepth; }

AllocationGuard::~AllocationGuard() { --sectionDepth; }

std::size_t AllocationGuard::violations() const noexcept { return violationCount - startCount; }

std::size_t allocationViolationsOnThisThread() noexcept { return violationCount; }

}  // namespace tmn::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Any throw from the allocation loop, with or without a new handler, becomes a null result.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
