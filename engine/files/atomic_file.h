#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/files/file_stamp.h"

namespace tmn {

// Replaces the file at path by the given bytes: writes a temporary file beside it, flushes it to disk and renames it
// over the target. False on any failure, and then the target is untouched and no temporary file is left. The new
// file gets access mode 0666 less the umask. Not for the audio thread.
bool replaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
// The same, with the new file's stamp taken from the written descriptor after the rename (a rename changes the file's
// change time); none in the rare case fstat fails after a replace that succeeded.
bool replaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::optional<FileStamp>& written);

}  // namespace tmn
