/*
 * Helpers for the skin tests: the built skin folder's path and a file's raw bytes.
 */
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tmn::test {

inline std::string skinFolder() {
    const char* build = std::getenv("TMN_BUILD_DIR");
    // Without TMN_BUILD_DIR the folder is relative to the working directory.
    return std::string(build ? build : ".") + "/data/skins";
}

inline std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tmn::test
