#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "gui/models/modal_count.h"

namespace tmn {

// The process's modal guard: counts, on the GUI thread, every modal dialog loop a wxModalDialogHook sees (our dialogs,
// message boxes, file, colour and choice dialogs), every menu the popup-menu seam shows and every open
// ModalEditScope. The GUI bridges answer isInModalLoop from it, and while it is above 0 the engine holds program
// loads and refuses chunk loads, so nothing deletes a panel or module that a dialog or its handler still uses.
// A dialog that another hook answers without showing gets no exit from wx: it leaves the count when it is destroyed.
// Where the GUI has joined a host's wx application, the host's own dialogs are not counted (one of them may hold the
// editor): only dialogs shown through showOwnModal and dialogs whose parent chain passes through an open editor's
// root window count there.
class ModalGuard {
public:
    // The guard; its dialog hook is registered at the first call. GUI thread, after wx has started.
    static ModalGuard& instance();

    // From now on only the plug-in's own dialogs count; called once the GUI has joined a host's wx application.
    // GUI thread.
    void countOnlyOwnDialogs() noexcept { countsEveryDialog = false; }

    // An open editor's root window; removed before the window is destroyed. GUI thread.
    void addEditorRoot(const wxWindow* root);
    void removeEditorRoot(const wxWindow* root) noexcept;

    // A dialog the plug-in is about to show modally, and the end of that show (showOwnModal does both). GUI thread.
    void markOwnDialog(const wxDialog* dialog);
    void unmarkOwnDialog(const wxDialog* dialog) noexcept;

    // Whether the count is above 0. Any thread; on the GUI thread, dialogs destroyed without an exit leave first.
    bool isInModalLoop();
    // The count itself, for tests. GUI thread.
    int depth();

    // A menu or an edit scope opens or closes. GUI thread.
    void enterScope() noexcept;
    void exitScope();

    // Called on the GUI thread each time the count returns to 0 (the bridges then request GUI service). The owner
    // removes its listener before it dies. GUI thread.
    void addReturnListener(const void* owner, std::function<void()> listener);
    void removeReturnListener(const void* owner);

private:
    class DialogHook;
    struct OpenDialog {
        ModalCount::DialogKey key;   // the count's key of this dialog's loop
        wxWeakRef<wxDialog> dialog;  // the dialog; null once it is destroyed
    };
    struct ReturnListener {
        const void* owner;               // who added it
        std::function<void()> listener;  // what it runs at 0
    };

    ModalGuard();
    bool counts(const wxDialog& dialog) const;
    bool isOwnDialog(const wxDialog& dialog) const;
    bool passesThroughEditorRoot(const wxDialog& dialog) const;
    void dialogEntered(wxDialog* dialog);
    void dialogExited(wxDialog* dialog);
    void forgetDestroyedDialogs();
    void lowered(bool backAtZero);

    ModalCount count;                          // the count the bridges answer from
    std::vector<OpenDialog> openDialogs;       // the dialogs entered and not yet ended, oldest first
    std::vector<ReturnListener> listeners;     // told at each return to 0
    std::vector<const wxDialog*> ownDialogs;   // the plug-in's dialogs inside showOwnModal, oldest first
    std::vector<const wxWindow*> editorRoots;  // the root windows of the open editors
    bool countsEveryDialog = true;             // false once the GUI runs in a host's wx application
    std::unique_ptr<DialogHook> hook;          // the registered wx hook
};

// Shows one of the plug-in's own dialogs modally and answers its result; the guard counts it in every process. Every
// modal show of the GUI goes through here. GUI thread.
int showOwnModal(wxDialog& dialog);

// ModalGuard::instance().isInModalLoop(). Any thread.
bool isInModalLoop();

// Raises the modal count for its whole life. A handler that opens a modal window for a module and still uses that
// module after the window has closed creates one before opening it and lets it end after its last use. Scopes nest.
// GUI thread only.
class ModalEditScope {
public:
    ModalEditScope() { ModalGuard::instance().enterScope(); }
    ~ModalEditScope() { ModalGuard::instance().exitScope(); }
    ModalEditScope(const ModalEditScope&) = delete;
    ModalEditScope& operator=(const ModalEditScope&) = delete;
};

}  // namespace tmn
