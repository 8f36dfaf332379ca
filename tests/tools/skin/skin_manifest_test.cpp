#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "gui/pixels/image_header.h"
#include "gui/skin/skin_types.h"
#include "modules/product/module_catalogue.h"
#include "tests/tools/skin/skin_files.h"

namespace tmn::test {
namespace {

using skin::Size;

// Size checks go through these helpers so each missing file reports its name once, via header,
// instead of crashing.
class SkinManifest : public ::testing::Test {
protected:
    std::optional<ImageHeader> header(const std::string& file) {
        const auto bytes = fileBytes(skinFolder() + "/" + file);
        auto result = readImageHeader(bytes);
        if (!result) ADD_FAILURE() << file << " is missing or not a PNG or JPEG";
        return result;
    }

    Size sizeOf(const std::string& file) {
        const auto h = header(file);
        // A missing header gives 0 by 0, which fails any later size expectation without
        // dereferencing an empty optional.
        return h ? Size{static_cast<int>(h->width), static_cast<int>(h->height)} : Size{0, 0};
    }

    void expectSize(const std::string& file, Size expected) {
        const Size actual = sizeOf(file);
        EXPECT_EQ(actual.width, expected.width) << file;
        EXPECT_EQ(actual.height, expected.height) << file;
    }

    void expectSameSize(const std::string& a, const std::string& b) {
        const Size sa = sizeOf(a);
        const Size sb = sizeOf(b);
        // Two unreadable files would compare equal as 0 by 0; header has already flagged each of
        // them.
        EXPECT_TRUE(sa.width == sb.width && sa.height == sb.height) << a << " and " << b;
    }
};

// Every file the code can ask for, from the type tables, the fixed names and the registry.
std::set<std::string> expectedFiles() {
    // The six fixed names are requested whatever the tables hold.
    std::set<std::string> files = {skin::kResourceFile, "chainHeader_background.jpg",
                                   "empty_above.jpg",   "empty_below.jpg",
                                   "move_here.png",     "circuitboard.jpg"};
    for (const auto& knob : skin::kKnobKinds) {
        const std::string n = std::to_string(knob.type);
        // Each knob type needs all four layers; example: type 3 yields knob_back_3.png through
        // knob_rotateshadow_3.png.
        for (const char* part : {"back", "rotate", "overlay", "rotateshadow"})
            files.insert("knob_" + std::string(part) + "_" + n + ".png");
        // Handle images only for knob kinds marked with handles.
        if (knob.hasHandles) files.insert({"knob_handle_min_" + n + ".png", "knob_handle_max_" + n + ".png"});
    }
    for (const auto& button : skin::kButtonKinds) {
        const std::string n = std::to_string(button.type);
        files.insert("pushbutton_off_" + n + ".png");
        // Off-only buttons ship no on image, so none is expected.
        if (!button.offOnly) files.insert("pushbutton_on_" + n + ".png");
    }
    for (const auto& meter : skin::kMeterKinds)
        files.insert({"progress_min_" + std::to_string(meter.type) + ".png",
                      "progress_max_" + std::to_string(meter.type) + ".png"});
    const std::string s = std::to_string(skin::kSliderType);
    // The main slider type needs horizontal and vertical thumb halves; the rack slider below needs
    // only horizontal ones.
    files.insert({"slider_" + s + "_h_top.png", "slider_" + s + "_h_bottom.png", "slider_" + s + "_top.png",
                  "slider_" + s + "_bottom.png"});
    const std::string rack = std::to_string(skin::kRackSliderType);
    files.insert({"slider_" + rack + "_h_top.png", "slider_" + rack + "_h_bottom.png"});
    const std::string d = std::to_string(skin::kDropDownType);
    // Besides the drop-down's three icons and overlay, the graph images of type 0 and the text
    // display images of type 1 are named directly.
    files.insert({"graph_icon_" + d + ".png", "graph_icon_" + d + "b.png", "graph_icon_" + d + "c.png",
                  "graph_overlay_" + d + ".png", "graph_highlight_0.jpg", "graph_circle_0.jpg",
                  "textdisplay_background_1.png", "textdisplay_highlight_1.png"});
    for (const auto& row : moduleCatalogue())
        files.insert({std::string(row.name) + "_logo.jpg", std::string(row.name) + ".ini"});
    for (const char* icon : skin::kTweakIconNames) files.insert(std::string(icon) + ".png");
    // Microphone pictures are numbered from 0 to kMicrophoneModels minus one.
    for (int model = 0; model < skin::kMicrophoneModels; ++model)
        files.insert("tweak_mike_" + std::to_string(model) + ".png");
    for (const char* picture : skin::kTubeConfigNames) files.insert(std::string(picture) + ".jpg");
    files.insert({"splash.jpg", "live_tool_background.jpg", "live.ico"});
    return files;
}

// A button type whose on image the button derives from its off image.
bool offOnlyButton(int type) {
    // Types absent from kButtonKinds count as having both images.
    for (const auto& button : skin::kButtonKinds)
        if (button.type == type) return button.offOnly;
    return false;
}

// Image files the resource file's controls ask for.
std::set<std::string> filesOfResourceFile() {
    std::ifstream in(skinFolder() + "/" + skin::kResourceFile);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> files;
    // The lazy body stops at the first closing object tag, so one object's body never runs into
    // the next; the name attribute must be word characters only.
    const std::regex object(R"re(<object class="(qwx\w+)" name="\w+">([\s\S]*?)</object>)re");
    // The type tag is accepted in either spelling; the first match in the body wins.
    const std::regex type(R"re(<(?:Type|TYPE)>(\d+)</(?:Type|TYPE)>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), object); it != std::sregex_iterator(); ++it) {
        const std::string cls = (*it)[1];
        const std::string body = (*it)[2];
        std::smatch number;
        // Objects with no type tag ask for no image and are skipped.
        if (!std::regex_search(body, number, type)) continue;
        const std::string n = number[1];
        if (cls == "qwxKnob")
            for (const char* part : {"back", "rotate", "overlay", "rotateshadow"})
                files.insert("knob_" + std::string(part) + "_" + n + ".png");
        if (cls == "qwxPushButton") {
            files.insert("pushbutton_off_" + n + ".png");
            if (!offOnlyButton(std::stoi(n))) files.insert("pushbutton_on_" + n + ".png");
        }
        if (cls == "qwxSimpleProgress") files.insert({"progress_min_" + n + ".png", "progress_max_" + n + ".png"});
        if (cls == "qwxTextDisplay")
            files.insert({"textdisplay_background_" + n + ".png", "textdisplay_highlight_" + n + ".png"});
        if (cls == "qwxSlider") {
            // Sliders are horizontal unless the body says IsVertical is 1; example: a qwxSlider of
            // type 2 without that tag needs slider_2_h_top.png and slider_2_h_bottom.png.
            const std::string stem = "slider_" + n + (body.find("<IsVertical>1<") == std::string::npos ? "_h" : "");
            files.insert({stem + "_top.png", stem + "_bottom.png"});
        }
        if (cls == "qwxGraph") files.insert({"graph_highlight_" + n + ".jpg", "graph_circle_" + n + ".jpg"});
        if (cls == "qwxDropDown")
            files.insert({"graph_overlay_" + n + ".png", "graph_icon_" + n + ".png", "graph_icon_" + n + "b.png",
                          "graph_icon_" + n + "c.png"});
    }
    return files;
}

TEST_F(SkinManifest, EveryFileTheCodeAsksForExists) {
    std::set<std::string> files = expectedFiles();
    const std::set<std::string> fromResources = filesOfResourceFile();
    // An empty scan would mean the regexes matched nothing, leaving the resource half of the check
    // vacuous.
    EXPECT_FALSE(fromResources.empty());
    files.insert(fromResources.begin(), fromResources.end());
    // The set merges duplicates from both sources, so each file is checked once.
    for (const std::string& file : files) EXPECT_TRUE(std::filesystem::exists(skinFolder() + "/" + file)) << file;
}

TEST_F(SkinManifest, ResourceFileHasTheRootAndTheHarnessPanel) {
    std::ifstream in(skinFolder() + "/" + skin::kResourceFile);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The root element must carry this exact namespace and version text.
    EXPECT_NE(xml.find("<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">"), std::string::npos);
    // Each harness object must be present under exactly this name.
    for (const char* name : {"IDS_HARNESS_PANEL", "IDS_HARNESS_KNOB", "IDS_HARNESS_BUTTON", "IDS_HARNESS_TEXT"})
        EXPECT_NE(xml.find(std::string("name=\"") + name + "\""), std::string::npos) << name;
    // These label and tooltip texts must appear verbatim, including the printf-style format in the
    // tooltip.
    EXPECT_NE(xml.find("<SETLABEL>Drive_1 100%</SETLABEL>"), std::string::npos);
    EXPECT_NE(xml.find("<qwxToolTip>%.1f dB</qwxToolTip>"), std::string::npos);
}

TEST_F(SkinManifest, KnobImagesFitTogether) {
    for (const auto& knob : skin::kKnobKinds) {
        // Failures inside the loop name the knob's role.
        SCOPED_TRACE(knob.role);
        const std::string n = std::to_string(knob.type);
        const Size rotate = sizeOf("knob_rotate_" + n + ".png");
        const Size overlay = sizeOf("knob_overlay_" + n + ".png");
        const Size back = sizeOf("knob_back_" + n + ".png");
        // The rotating cap is square and twice the overlay on each side; example: an overlay of 40
        // by 40 requires an 80 by 80 rotate image, and knob.size must then be 40.
        EXPECT_EQ(rotate.width, rotate.height) << "rotate is square";
        EXPECT_EQ(rotate.width, 2 * overlay.width);
        EXPECT_EQ(rotate.height, 2 * overlay.height);
        EXPECT_EQ(overlay.width, knob.size);
        // The back plate may be smaller than the overlay but never larger.
        EXPECT_LE(back.width, overlay.width);
        EXPECT_LE(back.height, overlay.height);
        expectSameSize("knob_rotateshadow_" + n + ".png", "knob_overlay_" + n + ".png");
        if (knob.hasHandles) expectSameSize("knob_handle_min_" + n + ".png", "knob_handle_max_" + n + ".png");
    }
}

TEST_F(SkinManifest, RotatingCapsKeepATransparentBorder) {
    for (const auto& knob : skin::kKnobKinds) {
        const std::string path = skinFolder() + "/knob_rotate_" + std::to_string(knob.type) + ".png";
        // Cairo decodes into 32-bit pixels whose top byte is read as alpha below.
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << path;
        const int w = cairo_image_surface_get_width(surface);
        const int h = cairo_image_surface_get_height(surface);
        // Rows are addressed through the stride, which can exceed the width times four.
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int opaqueBorderPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The border is the outer two pixels on every side; for an 80-wide image, columns
                // 0, 1, 78 and 79.
                const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                const uint32_t argb = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                // Any nonzero alpha counts, so even a faint edge pixel fails the test.
                if (border && (argb >> 24) != 0) ++opaqueBorderPixels;
            }
        EXPECT_EQ(opaqueBorderPixels, 0) << path;
        cairo_surface_destroy(surface);
    }
}

TEST_F(SkinManifest, ButtonSliderAndMeterPairsMatch) {
    for (const auto& button : skin::kButtonKinds) {
        const std::string n = std::to_string(button.type);
        // On and off images must match each other in size, and the off image must match the
        // table's size.
        if (!button.offOnly) expectSameSize("pushbutton_on_" + n + ".png", "pushbutton_off_" + n + ".png");
        const Size off = sizeOf("pushbutton_off_" + n + ".png");
        EXPECT_EQ(off.width, button.size.width) << button.role;
        EXPECT_EQ(off.height, button.size.height) << button.role;
        // Button types 8 to 14 are also held to 64 by 64.
        if (button.type >= 8 && button.type <= 14) expectSize("pushbutton_off_" + n + ".png", {64, 64});
    }
    // Walks the speaker through microphone button range, skipping types strictly between the
    // cabinet box and the no-microphone button; each remaining type needs an on image the size of
    // its off image.
    for (int type = skin::kFirstSpeakersButton; type <= skin::kLastMicrophoneButton; ++type) {
        if (type > skin::kCabinetBoxButton && type < skin::kNoMicrophoneButton) continue;
        expectSameSize("pushbutton_on_" + std::to_string(type) + ".png",
                       "pushbutton_off_" + std::to_string(type) + ".png");
    }
    expectSameSize("slider_1_h_top.png", "slider_1_h_bottom.png");
    expectSameSize("slider_1_top.png", "slider_1_bottom.png");
    // Slider 1's horizontal thumb may be at most 16 pixels high.
    EXPECT_LE(sizeOf("slider_1_h_top.png").height, 16);
    expectSameSize("slider_2_h_top.png", "slider_2_h_bottom.png");
    // The rack slider thumb must match kRackSliderThumb exactly.
    expectSize("slider_2_h_top.png", {skin::kRackSliderThumb.width, skin::kRackSliderThumb.height});
    for (const auto& meter : skin::kMeterKinds) {
        const std::string n = std::to_string(meter.type);
        expectSameSize("progress_min_" + n + ".png", "progress_max_" + n + ".png");
        // Meter images must equal the table's size.
        expectSize("progress_min_" + n + ".png", meter.size);
    }
}

TEST_F(SkinManifest, IconLimitsAndFixedSizes) {
    EXPECT_LE(sizeOf("graph_icon_1.png").width, 16);
    // The b and c variants must fit within 16 by 8.
    for (const char* small : {"graph_icon_1b.png", "graph_icon_1c.png"}) {
        EXPECT_LE(sizeOf(small).width, 16) << small;
        EXPECT_LE(sizeOf(small).height, 8) << small;
    }
    // Files whose dimensions are fixed here rather than taken from a table.
    const std::pair<const char*, Size> fixed[] = {
        {"chainHeader_background.jpg", {750, 96}},
        {"empty_above.jpg", {750, 64}},
        {"empty_below.jpg", {750, 64}},
        {"circuitboard.jpg", {750, 402}},
        {"graph_circle_0.jpg", {9, 9}},
        {"tube_config_pp.jpg", {200, 200}},
        {"tube_config_se.jpg", {200, 200}},
        {"tube_config_pf.jpg", {200, 200}},
        {"splash.jpg", {480, 320}},
        {"live_tool_background.jpg", {800, 64}},
    };
    for (const auto& [file, size] : fixed) expectSize(file, size);
    // Every tweak icon shares the single size kTweakIcon.
    for (const char* icon : skin::kTweakIconNames) expectSize(std::string(icon) + ".png", skin::kTweakIcon);
}

TEST_F(SkinManifest, PngsHaveAlphaAndJpgsAreJpegs) {
    // Scans the whole folder, so files outside the expected set are checked too; other extensions
    // are ignored.
    for (const auto& entry : std::filesystem::directory_iterator(skinFolder())) {
        const std::string file = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension == ".png") {
            const auto h = header(file);
            // A PNG without an alpha channel fails even when its header reads correctly.
            EXPECT_TRUE(h && h->format == ImageHeader::Format::Png && h->hasAlpha) << file;
        } else if (extension == ".jpg") {
            const auto h = header(file);
            EXPECT_TRUE(h && h->format == ImageHeader::Format::Jpeg) << file;
        }
    }
}

TEST_F(SkinManifest, EveryDescriptionFileHoldsTheCataloguesTexts) {
    for (const auto& row : moduleCatalogue()) {
        std::ifstream in(skinFolder() + "/" + row.name + ".ini");
        ASSERT_TRUE(in) << row.name;
        std::map<std::string, std::string> values;
        std::string line;
        while (std::getline(in, line)) {
            const size_t equals = line.find('=');
            // Lines without '=' or with an empty key are skipped; the value keeps everything after
            // the first '=', so Designer=A=B gives A=B, and a later duplicate key overwrites an
            // earlier one.
            if (equals == std::string::npos || equals == 0) continue;
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        for (const char* key : {"Module name", "Designer", "Description"})
            EXPECT_FALSE(values[key].empty()) << row.name << " " << key;
        EXPECT_EQ(values["Module name"], row.texts.shownName);
        EXPECT_EQ(values["Designer"], row.texts.maker);
        EXPECT_EQ(values["Description"], row.texts.description);
    }
}

}  // namespace
}  // namespace tmn::test
