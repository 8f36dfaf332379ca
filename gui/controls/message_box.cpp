/*
 * Shows message boxes through wx, or through a process-wide answer hook that replaces the dialog.
 * The hook sits in a function-local static guarded by a mutex. Dialog result ids are mapped to the
 * bridge's answer codes.
 */
#include "gui/controls/message_box.h"

#include <mutex>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include "engine/log/trace_log.h"
#include "gui/controls/modal_guard.h"

namespace tmn {
namespace {

std::mutex& hookMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageAnswerHook& installedHook() {
    static MessageAnswerHook hook;
    return hook;
}

// The hook is copied under the lock and called after the lock is released, so a hook may itself
// call setMessageAnswerHook without deadlocking.
MessageAnswerHook currentHook() {
    std::lock_guard<std::mutex> guard(hookMutex());
    return installedHook();
}

}  // namespace

MessageAnswerHook setMessageAnswerHook(MessageAnswerHook hook) {
    std::lock_guard<std::mutex> guard(hookMutex());
    // The new hook is stored and the old one is left in the parameter, which is returned.
    std::swap(installedHook(), hook);
    return hook;
}

int messageAnswerFromResult(int result) {
    switch (result) {
    case wxID_OK:
        return msg::kOk;
    case wxID_CANCEL:
        return msg::kCancel;
    case wxID_YES:
        return msg::kYes;
    case wxID_NO:
        return msg::kNo;
    default:
        // Any other id, such as one a hook invents, gives 0.
        return 0;
    }
}

int WxMessagePresenter::present(int style, const std::string& title, const std::string& text) {
    if (!wxIsMainThread()) {
        pbLog(LogLevel::Error, "Message box asked for off the GUI thread, not shown: \"%s\"", text.c_str());
        return 0;
    }
    // A hook bypasses the dialog entirely, so the modal guard never counts it.
    if (const MessageAnswerHook hook = currentHook()) return messageAnswerFromResult(hook(style, title, text));
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(title), style);
    // Shown through showOwnModal, so the guard counts it even inside a host's wx application.
    return messageAnswerFromResult(showOwnModal(dialog));
}

void installWxMessagePresenter() {
    // The static presenter lives for the whole process, so the pointer handed over stays valid.
    static WxMessagePresenter presenter;
    installMessagePresenter(&presenter);
}

}  // namespace tmn
