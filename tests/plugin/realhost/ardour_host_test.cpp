// Ardour, a host we did not write, scans our plug-in and renders audio through it, each run with its own HOME.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

// A scratch HOME and installation folder for one run, removed afterwards.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tmn-ardour-XXXXXX").string();
        // mkdtemp creates the folder and fills the six X's in place, which is why pattern is a
        // writable string; each Scratch gets its own root.
        root = mkdtemp(pattern.data());
        fs::create_directories(home());
        fs::create_directories(installation());
    }
    ~Scratch() {
        // Errors are swallowed, so a failed cleanup never throws from the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string home() const { return root + "/home"; }
    std::string installation() const { return root + "/installation"; }
    std::string root;  // the scratch folder
};

class ArdourHost : public ::testing::Test {
protected:
    void SetUp() override {
        scanner = installedFile("ardour", "/ardour-vst-scanner");
        lua = installedFile("ardour", "/ardour7-lua");
        // Missing either tool skips every test of the fixture before plugin is resolved.
        if (scanner.empty() || lua.empty()) GTEST_SKIP() << "Ardour is not installed";
        plugin = fs::canonical(TMN_PLUGIN_FILE).string();
    }

    // The scanner's command for the plug-in with the given environment in front, without a display unless asked.
    std::string scanCommand(const Scratch& scratch, const std::string& environment, bool display = false) const {
        // TORMALINII_INSTALLATION_DIR is unset first, so only the caller's environment string can
        // set it again. LD_LIBRARY_PATH points at the scanner's own folder.
        return std::string(display ? "env" : "env -u DISPLAY") +
               " -u TORMALINII_INSTALLATION_DIR HOME=" + shellQuote(scratch.home()) + " " + environment +
               " LD_LIBRARY_PATH=" + shellQuote(fs::path(scanner).parent_path().string()) + " " + shellQuote(scanner) +
               " -v -f " + shellQuote(plugin);
    }

    static std::string cacheRecord(const Scratch& scratch) {
        const fs::path folder = fs::path(scratch.home()) / ".cache/ardour7/vst";
        std::error_code error;
        // Answers the text of the first .v2i record cached under the scratch HOME. It answers
        // empty when the folder is missing, because the error_code overload then yields no
        // entries, or when the folder holds no record.
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".v2i") {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
        return {};
    }

    std::string scanner;  // ardour-vst-scanner
    std::string lua;      // ardour7-lua
    std::string plugin;   // the built TormalinII.so
};

// The scanner runs without GTK 2, so an editor is announced exactly where a display is.
TEST_F(ArdourHost, ScannerReadsTheEffectWithAndWithoutADisplay) {
    struct Case {
        const char* name;
        bool display;
        bool installation;
        const char* editor;  // the cached editor field
    };
    // Each case builds its own Scratch, so a record cached by one case can't satisfy the next.
    // Only the display changes the editor field, and a scan without an installation folder still
    // has to succeed.
    const Case cases[] = {{"no display", false, true, "has_editor=\"0\""},
                          {"Xvfb", true, true, "has_editor=\"1\""},
                          {"no installation folder", false, false, "has_editor=\"0\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        std::string environment =
            c.installation ? "TORMALINII_INSTALLATION_DIR=" + shellQuote(scratch.installation()) : std::string();
        std::string command = scanCommand(scratch, environment, c.display);
        // xvfb-run wraps the whole env command, so Xvfb's DISPLAY reaches the scanner.
        if (c.display) command = "xvfb-run -a -s '-screen 0 1280x1024x24' " + command;
        const CommandRun run = runCommand("timeout 120 " + command);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string record = cacheRecord(scratch);
        for (const char* field :
             {"name=\"Tormalin Mk II\"", "creator=\"Brightwater Sound\"", "id=\"1987131243\"", "n_inputs=\"2\"",
              "n_outputs=\"2\"", "n_midi_inputs=\"1\"", "can_process_replace=\"1\"", c.editor})
            EXPECT_NE(record.find(field), std::string::npos) << field << " missing in\n" << record << run.output;
    }
}

// The peak of the sine through the effect, in dBFS, above which it is heard.
constexpr double kHeardPeakDb = -30.0;

// Runs in ardour7-lua after the test prepends SESSION_FOLDER and HEARD_PEAK_DB. The dummy
// backend's Sine Wave device feeds an input-monitored track. The script prints key=value lines for
// valueAfter, and exits 3 with result=no-plugin when the effect can't be created.
constexpr const char* kRenderScript = R"lua(
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
backend:set_sample_rate(48000)
backend:set_buffer_size(256)
AudioEngine:start(false)
create_session(SESSION_FOLDER, "render", 48000)
local tracks = Session:new_audio_track(1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Tormalin Mk II", ARDOUR.PluginType.LXVST, "")
if plugin:isnil() then
  print("result=no-plugin")
  os.exit(3)
end
track:add_processor_by_index(plugin, 0, nil, true)
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
-- The meter is read until the sine is heard through the effect; two minutes end only a run that hangs.
local meter = track:peak_meter()
local peak0, peak1
for _ = 1, 1200 do
  ARDOUR.LuaAPI.usleep(100000)
  peak0 = meter:meter_level(0, ARDOUR.MeterType.MeterPeak)
  peak1 = meter:meter_level(1, ARDOUR.MeterType.MeterPeak)
  if math.max(peak0, peak1) > HEARD_PEAK_DB then break end
end
print("peak0=" .. peak0)
print("peak1=" .. peak1)
local ok, times = plugin:to_insert():get_stats(0, 0, 0, 0)
if ok then print("cycle-average-us=" .. times[3]) end
close_session()
print("result=done")
)lua";

// Reads the number after the first key= in the output, looking at no more than 32 characters. An
// absent key and -inf both give -1000, below any threshold. For example, "peak0=-12.5" gives
// -12.5.
double valueAfter(const std::string& output, const std::string& key) {
    const std::size_t at = output.find(key + "=");
    if (at == std::string::npos) return -1000.0;
    const std::string text = output.substr(at + key.size() + 1, 32);
    return text.rfind("-inf", 0) == 0 ? -1000.0 : std::strtod(text.c_str(), nullptr);
}

TEST_F(ArdourHost, RendersASineThroughTheEffectOnTheDummyBackend) {
    Scratch scratch;
    fs::create_directories(scratch.home() + "/.config/ardour7");
    // Setting hide-dummy-backend to 0 in the scratch HOME's config lets the script select the
    // dummy backend.
    std::ofstream(scratch.home() + "/.config/ardour7/config")
        << R"(<Ardour><Config><Option name="hide-dummy-backend" value="0"/></Config></Ardour>)"
        << "\n";
    const std::string script = scratch.root + "/render.lua";
    // The session path is written inside double quotes as a Lua string literal ahead of the
    // script's own text.
    std::ofstream(script) << "SESSION_FOLDER = " << '"' << scratch.root << "/session" << '"' << "\n"
                          << "HEARD_PEAK_DB = " << kHeardPeakDb << "\n"
                          << kRenderScript;

    // The scan and the render share this environment, so both see one installation folder, and
    // LXVST_PATH lets new_plugin find the effect by name.
    const std::string environment = "TORMALINII_INSTALLATION_DIR=" + shellQuote(scratch.installation()) +
                                    " LXVST_PATH=" + shellQuote(fs::path(plugin).parent_path().string());
    const CommandRun scan = runCommand("timeout 120 " + scanCommand(scratch, environment));
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    const CommandRun render = runCommand("timeout 200 env -u DISPLAY HOME=" + shellQuote(scratch.home()) + " " +
                                         environment + " " + shellQuote(lua) + " " + shellQuote(script));
    ASSERT_EQ(render.exitCode, 0) << render.output;
    ASSERT_NE(render.output.find("result=done"), std::string::npos) << render.output;
    // Either channel's peak counts; missing peaks read as -1000 and fail the check.
    const double peak = std::max(valueAfter(render.output, "peak0"), valueAfter(render.output, "peak1"));
    EXPECT_GT(peak, kHeardPeakDb) << render.output;
    // Without stats this is -1000; it is only recorded and printed, never checked.
    const double cycle = valueAfter(render.output, "cycle-average-us");
    RecordProperty("cycle_average_us", std::to_string(cycle));
    std::printf("plug-in average cycle time: %.1f us per 256-frame block\n", cycle);
}

}  // namespace
}  // namespace tmn::test
