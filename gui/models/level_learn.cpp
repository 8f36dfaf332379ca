/*
 * Maps a meter peak to the level that cancels it and counts the ticks of one learn.
 */
#include "gui/models/level_learn.h"

#include <algorithm>
#include <cmath>

namespace tmn {

float learntLevel(float peakDb) {
    if (std::isnan(peakDb)) return 0.0f;
    return std::clamp(-peakDb, -kLearnLimitDb, kLearnLimitDb);
}

LearnCountdown::Tick LearnCountdown::tick() {
    if (ticksLeft < 0) return Tick::Idle;
    --ticksLeft;
    // The 50th tick after start reaches 0 here.
    if (ticksLeft == 0) {
        ticksLeft = -1;
        return Tick::Finished;
    }
    return ticksLeft < 0 ? Tick::Idle : Tick::Learn;
}

}  // namespace tmn
