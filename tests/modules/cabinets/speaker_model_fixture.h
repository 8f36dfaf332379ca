/*
 * Gives each speaker-model test a fresh installation, used as the process folders, with an empty
 * speakers folder, so every model file a test uses is one it wrote itself. Helpers write and read
 * model files as raw bytes at the path speakerModelPath gives for a number. sampleBands builds a
 * varied band set, and oldLayout derives the older byte layout from the current encoding. The
 * captured log and the recording bridge let tests check the lines logged and the messages posted.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "modules/cabinets/speaker_model.h"
#include "modules/cabinets/speaker_model_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {

// A fresh installation with a "speakers" folder, the recording bridge and the log captured.
class SpeakerModelFixture : public ::testing::Test {
public:
    SpeakerModelFixture() {
        installation.useAsProcessFolders();
        std::filesystem::create_directory(installation.file("speakers"));
    }

    std::string modelPath(int n) const { return speakerModelPath(installation.path(), n); }

    void writeFile(int n, const std::vector<uint8_t>& bytes) const {
        // Truncating makes the file hold exactly the given bytes, so a rewrite never keeps a tail
        // of earlier content and the file's size equals bytes.size().
        std::ofstream out(modelPath(n), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::vector<uint8_t> readFile(int n) const {
        std::ifstream in(modelPath(n), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static SpeakerBands sampleBands() {
        SpeakerBands bands;
        for (int k = 0; k < kSpeakerBands; ++k) {
            // Enabled is false at k = 2, 5, 8 and so on, and secondOrder is false only at k = 4;
            // for k = 0 the record is 100 Hz, gain -3, Q 0.5, level 0, type 1, and types cycle
            // through 1 to 7.
            bands.enabled[k] = k % 3 != 2;
            bands.secondOrder[k] = k != 4;
            bands.records[k] = GenfilterSettings{
                100.0f * float(k + 1), float(k) - 3.0f, 0.5f + 0.25f * float(k), 0.0f, 1 + (k % 7), {}};
        }
        return bands;
    }

    // The 228-byte layout of the bands.
    static std::vector<uint8_t> oldLayout(const SpeakerBands& bands) {
        const std::vector<uint8_t> current = encodeSpeakerModel(bands);
        // Drops the current encoding's first 4 bytes and keeps the next 68, then appends the first
        // 20 bytes of each record exactly as it lies in memory.
        std::vector<uint8_t> old(current.begin() + 4, current.begin() + 8 + 64);
        for (const GenfilterSettings& r : bands.records) {
            const auto* p = reinterpret_cast<const uint8_t*>(&r);
            old.insert(old.end(), p, p + 20);
        }
        return old;
    }

protected:
    TempInstallation installation;
    LogCapture log;
    RecordingGuiBridge bridge;
};

}  // namespace tmn::test
