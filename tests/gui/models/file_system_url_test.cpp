#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "gui/models/file_system_url.h"

namespace tmn::test {
namespace {

// Every character a folder's name may hold that a URL reads otherwise is escaped, ':' among them; the separators,
// letters, digits and "-._~" stay.
TEST(FileSystemUrl, EscapesEveryByteAUrlWouldReadOtherwise) {
    struct Case {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/opt/Tormalin_II-2.0/skins/a~b.xrc", "file:/opt/Tormalin_II-2.0/skins/a~b.xrc"},
        {"/tmp/in:st/skins", "file:/tmp/in%3Ast/skins"},
        {"/tmp/a#b/c%41/d?e/f g", "file:/tmp/a%23b/c%2541/d%3Fe/f%20g"},
        {"/tmp/[*]", "file:/tmp/%5B%2A%5D"},
        {"/tmp/caf\xC3\xA9", "file:/tmp/caf%C3%A9"},
        {"/tmp/a\\b+c&d;e=f'g\"h", "file:/tmp/a%5Cb%2Bc%26d%3Be%3Df%27g%22h"},
    };
    for (const Case& test : cases) EXPECT_EQ(fileSystemUrlOf(test.path), test.url) << test.path;
}

TEST(FileSystemUrl, ARelativePathIsTakenFromTheWorkingFolder) {
    const std::string url = fileSystemUrlOf("skins/TormalinII.xrc");
    EXPECT_EQ(url, fileSystemUrlOf(std::filesystem::current_path().string() + "/skins/TormalinII.xrc"));
    EXPECT_EQ(url.rfind("file:/", 0), 0u) << url;
}

}  // namespace
}  // namespace tmn::test
