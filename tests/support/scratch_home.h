#pragma once

#include <string>

namespace tmn::test {

// Points HOME at a fresh empty folder for the life of the object, so that a third-party plug-in loaded in this
// process writes its settings there and not into the user's home; then restores HOME and removes the folder. One at
// a time, on the test's thread.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;        // the scratch home
    std::string previousHome;  // HOME before
    bool hadHome = false;      // HOME was set before
};

}  // namespace tmn::test
