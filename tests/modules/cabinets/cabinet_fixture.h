#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "modules/cabinets/speaker_model_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

// A fresh installation holding a flat speaker model 0 and a shaped model 4, an engine with the recording bridge,
// the log captured and a presenter that records every modal box.
class CabinetModuleFixture : public ::testing::Test {
public:
    CabinetModuleFixture() {
        installation.useAsProcessFolders();
        std::filesystem::create_directory(installation.file("speakers"));
        std::filesystem::create_directory(installation.file("impulses"));
        writeBytes(speakerModelPath(installation.path(), 0), encodeSpeakerModel(SpeakerBands{}));
        writeBytes(speakerModelPath(installation.path(), 4), encodeSpeakerModel(shapedBands()));
    }

    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Two gentle peaking bands and a first-order band.
    static SpeakerBands shapedBands() {
        SpeakerBands bands;
        const GenfilterSettings records[3] = {
            {120.0f, 3.0f, 0.7f, 0.0f, 1, {}}, {2500.0f, 4.0f, 1.0f, 0.0f, 1, {}}, {5000.0f, 0.0f, 0.7f, 0.0f, 4, {}}};
        for (int k = 0; k < 3; ++k) {
            bands.enabled[k] = true;
            bands.secondOrder[k] = k != 2;
            bands.records[k] = records[k];
        }
        return bands;
    }

    // A log row at the level whose text holds the given text.
    bool logged(std::uint32_t level, const std::string& text) const {
        for (const auto& row : log.rows()) {
            if (row.level == level && row.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine.getGuiBridge()); }

protected:
    TempInstallation installation;
    ScriptedMessagePresenter modalBoxes;
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    TestEngine engine;
    LogCapture log;  // after the engine, whose construction sets the session log up
};

}  // namespace tmn::test
