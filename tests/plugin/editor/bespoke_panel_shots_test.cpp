// The cabinet, impulse, noise gate and plug-in host panels in the built plug-in's editor: each column grabbed from
// the probe equals the one composed in this process from the same chunk, outside the live meters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/generic_native.h"
#include "engine/setup/process_folders.h"
#include "modules/cabinets/speaker_01.h"
#include "modules/hosting/vsthost.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/editor/factory_data_links.h"
#include "tests/support/scratch_home.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

// Four speakers and microphone model 5.
void fourSpeakersMicrophone5(qwxGenericNative& engine) {
    auto* cabinet = dynamic_cast<speaker_01*>(engine.getModuleAt(0));
    ASSERT_NE(cabinet, nullptr);
    cabinet->cabinetSettings().speakerCount = 4;
    cabinet->mikingSettings().inUse = 1;
    cabinet->mikingSettings().model = 5;
}

void factoryImpulseChosen(qwxGenericNative& engine) {
    ASSERT_TRUE(engine.getModuleAt(0)->setStringParameter("Jensen 2x12.ewav"));
}

// A plug-in list of the installation holding the one plug-in, as the list dialog writes it.
void writePluginList(std::int32_t uniqueId, const std::string& name, const std::string& path) {
    std::ofstream list(installationFolder() + "/vst_plugins.ini", std::ios::binary);
    list << "0_id = " << uniqueId << "\r\n0_name = " << name << "\r\n0_path = " << path << "\r\n";
}

const std::vector<std::string> kGateMeters{"IDS_LEVEL1", "IDS_LEVEL2", "IDS_LEVEL3", "IDS_LEVEL4"};

TEST(BespokePanelsInTheEditor, CabinetImpulseAndGateColumnsEqualTheComposedOnes) {
    const FactoryDataLinks data;
    const std::vector<EditorShotResult> results =
        expectEditorPanelShots("panels_bespoke_1_", {{.name = "speaker_01", .adjust = fourSpeakersMicrophone5},
                                                     {.name = "convolver", .adjust = factoryImpulseChosen},
                                                     {.name = "fx_noisegate", .liveControls = kGateMeters}});
    ASSERT_EQ(results.size(), 3u);
    for (const EditorShotResult& result : results) EXPECT_TRUE(result.column.hasPixelData());
}

// A chunk hosting a Debian reverb: the probe's plug-in finds it by its id in the installation's list, shows its name
// and programs, and plays it; also with the editor in a process of its own.
TEST(BespokePanelsInTheEditor, AHostedReverbShowsItsPanelAndIsHeard) {
    const std::string room = installedFile("dragonfly-reverb-vst", "DragonflyRoomReverb-vst.so");
    if (room.empty()) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
    const ScratchHome home;
    std::int32_t uniqueId = 0;
    std::string name;
    const ChainAdjust hostRoom = [&](qwxGenericNative& engine) {
        auto* module = dynamic_cast<vsthost*>(engine.getModuleAt(0));
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(module->host().loadPlugin(room));
        uniqueId = module->host().getUniqueID();
        name = module->host().getName();
        writePluginList(uniqueId, name, room);
    };
    const std::string env =
        "TORMALINII_INSTALLATION_DIR=" + shellQuote(installationFolder()) + " HOME=" + shellQuote(home.path());
    // In the probe's process, and in the editor process of a host that holds GTK 2, which loads the hosted plug-in
    // a second time for the panel.
    const bool haveGtk2 = runCommand("ldconfig -p | grep -q 'libgtk-x11-2.0.so.0 '").exitCode == 0;
    for (const bool editorProcess : {false, true}) {
        if (editorProcess && !haveGtk2) continue;
        SCOPED_TRACE(editorProcess ? "editor process" : "in process");
        const std::vector<EditorShotResult> results =
            expectEditorPanelShots(editorProcess ? "panels_bespoke_1_process_" : "panels_bespoke_1_",
                                   {{.name = "vsthost", .adjust = hostRoom, .processFrames = 48000}},
                                   editorProcess ? env + " LD_PRELOAD=libgtk-x11-2.0.so.0" : env);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_NE(uniqueId, 0);
        EXPECT_EQ(name, "Dragonfly Room Reverb");
        ASSERT_FALSE(results[0].peak.empty());
        EXPECT_GT(std::stof(results[0].peak), 0.0f) << "the hosted plug-in is heard";
    }
    std::filesystem::remove(installationFolder() + "/vst_plugins.ini");
}

}  // namespace
}  // namespace tmn::test
