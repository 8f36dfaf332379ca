/*
 * Implements a module's panel in the chain column. It loads its skin image, or falls back to the
 * XRC empty panel when there is no image or it fails to load, then adds enable and tweak buttons,
 * hands its shown background to its child controls and paints it. Parameter reads go through
 * readShownModule to the module it shows, and writes go to that module or, when there is none, to
 * the engine. After detach clears the shown module, TryBefore swallows command events. The
 * destructor unregisters the panel from the column, the engine's bridge and its module under the
 * engine lock.
 */
#include "gui/chain/module_panel.h"

#include <filesystem>

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/panel_commands.h"
#include "gui/controls/compose.h"
#include "gui/controls/push_button.h"
#include "gui/controls/slider.h"
#include "gui/controls/text_display.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/column_layout.h"
#include "platform/locks.h"

namespace {

constexpr int kModulePanelEmptyHeight = 64;
// The gap left between the standard buttons and the background's right edge.
constexpr int kButtonRightMargin = 42;
constexpr int kEnableButtonType = 6;
constexpr int kTweakButtonType = 7;
constexpr int kScreenshotQuality = 90;

// The installation folder without its last path component, + "/docs/skins".
std::string screenshotFolder() {
    std::string folder = installationFolder();
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const std::size_t cut = folder.find_last_of("/\\");
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    return folder + "/docs/skins";
}

}  // namespace

qwxModulePanel::qwxModulePanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                               PanelPosition position)
    : owningPanel(owner), shownModule(module), owningEngine(engine), position(position) {
    TRACE_SCOPE("ctor qwxModulePanel");
    // Tells wx the paint handler draws the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

qwxModulePanel::~qwxModulePanel() {
    TRACE_SCOPE("dtor qwxModulePanel");
    borrowedBackground = nullptr;
    shownBackground = nullptr;
    // Only a TMNGUI owner is told; other MainPanel owners are not.
    if (auto* column = dynamic_cast<TMNGUI*>(owningPanel)) column->forgetPanel(this);
    // Held for the bridge and module unregistering; with no engine the lock is empty and nothing
    // is held.
    const std::unique_lock<std::recursive_mutex> lock = lockEngine();
    if (owningEngine) owningEngine->getGuiBridge().forgetPanel(this);
    qwxModuleCore* shown = module();
    // Cleared only if the module still points at this panel, so a newer panel is kept.
    if (shown && shown->getPanel() == this) shown->clearPanel();
}

void qwxModulePanel::updateControlsEnabled() { doUpdateControlsEnabled(); }
// Base versions: no image name, which sends setUpPanel to the empty panel, no controls, buttons 8
// pixels down and no tweak components.
std::string qwxModulePanel::backgroundImageName() { return {}; }
bool qwxModulePanel::OnCreatePanelAndControls() { return false; }
int qwxModulePanel::buttonOffsetY() { return 8; }
void qwxModulePanel::refreshControls() {}
bool qwxModulePanel::hasTweakComponents() { return false; }
bool qwxModulePanel::registerTweakComponents(tmn::TweakRegistrar&, int*) { return false; }

// Returns true only when the resource loaded; it also fails when there is no main panel window to
// be the parent. Once a window exists it is sized to the column width and kModulePanelEmptyHeight.
bool qwxModulePanel::createEmptyPanel() {
    wxWindow* parent = mainPanelWindow();
    const bool loaded = parent && wxXmlResource::Get()->LoadPanel(this, parent, "IDS_EMPTYPANEL");
    if (!loaded) postMessageBox("Could not load empty panel. Please check the installation.");
    // Without the resource the panel is a plain window, so the column still has its slot.
    if (!GetHandle() && parent) Create(parent, wxID_ANY, wxPoint(position.x, position.y));
    if (!GetHandle()) return false;
    Fit();
    SetSize(tmn::kColumnWidth, kModulePanelEmptyHeight);
    return loaded;
}

bool qwxModulePanel::setUpPanel() {
    // setUp is set before any work, so a failed setup is not retried and every later call returns
    // true.
    if (setUp) return true;
    TRACE_SCOPE("qwxModulePanel::setUpPanel");
    setUp = true;
    // Bound before either branch, so the empty fallback still paints and takes async reflects and
    // commands.
    bindEvents();
    const std::string name = backgroundImageName();
    if (name.empty()) {
        pbLog(tmn::LogLevel::Warning, "No bitmap");
        createEmptyPanel();
        reflectGUI(true);
        return false;
    }
    const std::string path = backgroundPath();
    // Loaded into a local and kept as background only with pixel data, so a failed load leaves
    // background null and a borrowed image can still show.
    auto loaded = std::make_unique<qwxBitmap>(tmn::loadBitmap(path));
    if (!loaded->hasPixelData()) {
        pbLog(tmn::LogLevel::Warning, "Bitmap not ok");
        postMessageBox("Could not load file:\n\"" + path + "\"");
        createEmptyPanel();
        reflectGUI(true);
        return false;
    }
    pbLog(tmn::LogLevel::Warning, "Bitmap ok");
    background = std::move(loaded);
    showBackground(background.get());
    // A derived OnCreatePanelAndControls may make the window itself; when it returns false and no
    // window exists, the empty resource supplies one.
    if (!OnCreatePanelAndControls() && !GetHandle()) createEmptyPanel();
    if (!GetHandle()) return false;
    // The panel takes the image's size, overriding the empty panel's.
    SetSize(background->width(), background->height());
    createStandardButtons();
    // Done after the buttons exist, so they get the background too.
    handOverBackground();
    showActiveState();
    reflectGUI(true);
    if (module()) updateControlsEnabled();
    return true;
}

void qwxModulePanel::createStandardButtons() {
    int splitterType = -1;
    // Buttons are added only when the module reads and its splitter type is 0; the tweak button
    // goes just below the enable switch.
    if (!readShownModule([&](qwxModuleCore& shown) { splitterType = shown.OnGetSplitterType(); }) || splitterType != 0)
        return;
    int y = buttonOffsetY();
    enableSwitch =
        createStandardButton("IDS_ENABLE_MODULE", kEnableButtonType, "Enable or bypass this module.", true, y);
    y += enableSwitch->GetSize().y;
    if (hasTweakComponents())
        tweakSwitch = createStandardButton("IDS_TWEAK", kTweakButtonType,
                                           "Tweak this module.\nMore info and more parameters.", false, y);
}

qwxPushButton* qwxModulePanel::createStandardButton(const char* id, int type, const char* tip, bool sticky, int y) {
    auto* button =
        new qwxPushButton(this, wxXmlResource::GetXRCID(id), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    button->SetName("control");
    button->setBitmapPath("skins");
    button->setType(type);
    button->setToolTipFormat(wxString::FromUTF8(tip), false);
    button->setSticky(sticky);
    button->setMidiAware(true);
    button->InvalidateBestSize();
    button->SetInitialSize(button->GetBestSize());
    // For example, a background 750 wide and a button 30 wide give x = 750 - 30 - 42 = 678; with
    // no background the window's width is used.
    const int x = (background ? background->width() : GetSize().x) - button->GetSize().x - kButtonRightMargin;
    button->Move(x, y);
    return button;
}

void qwxModulePanel::handOverBackground() {
    // Each child gets the address of shownBackground, not the image itself. The casts are tried in
    // order, slider first, and a child matching none is left alone.
    for (wxWindow* child : GetChildren()) {
        if (auto* slider = dynamic_cast<qwxSlider*>(child)) {
            slider->setParentBackground(&shownBackground);
            slider->Refresh(false);
        } else if (auto* control = dynamic_cast<qwxControl*>(child)) {
            control->setParentBackground(&shownBackground);
            control->markDirty(false);
        } else if (auto* display = dynamic_cast<qwxTextDisplay*>(child)) {
            display->setParentBackground(&shownBackground);
            display->Refresh(false);
        }
    }
}

void qwxModulePanel::reflectGUI(bool synchronous) {
    // The posted command reaches OnAsyncReflectGUI, which reflects only if the panel was not
    // detached in the meantime.
    if (!synchronous) {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("IDS_ASYNC_REFLECT_GUI"));
        GetEventHandler()->AddPendingEvent(event);
        return;
    }
    showActiveState();
    refreshControls();
}

void qwxModulePanel::showActiveState() {
    bool active = false;
    if (enableSwitch && readShownModule([&](qwxModuleCore& shown) { active = shown.isActive(); }))
        enableSwitch->setState(active, false);
}

void qwxModulePanel::doUpdateControlsEnabled() {
    bool enabled = false;
    // With no readable module nothing changes; otherwise every child but the enable and tweak
    // buttons follows the module's enabled state, and children already in that state are not
    // touched.
    if (!readShownModule([&](qwxModuleCore& shown) { enabled = shown.isEnabled(); })) return;
    const int enableId = wxXmlResource::GetXRCID("IDS_ENABLE_MODULE");
    const int tweakId = wxXmlResource::GetXRCID("IDS_TWEAK");
    for (wxWindow* child : GetChildren()) {
        if (child->GetId() == enableId || child->GetId() == tweakId) continue;
        if (child->IsThisEnabled() != enabled) child->Enable(enabled);
    }
}

void qwxModulePanel::movePanel(wxWindow& window, int y) {
    pbLog(tmn::LogLevel::Verbose, "Moving panel to y = %d", y);
    // x is always 0. wxSIZE_ALLOW_MINUS_ONE lets -1 be a real coordinate, since column offsets go
    // negative.
    window.Move(0, y, wxSIZE_ALLOW_MINUS_ONE);
}

std::string qwxModulePanel::backgroundPath() {
    const std::string name = backgroundImageName();
    return name.empty() ? std::string() : dataFolder() + "/skins/" + name;
}

void qwxModulePanel::saveScreenshot() {
    // Needs a set-up panel and an existing folder. Refresh and Update force a repaint before
    // composing, and the file is saved at quality 90 as "full_" plus the image name.
    if (!setUp) return;
    Refresh();
    Update();
    const std::string folder = screenshotFolder();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    const qwxBitmap picture = tmn::composeFromBuffers(*this);
    if (!picture.hasPixelData()) return;
    // The JPEG handler is registered only if it is not already there.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    wxImage image = tmn::toWxImage(picture);
    image.SetOption(wxIMAGE_OPTION_QUALITY, kScreenshotQuality);
    image.SaveFile(wxString::FromUTF8(folder + "/full_" + backgroundImageName()));
}

void qwxModulePanel::setParameter(int id, float value) {
    // The id is recorded even when neither a module nor an engine receives the value.
    lastParameter = id;
    if (qwxModuleCore* shown = module())
        shown->setParameter(id, value);
    else if (owningEngine)
        owningEngine->setParameter(id, value);
}

void qwxModulePanel::setIntParameter(int id, int value) {
    lastParameter = id;
    if (qwxModuleCore* shown = module())
        shown->setIntParameter(id, value);
    else if (owningEngine)
        owningEngine->setIntParameter(id);
}

void qwxModulePanel::setSwitchParameter(int id, bool value) {
    lastParameter = id;
    if (qwxModuleCore* shown = module())
        shown->setSwitchParameter(id, value);
    else if (owningEngine)
        owningEngine->setSwitchParameter(id);
}

void qwxModulePanel::setStringParameter(const std::string& text) {
    lastParameter = kStringParameterId;
    // String writes go only to the shown module; with none, nothing is written.
    if (qwxModuleCore* shown = module()) shown->setStringParameter(text);
}

void qwxModulePanel::getParameter(int id, float* value) {
    // Only float reads fall back to the engine when no module reads; the int, switch, string and
    // array reads leave the output untouched.
    if (!readShownModule([&](qwxModuleCore& shown) { shown.getParameter(id, value); }) && owningEngine)
        owningEngine->getParameter(id, value);
}

void qwxModulePanel::getIntParameter(int id, int* value) {
    readShownModule([&](qwxModuleCore& shown) { shown.getIntParameter(id, value); });
}

void qwxModulePanel::getSwitchParameter(int id, bool* value) {
    readShownModule([&](qwxModuleCore& shown) { shown.getSwitchParameter(id, value); });
}

void qwxModulePanel::getStringParameter(std::string& text) {
    readShownModule([&](qwxModuleCore& shown) { shown.getStringParameter(text); });
}

std::unique_lock<std::recursive_mutex> qwxModulePanel::lockEngine() const {
    // An empty unique_lock owns nothing, so callers can hold the result whether or not there is an
    // engine.
    if (!owningEngine) return {};
    return std::unique_lock(owningEngine->engineLock());
}

std::unique_lock<std::recursive_mutex> qwxModulePanel::tryLockEngine() const {
    if (!owningEngine) return {};
    // May come back not owning the mutex when another thread holds it; owns_lock tells which.
    return std::unique_lock(owningEngine->engineLock(), std::try_to_lock);
}

bool qwxModulePanel::shownModuleActive() const {
    bool active = false;
    readShownModule([&](qwxModuleCore& shown) { active = shown.isActive(); });
    return active;
}

void qwxModulePanel::getArrayParameter(float* values) {
    readShownModule([&](qwxModuleCore& shown) { shown.getArrayParameter(values); });
}

void qwxModulePanel::setBorrowedBackground(const qwxBitmap* borrowed) {
    // The panel does not own the borrowed image, and shows it only while it has no image of its
    // own.
    borrowedBackground = borrowed;
    if (!background) showBackground(borrowed);
}

void qwxModulePanel::detach() noexcept {
    // The module is cleared before detached is set, both with release, so a thread that reads
    // detached with acquire also sees the null module.
    shownModule.store(nullptr, std::memory_order_release);
    detached.store(true, std::memory_order_release);
}

wxWindow* qwxModulePanel::mainPanelWindow() const { return dynamic_cast<wxWindow*>(owningPanel); }

wxDropTarget* qwxModulePanel::GetDropTarget() const {
    wxWindow* main = mainPanelWindow();
    return main ? main->GetDropTarget() : nullptr;
}

// Edits the panel's own image in place and shows it again, which drops the cached bitmap; it does
// nothing with a borrowed image or none.
void qwxModulePanel::changeBackground(const std::function<void(qwxBitmap&)>& change) {
    if (!background) return;
    change(*background);
    showBackground(background.get());
}

void qwxModulePanel::showBackground(const qwxBitmap* image) {
    shownBackground = image;
    // Resetting the cache makes OnPaint convert the new image; Refresh waits until the window
    // exists.
    drawableSource = nullptr;
    drawable = wxBitmap();
    if (GetHandle()) Refresh(false);
}

void qwxModulePanel::postMessageBox(const std::string& text) {
    if (owningEngine) owningEngine->getGuiBridge().postMessage(wxOK | wxICON_ERROR, text);
}

void qwxModulePanel::bindEvents() {
    Bind(wxEVT_PAINT, &qwxModulePanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &qwxModulePanel::OnEraseBackground, this);
    Bind(wxEVT_MENU, &qwxModulePanel::OnForceMono, this, wxXmlResource::GetXRCID("IDS_FORCE_MONO"));
    Bind(wxEVT_MENU, &qwxModulePanel::OnForceStereo, this, wxXmlResource::GetXRCID("IDS_FORCE_STEREO"));
    Bind(wxEVT_MENU, &qwxModulePanel::OnAsyncReflectGUI, this, wxXmlResource::GetXRCID("IDS_ASYNC_REFLECT_GUI"));
    Bind(wxEVT_BUTTON, &qwxModulePanel::OnEnableModule, this, wxXmlResource::GetXRCID("IDS_ENABLE_MODULE"));
    commands = std::make_unique<tmn::PanelCommands>(*this);
}

void qwxModulePanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!shownBackground || !shownBackground->hasPixelData()) return;
    // The converted wxBitmap is cached and rebuilt only when the shown image changes or the cache
    // is empty.
    if (drawableSource != shownBackground || !drawable.IsOk()) {
        drawable = tmn::toWxBitmap(*shownBackground);
        drawableSource = shownBackground;
    }
    dc.DrawBitmap(drawable, 0, 0, false);
}

void qwxModulePanel::OnEraseBackground(wxEraseEvent& event) {
    // Erasing is let through only when there is no image to paint over it.
    if (!shownBackground || !shownBackground->hasPixelData()) event.Skip();
}

void qwxModulePanel::OnForceMono(wxCommandEvent&) {
    if (qwxModuleCore* shown = module()) shown->setChannelMode(1);
}

void qwxModulePanel::OnForceStereo(wxCommandEvent&) {
    if (qwxModuleCore* shown = module()) shown->setChannelMode(2);
}

void qwxModulePanel::OnAsyncReflectGUI(wxCommandEvent&) {
    if (!isDetached()) reflectGUI(true);
}

void qwxModulePanel::OnEnableModule(wxCommandEvent&) {
    // Writes the switch state as the enable parameter, then updates which controls are enabled. It
    // is ignored when detached, without a switch or with no module.
    if (isDetached() || !enableSwitch || !module()) return;
    setSwitchParameter(kEnableSwitchId, enableSwitch->state());
    updateControlsEnabled();
}

bool qwxModulePanel::TryBefore(wxEvent& event) {
    // A detached panel marks every command event handled before its own handlers or its parents
    // see it; other events go through normally.
    if (isDetached() && event.IsCommandEvent()) return true;
    return wxPanel::TryBefore(event);
}
