#pragma once

namespace tmn::test {

// The X keysym of "é" (Latin-1 keysyms equal their code points).
inline constexpr unsigned long kEacuteKeysym = 0xE9;

// Gives the keysym a spare keycode of the X server's keyboard map when it has none, so that the input simulator can
// type it; answers whether the keysym can be typed. Pump events before typing it. Test (GUI) thread.
bool mapToSpareKeycode(unsigned long keysym);

}  // namespace tmn::test
