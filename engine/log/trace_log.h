#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/log/deferred_log.h"

// The session trace log. Every thread but the audio thread may log (the audio thread uses pbLogDeferred). With
// logging off a call costs one test of a flag.

namespace tmn {

namespace LogLevel {
inline constexpr uint32_t Verbose = 0x10000002;  // scope and detail traces
inline constexpr uint32_t Info = 0x10000004;
inline constexpr uint32_t Status = 0x10000008;    // progress notices
inline constexpr uint32_t Warning = 0x10000010;   // configuration warnings
inline constexpr uint32_t Error = 0x10000020;     // failures
inline constexpr uint32_t Bug = 0x10000040;       // internal faults
inline constexpr uint32_t TextDump = 0x10010001;  // device and text dumps
inline constexpr uint32_t Implement = 0x10010002;
}  // namespace LogLevel

// Where finished rows go. DoLog is called with the log lock held, from any thread that logs. Levels above 19 carry a
// finished row; levels up to 19 are the GUI toolkit's own messages and carry their bare text.
class LogTarget {
public:
    virtual ~LogTarget() = default;
    virtual void DoLog(uint32_t level, const std::string& text, std::time_t time) = 0;
};

// The process-wide switch. Off at start; the engine sets it once at construction. Any thread.
void setLoggingEnabled(bool enabled);
bool isLoggingEnabled();

// Installs the target (construct it first: its constructor writes the file head), deleting the previous one under the
// log lock; null removes it. Any thread.
void setLogTarget(std::unique_ptr<LogTarget> target);
LogTarget* logTarget();

namespace detail {
extern std::atomic<bool> logActive;  // logging is on and a target is installed
}  // namespace detail

inline bool traceLogActive() { return detail::logActive.load(std::memory_order_relaxed); }

// Passes a message of the GUI toolkit (its levels 1 to 7) to the target as it is, when logging is on.
void forwardToolkitMessage(uint32_t level, const std::string& text, std::time_t time);

// Test hooks: the clock text of each row (24 characters, as the C library's time-to-text conversion writes them) and
// the thread id of the calling thread. Null restores the real source.
using ClockTextSource = std::string (*)();
using ThreadIdSource = int32_t (*)();
void setLogClockTextSource(ClockTextSource source);
void setLogThreadIdSource(ThreadIdSource source);
// Frees the thread table and restarts the row alternation, as at process start. For tests.
void resetTraceLogState();

// A traced method's scope: logs its entry on construction and its exit on destruction and keeps the thread's depth.
// With logging off it costs a test of a flag.
class TraceScope {
public:
    TraceScope(const char* scopeFile, int scopeLine, const char* scopeName);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    const char* name = nullptr;  // class-qualified method name, may be empty
    const char* file = nullptr;  // source file of the scope
    int line = 0;                // source line of the scope
    int slot = -1;               // thread slot, -1 without one
    bool entered = false;        // the entry was traced (logging was on), so the exit lowers the depth
};

}  // namespace tmn

// The log call: formats the text printf-style and appends one row. Use the macro, which supplies file and line.
void pbLog(uint32_t level, const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));

#define pbLog(level, ...) (::tmn::traceLogActive() ? pbLog((level), __FILE__, __LINE__, __VA_ARGS__) : void())

void enterScope(tmn::TraceScope& scope, const char* file, int line, const char* text);
void leaveScope(tmn::TraceScope& scope);
// The calling thread's slot 0 to 3, taken on first use; -1 when all four are taken.
int getThreadSlot();
// The HTML row for the given text, level, file and line (advances the row alternation).
std::string formatLogRow(const std::string& text, uint32_t level, const char* file, int line);

inline tmn::TraceScope::TraceScope(const char* scopeFile, int scopeLine, const char* scopeName)
    : name(scopeName), file(scopeFile), line(scopeLine) {
    if (traceLogActive()) enterScope(*this, scopeFile, scopeLine, scopeName);
}

inline tmn::TraceScope::~TraceScope() {
    if (entered) leaveScope(*this);
}

#define TMN_TRACE_CONCAT_INNER(a, b) a##b
#define TMN_TRACE_CONCAT(a, b) TMN_TRACE_CONCAT_INNER(a, b)
#define TRACE_SCOPE(name) ::tmn::TraceScope TMN_TRACE_CONCAT(traceScope_, __LINE__)(__FILE__, __LINE__, name)
