/*
 * Writes the session log as an HTML file. The constructor deletes any old file and writes a head
 * with environment lines and an open table cell. DoLog appends one row per message, and the
 * destructor closes the cell, the table and the document. Every write goes through append, which
 * reopens the file in append mode, so nothing stays open between rows. Levels up to
 * kLastToolkitLevel are wrapped into rows by formatLogRow, while higher levels arrive as finished
 * rows from pbLog.
 */
#include "engine/log/pblog.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

#include "platform/locks.h"

namespace {

// formatLogRow puts this marker into each row's link title; DoLog replaces its first occurrence
// with the target's address.
constexpr const char* kObjectMarker = "THIS_OF_PBLOG";
// DoLog wraps levels at or below this into a row and passes higher levels through unchanged.
constexpr uint32_t kLastToolkitLevel = 19;
// The operating-system number the head names for Linux.
constexpr int kLinuxPlatformNumber = 0x1000;

// If the path cannot be made absolute, the given path is kept as it is.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Output longer than the 512-byte buffer is cut to 511 bytes, and a formatting error gives an
// empty string.
std::string format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    int length = std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return length < 0 ? std::string() : std::string(text, std::min<std::size_t>(length, sizeof text - 1));
}

std::string environmentLines(const std::string& toolkitText) {
    utsname system{};
    uname(&system);
    int major = 0;
    int minor = 0;
    // If the release text does not start with two dot-separated numbers, the missing parts stay 0.
    std::sscanf(system.release, "%d.%d", &major, &minor);
    // Gives "l" where int64_t is long and "ll" otherwise.
    const char* int64Spec = std::is_same_v<int64_t, long> ? "l" : "ll";
    std::string lines;
    lines += format("Sizeof wxLongLong = %d<br>", static_cast<int>(sizeof(long long)));
    lines += format("Sizeof wxLongLong_t = %d<br>", static_cast<int>(sizeof(int64_t)));
    lines += format("wxLongLongFmtSpec in = %s<br>", int64Spec);
    lines += format("Sizeof long = %d<br>", static_cast<int>(sizeof(long)));
    lines += format("_INTEGRAL_MAX_BITS = %d<br>", 64);
    lines += format("Sizeof wxChar = %d<br>", static_cast<int>(sizeof(char)));
    lines += format("Sizeof wchar_t = %d<br>", static_cast<int>(sizeof(wchar_t)));
    lines += "Architecture is Little Endian.<br>";
    lines += format("Os is: %s %s %s<br>", system.sysname, system.release, system.machine);
    // Major and minor are printed in hex, so a release "6.10" shows as "(6.a)".
    lines += format("Platform is: #%d (%x.%x)<br>", kLinuxPlatformNumber, major, minor);
    lines += toolkitText;
    return lines;
}

}  // namespace

// The old file is removed even when logging is off, so a disabled session leaves no file from an
// earlier run.
qwxPBlog::qwxPBlog(const std::string& path, const std::string& title, const std::string& toolkitText)
    : filePath(absolutePath(path)) {
    std::remove(filePath.c_str());
    if (!tmn::isLoggingEnabled()) return;
    std::string head;
    head += "<html>\n";
    head += "<head>\n";
    head += "<title>" + title + " session log</title>\n";
    head += "<style type=\"text/css\">";
    head += "td { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 7pt }\n";
    head += "pre { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 7pt }\n";
    head += ".small_white { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 7pt; color: #ffffff }\n";
    head += ".small_black { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 7pt; color: #000000 }\n";
    head += "</style>\n";
    head += "</head>\n";
    head += "<body>\n";
    head += environmentLines(toolkitText);
    head += "<br>";
    head += "<br>";
    head +=
        "<table border=\"1\" style=\"border-collapse: collapse\" cellpadding=\"0\" cellspacing=\"0\" "
        "bordercolor=\"#111111\" width=\"1150\">";
    // Leaves a table cell open; every row is appended inside it until the destructor closes it.
    head += "<tr><td>";
    append(head);
}

qwxPBlog::~qwxPBlog() {
    if (!tmn::isLoggingEnabled()) return;
    append(
        "</td></tr></table>"
        "<br>The log file was closed properly because this very line was written in the destructor.<br><br>"
        "</body>\n"
        "</html>\n");
}

// pbLog calls this with the log lock already held, so this guard is nested inside that one.
void qwxPBlog::DoLog(uint32_t level, const std::string& text, std::time_t) {
    LockGuard guard(logLock());
    std::string row = level > kLastToolkitLevel ? text : formatLogRow(text, level, "Unknown", 0);
    std::size_t marker = row.find(kObjectMarker);
    if (marker != std::string::npos) {
        // Only the first marker is replaced; the address is printed as at least eight hex digits.
        row.replace(marker, std::string_view(kObjectMarker).size(),
                    format("PBLog this: 0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this))));
    }
    append(row);
}

// Opens, writes and closes for each call; false when the open, a short write or the close fails.
bool qwxPBlog::append(const std::string& text) const {
    std::FILE* file = std::fopen(filePath.c_str(), "ab");
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return (std::fclose(file) == 0) && ok;
}
