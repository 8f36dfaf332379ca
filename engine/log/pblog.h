#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/log/trace_log.h"

// The session log target: appends every row as a small HTML table to its file, opening and closing the file for each
// row, so the file is complete up to the last row even after a crash. Rows arrive under the log lock.
class qwxPBlog : public tmn::LogTarget {
public:
    // Deletes any file at path and, when logging is on, writes the file head. toolkitText names the GUI toolkit in
    // the head (the engine passes its bridge's text).
    qwxPBlog(const std::string& path, const std::string& title, const std::string& toolkitText = "No GUI toolkit");
    // Appends the closing lines when logging is on.
    ~qwxPBlog() override;

    void DoLog(uint32_t level, const std::string& text, std::time_t time) override;

    const std::string& path() const { return filePath; }

private:
    bool append(const std::string& text) const;

    std::string filePath;  // absolute path of the log file
};
