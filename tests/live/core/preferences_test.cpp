/*
 * Exercises qwxPref against real files in a per-test temporary folder: loading, saving, record
 * layout, cutting of names and text, clamping, and how the loader treats short, oversized and
 * hostile record sizes. Helpers build the file format by hand: a 12-byte header with a version,
 * then records that each start with their own size. Each test binds a store with setPath and
 * clears the path before the store goes out of scope, because destruction saves to the bound path.
 * Log output is captured wherever warnings and messages are checked.
 */
#include "live/core/preferences.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/state/name_block.h"
#include "live/core/preference_record.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

// Seven letters and a zero byte, then a four-byte version.
constexpr std::size_t kPrefsHeader = 12;
constexpr std::size_t kPrefsTypeAt = offsetof(PreferenceRecordHead, valueType);
constexpr std::size_t kPrefsKindAt = offsetof(PreferenceRecordHead, editorKind);
constexpr std::size_t kPrefsCategoryAt = offsetof(PreferenceRecordHead, category);

// Version 6 is what the store writes, since a header-only save equals prefsHeader().
std::vector<uint8_t> prefsHeader(int32_t version = 6) {
    std::vector<uint8_t> bytes = {'b', 'w', 't', 'p', 'r', 'e', 'f', 0, 0, 0, 0, 0};
    std::memcpy(bytes.data() + 8, &version, 4);
    return bytes;
}

// A record block of the given size (at least 4) with its size field, and name, type and kind where they fit.
std::vector<uint8_t> prefsRecord(uint32_t size, int32_t type, const std::string& name, int32_t kind = 1,
                                 uint8_t fill = 0) {
    // The fill covers everything not written below, so byte-for-byte round trips also check the
    // parts of a record the store does not interpret.
    std::vector<uint8_t> bytes(size, fill);
    std::memcpy(bytes.data(), &size, 4);
    // The name is a 256-byte UTF-32 block starting right after the size field; records too short
    // for it keep only their fill there.
    if (size >= 4 + 256) stringToUtf32Block(256, name, bytes.data() + 4);
    if (size >= kPrefsKindAt + 4) {
        std::memcpy(bytes.data() + kPrefsTypeAt, &type, 4);
        std::memcpy(bytes.data() + kPrefsKindAt, &kind, 4);
    }
    return bytes;
}

// The default range is the full int32 range, so no clamping applies unless a range is given.
std::vector<uint8_t> prefsIntRecord(const std::string& name, int32_t value, int32_t minimum = INT32_MIN,
                                    int32_t maximum = INT32_MAX) {
    std::vector<uint8_t> bytes = prefsRecord(kIntegerRecordSize, PreferenceType::Integer, name);
    // Value, minimum and maximum sit at offsets 1680, 1684 and 1688 of the integer record.
    std::memcpy(bytes.data() + 1680, &value, 4);
    std::memcpy(bytes.data() + 1684, &minimum, 4);
    std::memcpy(bytes.data() + 1688, &maximum, 4);
    return bytes;
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

int32_t int32At(const std::vector<uint8_t>& bytes, std::size_t at) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

class PreferencesFile : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and test name keep the folders of parallel runs and of different tests
        // apart.
        folder = fs::temp_directory_path() / ("tmn_prefs_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a crashed earlier run left behind.
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "preferences.dat").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    void writeFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> readFile() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
    std::string path;
};

// The edge cases of the store, one row each: a scenario on a store bound to the file, then its checks.
struct PreferenceEdgeCase {
    const char* name;
    std::function<void(PreferencesFile&, qwxPref&)> run;
};

// Every case gets a freshly constructed store on a path whose file was just removed.
TEST_F(PreferencesFile, EdgeCases) {
    const std::string longName(70, 'n');
    const PreferenceEdgeCase cases[] = {
        {"missing file: defaults, nothing added, a header-only save",
         [](PreferencesFile& fixture, qwxPref& store) {
             // A missing file fails the load, yet the store stays usable.
             EXPECT_FALSE(store.load());
             EXPECT_EQ(store.getInt("audio samplerate", 44100), 44100);
             EXPECT_EQ(store.recordCount(), 0u);
             // Saving an empty store still writes the header.
             EXPECT_TRUE(store.save());
             EXPECT_EQ(fixture.readFile(), prefsHeader());
         }},
        {"setInt on a missing key saves one full-range integer record",
         [](PreferencesFile& fixture, qwxPref& store) {
             store.setInt("key", 5);
             ASSERT_TRUE(store.save());
             const std::vector<uint8_t> file = fixture.readFile();
             ASSERT_EQ(file.size(), kPrefsHeader + kIntegerRecordSize);
             // A new integer gets type 1, editor kind 1 and category 0.
             EXPECT_EQ(int32At(file, kPrefsHeader + kPrefsTypeAt), 1);
             EXPECT_EQ(int32At(file, kPrefsHeader + kPrefsKindAt), 1);
             EXPECT_EQ(int32At(file, kPrefsHeader + kPrefsCategoryAt), 0);
             EXPECT_EQ(int32At(file, kPrefsHeader + 1684), INT32_MIN);
             EXPECT_EQ(int32At(file, kPrefsHeader + 1688), INT32_MAX);
         }},
        {"a 70-character name is cut to 63, so every setInt appends",
         [&longName](PreferencesFile&, qwxPref& store) {
             // The stored name is cut to 63 characters, but lookups with the full 70 do not match
             // it, so the second setInt appends another record.
             store.setInt(longName, 1);
             store.setInt(longName, 2);
             EXPECT_EQ(store.recordCount(), 2u);
             EXPECT_EQ(store.getInt(longName, -1), -1);
             EXPECT_EQ(store.getInt(longName.substr(0, 63), -1), 1);
         }},
        {"a 600-character text is cut to 511",
         [](PreferencesFile&, qwxPref& store) {
             store.setString("text", std::string(600, 't'));
             EXPECT_EQ(store.getString("text", ""), std::string(511, 't'));
         }},
        {"version 5 keeps the records in memory and answers true",
         [](PreferencesFile& fixture, qwxPref& store) {
             store.setInt("kept", 7);
             std::vector<uint8_t> file = prefsHeader(5);
             append(file, prefsIntRecord("other", 1));
             fixture.writeFile(file);
             // A version-5 file is not read: load still answers true, the in-memory record stays,
             // and "other" is not added.
             EXPECT_TRUE(store.load());
             EXPECT_EQ(store.recordCount(), 1u);
             EXPECT_EQ(store.getInt("kept", 0), 7);
         }},
        {"a last record cut short leaves the complete ones",
         [](PreferencesFile& fixture, qwxPref& store) {
             std::vector<uint8_t> file = prefsHeader();
             append(file, prefsIntRecord("a", 1));
             append(file, prefsIntRecord("b", 2));
             std::vector<uint8_t> cut = prefsIntRecord("c", 3);
             // 100 bytes is less than the record's size field says, so the load stops at this
             // record.
             cut.resize(100);
             append(file, cut);
             fixture.writeFile(file);
             EXPECT_TRUE(store.load());
             EXPECT_EQ(store.recordCount(), 2u);
             EXPECT_EQ(store.getInt("b", 0), 2);
         }},
        {"two records of one name: the first is found, both are written back",
         [](PreferencesFile& fixture, qwxPref& store) {
             std::vector<uint8_t> file = prefsHeader();
             append(file, prefsIntRecord("twin", 1));
             append(file, prefsIntRecord("twin", 2));
             fixture.writeFile(file);
             EXPECT_TRUE(store.load());
             // Lookup takes the first match, and saving writes both records back unchanged.
             EXPECT_EQ(store.getInt("twin", 0), 1);
             EXPECT_TRUE(store.save());
             EXPECT_EQ(fixture.readFile(), file);
         }},
        {"an editor-kind-6 record is skipped, the records after it are read",
         [](PreferencesFile& fixture, qwxPref& store) {
             std::vector<uint8_t> file = prefsHeader();
             // Editor-kind-6 records are not loaded, but their size still moves the reader on to
             // the next record.
             append(file, prefsRecord(1688, PreferenceType::Colour, "panel", PreferenceEditor::PanelFactory));
             append(file, prefsIntRecord("after", 9));
             fixture.writeFile(file);
             EXPECT_TRUE(store.load());
             EXPECT_EQ(store.recordCount(), 1u);
             EXPECT_EQ(store.getInt("after", 0), 9);
         }},
        {"records of types 3 to 6 are written back byte for byte",
         [](PreferencesFile& fixture, qwxPref& store) {
             std::vector<uint8_t> file = prefsHeader();
             // Sizes 1703 to 1706 and a fill byte per type make each record distinct, so only an
             // exact copy matches on save.
             for (int32_t type = 3; type <= 6; ++type)
                 append(file, prefsRecord(1700 + type, type, "t" + std::to_string(type), 2 + type % 3,
                                          static_cast<uint8_t>(0x40 + type)));
             for (int32_t type = 3; type <= 6; ++type) {
                 std::vector<uint8_t> record = prefsRecord(1700 + type, type, "t" + std::to_string(type), 3);
                 // A single non-zero byte inside otherwise zeroed records, which must also survive
                 // the round trip.
                 record[1690] = static_cast<uint8_t>(type);
                 append(file, record);
             }
             fixture.writeFile(file);
             EXPECT_TRUE(store.load());
             EXPECT_EQ(store.recordCount(), 8u);
             EXPECT_TRUE(store.save());
             EXPECT_EQ(fixture.readFile(), file);
         }},
        {"addInt keeps an existing value and answers false; setInt changes it",
         [](PreferencesFile&, qwxPref& store) {
             EXPECT_TRUE(store.addInt("rate", "Rate", "", 48000, ""));
             // addInt on an existing name keeps the old value, returns false and adds no second
             // record.
             EXPECT_FALSE(store.addInt("rate", "Rate", "", 96000, ""));
             EXPECT_EQ(store.getInt("rate", 0), 48000);
             EXPECT_TRUE(store.setInt("rate", 96000));
             EXPECT_EQ(store.getInt("rate", 0), 96000);
             EXPECT_EQ(store.recordCount(), 1u);
         }},
    };
    for (const PreferenceEdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        // Each case starts without a file, so earlier cases cannot leak records into it.
        fs::remove(path);
        qwxPref store;
        store.setPath(path);
        edge.run(*this, store);
        // Unbinds the store, so its destructor does not save over the file.
        store.setPath("");
    }
}

TEST_F(PreferencesFile, SampleRateRecordLayout) {
    {
        qwxPref store;
        store.setPath(path);
        store.setInt("audio samplerate", 44100);
        ASSERT_TRUE(store.save());
    }
    const std::vector<uint8_t> file = readFile();
    // One integer record is 1692 bytes, after the 12-byte header.
    ASSERT_EQ(file.size(), 12u + 1692u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 12), prefsHeader());
    EXPECT_EQ(int32At(file, 12), 1692);
    EXPECT_EQ(utf32BlockToString(file.data() + 16, 256), "audio samplerate");
    // Byte 3 of the first four-byte unit is 'a' and byte 0 is zero, so names are stored as
    // big-endian UTF-32.
    EXPECT_EQ(file[16 + 3], 'a');
    EXPECT_EQ(file[16 + 0], 0);
    // Value type and editor kind sit at offsets 1544 and 1548 within the record.
    EXPECT_EQ(int32At(file, 12 + 1544), 1);
    EXPECT_EQ(int32At(file, 12 + 1548), 1);
    EXPECT_EQ(int32At(file, 12 + 1680), 44100);
    EXPECT_EQ(int32At(file, 12 + 1684), INT32_MIN);
    EXPECT_EQ(int32At(file, 12 + 1688), INT32_MAX);
}

// Hostile record sizes and contents between two good records: where the load must stop and what it keeps.
struct HostilePreferenceCase {
    const char* name;
    std::vector<uint8_t> middle;  // bytes after the first good record
    bool laterKept;               // the good record after them is read
    std::size_t warnings;         // "too short" warnings
};

// Just a size field, for records whose body is absent.
std::vector<uint8_t> sizeOnly(uint32_t size) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &size, 4);
    return bytes;
}

TEST_F(PreferencesFile, HostileRecords) {
    std::vector<uint8_t> textWithoutZero = prefsRecord(kTextRecordSize, PreferenceType::Text, "open text");
    // Puts 'A' in the last byte of each four-byte unit from 1680 to the end, so the text block has
    // no zero terminator. The expected 512 'A's show that the reader keeps the whole block and
    // stops at its end.
    for (std::size_t at = 1680; at < kTextRecordSize; at += 4) textWithoutZero[at + 3] = 'A';
    // Sizes below 4 cannot even cover the size field and stop the load. Sizes from 4 up to just
    // below the type's need are skipped with one "too short" warning, and reading continues. A
    // size past the end of the file is treated as a cut last record. An unknown type with 1680
    // bytes is kept without a warning.
    const HostilePreferenceCase cases[] = {
        {"size 0 stops", sizeOnly(0), false, 0},
        {"size 3 stops", sizeOnly(3), false, 0},
        {"size 4 is too short and skipped", sizeOnly(4), true, 1},
        {"1679 bytes is too short and skipped", prefsRecord(1679, 1, "short"), true, 1},
        {"1680 bytes of type 1 is too short and skipped", prefsRecord(1680, 1, "short"), true, 1},
        {"1691 bytes of type 1 is too short and skipped", prefsRecord(1691, 1, "short"), true, 1},
        {"3727 bytes of type 7 is too short and skipped", prefsRecord(3727, 7, "short"), true, 1},
        {"1682 bytes of type 6 is too short and skipped", prefsRecord(1682, 6, "short", 5), true, 1},
        {"size 0xFFFFFFFF is a cut record", sizeOnly(0xFFFFFFFFu), false, 0},
        {"a size beyond the file is a cut record", sizeOnly(1692 * 3), false, 0},
        {"type 99 is kept", prefsRecord(1680, 99, "odd"), true, 0},
        {"a text block without a zero", textWithoutZero, true, 0},
    };
    for (const HostilePreferenceCase& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        std::vector<uint8_t> file = prefsHeader();
        append(file, prefsIntRecord("before", 1));
        append(file, hostile.middle);
        append(file, prefsIntRecord("after", 2));
        writeFile(file);
        // Started before the load, so its warnings are captured.
        LogCapture log;
        qwxPref store;
        store.setPath(path);
        EXPECT_TRUE(store.load());
        EXPECT_EQ(store.getInt("before", 0), 1);
        // "after" is found only if the loader moved correctly past the middle bytes.
        EXPECT_EQ(store.getInt("after", 0), hostile.laterKept ? 2 : 0);
        std::size_t warnings = 0;
        for (const std::string& text : log.texts()) warnings += text.find("too short") != std::string::npos;
        EXPECT_EQ(warnings, hostile.warnings);
        // Only the text case has an "open text" record; every other case must fall back to the
        // default.
        EXPECT_EQ(store.getString("open text", "none"),
                  hostile.middle == textWithoutZero ? std::string(512, 'A') : "none");
        store.setPath("");
    }
}

TEST_F(PreferencesFile, CrossedRangeGivesTheMaximumAndWrongTypeIsLogged) {
    std::vector<uint8_t> file = prefsHeader();
    // Minimum 10 lies above maximum 0.
    append(file, prefsIntRecord("crossed", -50, 10, 0));
    append(file, prefsIntRecord("low", -50, 10, 20));
    writeFile(file);
    LogCapture log;
    qwxPref store;
    store.setPath(path);
    ASSERT_TRUE(store.load());
    // A crossed range yields its maximum, so -50 comes back as 0.
    EXPECT_EQ(store.getInt("crossed", 99), 0);
    // With a proper range, the stored -50 is raised to the minimum 10.
    EXPECT_EQ(store.getInt("low", 99), 10);
    store.setInt("low", 30);
    // setInt clamps too, so 30 is stored as the maximum 20.
    EXPECT_EQ(store.getInt("low", 99), 20);
    // Asking an integer record for a string gives the default and logs the wrong type.
    EXPECT_EQ(store.getString("low", "default"), "default");
    EXPECT_TRUE(log.containsText("Requested preference had wrong type"));
    store.setString("low", "text");
    // setString does not replace the integer "low"; it appends a text record of the same name.
    EXPECT_EQ(store.recordCount(), 3u);
    store.setPath("");
}

TEST_F(PreferencesFile, LoadLogLines) {
    LogCapture log;
    qwxPref store;
    store.setPath(path);
    EXPECT_FALSE(store.load());
    EXPECT_TRUE(log.containsText("No preferences file " + path + ". First run of program?"));
    // Three bytes cannot hold a header; the load still answers true and logs a wrong version.
    writeFile({'b', 'a', 'd'});
    EXPECT_TRUE(store.load());
    EXPECT_TRUE(log.containsText("Preferences file wrong version"));
    // A folder cannot be read as a file, so the load fails.
    store.setPath(folder.string());
    EXPECT_FALSE(store.load());
    store.setPath("");
    // With no path bound, both load and save fail.
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.save());
}

TEST_F(PreferencesFile, FailedSaveLeavesTheOldFile) {
    std::vector<uint8_t> file = prefsHeader();
    append(file, prefsIntRecord("old", 1));
    writeFile(file);
    {
        LogCapture log;
        qwxPref store;
        // The parent of this path is a regular file, so the new file cannot be created.
        store.setPath((folder / "preferences.dat" / "inner.dat").string());
        store.setInt("new", 2);
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(log.containsText("Could not create preferences file " + path + "/inner.dat"));
        store.setPath("");
    }
    // The failed save must leave the existing file untouched.
    EXPECT_EQ(readFile(), file);
}

TEST_F(PreferencesFile, PanelFactoryRecordsStayInMemory) {
    qwxPref store;
    store.setPath(path);
    store.setInt("kept", 1);
    const auto factory = [](void*) -> void* { return nullptr; };
    EXPECT_TRUE(store.appendRecord(prefsRecord(1688, PreferenceType::Colour, "panel", PreferenceEditor::PanelFactory),
                                   factory));
    // A 1000-byte record is too short for an integer and is refused.
    EXPECT_FALSE(store.appendRecord(prefsRecord(1000, PreferenceType::Integer, "short")));
    EXPECT_EQ(store.recordCount(), 2u);
    ASSERT_TRUE(store.save());
    // The panel record stays in memory but is never written; only the integer reaches the file.
    EXPECT_EQ(readFile().size(), kPrefsHeader + kIntegerRecordSize);
    store.setPath("");
}

TEST_F(PreferencesFile, DestructorSavesAndConstructorLoads) {
    { qwxPref(path).setInt("audio device channels", 1); }
    // The temporary store above saved in its destructor; constructing with the path loads that
    // file.
    qwxPref reloaded(path);
    EXPECT_EQ(reloaded.getInt("audio device channels", 2), 1);
    reloaded.setPath("");
}

}  // namespace
}  // namespace tmn::test
