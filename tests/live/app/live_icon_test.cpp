/*
 * Checks that the generated program icon holds three images of 16, 32 and 48 pixels with alpha.
 * The corner of each image must be fully transparent and its centre fully opaque.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

TEST(LiveIcon, TheToolkitReadsThreeThirtyTwoBitSizes) {
    // The ICO handler is added only when missing, so it is never registered twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    const wxString path = wxString::FromUTF8(generatedSkinFolder() + "/live.ico");
    ASSERT_EQ(wxImage::GetImageCount(path, wxBITMAP_TYPE_ICO), 3);
    const int sizes[] = {16, 32, 48};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        wxImage image;
        ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_ICO, index));
        EXPECT_EQ(image.GetWidth(), sizes[index]);
        EXPECT_EQ(image.GetHeight(), sizes[index]);
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0) << "the corner lies outside the round plate";
        // The centre pixel, for example 24,24 at size 48, lies on the plate.
        EXPECT_EQ(image.GetAlpha(sizes[index] / 2, sizes[index] / 2), 255);
    }
}

}  // namespace
}  // namespace tmn::test
