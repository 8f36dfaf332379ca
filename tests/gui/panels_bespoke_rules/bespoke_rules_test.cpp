#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/panels/tables/impulse_rows.h"
#include "gui/panels/tables/noise_gate_tick.h"
#include "gui/panels/tables/speaker_pictures.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

using namespace tmn::panels;

// Speaker counts and microphone words as the module may store them, hostile ones included.
struct PictureCase {
    std::int32_t speakers;
    std::int32_t microphoneOn;
    std::int32_t model;
    int speakersType;
    int microphoneType;
};

TEST(SpeakerPictures, FollowTheCountAndTheMicrophoneWithoutOverflow) {
    const PictureCase cases[] = {
        {1, 1, 0, 31, 41},
        {2, 0, 0, 32, 40},
        {3, 0, 5, 31, 40},
        {4, 1, 5, 33, 46},
        {4, 1, 19, 33, 60},
        {0, 2, 5, 31, 40},
        {-5, 1, -5, 31, 36},
        {INT_MAX, 1, INT_MAX, 31, INT_MAX},
        {INT_MIN, 1, INT_MIN, 31, INT_MIN + 41},
    };
    for (const PictureCase& c : cases) {
        EXPECT_EQ(speakersPictureType(c.speakers), c.speakersType) << c.speakers;
        EXPECT_EQ(microphonePictureType(c.microphoneOn, c.model), c.microphoneType) << c.microphoneOn << " " << c.model;
    }
}

TEST(SpeakerPictures, CabinetTipShowsWholeCentimetres) {
    EXPECT_EQ(cabinetTip({.height = 0.55f, .width = 0.4f, .depth = 0.22f, .speakerCount = 1, .reserved = {}}),
              "Push to set size of cabinet. Current size:\n\nWidth: 40 cm\nHeight: 55 cm\nDepth: 22 cm");
    EXPECT_EQ(cabinetTip({.height = 1.234f, .width = 0.006f, .depth = 0.994f, .speakerCount = 4, .reserved = {}}),
              "Push to set size of cabinet. Current size:\n\nWidth: 1 cm\nHeight: 123 cm\nDepth: 99 cm");
}

// Rows both ways: a file path under the factory folder becomes its row, a chosen row the stored name, and a stored
// name the row that shows it.
struct ImpulseRowCase {
    const char* folder;
    const char* path;
    const char* row;
    const char* stored;
};

TEST(ImpulseRows, FactoryFilesBecomeRowsAndRowsStoredNames) {
    const ImpulseRowCase cases[] = {
        {"/inst/impulses/", "/inst/impulses/Cab/name.ewav", "Cab | name", "Cab/name.ewav"},
        {"/inst/impulses/", "/inst/impulses/A/B/name.ewav", "A | B | name", "A/B/name.ewav"},
        {"/inst/impulses/", "/inst/impulses/name.ewav", "name", "name.ewav"},
        {"C:\\inst\\impulses\\", "C:\\inst\\impulses\\Cab\\name.ewav", "Cab | name", "Cab/name.ewav"},
    };
    for (const ImpulseRowCase& c : cases) {
        EXPECT_EQ(impulseRowOf(c.folder, c.path), c.row) << c.path;
        EXPECT_EQ(storedNameOfImpulseRow(c.row), c.stored) << c.row;
        EXPECT_EQ(impulseRowOfStoredName(c.stored), c.row) << c.stored;
    }
    EXPECT_EQ(impulseFolderOf("/inst"), "/inst/impulses/");
    EXPECT_EQ(impulseRowOfStoredName("A\\B\\user.wav"), "A | B | user");
    EXPECT_EQ(impulseRowOfStoredName("/home/me/room.wav"), " | home | me | room");
    // Kept as specified: a name holding " | " or ".ewav" is mangled.
    EXPECT_EQ(storedNameOfImpulseRow("a | b"), "a/b.ewav");
    EXPECT_EQ(impulseRowOf("/i/", "/i/x.ewav.ewav"), "x");
}

TEST(ImpulseRows, APathFitsWhenTheNameFieldKeepsItWhole) {
    const std::string fits(255, 'a');
    EXPECT_TRUE(impulsePathFits(fits));
    EXPECT_FALSE(impulsePathFits(fits + "a"));
    std::string accented;
    for (int i = 0; i < 255; ++i) accented += "\xc3\xa9";  // 255 characters of two bytes each
    EXPECT_TRUE(impulsePathFits(accented));
    EXPECT_FALSE(impulsePathFits(accented + "\xf0\x9f\x8e\xb8"));
    EXPECT_FALSE(impulsePathFits("/bad/\xff.wav")) << "invalid UTF-8 would be stored changed";
    EXPECT_TRUE(impulsePathFits(""));
}

// A tree with nested folders, a hidden folder, a link to the parent folder and files of other kinds: every factory
// impulse is found once, the walk ends, and the link is not followed.
TEST(ImpulseRows, TheWalkFindsNestedAndHiddenFilesAndFollowsNoFolderLink) {
    TempInstallation installation;
    const std::filesystem::path root = std::filesystem::path(installation.path()) / "impulses";
    for (const char* folder : {"A/B", ".hidden", "C"}) std::filesystem::create_directories(root / folder);
    for (const char* file : {"top.ewav", "A/B/deep.ewav", ".hidden/secret.ewav", "C/other.wav", "C/upper.EWAV"})
        std::ofstream(root / file) << "x";
    std::filesystem::create_directory_symlink(root, root / "C" / "loop");
    std::filesystem::create_directory_symlink(root / "A", root / "linkedA");
    std::vector<std::string> rows;
    const std::string folder = impulseFolderOf(installation.path());
    for (const std::string& file : collectImpulseFiles(folder)) rows.push_back(impulseRowOf(folder, file));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{".hidden | secret", "A | B | deep", "top"}));
    EXPECT_TRUE(collectImpulseFiles(impulseFolderOf(installation.path() + "/missing")).empty());
}

// The tick's decisions: meters show how far each band is closed (0 while bypassed), a learn press refreshes, and
// the held controls grey only while the enabled module holds.
struct TickCase {
    const char* name;
    NoiseGateReading reading;
    std::array<float, 4> meters;
    bool refresh;
    bool setsHoldGreying;
    bool heldEnabled;
};

TEST(NoiseGateTick, DecidesMetersRefreshAndGreying) {
    const TickCase cases[] = {
        {"open bands", {{1.0f, 1.0f, 1.0f, 1.0f}, -1, true, false}, {0, 0, 0, 0}, false, true, true},
        {"silent bands", {{0.0f, 0.0f, 0.0f, 0.0f}, 0, true, false}, {1, 1, 1, 1}, false, true, true},
        {"closing", {{0.25f, 0.5f, 0.75f, 1.0f}, -1, true, false}, {0.75f, 0.5f, 0.25f, 0}, false, true, true},
        {"holding", {{1.0f, 1.0f, 1.0f, 1.0f}, 88200, true, false}, {0, 0, 0, 0}, false, true, false},
        {"learn pressed", {{1.0f, 1.0f, 1.0f, 1.0f}, 0, true, true}, {0, 0, 0, 0}, true, true, true},
        {"bypassed", {{0.0f, 0.5f, 0.0f, 0.0f}, 88200, false, false}, {0, 0, 0, 0}, false, false, false},
        {"bypassed, learn on", {{0.0f, 0.0f, 0.0f, 0.0f}, -1, false, true}, {0, 0, 0, 0}, true, false, true},
        {"odd levels", {{NAN, -3.0f, 5.0f, INFINITY}, -1, true, false}, {0, 1, 0, 0}, false, true, true},
    };
    for (const TickCase& c : cases) {
        const NoiseGateTick tick = noiseGateTick(c.reading);
        for (int band = 0; band < kNoiseGateBands; ++band) EXPECT_FLOAT_EQ(tick.meters[band], c.meters[band]) << c.name;
        EXPECT_EQ(tick.refresh, c.refresh) << c.name;
        EXPECT_EQ(tick.setsHoldGreying, c.setsHoldGreying) << c.name;
        if (c.setsHoldGreying) {
            EXPECT_EQ(tick.heldControlsEnabled, c.heldEnabled) << c.name;
        }
    }
    EXPECT_EQ(std::size(kNoiseGateHoldGreyed), 13u);
}

}  // namespace
}  // namespace tmn::test
