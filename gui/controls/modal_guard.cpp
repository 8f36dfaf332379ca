/*
 * Keeps the modal count the GUI bridges ask about. A registered wx dialog hook records each
 * counted dialog with its count key and a weak reference. At exit, the newest matching record is
 * removed and the count is lowered. Dialogs destroyed without an exit are swept out through their
 * null weak references. Menus and edit scopes raise and lower the same count. Each time the count
 * returns to 0, the return listeners run from a copy.
 */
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
        if (guard.counts(*dialog)) guard.dialogEntered(dialog);
        // Returning wxID_NONE lets wx show the dialog normally; the hook only observes.
        return wxID_NONE;
    }
    // Exit arrives for every dialog, counted or not; dialogExited ignores dialogs it never
    // recorded.
    void Exit(wxDialog* dialog) override { guard.dialogExited(dialog); }

private:
    ModalGuard& guard;  // the guard it counts for
};

ModalGuard& ModalGuard::instance() {
    // Never destroyed: the hook stays registered for the life of the process (the plug-in never shuts wx down).
    static ModalGuard* guard = new ModalGuard;
    return *guard;
}

// Registration happens in the constructor, so the first instance() call installs the hook.
ModalGuard::ModalGuard() : hook(std::make_unique<DialogHook>(*this)) { hook->Register(); }

bool ModalGuard::isInModalLoop() {
    // Off the GUI thread it only reads the count; the sweep touches vectors and weak references
    // that only the GUI thread changes.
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
    // Removes every listener this owner added, not just one.
    std::erase_if(listeners, [owner](const ReturnListener& entry) { return entry.owner == owner; });
}

void ModalGuard::addEditorRoot(const wxWindow* root) { editorRoots.push_back(root); }

void ModalGuard::removeEditorRoot(const wxWindow* root) noexcept { std::erase(editorRoots, root); }

void ModalGuard::markOwnDialog(const wxDialog* dialog) { ownDialogs.push_back(dialog); }

void ModalGuard::unmarkOwnDialog(const wxDialog* dialog) noexcept {
    // Only the newest mark is removed, so a nested show of the same dialog keeps the outer mark;
    // std::next(...).base() turns the reverse iterator into the element's forward iterator.
    const auto newest = std::find(ownDialogs.rbegin(), ownDialogs.rend(), dialog);
    if (newest != ownDialogs.rend()) ownDialogs.erase(std::next(newest).base());
}

bool ModalGuard::counts(const wxDialog& dialog) const {
    // countsEveryDialog stays true until countOnlyOwnDialogs is called.
    return countsEveryDialog || isOwnDialog(dialog) || passesThroughEditorRoot(dialog);
}

bool ModalGuard::isOwnDialog(const wxDialog& dialog) const {
    return std::find(ownDialogs.begin(), ownDialogs.end(), &dialog) != ownDialogs.end();
}

// A host's dialog that holds an editor has the editor below it, so only the dialog's ancestors are looked at.
bool ModalGuard::passesThroughEditorRoot(const wxDialog& dialog) const {
    for (const wxWindow* ancestor = dialog.GetParent(); ancestor; ancestor = ancestor->GetParent())
        if (std::find(editorRoots.begin(), editorRoots.end(), ancestor) != editorRoots.end()) return true;
    return false;
}

void ModalGuard::dialogEntered(wxDialog* dialog) {
    forgetDestroyedDialogs();
    // The sweep comes first, so stale entries leave the count before the new dialog's key is
    // taken.
    openDialogs.push_back({count.enterDialog(), wxWeakRef<wxDialog>(dialog)});
}

void ModalGuard::dialogExited(wxDialog* dialog) {
    // Searching newest first means a dialog shown again while already shown ends its innermost
    // loop first.
    const auto newest = std::find_if(openDialogs.rbegin(), openDialogs.rend(),
                                     [dialog](const OpenDialog& open) { return open.dialog.get() == dialog; });
    if (newest != openDialogs.rend()) {
        const ModalCount::DialogKey key = newest->key;
        openDialogs.erase(std::next(newest).base());
        // Removing the record before lowering the count means a listener run at 0 sees no stale
        // entry.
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
        // Each destroyed dialog lowers the count separately, and any of them may bring it to 0 and
        // run the listeners.
        lowered(count.exitDialog(key));
    }
}

void ModalGuard::lowered(bool backAtZero) {
    if (!backAtZero) return;
    // The loop runs over a copy, so a listener may add or remove listeners while they are being
    // told.
    const std::vector<ReturnListener> told = listeners;
    for (const ReturnListener& entry : told) entry.listener();
}

bool isInModalLoop() { return ModalGuard::instance().isInModalLoop(); }

namespace {

// Marks the dialog as the plug-in's own for its life.
class OwnDialogMark {
public:
    explicit OwnDialogMark(const wxDialog& dialog) : dialog(dialog) { ModalGuard::instance().markOwnDialog(&dialog); }
    ~OwnDialogMark() { ModalGuard::instance().unmarkOwnDialog(&dialog); }
    OwnDialogMark(const OwnDialogMark&) = delete;
    OwnDialogMark& operator=(const OwnDialogMark&) = delete;

private:
    const wxDialog& dialog;  // the dialog being shown
};

}  // namespace

int showOwnModal(wxDialog& dialog) {
    // The mark is removed in the destructor, so it also ends if ShowModal throws.
    const OwnDialogMark mark(dialog);
    return dialog.ShowModal();
}

}  // namespace tmn
