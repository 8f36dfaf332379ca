#pragma once

#include <array>
#include <cmath>

// One period of a sine, scaled and offset, in N floats, read with a fractional phase in table steps: the
// low-frequency oscillator table of every modulation block. Filled on the GUI thread; lookups on the audio thread.
template <int N>
class qwxZine {
    static_assert(N == 256 || N == 512, "sine tables come in 256 and 512 entries");

public:
    // Phases beyond this magnitude are reduced with fmod before the wrap loops run.
    static constexpr float kReduceLimit = 65536.0f;

    qwxZine() { fill(1.0f, 0.0f); }

    // table[i] := sin(a) x amplitude + offset, the angle a accumulated in single precision.
    void fill(float amplitude, float offset) noexcept {
        constexpr float step = N == 256 ? 0.024543693f : 0.012271847f;
        float angle = 0.0f;
        for (float& entry : table) {
            entry = static_cast<float>(std::sin(static_cast<double>(angle)) * amplitude + offset);
            angle = angle + step;
        }
    }

    // Wraps a phase into [0, 256) by steps of 256. A non-finite phase becomes 0; a phase beyond +-65536 is first
    // reduced with fmod, so every call ends after at most one step.
    static void wrapPhase(float& phase) noexcept {
        reduce(phase);
        while (phase >= 256.0f) {
            phase -= 256.0f;
        }
        while (phase < 0.0f) {
            phase += 256.0f;
        }
    }

    // Interpolated value of a 256-entry table at the phase, which is wrapped in place; the index and fraction come
    // from the phase before the wrap.
    static float lookup(float& phase, const std::array<float, 256>& entries) noexcept requires(N == 256) {
        reduce(phase);
        const float floored = std::floor(phase);
        const float fraction = phase - floored;
        const int i0 = static_cast<int>(floored) & 255;
        const int i1 = (i0 + 1) & 255;
        wrapPhase(phase);
        return entries[i1] * fraction + (1.0f - fraction) * entries[i0];
    }

    float lookup(float& phase) const noexcept requires(N == 256) { return lookup(phase, table); }

    const std::array<float, N>& entries() const noexcept { return table; }
    std::array<float, N>& entries() noexcept { return table; }

private:
    static void reduce(float& phase) noexcept {
        if (!std::isfinite(phase)) {
            phase = 0.0f;
        } else if (std::fabs(phase) > kReduceLimit) {
            phase = std::fmod(phase, 256.0f);
        }
    }

    std::array<float, N> table{};  // the sine period
};
