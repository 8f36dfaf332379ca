#pragma once

#include <functional>
#include <string>

#include "engine/bridge/message.h"

namespace tmn {

// Stands in for the modal show of a message box: gets the final style, title and text and answers a dialog
// result id (wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO or anything else). Set by tests; GUI thread.
using MessageAnswerHook = std::function<int(int style, const std::string& title, const std::string& text)>;

// Installs the process-wide hook (empty removes it) and answers the one it replaces.
MessageAnswerHook setMessageAnswerHook(MessageAnswerHook hook);

// The message box as wx shows it: a modal wxMessageDialog over the application's top window (none without one), or
// the answer hook when one is set.
// Off the GUI thread it shows nothing, logs an error and answers 0.
class WxMessagePresenter : public MessagePresenter {
public:
    int present(int style, const std::string& title, const std::string& text) override;
};

// The answer code for a dialog result id: OK 4, Cancel 16, Yes 2, No 8, anything else 0.
int messageAnswerFromResult(int result);

// Installs one process-wide WxMessagePresenter; GUI thread, before the first message box.
void installWxMessagePresenter();

}  // namespace tmn
