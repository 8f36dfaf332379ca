#pragma once

namespace tmn {

// A connection to the X server the environment names, asked before the toolkit starts (the toolkit prints its own
// failure line on the standard error). Keep the probe until the toolkit has connected: an X server resets when its
// last client leaves, and a reset under the toolkit's start makes that start fail. Host's main thread.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    bool answered() const noexcept { return connection != nullptr; }

private:
    void* connection;  // the X Display, or null when no server answered
};

}  // namespace tmn
