#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "gui/models/genfilter_editor_model.h"
#include "gui/models/level_editor_model.h"
#include "modules/amps/amp_01.h"
#include "modules/preamps/pre_06.h"
#include "platform/locks.h"
#include "tests/support/stereo_audio_thread.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr int kAmp01Character = 360;
constexpr int kPre06Headroom = 700;
constexpr int kPre06Feedback = 704;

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

// The filter and level editors driven from a thread of their own, as the GUI thread drives them, while the audio
// thread runs the modules: the live filters are written only under the engine lock and the gains are atomics.
TEST(TweakEditorLiveUpdates, FilterAndLevelEditsRunBesideTheAudioThread) {
    TestEngine engine;
    engine.setChannels(2);
    auto* amp = new amp_01(&engine);
    engine.insertModule(amp);
    auto* pre = new pre_06(&engine);
    engine.insertModule(pre);
    ASSERT_TRUE(engine.prepareProcessing());
    GenfilterSettings* character = amp->record<GenfilterSettings>(kAmp01Character);
    float* headroom = pre->record<float>(kPre06Headroom);
    float* feedback = pre->record<float>(kPre06Feedback);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(headroom, nullptr);
    ASSERT_NE(feedback, nullptr);
    const LiveObjects filters = amp->liveObjects(kAmp01Character);
    const LiveObjects headroomGains = pre->liveObjects(kPre06Headroom);
    const LiveObjects feedbackGains = pre->liveObjects(kPre06Feedback);
    ASSERT_NE(filters.filters, nullptr);
    ASSERT_NE(headroomGains.levelInverse, nullptr);
    ASSERT_EQ(feedbackGains.levelInverse, nullptr);

    const std::vector<LiveEditRound> rounds = {
        {800.0f, -6.0f, 0.7f, -3.0f, 6.0f, -12.0f},
        {3000.0f, 9.0f, 2.5f, 2.0f, -10.0f, -20.0f},
        {150.0f, 3.5f, 1.2f, -8.5f, 0.0f, -6.0f},
    };
    StereoAudioThread audio(engine);
    while (audio.blocks() < 1) std::this_thread::yield();
    std::thread editor([&] {
        GenfilterEditorModel filterModel(character, 0, filters.filters, filters.filterCount);
        LevelEditorModel headroomModel(headroom, headroomGains.levelGain, headroomGains.levelInverse, 1);
        LevelEditorModel feedbackModel(feedback, feedbackGains.levelGain, nullptr, 1);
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
                headroomModel.store(round.headroom);
                feedbackModel.store(round.feedback);
            }
        }
    });
    editor.join();
    audio.stopAfter(20);

    qwxGenfilter fresh;
    fresh.applySettingsAt(amp->getProcessingRate(), character);
    qwxGenfilter edited;
    {
        LockGuard lock(engineLock());
        edited.assign(*filters.filters);
    }
    EXPECT_EQ(edited.type(), character->type);
    EXPECT_TRUE(respondsAlike(edited, fresh));
    const ClipperLevels levels = pre->clipperLevels();
    EXPECT_EQ(levels.gain, gainFromDb(rounds.back().headroom));
    EXPECT_EQ(levels.inverse, 1.0f / gainFromDb(rounds.back().headroom));
    EXPECT_EQ(levels.feedback, gainFromDb(rounds.back().feedback));
}

}  // namespace
}  // namespace tmn::test
