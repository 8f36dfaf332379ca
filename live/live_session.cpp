/*
 * Runs the live host's start-up and shutdown. start registers image handlers and the GUI layer,
 * creates the engine, loads the preferences and the saved chain, then builds the frame with the
 * tools strip above an editor panel of the engine's size. finish saves the engine chunk by atomic
 * replacement, detaches the GUI bridge and deletes the engine; the destructor calls it when start
 * ran but finish did not. The two shorter start overloads wrap their ready-made controllers in
 * factories and delegate to the three-argument one.
 */
#include "live/live_session.h"

#include <wx/image.h>
#include <wx/sizer.h>

#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/start_gui_layer.h"
#include "live/live_tools_panel.h"
#include "live/main_frame.h"
#include "modules/product/create_native.h"

namespace {

template <typename Handler>
void addImageHandler(wxBitmapType type) {
    // Checking first keeps a second start from adding a duplicate handler.
    if (!wxImage::FindHandler(type)) wxImage::AddHandler(new Handler);
}

tmn::WxGuiBridge* wxBridgeOf(qwxGenericNative& engine) {
    // Null when the engine's bridge is not the wx one; callers then skip serving it.
    return dynamic_cast<tmn::WxGuiBridge*>(&engine.getGuiBridge());
}

}  // namespace

LiveSession::LiveSession(std::string programFolderOverride) : programFolder_(std::move(programFolderOverride)) {}

LiveSession::~LiveSession() {
    if (engine_) finish();
}

std::string LiveSession::presetPath() const { return programFolder_ + "/live_preset.dat"; }

mainFrame* LiveSession::start(std::unique_ptr<tmn::AudioController> audio, std::unique_ptr<tmn::MidiController> midi) {
    // The lambda captures the pointer by reference and moves from it, so it yields the controller
    // only on its first call, which happens inside this call.
    return start([&audio](qwxGenericNative&, qwxPref&) { return std::move(audio); }, std::move(midi));
}

mainFrame* LiveSession::start(const AudioControllerFactory& makeAudio, std::unique_ptr<tmn::MidiController> midi) {
    return start(makeAudio, [&midi](qwxGenericNative&, qwxPref&) { return std::move(midi); });
}

mainFrame* LiveSession::start(const AudioControllerFactory& makeAudio, const MidiControllerFactory& makeMidi) {
    TRACE_SCOPE("MyApp::OnInit");
    addImageHandler<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
    addImageHandler<wxPNGHandler>(wxBITMAP_TYPE_PNG);
    addImageHandler<wxICOHandler>(wxBITMAP_TYPE_ICO);
    tmn::installWxGuiBridgeFactory();
    tmn::startGuiLayer();
    engine_ = createNative();
    // The bridge is pointed at the engine right after creation and pointed away again in finish,
    // before the delete.
    if (tmn::WxGuiBridge* bridge = wxBridgeOf(*engine_)) bridge->serveEngine(engine_);
    engine_->setStandAlone(true);
    // Only an empty override is replaced by the running program's folder; presetPath depends on
    // this value.
    if (programFolder_.empty()) programFolder_ = programFolder();

    preferences_.setPath(dataFolder() + "/preferences.dat");
    preferences_.load();
    // Missing preference keys fall back to two channels and 44100 Hz.
    engine_->setChannels(preferences_.getInt("audio device channels", 2));
    engine_->setSampleRate(static_cast<float>(preferences_.getInt("audio samplerate", 44100)));

    qwxFile presetFile;
    // Without a preset file the engine keeps its defaults; an existing file is read whole and
    // handed over in one chunk.
    if (presetFile.open(presetPath(), qwxFile::openRead)) {
        std::size_t size = 0;
        std::unique_ptr<uint8_t[]> chunk = presetFile.readAll(size);
        presetFile.close();
        engine_->setChunk(chunk.get(), static_cast<int>(size), false);
    }

    int width = 0;
    int height = 0;
    // The editor size is read before the frame is built; it sets the client area and fixes the
    // editor panel's best size.
    engine_->OnGetEditorSize(width, height);
    frame_ = new mainFrame(engine_->getFullName(), engine_, makeAudio(*engine_, preferences_),
                           makeMidi(*engine_, preferences_));
    frame_->SetClientSize(width, height);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    frame_->SetSizer(sizer);
    tools_ = new wxPanelLiveTools(frame_);
    sizer->Add(tools_, 0, wxEXPAND);
    editorPanel_ = new wxPanelDiscrete(frame_, width, height);
    sizer->Add(editorPanel_, 0, wxEXPAND);
    // The engine's GUI is built inside the editor panel once that panel is in the sizer, and Fit
    // then sizes the frame to the strip plus the panel.
    engine_->createGUI(editorPanel_);
    frame_->Fit();
    frame_->Layout();
    frame_->Centre(wxBOTH);
    return frame_;
}

void LiveSession::finish() {
    TRACE_SCOPE("MyApp::OnExit");
    // The window pointers are cleared first because wx owns those windows; a second call then
    // stops at the engine check.
    frame_ = nullptr;
    tools_ = nullptr;
    editorPanel_ = nullptr;
    if (!engine_) return;
    std::vector<uint8_t> chunk;
    // When getChunk answers false, nothing is written and the old file stays; only a failed write
    // is logged.
    if (engine_->getChunk(chunk) && !tmn::replaceFileAtomically(presetPath(), chunk))
        pbLog(tmn::LogLevel::Error, "Could not write %s", presetPath().c_str());
    if (tmn::WxGuiBridge* bridge = wxBridgeOf(*engine_)) bridge->serveEngine(nullptr);
    delete engine_;
    engine_ = nullptr;
}
