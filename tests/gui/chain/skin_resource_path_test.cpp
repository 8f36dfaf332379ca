#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

#include "gui/chain/skin_resources.h"
#include "gui/models/file_system_url.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

// A resource file of one frame whose picture is named relative to the file, as the skin's stock objects name theirs.
std::string frameResource(const std::string& frameName) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxFrame" name=")" +
           frameName + R"(">
    <object class="wxStaticBitmap" name="IDS_PATH_PICTURE"><bitmap>picture.png</bitmap></object>
  </object>
</resource>
)";
}

// Each legal folder name loads the resource file in it, and the picture it names beside it; the URL the loader gets
// reads back as the same path through wx's file system, and is wx's own for a plain folder name.
TEST(SkinResourcePath, ResourceFileAndItsPictureLoadFromAnyFolderName) {
    const char* folderNames[] = {"plain",      "in:st", "a#b",         "50%41",           "what?",
                                 "with space", "[*]",   "caf\xC3\xA9", "all: #%? of them"};
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tmn-skin-path-" + std::to_string(::getpid()));
    ASSERT_TRUE(loadSkinResourcesOnce());
    int index = 0;
    for (const char* name : folderNames) {
        SCOPED_TRACE(name);
        const std::filesystem::path folder = root / name / "skins";
        std::filesystem::create_directories(folder);
        const std::string frameName = "IDS_PATH_FRAME_" + std::to_string(index++);
        const std::string file = (folder / "resource.xrc").string();
        std::ofstream(file) << frameResource(frameName);
        ASSERT_TRUE(wxImage(4, 3).SaveFile(wxString::FromUTF8((folder / "picture.png").string()), wxBITMAP_TYPE_PNG));
        const wxString url = wxString::FromUTF8(fileSystemUrlOf(file));
        EXPECT_EQ(wxFileSystem::URLToFileName(url).GetFullPath().utf8_string(), file);
        if (std::string(name) == "plain") {
            EXPECT_EQ(url, wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(file))))
                << "callers that name the file to the loader still find it";
        }

        ASSERT_TRUE(loadSkinResourceFile(file));
        wxFrame* frame = wxXmlResource::Get()->LoadFrame(nullptr, wxString::FromUTF8(frameName));
        ASSERT_NE(frame, nullptr);
        auto* picture = dynamic_cast<wxStaticBitmap*>(frame->FindWindow(XRCID("IDS_PATH_PICTURE")));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(4, 3));
        frame->Destroy();
        pumpUntilIdle();
        EXPECT_TRUE(wxXmlResource::Get()->Unload(url));
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tmn::test
