#pragma once

namespace tmn {

// A meter's value in dB for a smoothed peak amplitude: 8.656 x ln(level) above 0, else the lowest float (drawn as an
// empty meter). NaN counts as no level.
double headerMeterValue(float level) noexcept;

// The countdown that turns a normalize switch off on the 51st meter tick (about 5 s) after it was switched on.
// GUI thread.
class NormalizeCountdown {
public:
    static constexpr int kTicksWhenSwitchedOn = 50;

    void switchedOn() noexcept { count = kTicksWhenSwitchedOn; }
    void switchedOff() noexcept { count = -1; }
    // One meter tick; true when the switch must be switched off now (as a click).
    bool tick() noexcept;
    bool isRunning() const noexcept { return count >= 0; }

private:
    int count = -1;  // ticks left before the switch turns off; -1 while idle
};

}  // namespace tmn
