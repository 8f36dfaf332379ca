/*
 * Builds the live host's main window and starts its sound in stages. The constructor sets the
 * icon, builds the menus, opens the start-up splash, binds every handler and arms a one-shot
 * timer. When that timer fires, MIDI and then audio are prepared and started. The menu handlers
 * forward to the engine or to the two controllers, or open documents, web pages and message boxes,
 * and the destructor stops both controllers in the reverse of their start order.
 */
#include "live/main_frame.h"

#include <filesystem>
#include <string_view>

#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/message.h"
#include "engine/files/atomic_file.h"
#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/setup/process_folders.h"
#include "live/core/build_date.h"
#include "live/desktop_launcher.h"
#include "live/live_texts.h"
#include "live/splash.h"

namespace {

// White, the colour both the start-up splash and the About splash write their lines in.
constexpr tmn::Rgb kSplashTextColour{255, 255, 255};

std::string splashImagePath() { return dataFolder() + "/skins/splash.jpg"; }

// Adds a line to the current splash, while there is one.
void addSplashLine(const std::string& text) {
    if (qwxSplash* splash = qwxSplash::current()) splash->addLine(text);
}

// Hands the text's bytes, as pointer and length with no terminator, to the atomic replace and
// returns its result.
bool writeTextFile(const std::filesystem::path& path, std::string_view text) {
    return tmn::replaceFileAtomically(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace

mainFrame::mainFrame(const std::string& title, qwxGenericNative* engine, std::unique_ptr<tmn::AudioController> audio,
                     std::unique_ptr<tmn::MidiController> midi)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN, "frame"),
      engine_(engine),
      audio_(std::move(audio)),
      midi_(std::move(midi)) {
    const wxString iconPath = wxString::FromUTF8(dataFolder() + "/skins/live.ico");
    if (wxFileExists(iconPath)) {
        const wxIconBundle icons(iconPath, wxBITMAP_TYPE_ICO);
        if (!icons.IsEmpty()) SetIcons(icons);
    }
    buildMenus();
    // The splash shows this frame 2000 ms after it opens, or when it goes away before then.
    openStartSplash();
    Bind(wxEVT_TIMER, &mainFrame::onStartTimer, this, kStartTimerId);
    Bind(wxEVT_MENU, &mainFrame::onQuit, this, wxID_EXIT);
    Bind(wxEVT_MENU, &mainFrame::onAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &mainFrame::onMidiMap, this, XRCID("IDS_MIDI_MAP"));
    Bind(wxEVT_MENU, &mainFrame::onSaveSnapshots, this, XRCID("IDS_SAVE_SNAPSHOTS"));
    // Each of these ids is bound for both menu and button events, so a button elsewhere in the
    // frame with the same resource id, whose command event travels up to the frame, runs the same
    // handler as the menu item.
    const auto bindMenuAndButton = [this](void (mainFrame::*handler)(wxCommandEvent&), const char* name) {
        Bind(wxEVT_MENU, handler, this, XRCID(name));
        Bind(wxEVT_BUTTON, handler, this, XRCID(name));
    };
    bindMenuAndButton(&mainFrame::onAudioDevices, "IDS_AUDIO_DEVICES");
    bindMenuAndButton(&mainFrame::onMidiDevices, "IDS_MIDI_DEVICES");
    bindMenuAndButton(&mainFrame::onPreloadBank, "IDS_PRELOAD_BANK");
    bindMenuAndButton(&mainFrame::onUserguide, "IDS_USERGUIDE");
    bindMenuAndButton(&mainFrame::onWebsite, "IDS_WEBSITE");
    startTimer_ = std::make_unique<wxTimer>(this, kStartTimerId);
    // If the timer cannot start, the failure is only logged and nothing here prepares or starts
    // MIDI or audio.
    if (!startTimer_->StartOnce(kStartDelayMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
}

mainFrame::~mainFrame() {
    // The start-up timer goes first so it cannot fire into a frame being torn down; audio then
    // stops before MIDI, the reverse of onStartTimer.
    startTimer_.reset();
    audio_->stop();
    audio_->unprepare();
    midi_->stop();
    midi_->unprepare();
}

void mainFrame::buildMenus() {
    auto* file = new wxMenu;
    file->Append(XRCID("IDS_AUDIO_DEVICES"), "Audio devices", "Audio devices");
    file->Append(XRCID("IDS_MIDI_DEVICES"), "MIDI devices", "MIDI devices");
    file->Append(XRCID("IDS_MIDI_MAP"), "MIDI mapping", "MIDI mapping");
    // Save snapshots is listed only while trace logging is on; its handler stays bound either way
    // but cannot be reached from this menu otherwise.
    if (tmn::traceLogActive()) file->Append(XRCID("IDS_SAVE_SNAPSHOTS"), "Save snapshots", "Save snapshots");
    file->Append(wxID_EXIT, "E&xit\tAlt-X", "Quit this program");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About...", "");
    help->Append(XRCID("IDS_USERGUIDE"), "Userguide", "Userguide");
    help->Append(XRCID("IDS_WEBSITE"), "Go to web site", "Go to web site");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void mainFrame::openStartSplash() {
    auto* splash = new qwxSplash(this, splashImagePath(), kSplashShowsFrameMs, kSplashLifetimeMs);
    // A splash that failed in its constructor has already cleared current(), so the colour is set
    // only on one that survived; addSplashLine makes the same check for every line.
    if (qwxSplash::current() == splash) splash->setTextColour(kSplashTextColour);
    addSplashLine(engine_->getFullName());
    addSplashLine("Build date: " + tmn::buildDateText(__DATE__));
    addSplashLine(tmn::liveNoticeLine());
    addSplashLine(" ");
    addSplashLine(tmn::liveCreditsText());
    addSplashLine(" ");
    addSplashLine(tmn::liveThanksText());
    addSplashLine(" ");
    if (tmn::traceLogActive()) {
        addSplashLine(std::string(wxGetTranslation("Logging is turned on").utf8_str()));
        addSplashLine(" ");
    }
}

// MIDI first: a program change read while the audio's dialog or a box about the sound card is open waits for it to
// close, and the last one then loads.
void mainFrame::onStartTimer(wxTimerEvent&) {
    TRACE_SCOPE("mainFrame::OnTimerStartAudio");
    // Dropping the timer makes startTimerPending report false from here on.
    startTimer_.reset();
    midi_->prepare();
    midi_->start();
    audio_->prepare();
    audio_->start();
}

void mainFrame::onQuit(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnQuit");
    Close(true);
}

void mainFrame::onAbout(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnAbout");
    // A delay of -1 means this splash never shows or re-shows the frame; it lives for 60000 ms
    // unless clicked away.
    auto* splash = new qwxSplash(this, splashImagePath(), -1, kAboutLifetimeMs);
    if (qwxSplash::current() != splash) return;
    splash->setTextColour(kSplashTextColour);
    splash->addLine(engine_->getFullName());
    splash->addLine("Build date: " + tmn::buildDateText(__DATE__));
    splash->addLine(tmn::liveNoticeLine());
    splash->addLine(" ");
    splash->addLine(std::string("Built with ") + wxString(wxVERSION_STRING).utf8_str().data());
    splash->addLine(tmn::liveCreditsText());
    splash->addLine(" ");
    splash->addLine(tmn::liveThanksText());
}

void mainFrame::onMidiMap(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnMidiMap");
    engine_->showMidiMapDialog(this, -1, -1);
}

void mainFrame::onUserguide(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnUserguide");
    const std::string path = installationFolder() + "/userguide.pdf";
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; both count as no
    // user guide.
    if (!std::filesystem::is_regular_file(path, error)) {
        qwxMessageText(tmn::msg::kOk | tmn::msg::kIconExclamation, tmn::userGuideMissingText(path));
        return;
    }
    tmn::DesktopLauncher& launcher = tmn::desktopLauncher();
    // Three outcomes besides success each get their own box: no file, no viewer for it, or a
    // viewer that failed to open it.
    if (!launcher.hasViewerFor(path)) {
        qwxMessageText(tmn::msg::kOk | tmn::msg::kIconInformation, tmn::noPdfViewerText(path));
        return;
    }
    if (!launcher.openDocument(path))
        qwxMessageText(tmn::msg::kOk | tmn::msg::kIconExclamation, tmn::pdfViewerFailedText(path));
}

void mainFrame::onWebsite(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnWebsite");
    tmn::desktopLauncher().openWebPage(tmn::kLiveWebAddress);
}

void mainFrame::onSaveSnapshots(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnSaveSnapshots");
    engine_->saveSnapshots();
    // The trailing-slash loop keeps parent_path from returning the folder itself: for /opt/live/
    // it leaves /opt/live, whose parent gives /opt/docs/skins; a size of 1 keeps a bare root
    // slash.
    std::string installation = installationFolder();
    while (installation.size() > 1 && installation.back() == '/') installation.pop_back();
    const std::filesystem::path folder = std::filesystem::path(installation).parent_path() / "docs" / "skins";
    std::error_code error;
    // Without that folder only the engine's snapshots are saved; the two text files are not
    // written, and write failures are not reported.
    if (!std::filesystem::is_directory(folder, error)) return;
    writeTextFile(folder / "credits.txt", tmn::liveThanksText());
    writeTextFile(folder / "copyrights.txt", tmn::liveCreditsText());
}

void mainFrame::onPreloadBank(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnPreloadBank");
    engine_->clearPreloads();
}

void mainFrame::onAudioDevices(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnAudioDevices");
    audio_->showDevicesDialog();
}

void mainFrame::onMidiDevices(wxCommandEvent&) {
    TRACE_SCOPE("mainFrame::OnMidiDevices");
    midi_->showDevicesDialog();
}
