#pragma once

// The text of a document of the source tree (README.md, docs/userguide.md), for the tests that hold the README and
// the user guide to the same statements.

#include <fstream>
#include <sstream>
#include <string>

namespace tmn::userguide {

// The whole file under the source folder; empty when it cannot be read.
inline std::string sourceDocumentText(const std::string& relativePath) {
    std::ifstream in(std::string(TMN_SOURCE_DIR) + "/" + relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tmn::userguide
