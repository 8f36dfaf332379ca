#include "live/frame_close_request.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "engine/bridge/message.h"
#include "live/main_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/app/live_app_fixture.h"

// A signal that closes the program while a handler of the main frame runs a modal dialog: the frame outlives the
// handler, the dialog answers Cancel and the frame closes afterwards.
namespace tmn::test {
namespace {

// The audio controller of a first start on a changed set of devices: its preparation shows the device dialog, then,
// when that returns, reports an error in a message box, and only then records its return.
class DialogAtPrepareController : public AudioController {
public:
    explicit DialogAtPrepareController(std::shared_ptr<ControllerCalls> calls) : calls(std::move(calls)) {}
    bool prepare() override {
        calls->push_back("audio prepare");
        auto* dialog = new wxDialog(wxTheApp->GetTopWindow(), wxID_ANY, "Audio devices");
        calls->push_back("dialog answered " + std::to_string(dialog->ShowModal()));
        dialog->Destroy();
        qwxMessageText(msg::kOk | msg::kIconError, "The audio system reported an error.");
        calls->push_back("audio prepare returned");
        return true;
    }
    bool start() override { return record("audio start"); }
    bool stop() override { return record("audio stop"); }
    bool unprepare() override { return record("audio unprepare"); }
    bool showDevicesDialog() override { return record("audio devices"); }

private:
    bool record(const char* call) {
        calls->push_back(call);
        return true;
    }
    std::shared_ptr<ControllerCalls> calls;  // the test's record
};

class FrameCloseRequestTest : public LiveAppTest {
protected:
    void SetUp() override {
        LiveAppTest::SetUp();
        closeRequest.Register();
    }
    void TearDown() override {
        closeRequest.Unregister();
        LiveAppTest::TearDown();
    }
    // Ends the session after its frame closed by itself.
    void finishClosedSession() {
        session->finish();
        session.reset();
        pumpUntilIdle();
    }

    FrameCloseRequest closeRequest;
};

TEST_F(FrameCloseRequestTest, ASignalDuringTheStartDialogClosesTheFrameAfterTheHandler) {
    session = std::make_unique<LiveSession>(programFolder.string());
    session->start(std::make_unique<DialogAtPrepareController>(calls), recordingMidiController(calls));
    wxWeakRef<mainFrame> frame = session->frame();
    wxTheApp->SetTopWindow(frame.get());
    int shown = 0;
    ExpectModal modal([&](wxDialog&) {
        ++shown;
        wxTheApp->CallAfter([&] { closeRequest.request(*frame); });
        return static_cast<int>(wxID_NONE);
    });
    ASSERT_TRUE(pumpUntil([&] { return !frame || !frame->startTimerPending(); }));
    ASSERT_TRUE(pumpUntil([&] { return !frame; }));
    EXPECT_EQ(shown, 1) << "the message box after the request is not shown";
    EXPECT_EQ(*calls, (ControllerCalls{"midi prepare", "midi start", "audio prepare",
                                       "dialog answered " + std::to_string(wxID_CANCEL), "audio prepare returned",
                                       "audio start", "audio stop", "audio unprepare", "midi stop", "midi unprepare"}));
    finishClosedSession();
}

TEST_F(FrameCloseRequestTest, ASignalAnswersAnOpenMessageBoxWithCancel) {
    startSession();
    wxWeakRef<mainFrame> frame = session->frame();
    ExpectModal modal([&](wxDialog&) {
        wxTheApp->CallAfter([&] { closeRequest.request(*frame); });
        return static_cast<int>(wxID_NONE);
    });
    wxMessageDialog box(frame.get(), "text", "TormalinII", wxOK | wxCANCEL);
    EXPECT_EQ(box.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(frame) << "the frame outlives the code that showed the box";
    ASSERT_TRUE(pumpUntil([&] { return !frame; }));
    finishClosedSession();
}

TEST_F(FrameCloseRequestTest, WithoutADialogTheFrameClosesAtOnce) {
    startSession();
    wxWeakRef<mainFrame> frame = session->frame();
    closeRequest.request(*frame);
    pumpUntilIdle();
    EXPECT_FALSE(frame);
    finishClosedSession();
}

}  // namespace
}  // namespace tmn::test
