/*
 * A process-wide trace log with an on/off switch and one installed target, both kept in a state
 * that is created on first use and never freed. A lock-free flag mirrors "enabled and a target is
 * set", so callers can return early without locking. pbLog formats the message, formatLogRow wraps
 * it in an HTML table row, and the row goes to the target's DoLog. The row shows the level's
 * style, an alternating text-cell shade and the calling thread's slot, whose scope depth
 * enterScope and leaveScope raise and lower. Test hooks replace the clock text and thread id, and
 * resetTraceLogState clears the slots and the alternation.
 */
#include "engine/log/trace_log.h"

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/locks.h"
#include "platform/utf8_truncate.h"

namespace tmn {

namespace detail {
// Written only by updateActive, under the log lock, so it always equals enabled && target after
// each change.
std::atomic<bool> logActive{false};
}  // namespace detail

namespace {

constexpr std::size_t kTextBufferSize = 4096;
// At most four threads get a slot; any further thread gets -1 from getThreadSlot.
constexpr int kSlotCount = 4;
// Replaces the message when formatting fails, and the row is then logged at Error level.
constexpr const char* kFormatFailedText =
    "This is not a log message -- You see this message because 'wxVsnprintf' failed.";

// A slot belongs to a thread while depth is 0 or more; getThreadSlot finds it by id.
struct ThreadSlot {
    int32_t id = 0;       // thread id of the owner
    int32_t depth = -1;   // scope depth; -1 marks a free slot
    uint32_t colour = 0;  // 24-bit RGB of the slot cell (slot 0: 0xFFFFFFFF)
};

// Everything below is guarded by the log lock, except the two atomics.
struct LogState {
    std::atomic<bool> enabled{false};            // the process-wide switch
    std::unique_ptr<LogTarget> target;           // the installed target
    std::array<ThreadSlot, kSlotCount> slots{};  // the thread table
    bool slotsInitialised = false;               // all slots marked free
    bool nextTextCellWhite = true;               // row alternation
    ClockTextSource clockText = nullptr;         // test hook, null for the C library clock
    ThreadIdSource threadId = nullptr;           // test hook, null for gettid
};

// Never deleted, so calls made while other statics are being destroyed still find a valid state.
LogState& state() {
    static LogState& instance = *new LogState;
    return instance;
}

// Must run under the log lock after enabled or target changes, or the flag would disagree with the
// state.
void updateActive() {
    LogState& s = state();
    detail::logActive.store(s.enabled.load() && s.target != nullptr);
}

int32_t currentThreadId() {
    ThreadIdSource source = state().threadId;
    return source ? source() : static_cast<int32_t>(gettid());
}

// Pastel: each component 150 plus 0..99 from a generator seeded with the slot number, drawn red, green, blue.
uint32_t slotColour(int slot) {
    // Slot 0 is fixed. Other slots use a generator seeded with their number, so a slot always gets
    // the same colour.
    if (slot == 0) return 0xFFFFFFFFu;
    std::minstd_rand generator(static_cast<unsigned>(slot));
    uint32_t red = 150 + generator() % 100;
    uint32_t green = 150 + generator() % 100;
    uint32_t blue = 150 + generator() % 100;
    // Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7.
    return red << 16 | green << 8 | blue;
}

// Builds the 24-character layout of the C library's asctime without its newline. %3d pads the day,
// so a one-digit day follows two spaces.
std::string systemClockText() {
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // The modulo keeps both table indexes in range even for an out-of-range tm field.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", weekdays[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    // Cuts anything past 24 characters, for example a five-digit year.
    return std::string(text).substr(0, 24);
}

struct LevelStyle {
    const char* name;    // name shown
    uint32_t rowColour;  // row background
    bool whiteText;      // name and time cells in white
};

// Levels 1 to 7 are toolkit levels. The switch compiles only if each LogLevel constant differs
// from them, and any other level shows "Eh?".
LevelStyle styleOf(uint32_t level) {
    switch (level) {
    case LogLevel::Verbose:
        return {"verbose", 0xffffff, false};
    case LogLevel::Info:
        return {"Info", 0xfafffa, false};
    case LogLevel::Status:
        return {"Status", 0xeeeeff, false};
    case LogLevel::Warning:
        return {"Warning", 0xffeeee, false};
    case LogLevel::Error:
        return {"Error", 0xffaaaa, false};
    case LogLevel::Bug:
        return {"BUG", 0xaa1111, true};
    case LogLevel::TextDump:
        return {"Text dump", 0x0055aa, true};
    case LogLevel::Implement:
        return {"IMPLEMENT!", 0xaa1111, true};
    case 1:
        return {"wxError", 0xaa7777, true};
    case 2:
        return {"wxWarning", 0xaa7777, true};
    case 3:
        return {"wxMessage", 0xaa7777, true};
    case 4:
        return {"wxStatus", 0xaa7777, true};
    case 5:
        return {"wxInfo", 0xaa7777, true};
    case 6:
        return {"wxDebug", 0x555555, true};
    case 7:
        return {"wxTrace", 0xaa7777, true};
    default:
        return {"Eh?", 0xffffff, false};
    }
}

// Returns the part after the last '/' or '\', so "a/b\c.cpp" gives "c.cpp"; null gives "".
const char* baseName(const char* path) {
    const char* name = path ? path : "";
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

std::string printfToString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first vsnprintf only measures and consumes a copy of the list. The second writes length + 1
// bytes, and the resize then drops the terminator. A length of 0 or an error gives an empty
// string.
std::string printfToString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

// Formats into the text buffer's limit: at most 4095 bytes, cut at a UTF-8 boundary. Empty and false on failure.
bool formatText(std::string& text, const char* format, va_list args) {
    text.assign(kTextBufferSize, '\0');
    int length = std::vsnprintf(text.data(), kTextBufferSize, format, args);
    if (length < 0) {
        text.clear();
        return false;
    }
    // vsnprintf returns the full length it wanted, so a 5000-byte result is clamped to the 4095
    // bytes actually written.
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(length), kTextBufferSize - 1));
    truncateUtf8(text, kTextBufferSize - 1);
    return true;
}

// Runs with the log lock held and calls pbLog, which takes the lock again.
void logScopeRow(const TraceScope& scope, const char* arrow) {
    if (scope.name && *scope.name) {
        (pbLog)(LogLevel::Verbose, scope.file, scope.line, "%s scope \"%s\"", arrow, scope.name);
    } else {
        (pbLog)(LogLevel::Verbose, scope.file, scope.line, "%s scope", arrow);
    }
}

}  // namespace

void setLoggingEnabled(bool enabled) {
    LockGuard guard(logLock());
    state().enabled.store(enabled);
    updateActive();
}

bool isLoggingEnabled() { return state().enabled.load(); }

// previous is declared after the guard, so the old target is destroyed while the lock is still
// held, after the flag has been updated.
void setLogTarget(std::unique_ptr<LogTarget> target) {
    LockGuard guard(logLock());
    std::unique_ptr<LogTarget> previous = std::exchange(state().target, std::move(target));
    updateActive();
}

// The target stays owned by the state; the pointer is only good until the next setLogTarget.
LogTarget* logTarget() {
    LockGuard guard(logLock());
    return state().target.get();
}

// Checks the flag first to skip locking, then checks again under the lock, since the state can
// change in between. The text goes to DoLog unformatted.
void forwardToolkitMessage(uint32_t level, const std::string& text, std::time_t time) {
    if (!traceLogActive()) return;
    LockGuard guard(logLock());
    LogState& s = state();
    if (s.enabled && s.target) s.target->DoLog(level, text, time);
}

void setLogClockTextSource(ClockTextSource source) {
    LockGuard guard(logLock());
    state().clockText = source;
}

void setLogThreadIdSource(ThreadIdSource source) {
    LockGuard guard(logLock());
    state().threadId = source;
}

// Leaves the switch, the target and the test hooks as they are.
void resetTraceLogState() {
    LockGuard guard(logLock());
    LogState& s = state();
    s.slots = {};
    s.slotsInitialised = false;
    s.nextTextCellWhite = true;
}

}  // namespace tmn

using tmn::LogLevel::TextDump;

// The parenthesised name keeps any function-like macro called pbLog from expanding here.
void(pbLog)(uint32_t level, const char* file, int line, const char* format, ...) {
    if (!tmn::traceLogActive()) return;
    LockGuard guard(logLock());
    std::string text;
    va_list args;
    va_start(args, format);
    bool formatted = tmn::formatText(text, format, args);
    va_end(args);
    // A failed format always leaves text empty, so the fixed message and Error level replace it.
    if (!formatted && text.empty()) {
        text = tmn::kFormatFailedText;
        level = tmn::LogLevel::Error;
    }
    std::string row = formatLogRow(text, level, file, line);
    tmn::LogState& s = tmn::state();
    // Checked again under the lock because the flag was read before the lock was taken.
    if (s.enabled && s.target) s.target->DoLog(level, row, 0);
}

// Name, file and line are stored even when logging is off. Only an entered scope is later left, so
// each depth increment is matched even if logging is switched off in between.
void enterScope(tmn::TraceScope& scope, const char* file, int line, const char* text) {
    scope.name = text;
    scope.file = file;
    scope.line = line;
    if (!tmn::traceLogActive()) return;
    LockGuard guard(logLock());
    scope.entered = true;
    scope.slot = getThreadSlot();
    // With all slots taken, the slot is -1 and the scope is logged without a depth.
    if (scope.slot >= 0) ++tmn::state().slots[static_cast<std::size_t>(scope.slot)].depth;
    tmn::logScopeRow(scope, "-> Entering");
}

void leaveScope(tmn::TraceScope& scope) {
    if (!scope.entered) return;
    LockGuard guard(logLock());
    tmn::logScopeRow(scope, "<- Leaving");
    if (scope.slot >= 0) --tmn::state().slots[static_cast<std::size_t>(scope.slot)].depth;
}

// Marks all slots free on first use. It returns the caller's own slot if it has one, otherwise
// claims the first free slot at depth 0, or returns -1. A claimed slot never goes back to -1 here,
// so it stays with its thread until resetTraceLogState.
int getThreadSlot() {
    LockGuard guard(logLock());
    tmn::LogState& s = tmn::state();
    if (!s.slotsInitialised) {
        for (tmn::ThreadSlot& slot : s.slots) slot = tmn::ThreadSlot{};
        s.slotsInitialised = true;
    }
    int32_t id = tmn::currentThreadId();
    for (int i = 0; i < tmn::kSlotCount; ++i) {
        if (s.slots[i].depth >= 0 && s.slots[i].id == id) return i;
    }
    for (int i = 0; i < tmn::kSlotCount; ++i) {
        if (s.slots[i].depth < 0) {
            s.slots[i] = tmn::ThreadSlot{id, 0, tmn::slotColour(i)};
            return i;
        }
    }
    return -1;
}

std::string formatLogRow(const std::string& text, uint32_t level, const char* file, int line) {
    LockGuard guard(logLock());
    tmn::LogState& s = tmn::state();
    int slot = getThreadSlot();
    // Without a slot the row uses depth 0, colour 0 and thread 0, so the depth cell is 1 pixel
    // wide.
    tmn::ThreadSlot owner = slot >= 0 ? s.slots[static_cast<std::size_t>(slot)] : tmn::ThreadSlot{0, 0, 0};
    tmn::LevelStyle style = tmn::styleOf(level);
    const char* attribute = style.whiteText ? " class=\"small_white\"" : "";
    uint32_t textCell = 0;
    // A text dump is always white and makes the next row grey. Otherwise the shade alternates, so
    // two rows after a dump are grey, then white.
    if (level == TextDump) {
        textCell = 0xffffff;
        s.nextTextCellWhite = false;
    } else {
        textCell = s.nextTextCellWhite ? 0xffffff : 0xeeeeee;
        s.nextTextCellWhite = !s.nextTextCellWhite;
    }
    std::string time = s.clockText ? s.clockText() : tmn::systemClockText();
    // Clamps hook text to 24 characters, as the clock text already is.
    time.resize(std::min<std::size_t>(time.size(), 24));
    // The depth cell is 20 pixels per scope level plus one, so depth 2 gives 41. The title carries
    // the file, line, depth, thread id and the marker for the target.
    std::string row = tmn::printfToString(
        "<table border=\"0\" cellpadding=\"4\" cellspacing=\"0\" width = \"100%%\" bordercolor=\"#ffffff\" "
        "bgcolor = \"#%06x\"><tr>\n<td width=\"160\" %s>%s</td><td width=\"70\" %s>%s</td><td width=\"%d\" "
        "bgcolor=\"#%6x\">%d</td><td bgcolor=\"#%6x\"><a title=\"File: %s\r\nLine: %d\r\nScope: %d\r\nThread: "
        "0x%08x\r\nTHIS_OF_PBLOG\">",
        style.rowColour, attribute, time.c_str(), attribute, style.name, owner.depth * 20 + 1, owner.colour, slot,
        textCell, tmn::baseName(file), line, owner.depth, static_cast<uint32_t>(owner.id));
    // Appended after formatting, so a '%' in the message is not read as a conversion.
    row += text;
    row += "</a></td>\n</tr></table>\n\n";
    return row;
}
