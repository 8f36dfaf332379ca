#pragma once

#include <string>

namespace tmn {

// Full path of the file that holds the given code address: the shared object it lies in, or the running executable
// when it lies in the main program. Empty when the address belongs to no loaded file. No length limit.
std::string fileHoldingAddress(const void* address);

// Full path of the file that holds the running code of this library: the plug-in's shared object when the project
// is loaded as a plug-in, the executable otherwise. Any thread.
std::string programFilePath();

// Full path of the running executable, from /proc/self/exe. Empty when it cannot be read.
std::string executablePath();

}  // namespace tmn
