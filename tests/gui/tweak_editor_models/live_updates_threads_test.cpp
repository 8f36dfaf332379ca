#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "gui/models/genfilter_editor_model.h"
#include "gui/models/level_editor_model.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tweak_rows.h"
#include "modules/amps/amp_01.h"
#include "modules/amps/amp_10.h"
#include "modules/preamps/pre_06.h"
#include "modules/product/module_catalogue.h"
#include "platform/locks.h"
#include "tests/support/recording_tweak_registrar.h"
#include "tests/support/stereo_audio_thread.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr int kAmp01Character = offsetof(Amp01PresetData, character);

// The slider words one round of edits moves through, per slider control, and the level values.
struct LiveEditRound {
    float frequency;
    float bandGain;
    float q;
    float overallGain;
    float headroom;
    float feedback;
};

// The filter's response on a zero state against a fresh filter's: the same outputs to the bit.
::testing::AssertionResult respondsAlike(qwxGenfilter edited, qwxGenfilter fresh) {
    edited.clearState();
    fresh.clearState();
    for (int n = 0; n < 256; ++n) {
        const float x = n == 0 ? 1.0f : 0.25f * static_cast<float>(n % 7 - 3);
        for (int c = 0; c < 2; ++c) {
            const float a = edited.processSample(c, x);
            const float b = fresh.processSample(c, x);
            if (a != b) return ::testing::AssertionFailure() << "sample " << n << ": " << a << " against " << b;
        }
    }
    return ::testing::AssertionSuccess();
}

// A level row of a face, as its table registers it: the stored level and its live gains.
struct FaceLevel {
    float* level = nullptr;
    std::atomic<float>* gain = nullptr;
    std::atomic<float>* inverse = nullptr;
};

// The level rows of a module's face through its table (registerTweakRows into a recording registrar), in order.
std::vector<FaceLevel> faceLevels(const panels::PanelSpec& spec, LayoutModule& module) {
    int column = 0;
    RecordingTweakRegistrar registrar(&column);
    panels::registerTweakRows(spec, &module, registrar, &column);
    std::vector<FaceLevel> levels;
    for (const RecordingTweakRegistrar::Call& call : registrar.calls) {
        if (call.operation != "addLevel") continue;
        levels.push_back({static_cast<float*>(const_cast<void*>(call.record)),
                          static_cast<std::atomic<float>*>(const_cast<void*>(call.live)),
                          static_cast<std::atomic<float>*>(const_cast<void*>(call.liveExtra))});
    }
    return levels;
}

// A module with the diode-feedback levels, its face and how to read what the audio thread runs with.
struct LevelModuleCase {
    const char* name;
    const panels::PanelSpec& (*spec)();
    ClipperLevels (*levelsOf)(LayoutModule&);
};

const LevelModuleCase kLevelModuleCases[] = {
    {"pre_06", &panels::pre06GuiSpec, [](LayoutModule& m) { return static_cast<pre_06&>(m).clipperLevels(); }},
    {"amp_10", &panels::amp10GuiSpec, [](LayoutModule& m) { return static_cast<amp_10&>(m).clipperLevels(); }},
};

// The filter and level editors driven from a thread of their own, as the GUI thread drives them, while the audio
// thread runs the modules: the live filters are written only under the engine lock and the gains are atomics. The
// level rows are those the faces register; their edits take effect without a preparation.
TEST(TweakEditorLiveUpdates, FilterAndLevelEditsRunBesideTheAudioThread) {
    TestEngine engine;
    engine.setChannels(2);
    auto* amp = new amp_01(&engine);
    engine.insertModule(amp);
    std::vector<LayoutModule*> levelModules;
    for (const LevelModuleCase& row : kLevelModuleCases) {
        auto* module = dynamic_cast<LayoutModule*>(moduleCreatorFor(row.name)(&engine));
        ASSERT_NE(module, nullptr) << row.name;
        engine.insertModule(module);
        levelModules.push_back(module);
    }
    ASSERT_TRUE(engine.prepareProcessing());
    GenfilterSettings* character = amp->record<GenfilterSettings>(kAmp01Character);
    ASSERT_NE(character, nullptr);
    const LiveObjects filters = amp->liveObjects(kAmp01Character);
    ASSERT_NE(filters.filters, nullptr);
    std::vector<std::vector<FaceLevel>> levels;
    for (size_t k = 0; k < levelModules.size(); ++k) {
        levels.push_back(faceLevels(kLevelModuleCases[k].spec(), *levelModules[k]));
        SCOPED_TRACE(kLevelModuleCases[k].name);
        ASSERT_EQ(levels.back().size(), 2u) << "headroom, then feedback";
        ASSERT_NE(levels.back()[0].inverse, nullptr);
        ASSERT_EQ(levels.back()[1].inverse, nullptr);
    }

    const std::vector<LiveEditRound> rounds = {
        {800.0f, -6.0f, 0.7f, -3.0f, 6.0f, -12.0f},
        {3000.0f, 9.0f, 2.5f, 2.0f, -10.0f, -20.0f},
        {150.0f, 3.5f, 1.2f, -8.5f, 0.0f, -6.0f},
    };
    StereoAudioThread audio(engine);
    while (audio.blocks() < 1) std::this_thread::yield();
    std::thread editor([&] {
        GenfilterEditorModel filterModel(engine.engineLock(), character, 0, filters.filters, filters.filterCount);
        std::vector<LevelEditorModel> headroomModels;
        std::vector<LevelEditorModel> feedbackModels;
        for (const std::vector<FaceLevel>& rows : levels) {
            headroomModels.emplace_back(engine.engineLock(), rows[0].level, rows[0].gain, rows[0].inverse, 1);
            feedbackModels.emplace_back(engine.engineLock(), rows[1].level, rows[1].gain, nullptr, 1);
        }
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (const LiveEditRound& round : rounds) {
                for (int position = 0; position < 7; ++position) filterModel.chooseType(position);
                filterModel.chooseType(repeat % 7);
                const float words[] = {round.frequency, round.bandGain, round.q, round.overallGain};
                for (int i = 0; i < kGenfilterSliderCount; ++i) {
                    const auto control = static_cast<GenfilterControl>(i);
                    genfilterSliderWord(*character, control) = words[i];
                    filterModel.sliderMoved(control);
                }
                for (LevelEditorModel& model : headroomModels) model.store(round.headroom);
                for (LevelEditorModel& model : feedbackModels) model.store(round.feedback);
            }
        }
    });
    editor.join();
    audio.stopAfter(20);

    qwxGenfilter fresh;
    fresh.applySettingsAt(amp->getProcessingRate(), character);
    qwxGenfilter edited;
    {
        LockGuard lock(engine.engineLock());
        edited.assign(*filters.filters);
    }
    EXPECT_EQ(edited.type(), character->type);
    EXPECT_TRUE(respondsAlike(edited, fresh));
    for (size_t k = 0; k < levelModules.size(); ++k) {
        SCOPED_TRACE(kLevelModuleCases[k].name);
        const ClipperLevels live = kLevelModuleCases[k].levelsOf(*levelModules[k]);
        EXPECT_EQ(live.gain, gainFromDb(rounds.back().headroom));
        EXPECT_EQ(live.inverse, 1.0f / gainFromDb(rounds.back().headroom));
        EXPECT_EQ(live.feedback, gainFromDb(rounds.back().feedback));
    }
}

}  // namespace
}  // namespace tmn::test
