#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "engine/log/deferred_log.h"

// Deferred rows with up to three values: ints, floating values and one text, of which the row keeps a bounded copy.
// The same queue, the same drain and the same drop count as pbLogDeferred.

namespace tmn {

// One value of a deferred row: an int (any integer), a double (any floating type) or a text, of which a bounded copy
// is kept (one text per row, at most kDeferredTextBytes - 1 bytes).
struct DeferredValue {
    enum class Kind : std::uint8_t { Int, Real, Text };
    Kind kind = Kind::Int;       // which member holds the value
    int integer = 0;             // Kind::Int
    double real = 0.0;           // Kind::Real
    const char* text = nullptr;  // Kind::Text, copied at the push

    template <std::integral Value>
    DeferredValue(Value value) noexcept : integer(static_cast<int>(value)) {}
    template <std::floating_point Value>
    DeferredValue(Value value) noexcept : kind(Kind::Real), real(static_cast<double>(value)) {}
    DeferredValue(const char* value) noexcept : kind(Kind::Text), text(value) {}
};

inline constexpr std::size_t kDeferredValues = 3;      // values per row at most
inline constexpr std::size_t kDeferredTextBytes = 64;  // the text copy with its terminating zero

// Queues one row with up to kDeferredValues values, at most one of them a text; false when the queue was full and
// the row was dropped. Any thread, real-time safe.
bool pushDeferredLogValues(uint32_t level, const char* file, int line, const char* format, const DeferredValue* values,
                           std::size_t count) noexcept;

// Never called: lets the compiler check a deferred row's format against its values.
inline void checkDeferredFormat(const char*, ...) __attribute__((format(printf, 1, 2)));
inline void checkDeferredFormat(const char*, ...) {}

}  // namespace tmn

// A row with up to three values (ints, floating values, at most one text); the format must be a string literal.
#define pbLogDeferredValues(level, format, ...)                                              \
    ((false ? ::tmn::checkDeferredFormat("" format, __VA_ARGS__) : void()), [&]() noexcept { \
        const ::tmn::DeferredValue values[] = {__VA_ARGS__};                                 \
        return ::tmn::pushDeferredLogValues((level), __FILE__, __LINE__, "" format, values,  \
                                            sizeof values / sizeof values[0]);               \
    }())
