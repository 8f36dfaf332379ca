/*
 * Checks that qwxFontBunch returns one cached wxFont for each height and weight, clamps heights
 * into the range 1 to 127, and keeps or drops its cache when the face changes. Cache hits are
 * detected by comparing the returned pointers.
 */
#include <gtest/gtest.h>
#include <wx/settings.h>

#include "gui/controls/font_bunch.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

TEST(FontBunch, CachesByHeightAndWeight) {
    qwxFontBunch fonts;
    wxFont* light = fonts.getFont(12, false);
    EXPECT_EQ(fonts.getFont(12, false), light);
    wxFont* bold = fonts.getFont(12, true);
    EXPECT_NE(bold, light);
    EXPECT_EQ(bold->GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(light->GetWeight(), wxFONTWEIGHT_NORMAL) << "the light slot asks for the normal weight";
    EXPECT_EQ(light->GetPixelSize().y, 12);
}

TEST(FontBunch, HeightsAreClampedWithoutAnAssert) {
    qwxFontBunch fonts;
    // Each pair is a height asked for and the height it should resolve to. Below 1 resolves to 1
    // and above 127 to 127, so both calls return the same cached pointer.
    const std::pair<int, int> heights[] = {{-5, 1}, {0, 1}, {200, 127}, {127, 127}};
    for (auto [asked, used] : heights) EXPECT_EQ(fonts.getFont(asked, false), fonts.getFont(used, false)) << asked;
}

TEST(FontBunch, FaceRules) {
    // The face given at construction is reported back unchanged by face().
    qwxFontBunch fonts("DejaVu Sans");
    EXPECT_EQ(fonts.face(), "DejaVu Sans");
    wxFont* font = fonts.getFont(14, false);
    fonts.setFace("DejaVu Sans");
    EXPECT_EQ(fonts.getFont(14, false), font) << "the same non-empty face keeps the cache";

    fonts.setFace("DejaVu Sans Mono");
    EXPECT_EQ(fonts.face(), "DejaVu Sans Mono");
    EXPECT_EQ(fonts.getFont(14, false)->GetFaceName(), "DejaVu Sans Mono") << "another face drops the cache";

    // A face the system cannot supply falls back to the face of the default GUI font.
    fonts.setFace("No Such Face At All");
    EXPECT_EQ(fonts.face(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
}

}  // namespace
}  // namespace tmn::test
