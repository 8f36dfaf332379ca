/*
 * Lets any thread hand work to the GUI thread with atomics only: each post sets a bit in one
 * summary word, reflects also mark a per-panel slot claimed by compare-and-swap, and detached
 * panels wait in a fixed destroy queue. A slot stays with its panel after draining and only forget
 * frees it, so once every slot holds another panel, further reflects fall back to reflecting every
 * panel.
 */
#include "gui/models/gui_pending_work.h"

namespace tmn {

namespace {

constexpr std::uint32_t kReflectBit = 1u;
constexpr std::uint32_t kUpdateEnabledBit = 2u;

constexpr std::uint32_t kPanelReflects = 1u << 0;
constexpr std::uint32_t kEveryPanel = 1u << 1;
constexpr std::uint32_t kEveryPanelEnabled = 1u << 2;
constexpr std::uint32_t kChainHeader = 1u << 3;
constexpr std::uint32_t kRefreshModules = 1u << 4;
constexpr std::uint32_t kFreeze = 1u << 5;
constexpr std::uint32_t kService = 1u << 6;
constexpr std::uint32_t kDestroy = 1u << 7;
constexpr std::uint32_t kMessages = 1u << 8;

}  // namespace

// Release ordering, so that slot bits or queued panels stored before the raise are seen by the
// drain that acquires pending.
void GuiPendingWork::raise(std::uint32_t flags) noexcept { pending.fetch_or(flags, std::memory_order_release); }

// First looks for a slot the panel already owns, so repeated posts merge into one reflect; only
// then claims a free one.
bool GuiPendingWork::markSlot(ModulePanel* panel, std::uint32_t bits) noexcept {
    for (ReflectSlot& slot : reflectSlots) {
        if (slot.panel.load(std::memory_order_acquire) == panel) {
            slot.bits.fetch_or(bits, std::memory_order_release);
            return true;
        }
    }
    for (ReflectSlot& slot : reflectSlots) {
        ModulePanel* expected = nullptr;
        if (slot.panel.compare_exchange_strong(expected, panel, std::memory_order_acq_rel)) {
            slot.bits.fetch_or(bits, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void GuiPendingWork::postReflect(ModulePanel* panel, bool updateControlsEnabled) noexcept {
    if (!panel) return;
    const std::uint32_t bits = kReflectBit | (updateControlsEnabled ? kUpdateEnabledBit : 0u);
    if (markSlot(panel, bits)) {
        raise(kPanelReflects);
    } else {
        // No slot is left, so every panel is reflected instead, which covers this one too.
        raise(kEveryPanel | (updateControlsEnabled ? kEveryPanelEnabled : 0u));
    }
}

void GuiPendingWork::postReflectChainHeader() noexcept { raise(kChainHeader); }
void GuiPendingWork::postRefreshModules() noexcept { raise(kRefreshModules); }
void GuiPendingWork::postFreezeOnce() noexcept { raise(kFreeze); }
void GuiPendingWork::postGuiService() noexcept { raise(kService); }
void GuiPendingWork::postMessages() noexcept { raise(kMessages); }

bool GuiPendingWork::postDestroy(ModulePanel* panel) noexcept {
    if (!panel) return true;
    for (std::atomic<ModulePanel*>& slot : destroyed) {
        ModulePanel* expected = nullptr;
        if (slot.compare_exchange_strong(expected, panel, std::memory_order_acq_rel)) {
            raise(kDestroy);
            return true;
        }
    }
    return false;
}

bool GuiPendingWork::hasWork() const noexcept { return pending.load(std::memory_order_acquire) != 0; }

void GuiPendingWork::forget(ModulePanel* panel) noexcept {
    for (ReflectSlot& slot : reflectSlots) {
        if (slot.panel.load(std::memory_order_acquire) != panel) continue;
        // The bits are cleared before the slot is freed, so a panel claiming it next starts with
        // no stale requests.
        slot.bits.store(0, std::memory_order_relaxed);
        slot.panel.store(nullptr, std::memory_order_release);
    }
    for (std::atomic<ModulePanel*>& slot : destroyed) {
        ModulePanel* queued = panel;
        slot.compare_exchange_strong(queued, nullptr, std::memory_order_acq_rel);
    }
}

void GuiPendingWork::drainDestroyQueue(GuiPendingWorkHandler& handler) {
    for (std::atomic<ModulePanel*>& slot : destroyed) {
        ModulePanel* panel = slot.exchange(nullptr, std::memory_order_acq_rel);
        if (!panel) continue;
        // Drops the panel's reflect slot before destroying it, so drainReflects never hands the
        // handler a destroyed panel.
        forget(panel);
        handler.destroyDetachedPanel(panel);
    }
}

void GuiPendingWork::drainReflects(GuiPendingWorkHandler& handler) {
    for (ReflectSlot& slot : reflectSlots) {
        ModulePanel* panel = slot.panel.load(std::memory_order_acquire);
        if (!panel) continue;
        // Takes the bits but keeps the slot owned by the panel for its next post.
        const std::uint32_t bits = slot.bits.exchange(0, std::memory_order_acq_rel);
        if (bits & kReflectBit) handler.reflectPanel(panel, (bits & kUpdateEnabledBit) != 0);
    }
}

void GuiPendingWork::drain(GuiPendingWorkHandler& handler) {
    // Swapping pending to zero first means flags raised during the calls below wait for the next
    // drain instead of being lost.
    const std::uint32_t work = pending.exchange(0, std::memory_order_acq_rel);
    // Destroys run first; forget has already emptied the destroyed panels' reflect slots.
    if (work & kDestroy) drainDestroyQueue(handler);
    if (work & kFreeze) handler.freezeOnce();
    if (work & kRefreshModules) handler.postRefreshModules();
    if (work & kPanelReflects) drainReflects(handler);
    if (work & kEveryPanel) handler.reflectEveryPanel((work & kEveryPanelEnabled) != 0);
    if (work & kChainHeader) handler.reflectChainHeader();
    if (work & kService) handler.serviceGui();
    if (work & kMessages) handler.showPostedMessages();
}

}  // namespace tmn
