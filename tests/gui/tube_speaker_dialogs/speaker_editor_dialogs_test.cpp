/*
 * Tests the speaker-type, microphone and cabinet-size editors against a speaker_01 module inside a
 * test engine. Each test binds an editor to one of the module's settings records, shows it
 * modally, changes controls from inside the modal loop and closes it with the button or the close
 * box. It then re-prepares the module and checks both the record and the rebuilt model. Other
 * tests bind editors to settings outside their lists and apply them without showing them.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/setup/process_folders.h"
#include "gui/tweak/tweak_module_cabinet_box.h"
#include "gui/tweak/tweak_module_miking.h"
#include "gui/tweak/tweak_module_speakers.h"
#include "modules/cabinets/speaker_01.h"
#include "modules/cabinets/speaker_model_file.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// speaker_01 in an engine, with flat speaker model files for every type the list offers.
struct SpeakerEditing {
    // Preparing the module reads a model file per speaker type, so one file with default bands is
    // written for each type from 0 to 8, replacing any earlier content.
    SpeakerEditing() {
        const std::string folder = dataFolder() + "/speakers";
        std::filesystem::create_directories(folder);
        for (int32_t type = 0; type <= 8; ++type) {
            const std::vector<uint8_t> bytes = encodeSpeakerModel(SpeakerBands{});
            std::ofstream out(speakerModelPath(dataFolder(), type), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        speaker = new speaker_01(&engine);
        engine.insertModule(speaker);
    }
    // What the callers do after the editor closed.
    void reprepare() {
        speaker->unprepare();
        speaker->prepare();
    }
    TestEngine engine;
    speaker_01* speaker = nullptr;
};

// Shows the editor for real; `drive` runs once it is painted and closes it itself.
void driveSpeakerEditor(wxDialog& editor, const std::string& screenshot, const std::function<void()>& drive) {
    bool driven = false;
    // Returning wxID_NONE lets the dialog really show. CallAfter queues the drive, so it runs
    // inside the dialog's modal loop after the first paint.
    ExpectModal modal([&](wxDialog& shown) {
        EXPECT_EQ(&shown, &editor);
        shown.CallAfter([&] {
            waitForPaint(editor);
            pumpUntilIdle();
            // The screenshot is taken before the drive changes anything.
            writeScreenshot(screenshot, grabFromServer(editor));
            drive();
            driven = true;
        });
        return static_cast<int>(wxID_NONE);
    });
    editor.ShowModal();
    // Stays false if the modal hook never ran the drive, for example when ShowModal returned
    // without showing.
    EXPECT_TRUE(driven);
}

enum class SpeakerEditorClose { button, closeBox };

void closeSpeakerEditor(wxDialog& editor, SpeakerEditorClose how) {
    if (how == SpeakerEditorClose::closeBox) {
        editor.Close();
        return;
    }
    // The click is sent to the dialog's handler with the button as its source, as a real press
    // would do.
    wxCommandEvent click(wxEVT_BUTTON, 10027);
    click.SetEventObject(editor.FindWindow(10027));
    editor.GetEventHandler()->ProcessEvent(click);
}

// SetSelection alone sends no event, so a wxEVT_CHOICE carrying the position is processed as if
// the user had chosen it.
void chooseInList(wxChoice& list, int position) {
    list.SetSelection(position);
    wxCommandEvent choice(wxEVT_CHOICE, list.GetId());
    choice.SetInt(position);
    list.GetEventHandler()->ProcessEvent(choice);
}

TEST(SpeakerEditorDialogs, MicrophoneChoiceReachesTheMikingAfterEitherClose) {
    struct MikingDialogCase {
        int position;
        SpeakerEditorClose how;
        int32_t inUse;
        int32_t model;
    };
    // List positions are the model number plus one in these cases: model 1 shows as position 2,
    // and position 14 writes model 13. Position 0 turns the microphone off and leaves the model
    // number at 1.
    const MikingDialogCase cases[] = {
        {0, SpeakerEditorClose::button, 0, 1},      // "None" keeps the model word
        {14, SpeakerEditorClose::closeBox, 1, 13},  // KM84
    };
    for (const MikingDialogCase& c : cases) {
        SpeakerEditing editing;
        MikingSettings& record = editing.speaker->mikingSettings();
        ASSERT_EQ(record.model, 1);
        // The old filter frequency and tap count are kept so the rebuilt microphone can be
        // compared with them.
        const float filterBefore = editing.speaker->model().mic().filter(0, 0).frequency();
        const int tapsBefore = editing.speaker->model().mic().tapCount();
        TweakModuleMiking editor(nullptr, wxID_ANY, "Microphone", wxSize(400, 300));
        editor.set(&record);
        EXPECT_EQ(editor.modelList()->GetSelection(), 2);
        driveSpeakerEditor(editor, "speaker_miking", [&] {
            chooseInList(*editor.modelList(), c.position);
            editor.slider(0)->setValue(0.5);
            closeSpeakerEditor(editor, c.how);
        });
        EXPECT_EQ(record.inUse, c.inUse);
        EXPECT_EQ(record.model, c.model);
        // The slider's 0.5 reaches the record whichever way the editor was closed.
        EXPECT_FLOAT_EQ(record.distance, 0.5f);
        editing.reprepare();
        const miking& mic = editing.speaker->model().mic();
        EXPECT_EQ(mic.bypassed(), c.inUse == 0);
        // With the microphone off, the rebuilt model must have no taps, while it had taps before.
        if (c.inUse == 0) {
            EXPECT_EQ(mic.tapCount(), 0);
            EXPECT_NE(tapsBefore, 0);
        } else {
            EXPECT_NE(mic.filter(0, 0).frequency(), filterBefore);
        }
    }
}

TEST(SpeakerEditorDialogs, SpeakerTypeAndCountAndNonePreparesWithoutAMessage) {
    SpeakerEditing editing;
    int32_t& type = editing.speaker->speakerSettings().modelNumber;
    CabinetSettings& cabinet = editing.speaker->cabinetSettings();
    cabinet.speakerCount = 2;
    TweakModuleSpeakers editor(nullptr, wxID_ANY, "Speakers", wxSize(400, 300));
    editor.set(&type, &cabinet);
    // A count of 2 shows as position 1, and position 2 writes a count of 4.
    EXPECT_EQ(editor.countList()->GetSelection(), 1);
    driveSpeakerEditor(editor, "speaker_speakers", [&] {
        chooseInList(*editor.countList(), 2);
        chooseInList(*editor.typeList(), 0);
        closeSpeakerEditor(editor, SpeakerEditorClose::button);
    });
    EXPECT_EQ(cabinet.speakerCount, 4);
    EXPECT_EQ(type, 0);
    // Collects any message box shown while the module prepares with speaker type 0.
    MessageAnswers boxes;
    editing.reprepare();
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(SpeakerEditorDialogs, DamagedWordsSelectNothingAndStay) {
    // Type 12, speaker count 3 and microphone model 25 fall outside the editors' lists. No entry
    // is selected, and apply leaves each value untouched.
    int32_t type = 12;
    CabinetSettings cabinet{0.55f, 0.4f, 0.22f, 3, {}};
    TweakModuleSpeakers speakers(nullptr, wxID_ANY, "Speakers", wxSize(400, 300));
    speakers.set(&type, &cabinet);
    EXPECT_EQ(speakers.typeList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(speakers.countList()->GetSelection(), wxNOT_FOUND);
    speakers.apply();
    EXPECT_EQ(type, 12);
    EXPECT_EQ(cabinet.speakerCount, 3);

    MikingSettings miking{0.15f, 0.05f, 0.0f, 1, 25, {}};
    TweakModuleMiking mic(nullptr, wxID_ANY, "Microphone", wxSize(400, 300));
    mic.set(&miking);
    EXPECT_EQ(mic.modelList()->GetSelection(), wxNOT_FOUND);
    mic.apply();
    EXPECT_EQ(miking.inUse, 1);
    EXPECT_EQ(miking.model, 25);
}

TEST(SpeakerEditorDialogs, CabinetWidthIsClampedOnOpeningAndReachesTheCabinet) {
    SpeakerEditing editing;
    CabinetSettings& cabinet = editing.speaker->cabinetSettings();
    cabinet.width = 1.5f;
    TweakModuleCabinetBox editor(nullptr, wxID_ANY, "Cabinet size", wxSize(400, 300));
    editor.set(&cabinet);
    // set itself clamps the width of 1.5 down to 1.0, before the dialog is shown.
    EXPECT_FLOAT_EQ(cabinet.width, 1.0f);
    editing.reprepare();
    // The reference resonance comes from the clamped width, so the later change comes only from
    // the slider.
    const float widthResonance = editing.speaker->model().cabinet().width().frequency();
    driveSpeakerEditor(editor, "speaker_cabinet", [&] {
        editor.slider(0)->setValue(0.3);
        closeSpeakerEditor(editor, SpeakerEditorClose::closeBox);
    });
    EXPECT_FLOAT_EQ(cabinet.width, 0.3f);
    editing.reprepare();
    EXPECT_NE(editing.speaker->model().cabinet().width().frequency(), widthResonance);
}

}  // namespace
}  // namespace tmn::test
