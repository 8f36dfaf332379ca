#pragma once

#include <map>
#include <optional>
#include <string>

#include "gui/pixels/bitmap.h"

namespace tmn::userguide {

// The generated skin's images, read from its folder (PNG or JPEG) on first use and kept.
class SkinFolder {
public:
    explicit SkinFolder(std::string folder) : folder_(std::move(folder)) {}

    // The image of a file of the folder; null when it is missing or cannot be read.
    const qwxBitmap* image(const std::string& file);
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;                                    // the skin folder
    std::map<std::string, std::optional<qwxBitmap>> read_;  // every file asked for, empty when unreadable
};

// Reads a PNG or JPEG file into a bitmap with straight alpha; nothing when it cannot be read.
std::optional<qwxBitmap> readImageFile(const std::string& path);

}  // namespace tmn::userguide
