#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/log/trace_log.h"

namespace tmn::test {

// Switches logging on and installs a target that keeps every row in memory, for its own life; then logging is off
// and no target is installed. The thread table and row alternation start afresh.
class LogCapture {
public:
    struct Row {
        uint32_t level;
        std::string row;   // the row as the target received it
        std::string text;  // the text cell
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Row> rows() const;
    // The text cells in order.
    std::vector<std::string> texts() const;
    bool containsText(const std::string& text) const;

private:
    class Target;
    Target* target;  // owned by the log once installed
};

// The text cell of a finished row.
std::string textOfRow(const std::string& row);

}  // namespace tmn::test
