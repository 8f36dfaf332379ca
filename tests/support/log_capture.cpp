/*
 * Captures log messages during a test. Construction resets the trace state, installs a target that
 * appends each message and enables logging, and destruction undoes this in reverse. Reads copy the
 * list under the log lock.
 */
#include "tests/support/log_capture.h"

#include <algorithm>
#include <memory>

#include "platform/locks.h"

namespace tmn::test {

class LogCapture::Target : public LogTarget {
public:
    void DoLog(uint32_t level, const std::string& text, std::time_t) override {
        // For levels above 19 the stored text is textOfRow's extract of the message; lower levels
        // keep it whole.
        captured.push_back({level, text, level > 19 ? textOfRow(text) : text});
    }
    std::vector<Row> captured;  // guarded by the log lock
};

std::string textOfRow(const std::string& row) {
    const std::string start = "THIS_OF_PBLOG\">";
    const std::string end = "</a></td>\n</tr></table>\n\n";
    std::size_t from = row.find(start);
    // Empty when the start marker is missing or the row is shorter than the closing markup; the
    // last end.size() characters are always dropped as that markup.
    if (from == std::string::npos || row.size() < end.size()) return {};
    from += start.size();
    std::size_t to = row.size() - end.size();
    // Empty also when the start marker's end lies past the cut point.
    return to >= from ? row.substr(from, to - from) : std::string();
}

LogCapture::LogCapture() {
    resetTraceLogState();
    auto owned = std::make_unique<Target>();
    // A raw pointer kept for reading; ownership moves to the logger with setLogTarget.
    target = owned.get();
    setLogTarget(std::move(owned));
    setLoggingEnabled(true);
}

LogCapture::~LogCapture() {
    setLoggingEnabled(false);
    setLogTarget(nullptr);
    resetTraceLogState();
}

std::vector<LogCapture::Row> LogCapture::rows() const {
    LockGuard guard(logLock());
    return target->captured;
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> result;
    for (const Row& row : rows()) result.push_back(row.text);
    return result;
}

bool LogCapture::containsText(const std::string& text) const {
    std::vector<std::string> all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

}  // namespace tmn::test
