#pragma once

#include <string>

namespace tmn {

// The URL by which wx's file system (wxFileSystem, and the resource loader through it) reads a local file: "file://"
// and the absolute path (a relative one taken from the working folder) with every byte but letters, digits and
// "/-._~" written as %xx. wx 3.2's own wxFileSystem::FileNameToURL leaves ':' as it is, which its file system then
// takes for the end of a protocol, so that a folder holding one reads as another path; for a path of letters, digits
// and "/-._~" both give the same URL. Display-free; any thread.
std::string fileSystemUrlOf(const std::string& path);

}  // namespace tmn
