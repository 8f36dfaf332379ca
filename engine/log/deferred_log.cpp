#include "engine/log/deferred_log.h"

#include <cstring>
#include <mutex>

#include "engine/log/deferred_values.h"
#include "engine/log/trace_log.h"
#include "platform/bounded_queue.h"

namespace tmn {
namespace {

// One queued value; a text is held in the entry's own copy.
struct StoredValue {
    DeferredValue::Kind kind = DeferredValue::Kind::Int;  // which member holds the value
    int integer = 0;                                      // Kind::Int
    double real = 0.0;                                    // Kind::Real
};

// One queued row.
struct DeferredEntry {
    uint32_t level = 0;                     // log level word
    const char* file = nullptr;             // source file (a literal)
    int line = 0;                           // source line
    const char* format = nullptr;           // printf format (a literal)
    std::size_t count = 0;                  // values used
    StoredValue values[kDeferredValues]{};  // the values it formats
    char text[kDeferredTextBytes]{};        // the copy of the row's text value, zero-terminated
};

// Zero-initialised at load time: the first push on the audio thread neither allocates nor waits for a guard.
constinit BoundedQueue<DeferredEntry, kDeferredLogCapacity> deferredQueue;

// One drain at a time, so that rows are written in the order queued.
constinit std::mutex drainLock;

// Writes the row with its values, choosing each argument's type by its kind.
template <typename... Arguments>
void writeRow(const DeferredEntry& entry, std::size_t index, Arguments... arguments) {
    if constexpr (sizeof...(Arguments) < kDeferredValues) {
        if (index < entry.count) {
            const StoredValue& value = entry.values[index];
            switch (value.kind) {
            case DeferredValue::Kind::Int:
                writeRow(entry, index + 1, arguments..., value.integer);
                return;
            case DeferredValue::Kind::Real:
                writeRow(entry, index + 1, arguments..., value.real);
                return;
            case DeferredValue::Kind::Text:
                writeRow(entry, index + 1, arguments..., +entry.text);
                return;
            }
        }
    }
    if constexpr (sizeof...(Arguments) == 0) {
        (pbLog)(entry.level, entry.file, entry.line, "%s", entry.format);
    } else {
        (pbLog)(entry.level, entry.file, entry.line, entry.format, arguments...);
    }
}

}  // namespace

bool pushDeferredLog(uint32_t level, const char* file, int line, const char* format, int value) noexcept {
    DeferredEntry entry{level, file, line, format, 1, {}, {}};
    entry.values[0].integer = value;
    return deferredQueue.push(entry);
}

bool pushDeferredLogValues(uint32_t level, const char* file, int line, const char* format, const DeferredValue* values,
                           std::size_t count) noexcept {
    DeferredEntry entry{level, file, line, format, count < kDeferredValues ? count : kDeferredValues, {}, {}};
    for (std::size_t i = 0; i < entry.count; ++i) {
        entry.values[i] = {values[i].kind, values[i].integer, values[i].real};
        if (values[i].kind == DeferredValue::Kind::Text && values[i].text) {
            std::strncpy(entry.text, values[i].text, kDeferredTextBytes - 1);
        }
    }
    return deferredQueue.push(entry);
}

std::size_t droppedDeferredLogEntries() noexcept { return deferredQueue.droppedCount(); }

}  // namespace tmn

void drainDeferredLog() {
    std::lock_guard guard(tmn::drainLock);
    tmn::DeferredEntry entry;
    while (tmn::deferredQueue.pop(entry)) {
        if (tmn::traceLogActive()) tmn::writeRow(entry, 0);
    }
}
