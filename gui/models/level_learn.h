#pragma once

// The level panels' learn function: for 49 meter ticks after a press the output level follows minus the input peak,
// limited to +-32 dB, and the 50th tick ends it. Display-free; GUI thread.
namespace tmn {

// The meter ticks a learn lasts, the last one included.
inline constexpr int kLearnTicks = 50;
// The learnt level stays within +-this many dB.
inline constexpr float kLearnLimitDb = 32.0f;

// -peak limited to -32..32 dB: the silence level learns +32 dB, a peak that is not a number learns 0 dB.
float learntLevel(float peakDb);

// The ticks left to learn; negative while no learning runs.
class LearnCountdown {
public:
    enum class Tick {
        Idle,      // no learning runs
        Learn,     // set the level from the peak
        Finished,  // the last tick: switch the learn button off, the level stays
    };

    void start() { ticksLeft = kLearnTicks; }
    void stop() { ticksLeft = -1; }
    bool learning() const { return ticksLeft > 0; }
    // One meter tick: the count drops by one (never below -1) and says what the tick does.
    Tick tick();

private:
    int ticksLeft = -1;  // ticks to go; -1 while no learning runs
};

}  // namespace tmn
