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
        {"/opt/Tormalin_II-2.0/skins/a~b.xrc", "file:///opt/Tormalin_II-2.0/skins/a~b.xrc"},
        {"/tmp/in:st/skins", "file:///tmp/in%3ast/skins"},
        {"/tmp/a#b/c%41/d?e/f g", "file:///tmp/a%23b/c%2541/d%3fe/f%20g"},
        {"/tmp/[*]", "file:///tmp/%5b%2a%5d"},
        {"/tmp/caf\xC3\xA9", "file:///tmp/caf%c3%a9"},
        {"/tmp/a\\b+c&d;e=f'g\"h", "file:///tmp/a%5cb%2bc%26d%3be%3df%27g%22h"},
    };
    for (const Case& test : cases) EXPECT_EQ(fileSystemUrlOf(test.path), test.url) << test.path;
}

TEST(FileSystemUrl, ARelativePathIsTakenFromTheWorkingFolder) {
    const std::string url = fileSystemUrlOf("skins/TormalinII.xrc");
    EXPECT_EQ(url, fileSystemUrlOf(std::filesystem::current_path().string() + "/skins/TormalinII.xrc"));
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
}

}  // namespace
}  // namespace tmn::test
