#pragma once

// One-pole envelope detectors with a time constant in milliseconds, and an attack/release pair made of two of them.
// Parameters are set on the GUI thread under the engine lock; follow() runs on the audio thread.

class EnvelopeDetector {
public:
    explicit EnvelopeDetector(double ms) noexcept;
    virtual ~EnvelopeDetector() = default;

    // A time constant below 0 or NaN counts as the 0.1 ms floor, which keeps the coefficient within [0, 1].
    virtual void setTimeConstant(double ms) noexcept;
    virtual double timeConstant() const noexcept;
    // A rate that is not a positive finite number is ignored.
    virtual void setSampleRate(double hz) noexcept;
    virtual double sampleRate() const noexcept;
    virtual void updateCoefficient() noexcept;

    double coefficient() const noexcept { return coeff; }

    void follow(double input, double& state) const noexcept { state = input + coeff * (state - input); }

private:
    double rate = 44100.0;  // sample rate, Hz
    double ms = 0.0;        // time constant, ms
    double coeff = 0.0;     // exp(-1000 / (ms x rate))
};

class AttRelEnvelope {
public:
    AttRelEnvelope() noexcept;
    virtual ~AttRelEnvelope() = default;

    // Attack and release times below 0.1 ms are raised to 0.1 ms.
    virtual void setAttack(double ms) noexcept;
    virtual double attack() const noexcept;
    virtual void setRelease(double ms) noexcept;
    virtual double release() const noexcept;
    virtual void setSampleRate(double hz) noexcept;
    virtual double sampleRate() const noexcept;

    const EnvelopeDetector& attackDetector() const noexcept { return attackDet; }
    const EnvelopeDetector& releaseDetector() const noexcept { return releaseDet; }

    // Attack detector while the input rises above the state, release detector otherwise.
    void follow(double input, double& state) const noexcept {
        if (input > state)
            attackDet.follow(input, state);
        else
            releaseDet.follow(input, state);
    }

private:
    EnvelopeDetector attackDet{10.0};    // rising edge, 10 ms
    EnvelopeDetector releaseDet{100.0};  // falling edge, 100 ms
};
