#pragma once

#include <memory>
#include <vector>

class FFTReal;

namespace tmn {

// One bin of a spectrum, named so that the real and imaginary parts cannot be swapped silently.
struct ComplexBin {
    float re = 0.0f;
    float im = 0.0f;
};

// The phase of a bin, atan(im / re) (+-pi/2 for re = 0), moved by steps of pi until it lies within limit x pi of
// `previous`. Steps of pi, not 2 pi: the arctangent covers half a circle. A part, `previous` or `limit` that is not
// finite, a limit below 0.5 (no room for a step of pi) or a `previous` beyond 1e6 (steps that cannot change a float)
// answers NaN at once. Any thread.
float unwrapPhase(ComplexBin bin, float previous, float limit);

}  // namespace tmn

// Measures a chain's frequency response with an impulse train: the caller feeds nextInput() through the chain and
// passes each output to addSample; computeResponse turns the last `count` outputs into gains in dB and unwrapped
// phases. Display-free; one thread at a time (the tube editor's, the GUI thread).
class qwxBodeFlogger {
public:
    // Magnitude and phase of the first count / 2 bins.
    struct Response {
        std::vector<float> magnitude;  // dB; the silence value -3.4028235e38 where a bin is 0
        std::vector<float> phase;      // radians, unwrapped; phase[0] is 0
    };

    // The silence value of a magnitude.
    static constexpr float kSilence = -3.4028235e38f;
    // Height of the stimulus impulse.
    static constexpr float kImpulse = 0.01f;

    // count is the ring length and the impulse period; the transform exists for powers of two from 4 to 65536.
    explicit qwxBodeFlogger(int count);
    virtual ~qwxBodeFlogger();
    qwxBodeFlogger(const qwxBodeFlogger&) = delete;
    qwxBodeFlogger& operator=(const qwxBodeFlogger&) = delete;

    int count() const { return count_; }
    // 0.01 once per period of count samples, else 0.
    float nextInput();
    // Stores an output of the chain; the first call allocates the ring.
    void addSample(float sample);
    // The response of the last period, oldest sample first. Without samples the ring counts as silence; a count the
    // transform does not take answers silence too, with one error line.
    Response computeResponse();

private:
    int count_;                     // ring length and impulse period
    int inputPosition_ = 0;         // place in the impulse train, 0..count-1
    int writePosition_ = 0;         // next ring slot; the oldest sample once the ring is full
    std::vector<float> ring_;       // recorded outputs; empty until the first sample
    std::vector<float> ordered_;    // the ring oldest first, then its transform
    std::unique_ptr<FFTReal> fft_;  // transform of length count; null when count is not supported
};
