#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace tmn {

// The count behind the GUI bridge's isInModalLoop: the modal dialogs a dialog hook saw open, the popup menus shown
// and the open modal edit scopes. A dialog another hook answers without showing gets no exit, so dialogs are entered
// under a key their watcher forgets once the dialog is gone. Enter, exit and forget run on the GUI thread; isActive
// on any thread.
class ModalCount {
public:
    using DialogKey = std::uint64_t;

    // A popup menu or a modal edit scope opens and closes. exitScope answers true when the count is back at 0; an
    // exit without an open scope is ignored.
    void enterScope() noexcept;
    bool exitScope() noexcept;
    // A dialog's modal loop begins: answers its key. Ending it (its exit) or forgetting it (gone without an exit)
    // answers true when the count is back at 0; a key that is no longer open is ignored.
    DialogKey enterDialog();
    bool exitDialog(DialogKey key) noexcept;
    bool isDialogOpen(DialogKey key) const noexcept;

    // Above 0. Any thread.
    bool isActive() const noexcept { return count.load(std::memory_order_acquire) > 0; }
    int depth() const noexcept { return count.load(std::memory_order_acquire); }

private:
    bool lower() noexcept;

    std::vector<DialogKey> openDialogs;  // keys of the dialogs entered and not yet ended, oldest first
    DialogKey nextKey = 1;               // key of the next dialog entered
    int openScopes = 0;                  // menus and edit scopes open
    std::atomic<int> count{0};           // open dialogs plus open scopes
};

}  // namespace tmn
