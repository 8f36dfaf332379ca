#pragma once

#include <functional>

#include <wx/dialog.h>

namespace tmn::test {

// The harness's process-wide modal dialog handler (empty: unexpected dialogs fail). Set through ExpectModal.
std::function<int(wxDialog&)>& modalDialogHandler();

}  // namespace tmn::test
