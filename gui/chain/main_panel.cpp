/*
 * Keeps a scrolling column of panels (the chain header, one panel per module of the engine's
 * chain, and empty panels below) in step with that chain, with a vertical scroll bar beside it. A
 * rebuild runs directly or through a posted menu command. It walks the chain under the engine lock
 * in short pieces to make any missing panels, then builds their windows with the lock free. It
 * then sizes the empty panels, refits the offset and moves every panel to its y. Scroll-bar and
 * wheel events become a new offset through the column models, and layoutPanels moves only the
 * panels the models name. Chain edits posted by module panels are checked against each module's
 * address and serial under the lock before the engine acts on them.
 */
#include "gui/chain/main_panel.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <wx/app.h>
#include <wx/scrolbar.h>
#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/file_drop_target.h"
#include "gui/chain/module_panel.h"
#include "gui/chain/skin_resources.h"
#include "gui/chain/wheel_to_column.h"
#include "gui/controls/push_button.h"
#include "gui/controls/wx_bitmap.h"
#include "platform/locks.h"

namespace {

constexpr int kMainPanelEmptyHeight = 64;
// Skin button type given to the insert button on empty panel 0.
constexpr int kInsertButtonType = 192;

// Times a hold of the engine lock, from after it was taken, and keeps the longest.
class ColumnLockHold {
public:
    explicit ColumnLockHold(std::chrono::nanoseconds& longest)
        : kept(longest), start(std::chrono::steady_clock::now()) {}
    // Runs before the LockGuard declared ahead of it unlocks, since locals are destroyed in
    // reverse order, so the time counted ends inside the hold. rebuild resets the kept value to
    // zero, so it is the longest over one rebuild.
    ~ColumnLockHold() { kept = std::max<std::chrono::nanoseconds>(kept, std::chrono::steady_clock::now() - start); }
    ColumnLockHold(const ColumnLockHold&) = delete;
    ColumnLockHold& operator=(const ColumnLockHold&) = delete;

private:
    std::chrono::nanoseconds& kept;               // the longest hold so far
    std::chrono::steady_clock::time_point start;  // when the lock was taken
};

// THUMBTRACK and CHANGED, the two other types bound to onScroll, fall through to Track.
tmn::ColumnScrollKind scrollKindOf(wxEventType type) {
    if (type == wxEVT_SCROLL_LINEUP) return tmn::ColumnScrollKind::LineUp;
    if (type == wxEVT_SCROLL_LINEDOWN) return tmn::ColumnScrollKind::LineDown;
    if (type == wxEVT_SCROLL_PAGEUP) return tmn::ColumnScrollKind::PageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN) return tmn::ColumnScrollKind::PageDown;
    return tmn::ColumnScrollKind::Track;
}

}  // namespace

// ownerBridge is kept only when the builder is, by address, the engine's own bridge; with any
// other builder it stays null and the destructor never calls OnDestroyGUI.
TMNGUI::TMNGUI(wxWindow* parent, qwxGenericNative* owningEngine, EngineGuiBridge& builder)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      engine(owningEngine),
      ownerBridge(&builder == &owningEngine->getGuiBridge() ? &builder : nullptr) {
    TRACE_SCOPE("ctor TMNGUI");
    // The destructor clears the app's top window only if it is still this same top-level parent,
    // so a newer top window is kept.
    if (wxTheApp) wxTheApp->SetTopWindow(wxGetTopLevelParent(parent));
    // A failed skin load is reported through the bridge as an error box and construction goes on.
    if (!tmn::loadSkinResourcesOnce())
        engine->getGuiBridge().postMessage(
            wxOK | wxICON_ERROR, "Could not load resource file:\n\"" + dataFolder() + "/skins/TormalinII.xrc\"");
    emptyAbove = tmn::loadBitmap(dataFolder() + "/skins/empty_above.jpg");
    emptyBelow = tmn::loadBitmap(dataFolder() + "/skins/empty_below.jpg");
    // Set once; the insert button is given this pointer's address and emptyAbove is also what the
    // first empty panel borrows.
    insertButtonBackground = &emptyAbove;
    const int barWidth = engine->getGuiBridge().verticalScrollbarWidth();
    // The panel is the column's width plus the platform's scrollbar width, and the bar sits at x =
    // kColumnWidth for the view's full height.
    SetSize(tmn::kColumnWidth + barWidth, tmn::kColumnViewHeight);
    bar = new wxScrollBar(this, wxID_ANY, wxPoint(tmn::kColumnWidth, 0), wxSize(barWidth, tmn::kColumnViewHeight),
                          wxSB_VERTICAL);
    bar->Bind(wxEVT_SCROLL_THUMBTRACK, &TMNGUI::onScroll, this);
    bar->Bind(wxEVT_SCROLL_CHANGED, &TMNGUI::onScroll, this);
    bar->Bind(wxEVT_SCROLL_LINEUP, &TMNGUI::onScroll, this);
    bar->Bind(wxEVT_SCROLL_LINEDOWN, &TMNGUI::onScroll, this);
    bar->Bind(wxEVT_SCROLL_PAGEUP, &TMNGUI::onScroll, this);
    bar->Bind(wxEVT_SCROLL_PAGEDOWN, &TMNGUI::onScroll, this);
    // The wheel is bound on the bar as well as on this panel because a wheel over the bar reaches
    // the bar, not its parent.
    bar->Bind(wxEVT_MOUSEWHEEL, &TMNGUI::onWheel, this);
    Bind(wxEVT_MOUSEWHEEL, &TMNGUI::onWheel, this);
    // refreshModuleConfiguration(false) posts this id; the four chain edits below come from module
    // panels as menu commands.
    Bind(wxEVT_MENU, &TMNGUI::onAsyncRefresh, this, wxXmlResource::GetXRCID("IDS_ASYNC_REFRESH_MODULES"));
    Bind(wxEVT_MENU, &TMNGUI::onInsertBefore, this,
         wxXmlResource::GetXRCID("IDS_INSERT_MODULE_BEFORE_BY_MODULECORE_WITH_ID"));
    Bind(wxEVT_MENU, &TMNGUI::onInsertAfter, this,
         wxXmlResource::GetXRCID("IDS_INSERT_MODULE_AFTER_BY_MODULECORE_WITH_ID"));
    Bind(wxEVT_MENU, &TMNGUI::onReplace, this, wxXmlResource::GetXRCID("IDS_REPLACE_MODULE_BY_MODULECORE_WITH_ID"));
    Bind(wxEVT_MENU, &TMNGUI::onDelete, this, wxXmlResource::GetXRCID("IDS_DELETE_MODULE_BY_MODULECORE"));
    // Module panels report this same target through their GetDropTarget, so a drop anywhere on the
    // column ends in onFileDrop.
    SetDropTarget(new qwxFileDropTarget([this](const std::string& file) { onFileDrop(file); }));
    // Made after the bar; its height is where rebuild places module panels and starts the filled
    // height.
    header = new chainHeaderPanel(this, engine);
    header->setUpPanel();
}

TMNGUI::~TMNGUI() {
    TRACE_SCOPE("dtor TMNGUI");
    if (wxTheApp && wxTheApp->GetTopWindow() == wxGetTopLevelParent(this)) wxTheApp->SetTopWindow(nullptr);
    // OnDestroyGUI runs only when the engine's own bridge built this panel and reports that it
    // forgot it.
    if (ownerBridge && ownerBridge->forgetMainPanel(this)) engine->OnDestroyGUI();
    // Cleared before DestroyChildren, so each dying module panel's call to forgetPanel finds
    // nothing to erase.
    modulePanels.clear();
    emptyPanels.clear();
    DestroyChildren();
}

// std::erase removes every occurrence; a panel not in the list changes nothing.
void TMNGUI::forgetPanel(qwxModulePanel* panel) { std::erase(modulePanels, panel); }

void TMNGUI::refreshModuleConfiguration(bool synchronous) {
    if (!synchronous) {
        pbLog(tmn::LogLevel::Status, "refreshModuleConfiguration called asyncronously, posting event");
        // The freeze goes on before the post, and onAsyncRefresh thaws after its rebuild, so the
        // column is not painted half-rebuilt.
        freezeOnce();
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("IDS_ASYNC_REFRESH_MODULES"));
        // AddPendingEvent queues the command, so the rebuild runs later on the GUI thread through
        // onAsyncRefresh.
        GetEventHandler()->AddPendingEvent(event);
        return;
    }
    pbLog(tmn::LogLevel::Status, "refreshModuleConfiguration called syncronously, proceeding");
    // The synchronous path neither freezes nor thaws the column.
    rebuild();
}

// The audio plays on through a rebuild: the engine lock is taken for a walk over the chain (the modules without a
// panel), once per missing panel to make its object, and for a last walk that takes the chain's panels in order; the
// panels' windows, skin files and controls are built with it free. A module another thread put in the chain
// meanwhile gets its panel in the last walk and is built after it.
void TMNGUI::rebuild() {
    TRACE_SCOPE("TMNGUI::rebuild");
    ++rebuilds;
    // Reset so longestLockHold reports only this rebuild's holds.
    longestHold = std::chrono::nanoseconds(0);
    std::vector<qwxModulePanel*> made;
    // Each missing module gets its own short lock hold in makePanel; a module gone from the chain
    // since the first walk gives null and is skipped.
    for (const ChainModule& module : modulesWithoutPanels())
        if (qwxModulePanel* panel = makePanel(module)) made.push_back(panel);
    // setUpPanel returns at once for a panel already set up, so calling setUpColumnPanel again in
    // the next loop costs nothing for these.
    for (qwxModulePanel* panel : made) setUpColumnPanel(*panel);
    modulePanels = chainPanels();
    // y sums the header and module panel heights: the filled height from which the number of empty
    // panels is worked out.
    int y = header->GetSize().y;
    for (qwxModulePanel* panel : modulePanels) {
        setUpColumnPanel(*panel);
        y += panel->GetSize().y;
    }
    // keepEmptyPanels adds or destroys panels to reach the count emptyPanelsKept gives for that
    // height.
    keepEmptyPanels(tmn::emptyPanelsKept(y, kMainPanelEmptyHeight));
    // contentHeight now includes empty panel 0, which keepEmptyPanels may just have made.
    offset = tmn::offsetAfterRebuild(offset, contentHeight());
    // offset is minus the scroll position, so the header starts that far above the top and each
    // panel follows directly below the last.
    y = offset;
    for (wxWindow* panel : columnPanels()) {
        qwxModulePanel::movePanel(*panel, y);
        y += panel->GetSize().y;
        // Done for every panel on every rebuild, so panels made in this rebuild are included.
        tmn::passWheelToColumn(*panel);
    }
    // The bar is set last, from the final content height and offset.
    updateScrollBar();
    Refresh(false);
}

std::recursive_mutex& TMNGUI::engineLock() const noexcept { return engine->engineLock(); }

std::vector<TMNGUI::ChainModule> TMNGUI::modulesWithoutPanels() {
    std::vector<ChainModule> missing;
    // The LockGuard is declared first so the hold timer starts only once the lock is taken.
    LockGuard lock(engineLock());
    const ColumnLockHold hold(longestHold);
    for (int position = 0; position < engine->getModuleCount(); ++position) {
        qwxModuleCore* module = engine->getModuleAt(position);
        // The serial is recorded with the address so makePanel can tell this module from a
        // different one later found at the same address; null entries are skipped.
        if (module && !module->getPanel()) missing.push_back({module, module->getSerial()});
    }
    return missing;
}

// The module's panel object, made under the lock while the module is still in the chain; null when it is gone.
qwxModulePanel* TMNGUI::makePanel(const ChainModule& module) {
    LockGuard lock(engineLock());
    const ColumnLockHold hold(longestHold);
    // A negative position means the chain no longer holds that address with that serial, so the
    // address is only used while that exact module is in the chain.
    if (engine->positionOfModule(module.address, module.serial) < 0) return nullptr;
    // The panel starts at the header's bottom until rebuild moves it; a GUI object that is not a
    // qwxModulePanel becomes null through dynamic_cast.
    return dynamic_cast<qwxModulePanel*>(module.address->getGUI(this, {0, header->GetSize().y}));
}

// The walk under the engine lock: each module's panel in chain order, made for a module that has none yet.
std::vector<qwxModulePanel*> TMNGUI::chainPanels() {
    std::vector<qwxModulePanel*> panels;
    LockGuard lock(engineLock());
    const ColumnLockHold hold(longestHold);
    const int y = header->GetSize().y;
    for (int position = 0; position < engine->getModuleCount(); ++position) {
        qwxModuleCore* module = engine->getModuleAt(position);
        if (!module) continue;
        if (auto* panel = dynamic_cast<qwxModulePanel*>(module->getGUI(this, {0, y}))) panels.push_back(panel);
    }
    return panels;
}

// Builds a panel's windows once, with the engine lock free. A panel that fell back to the empty panel looks like one.
void TMNGUI::setUpColumnPanel(qwxModulePanel& panel) {
    panel.setUpPanel();
    // setBorrowedBackground shows emptyBelow only while the panel has no image of its own.
    if (!panel.pixelBuffer()) panel.setBorrowedBackground(&emptyBelow);
}

// Trims from the back with Destroy, then grows. Only a panel made while the list is empty gets
// emptyAbove and the insert button, so empty panel 0 keeps both across rebuilds. For example, with
// 3 kept and a count of 1, panels 2 and 1 are destroyed; going from 1 to 3 adds two emptyBelow
// panels.
void TMNGUI::keepEmptyPanels(int count) {
    while (static_cast<int>(emptyPanels.size()) > count) {
        emptyPanels.back()->Destroy();
        emptyPanels.pop_back();
    }
    while (static_cast<int>(emptyPanels.size()) < count) {
        // With no module and the base class's empty image name, setUpPanel loads the empty panel
        // resource and shows the image borrowed on the next line.
        auto* panel = new qwxModulePanel(this, nullptr, engine, {0, 0});
        const bool first = emptyPanels.empty();
        panel->setBorrowedBackground(first ? &emptyAbove : &emptyBelow);
        panel->setUpPanel();
        if (first) addInsertButton(*panel);
        emptyPanels.push_back(panel);
    }
}

void TMNGUI::addInsertButton(qwxModulePanel& panel) {
    auto* button = new qwxPushButton(&panel, wxXmlResource::GetXRCID("IDS_INSERT_MODULE_LAST"), wxDefaultPosition,
                                     wxDefaultSize, wxBORDER_NONE);
    button->setBitmapPath("skins");
    button->setType(kInsertButtonType);
    button->setSticky(false);
    button->setToolTipFormat("Click to insert an additional module here.", false);
    button->InvalidateBestSize();
    button->SetInitialSize(button->GetBestSize());
    const wxSize size = button->GetSize();
    // Centred on the emptyAbove image: an image 750 by 64 and a button 40 by 20 give (375 - 20, 32
    // - 10) = (355, 22).
    button->Move(emptyAbove.width() / 2 - size.x / 2, emptyAbove.height() / 2 - size.y / 2);
    // The button gets the address of insertButtonBackground, not the image itself.
    button->setParentBackground(&insertButtonBackground);
}

// The header, the module panels and empty panel 0 with its insert button; the further empty panels only fill the
// view below them.
int TMNGUI::contentHeight() const {
    int height = header->GetSize().y;
    for (qwxModulePanel* panel : modulePanels) height += panel->GetSize().y;
    if (!emptyPanels.empty()) height += emptyPanels.front()->GetSize().y;
    return height;
}

std::vector<wxWindow*> TMNGUI::columnPanels() const {
    std::vector<wxWindow*> panels{header};
    panels.insert(panels.end(), modulePanels.begin(), modulePanels.end());
    panels.insert(panels.end(), emptyPanels.begin(), emptyPanels.end());
    return panels;
}

// Heights are read in column order and passed with the old and new offsets to columnMoves. offset
// is updated even when nothing moves, and the moves run between Freeze and Thaw so no repaint
// happens between them.
void TMNGUI::layoutPanels(int newOffset) {
    std::vector<wxWindow*> panels = columnPanels();
    std::vector<int> heights;
    for (wxWindow* panel : panels) heights.push_back(panel->GetSize().y);
    const std::vector<tmn::ColumnMove> moves = tmn::columnMoves(heights, offset, newOffset);
    offset = newOffset;
    if (moves.empty()) return;
    Freeze();
    // move.index indexes panels, the same order the heights came from.
    for (const tmn::ColumnMove& move : moves) qwxModulePanel::movePanel(*panels[move.index], move.y);
    Thaw();
}

void TMNGUI::updateScrollBar() {
    const tmn::ColumnScrollBar state = tmn::columnScrollBar(contentHeight(), offset);
    // Position, thumb size, range and page size, in SetScrollbar's order, all from
    // columnScrollBar.
    bar->SetScrollbar(state.position, state.thumb, state.range, state.page);
    bar->Enable(state.enabled);
}

void TMNGUI::onScroll(wxScrollEvent& event) {
    // Only the bar's own scroll events move the column.
    if (event.GetEventObject() != bar) return;
    scrollColumnTo(tmn::columnOffsetAfterBarEvent(scrollKindOf(event.GetEventType()), offset, event.GetPosition(),
                                                  contentHeight()));
}

// wxGTK reports a wheel over the bar as a horizontal one, positive down the column as GTK's ranges take it; a
// horizontal wheel elsewhere is not the column's.
void TMNGUI::onWheel(wxMouseEvent& event) {
    const bool vertical = event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL;
    if (!vertical && event.GetEventObject() != bar) return;
    // Rotation is made positive for up: a vertical wheel keeps its sign and the bar's horizontal
    // one is negated. long long keeps negating INT_MIN from overflowing.
    const long long rotationUp =
        vertical ? event.GetWheelRotation() : -static_cast<long long>(event.GetWheelRotation());
    // The rotation is added to the remainder kept in wheelNotches; until it makes a whole notch by
    // the event's delta the result is 0 and nothing scrolls.
    const int notches = wheelNotches.add(rotationUp, event.GetWheelDelta());
    if (notches == 0) return;
    // For example, 2 notches up with a line step of 20 pass -40 pixels to columnOffsetScrolledBy.
    const long long pixels = -static_cast<long long>(notches) * tmn::kColumnLineStep;
    scrollColumnTo(tmn::columnOffsetScrolledBy(offset, contentHeight(), pixels));
}

void TMNGUI::scrollColumnTo(int newOffset) {
    layoutPanels(newOffset);
    // The thumb is at minus the offset and is set only when it differs, so a track event leaves
    // the thumb it came from alone.
    if (bar->GetThumbPosition() != -newOffset) bar->SetThumbPosition(-newOffset);
}

bool TMNGUI::onFileDrop(const std::string& file) {
    pbLog(tmn::LogLevel::Status, "File is being droped into us: %s", file.c_str());
    return true;
}

qwxModuleCore* TMNGUI::moduleOfEditLocked(const wxCommandEvent& event, const char* edit) const {
    // The address comes from the event's client data and the serial from its extra long. Callers
    // hold the engine lock across this check and their engine call, so the module stays in the
    // chain in between.
    auto* module = static_cast<qwxModuleCore*>(event.GetClientData());
    if (!module) return nullptr;
    const auto serial = static_cast<std::uint64_t>(event.GetExtraLong());
    if (engine->positionOfModule(module, serial) >= 0) return module;
    pbLog(tmn::LogLevel::Warning, "%s: the module is no longer in the chain; ignored", edit);
    return nullptr;
}

void TMNGUI::onInsertBefore(wxCommandEvent& event) {
    TRACE_SCOPE("TMNGUI::OnInsertModuleBeforeByModuleCoreWithId");
    LockGuard lock(engineLock());
    if (qwxModuleCore* module = moduleOfEditLocked(event, "Insert before"))
        engine->insertModuleBefore(module, event.GetInt());
}

void TMNGUI::onInsertAfter(wxCommandEvent& event) {
    TRACE_SCOPE("TMNGUI::OnInsertModuleAfterByModuleCoreWithId");
    LockGuard lock(engineLock());
    if (qwxModuleCore* module = moduleOfEditLocked(event, "Insert after"))
        engine->insertModuleAfter(module, event.GetInt());
}

void TMNGUI::onReplace(wxCommandEvent& event) {
    TRACE_SCOPE("TMNGUI::OnReplaceModuleByModuleCoreWithId");
    LockGuard lock(engineLock());
    if (qwxModuleCore* module = moduleOfEditLocked(event, "Replace")) engine->replaceModule(module, event.GetInt());
}

void TMNGUI::onDelete(wxCommandEvent& event) {
    TRACE_SCOPE("TMNGUI::OnDeleteModuleByModuleCore");
    LockGuard lock(engineLock());
    if (qwxModuleCore* module = moduleOfEditLocked(event, "Delete")) engine->deleteModule(module);
}

void TMNGUI::onAsyncRefresh(wxCommandEvent&) {
    rebuild();
    // Thaw runs only when gate.rebuilt() reports true, matching the single Freeze in freezeOnce;
    // thawedAt records the rebuild count at that thaw.
    if (gate.rebuilt()) {
        Thaw();
        thawedAt = rebuilds;
    }
}

void TMNGUI::destroyDetachedPanel(ModulePanel* panel) { delete panel; }

void TMNGUI::freezeOnce() {
    // When gate.request() is false, Freeze is not called again; freezes counts only the calls
    // made.
    if (!gate.request()) return;
    Freeze();
    ++freezes;
}

void TMNGUI::postRefreshModules() { refreshModuleConfiguration(false); }

void TMNGUI::reflectPanel(ModulePanel* panel, bool updateControlsEnabled) {
    auto* shown = dynamic_cast<qwxModulePanel*>(panel);
    // Only a panel in the current column list and not detached is reflected; any other pointer is
    // ignored.
    if (!shown || std::find(modulePanels.begin(), modulePanels.end(), shown) == modulePanels.end()) return;
    if (shown->isDetached()) return;
    shown->reflectGUI(true);
    if (updateControlsEnabled) shown->updateControlsEnabled();
}

void TMNGUI::reflectEveryPanel(bool updateControlsEnabled) {
    for (qwxModulePanel* panel : modulePanels) reflectPanel(panel, updateControlsEnabled);
}

void TMNGUI::reflectChainHeader() { header->reflectGUI(true); }

void TMNGUI::serviceGui() { engine->serviceGuiRequests(); }
