/*
 * Tests the bitmap conversions and drawing helpers. It covers loading PNG and JPEG files through
 * loadBitmap, turning a wxImage mask into alpha and drawing through qwxMemoryDC. It also covers
 * building tip images and composing child pixel buffers into one image. The TempFiles fixture
 * hands out paths in a per-process temporary folder and removes every folder it handed out when
 * the test ends. Failures are checked both as an empty bitmap and as text in the captured log.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "gui/controls/compose.h"
#include "gui/controls/font_bunch.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/pixel_source.h"
#include "gui/controls/tip_image.h"
#include "gui/controls/wx_bitmap.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

class TempFiles : public ::testing::Test {
protected:
    // Creates the folder on each call and records it; repeated calls record the same folder again,
    // which is harmless because a second remove_all finds nothing left to remove.
    std::string file(const std::string& name) {
        const auto folder = std::filesystem::temp_directory_path() / ("tmn_wx_bitmap_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        folders_.push_back(folder);
        return (folder / name).string();
    }
    ~TempFiles() override {
        for (const auto& folder : folders_) std::filesystem::remove_all(folder);
    }

private:
    std::vector<std::filesystem::path> folders_;
};

// A 4 x 3 image whose red, green and alpha depend on position: pixel (2, 1) is red 120, green 80,
// blue 100, alpha 161 (2 * 80 + 1); the largest alpha, at (3, 2), is 242, so no value wraps past
// 255.
wxImage gradientImage() {
    wxImage image(4, 3);
    image.InitAlpha();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            image.SetRGB(x, y, static_cast<unsigned char>(60 * x), static_cast<unsigned char>(80 * y), 100);
            image.SetAlpha(x, y, static_cast<unsigned char>(x * 80 + y));
        }
    return image;
}

using ImageLoading = TempFiles;

TEST_F(ImageLoading, PngKeepsAlphaJpegIsOpaque) {
    const std::string png = file("alpha.png");
    const std::string jpeg = file("opaque.jpg");
    ASSERT_TRUE(gradientImage().SaveFile(png, wxBITMAP_TYPE_PNG));
    wxImage solid(8, 8);
    // One flat colour saved as JPEG, a format that carries no alpha.
    solid.SetRGB(wxRect(0, 0, 8, 8), 200, 100, 50);
    ASSERT_TRUE(solid.SaveFile(jpeg, wxBITMAP_TYPE_JPEG));

    LogCapture log;
    const qwxBitmap fromPng = loadBitmap(png);
    ASSERT_EQ(fromPng.width(), 4);
    // The PNG's alpha survives loading unchanged.
    EXPECT_EQ(fromPng.at(2, 1), (Pixel{120, 80, 100, 161}));
    EXPECT_TRUE(log.containsText("Image " + png + ": 4 x 3 pixels. Loaded ok."));
    const qwxBitmap fromJpeg = loadBitmap(jpeg);
    ASSERT_EQ(fromJpeg.width(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(fromJpeg.at(x, y).alpha, 255);
}

TEST(ImageConversion, MaskColourBecomesTransparent) {
    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 255, 0, 254);
    // Only the exact mask colour turns transparent: the second pixel differs from it by one in
    // blue and stays opaque.
    image.SetMaskColour(255, 0, 255);
    const qwxBitmap bitmap = bitmapFromImage(image);
    EXPECT_EQ(bitmap.at(0, 0).alpha, 0);
    EXPECT_EQ(bitmap.at(1, 0).alpha, 255);
    // An empty wxImage converts to a bitmap with no pixel data.
    EXPECT_FALSE(bitmapFromImage(wxImage()).hasPixelData());
    // Converting to wxImage and back must give the same pixels, alpha included.
    EXPECT_TRUE(samePixels("round_trip", bitmapFromImage(gradientImage()),
                           bitmapFromImage(toWxImage(bitmapFromImage(gradientImage())))));
}

TEST_F(ImageLoading, MissingOversizedAndBrokenFilesGiveEmptyBitmaps) {
    LogCapture log;
    const std::string missing = file("missing.png");
    EXPECT_FALSE(loadBitmap(missing).hasPixelData());
    EXPECT_TRUE(log.containsText("Image " + missing + ":  Failed loading."));

    const std::string huge = file("huge.png");
    {
        std::ofstream out(huge, std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0,   0, 13, 'I', 'H', 'D',
                                        'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8,   6, 0,  0,   0,   0,
                                        0,    0,   0,   0,    0,    0,    'I',  'E',  'N',  'D', 0, 0,  0,   0};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    EXPECT_FALSE(loadBitmap(huge).hasPixelData()) << "100000 x 100000 is refused from its header";

    const std::string broken = file("broken.jpg");
    // Plain text under a .jpg name, for the case where decoding fails.
    std::ofstream(broken) << "not an image";
    EXPECT_FALSE(loadBitmap(broken).hasPixelData());
}

TEST(MemoryDC, TextDrawingComesBackOpaqueWhereItChanged) {
    qwxBitmap bitmap(40, 20);
    qwxBitmap::fill(bitmap, {255, 255, 255}, false);  // white, transparent
    {
        // The pixel checks run only after this DC is gone at the end of the block.
        qwxMemoryDC dc(bitmap);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(2, 2, 10, 10);
    }
    // (5, 5) lies inside the 10 x 10 rectangle drawn from (2, 2), so it is black and now opaque;
    // (30, 15) was not drawn on and keeps its transparent white.
    EXPECT_EQ(bitmap.at(5, 5), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(bitmap.at(30, 15), (Pixel{255, 255, 255, 0}));
}

TEST(TipImage, IsTheTextWithAMarginAndABlackBorder) {
    qwxFontBunch fonts;
    const auto image = makeTipImage("1.5 dB", fonts);
    ASSERT_TRUE(image && image->hasPixelData());
    // The corners are the black border and (2, 2) is the white margin; dark pixels are counted
    // only 4 or more pixels in from the edge, where the text lies.
    EXPECT_GT(image->width(), 8);
    EXPECT_GT(image->height(), 8);
    EXPECT_EQ(image->at(0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(image->at(image->width() - 1, image->height() - 1), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(image->at(2, 2), (Pixel{255, 255, 255, 255}));
    int dark = 0;
    for (int y = 4; y < image->height() - 4; ++y)
        for (int x = 4; x < image->width() - 4; ++x) dark += image->at(x, y).red < 128;
    EXPECT_GT(dark, 10) << "the text is drawn";
}

// A window that offers its own bitmap as the pixel buffer that composeFromBuffers reads, sized to
// that bitmap.
class BufferedPanel : public wxWindow, public PixelSource {
public:
    BufferedPanel(wxWindow* parent, wxPoint at, qwxBitmap buffer)
        : wxWindow(parent, wxID_ANY, at, wxSize(buffer.width(), buffer.height())), buffer_(std::move(buffer)) {}
    const qwxBitmap* pixelBuffer() const override { return &buffer_; }

private:
    qwxBitmap buffer_;
};

TEST(Compose, PastesChildBuffersAtTheirPositions) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "compose");
    qwxBitmap background(20, 10);
    qwxBitmap::fill(background, {10, 10, 10}, true);
    auto* panel = new BufferedPanel(frame, wxPoint(0, 0), background);
    qwxBitmap control(4, 3);
    qwxBitmap::fill(control, {200, 0, 0}, false);
    // A 4 x 3 child at (5, 2) covers x 5..8 and y 2..4, so (8, 4) is its last pixel and (9, 4) is
    // background; both come out opaque even though the child was filled with false.
    new BufferedPanel(panel, wxPoint(5, 2), control);
    const qwxBitmap image = composeFromBuffers(*panel);
    ASSERT_EQ(image.width(), 20);
    EXPECT_EQ(image.at(5, 2), (Pixel{200, 0, 0, 255}));
    EXPECT_EQ(image.at(8, 4), (Pixel{200, 0, 0, 255}));
    EXPECT_EQ(image.at(9, 4), (Pixel{10, 10, 10, 255}));
    frame->Destroy();
}

}  // namespace
}  // namespace tmn::test
