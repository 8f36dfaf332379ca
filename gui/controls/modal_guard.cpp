#include "gui/controls/modal_guard.h"

#include <algorithm>

#include <wx/modalhook.h>
#include <wx/thread.h>

namespace tmn {

class ModalGuard::DialogHook : public wxModalDialogHook {
public:
    explicit DialogHook(ModalGuard& guard) : guard(guard) {}

protected:
    int Enter(wxDialog* dialog) override {
        guard.dialogEntered(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { guard.dialogExited(dialog); }

private:
    ModalGuard& guard;  // the guard it counts for
};

ModalGuard& ModalGuard::instance() {
    // Never destroyed: the hook stays registered for the life of the process (the plug-in never shuts wx down).
    static ModalGuard* guard = new ModalGuard;
    return *guard;
}

ModalGuard::ModalGuard() : hook(std::make_unique<DialogHook>(*this)) { hook->Register(); }

bool ModalGuard::isInModalLoop() {
    if (wxIsMainThread()) forgetDestroyedDialogs();
    return count.isActive();
}

int ModalGuard::depth() {
    forgetDestroyedDialogs();
    return count.depth();
}

void ModalGuard::enterScope() noexcept { count.enterScope(); }

void ModalGuard::exitScope() { lowered(count.exitScope()); }

void ModalGuard::addReturnListener(const void* owner, std::function<void()> listener) {
    listeners.push_back({owner, std::move(listener)});
}

void ModalGuard::removeReturnListener(const void* owner) {
    std::erase_if(listeners, [owner](const ReturnListener& entry) { return entry.owner == owner; });
}

void ModalGuard::dialogEntered(wxDialog* dialog) {
    forgetDestroyedDialogs();
    openDialogs.push_back({count.enterDialog(), wxWeakRef<wxDialog>(dialog)});
}

void ModalGuard::dialogExited(wxDialog* dialog) {
    const auto newest = std::find_if(openDialogs.rbegin(), openDialogs.rend(),
                                     [dialog](const OpenDialog& open) { return open.dialog.get() == dialog; });
    if (newest != openDialogs.rend()) {
        const ModalCount::DialogKey key = newest->key;
        openDialogs.erase(std::next(newest).base());
        lowered(count.exitDialog(key));
    }
    forgetDestroyedDialogs();
}

void ModalGuard::forgetDestroyedDialogs() {
    for (auto open = openDialogs.begin(); open != openDialogs.end();) {
        if (open->dialog) {
            ++open;
            continue;
        }
        const ModalCount::DialogKey key = open->key;
        open = openDialogs.erase(open);
        lowered(count.exitDialog(key));
    }
}

void ModalGuard::lowered(bool backAtZero) {
    if (!backAtZero) return;
    const std::vector<ReturnListener> told = listeners;
    for (const ReturnListener& entry : told) entry.listener();
}

bool isInModalLoop() { return ModalGuard::instance().isInModalLoop(); }

}  // namespace tmn
