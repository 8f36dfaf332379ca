#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/bridge/gui_bridge.h"

namespace tmn {

// What the GUI thread does with the work other threads posted, in the order drain calls it. GUI thread.
class GuiPendingWorkHandler {
public:
    virtual ~GuiPendingWorkHandler() = default;
    // Destroys a panel that was detached from its module and queued.
    virtual void destroyDetachedPanel(ModulePanel* panel) = 0;
    // Freezes the main panel, once per request batch.
    virtual void freezeOnce() = 0;
    // Posts the asynchronous rebuild of the module column, once per request batch.
    virtual void postRefreshModules() = 0;
    // Re-reads one panel's controls (and matches their enabled state when asked); the handler checks that the panel
    // still sits in the column.
    virtual void reflectPanel(ModulePanel* panel, bool updateControlsEnabled) = 0;
    // The same for every panel of the column: the per-panel slots ran out.
    virtual void reflectEveryPanel(bool updateControlsEnabled) = 0;
    virtual void reflectChainHeader() = 0;
    // Calls the engine's serviceGuiRequests.
    virtual void serviceGui() = 0;
    // Shows the message boxes posted through the bridge. Only the bridge's own drain shows them; others do nothing.
    virtual void showPostedMessages() {}
};

// The pending flags and the queue of panels to destroy that other threads hand the GUI thread. Posting never
// allocates, locks, blocks or makes a system call; the GUI thread polls hasWork (a timer) and drains, coalescing
// repeated requests. Capacities are fixed: reflects beyond the per-panel slots fall back to reflecting every panel.
class GuiPendingWork {
public:
    static constexpr int kReflectSlots = 128;
    static constexpr int kDestroySlots = 128;

    // Any thread, the audio thread included.
    void postReflect(ModulePanel* panel, bool updateControlsEnabled) noexcept;
    void postReflectChainHeader() noexcept;
    void postRefreshModules() noexcept;
    void postFreezeOnce() noexcept;
    void postGuiService() noexcept;
    // Message boxes were posted through the bridge.
    void postMessages() noexcept;
    // Queues a panel already detached from its module; false (nothing queued) when the queue is full. Any thread but
    // the audio thread.
    bool postDestroy(ModulePanel* panel) noexcept;

    // Whether anything waits to be drained. Any thread; the GUI thread's timer polls it.
    bool hasWork() const noexcept;
    // Hands everything posted so far to the handler: queued panels destroyed first, then the freeze, the rebuild,
    // the reflects, the service request and the posted message boxes. Work posted meanwhile waits for the next drain.
    // GUI thread.
    void drain(GuiPendingWorkHandler& handler);
    // Drops what is pending for a panel that is about to be destroyed: its reflects and its place in the destroy
    // queue (a queued panel may die first with its column). GUI thread; the panel must be detached from its module,
    // so that no thread posts for it any more.
    void forget(ModulePanel* panel) noexcept;

private:
    // A panel with pending reflect bits (kReflectBit, kUpdateEnabledBit).
    struct ReflectSlot {
        std::atomic<ModulePanel*> panel{nullptr};  // the panel owning the slot, null while free
        std::atomic<std::uint32_t> bits{0};        // requests not yet drained
    };

    void raise(std::uint32_t flags) noexcept;
    bool markSlot(ModulePanel* panel, std::uint32_t bits) noexcept;
    void drainDestroyQueue(GuiPendingWorkHandler& handler);
    void drainReflects(GuiPendingWorkHandler& handler);

    std::atomic<std::uint32_t> pending{0};                             // summary flags, one per kind of work
    std::array<ReflectSlot, kReflectSlots> reflectSlots;               // per-panel reflect requests
    std::array<std::atomic<ModulePanel*>, kDestroySlots> destroyed{};  // detached panels to destroy, null when free
};

}  // namespace tmn
