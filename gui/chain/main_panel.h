#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "engine/bridge/gui_bridge.h"
#include "gui/models/column_layout.h"
#include "gui/models/column_scrolling.h"
#include "gui/models/gui_pending_work.h"
#include "gui/pixels/bitmap.h"

class qwxGenericNative;
class qwxModuleCore;
class qwxModulePanel;
class chainHeaderPanel;
class wxScrollBar;
class wxScrollEvent;
class wxMouseEvent;

// The main panel: the chain header, one panel per module in chain order and the empty panels below them, in a column
// 750 pixels wide with a vertical scroll bar beside it. It receives the work other threads post through the GUI bridge
// (rebuilds, freezes, reflects). GUI thread.
class TMNGUI : public wxPanel, public MainPanel, public tmn::GuiPendingWorkHandler {
public:
    // Built by a bridge (builder) for the engine; when the builder is the engine's own bridge, the panel tells it
    // as it dies.
    TMNGUI(wxWindow* parent, qwxGenericNative* engine, EngineGuiBridge& builder);
    ~TMNGUI() override;

    // Rebuilds the column now (synchronous) or through the posted "IDS_ASYNC_REFRESH_MODULES" command. A rebuild
    // holds the engine lock only for its walks over the chain; the panels' windows are built with it free and the
    // audio playing.
    void refreshModuleConfiguration(bool synchronous);
    // The column's panels top to bottom: header, module panels, empty panels.
    std::vector<wxWindow*> columnPanels() const;
    chainHeaderPanel* chainHeader() const { return header; }
    wxScrollBar* scrollBar() const { return bar; }
    int scrollOffset() const { return offset; }
    int rebuildCount() const { return rebuilds; }
    int freezeCount() const { return freezes; }
    // The rebuild count when the column was last thawed; 0 before any thaw.
    int thawedAfterRebuild() const { return thawedAt; }
    // The longest time the last rebuild held the engine lock in one piece.
    std::chrono::nanoseconds longestLockHold() const { return longestHold; }
    // A file dropped on the column; answers true.
    bool onFileDrop(const std::string& file);
    // Drops a module panel that is being destroyed from the column.
    void forgetPanel(qwxModulePanel* panel);

    // Drained work from other threads.
    void destroyDetachedPanel(ModulePanel* panel) override;
    void freezeOnce() override;
    void postRefreshModules() override;
    void reflectPanel(ModulePanel* panel, bool updateControlsEnabled) override;
    void reflectEveryPanel(bool updateControlsEnabled) override;
    void reflectChainHeader() override;
    void serviceGui() override;

private:
    // A module of the chain as a rebuild saw it under the lock.
    struct ChainModule {
        qwxModuleCore* address;  // never read through unless the chain still holds it with the serial
        std::uint64_t serial;    // the module's serial number
    };
    void rebuild();
    std::vector<ChainModule> modulesWithoutPanels();
    qwxModulePanel* makePanel(const ChainModule& module);
    std::vector<qwxModulePanel*> chainPanels();
    void setUpColumnPanel(qwxModulePanel& panel);
    void layoutPanels(int newOffset);
    void updateScrollBar();
    int contentHeight() const;
    void keepEmptyPanels(int count);
    void addInsertButton(qwxModulePanel& panel);
    void onAsyncRefresh(wxCommandEvent& event);
    // The chain edits posted by module panels; each acts only on a module of the chain with the event's serial.
    void onInsertBefore(wxCommandEvent& event);
    void onInsertAfter(wxCommandEvent& event);
    void onReplace(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    // The module the event names while the engine lock is held by the caller, or null (logged) when none of the
    // chain has its address and serial.
    qwxModuleCore* moduleOfEditLocked(const wxCommandEvent& event, const char* edit) const;
    // The engine's lock, which guards the chain the column shows.
    std::recursive_mutex& engineLock() const noexcept;
    // The bar's own events: a line moves the column kColumnLineStep pixels, a page the view's height, a track goes
    // where the thumb is.
    void onScroll(wxScrollEvent& event);
    // A wheel over the bar or, passed up from any window of the column's panels, over the column: kColumnLineStep
    // pixels a notch.
    void onWheel(wxMouseEvent& event);
    // Moves the column to the offset and the bar's thumb with it.
    void scrollColumnTo(int newOffset);

    qwxGenericNative* engine;            // not owned
    EngineGuiBridge* ownerBridge;        // the engine's bridge when it built this panel, told when it dies; else null
    chainHeaderPanel* header = nullptr;  // child window
    std::vector<qwxModulePanel*> modulePanels;          // in chain order at the last rebuild; owned by their modules
    std::vector<qwxModulePanel*> emptyPanels;           // child windows below the modules
    wxScrollBar* bar = nullptr;                         // child window beside the column
    qwxBitmap emptyAbove;                               // lent to the first empty panel
    qwxBitmap emptyBelow;                               // lent to the others
    tmn::ColumnRebuildGate gate;                        // freezes asynchronous rebuilds once
    tmn::WheelNotches wheelNotches;                     // the wheel's rotation not yet a whole notch
    int offset = 0;                                     // minus the scroll position
    int rebuilds = 0;                                   // rebuilds so far
    int freezes = 0;                                    // freezes of asynchronous rebuilds so far
    int thawedAt = 0;                                   // rebuilds when last thawed
    std::chrono::nanoseconds longestHold{0};            // the last rebuild's longest hold of the engine lock
    const qwxBitmap* insertButtonBackground = nullptr;  // what the insert button draws over: emptyAbove
};
