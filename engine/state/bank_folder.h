#pragma once

#include <string>

namespace tmn {

// The installation's "banks" folder; empty without an installation folder. Any thread.
std::string banksFolder();
// Where a bank of that number is written when the scan finds no file for it: "<banks>/<id>.bank".
std::string defaultBankPath(int id);

}  // namespace tmn
