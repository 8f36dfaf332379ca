/*
 * Gives the valve code's Shift-key hook a function that asks wx whether Shift is held.
 */
#include "gui/controls/shift_key_query.h"

#include <wx/utils.h>

#include "dsp/valve/shift_key_hook.h"

namespace tmn {

namespace {

// wxGetKeyState reads the key at the moment of the call, not from an event.
bool wxShiftKeyHeld() { return wxGetKeyState(WXK_SHIFT); }

}  // namespace

void installWxShiftKeyQuery() { setShiftKeyQuery(&wxShiftKeyHeld); }

}  // namespace tmn
