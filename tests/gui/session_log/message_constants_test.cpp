#include <wx/defs.h>

#include "engine/bridge/message.h"

// The engine's own message-box styles and answers carry wxWidgets' values, so the GUI passes them through unchanged.
static_assert(tmn::msg::kYes == wxYES);
static_assert(tmn::msg::kOk == wxOK);
static_assert(tmn::msg::kNo == wxNO);
static_assert(tmn::msg::kCancel == wxCANCEL);
static_assert(tmn::msg::kYesNo == wxYES_NO);
static_assert(tmn::msg::kIconExclamation == wxICON_EXCLAMATION);
static_assert(tmn::msg::kIconHand == wxICON_HAND);
static_assert(tmn::msg::kIconError == wxICON_ERROR);
static_assert(tmn::msg::kIconQuestion == wxICON_QUESTION);
static_assert(tmn::msg::kIconInformation == wxICON_INFORMATION);
