#pragma once

#include "dsp/time_cores/envelope_follower.h"

// Feed-forward compressors working in decibels on an attack/release envelope; the RMS variant keys on the mean square
// of a sample pair. Parameters are set on the GUI thread under the engine lock; processPair runs on the audio thread.

class SimpleComp : public AttRelEnvelope {
public:
    virtual void setThreshold(double db) noexcept;
    // The slope multiplier of the gain law: 1 leaves the level alone, 0.25 is 4:1, above 1 expands.
    virtual void setRatio(double r) noexcept;
    virtual double threshold() const noexcept;
    virtual double ratio() const noexcept;
    virtual void resetState() noexcept;

protected:
    double thresholdDb = 0.0;        // dB
    double slope = 1.0;              // gain-law slope multiplier
    double envelopeDb = kTinyLevel;  // envelope of the level above the threshold, dB

    static constexpr double kTinyLevel = 1e-25;  // added before every logarithm so silence never reaches ln 0
};

class SimpleCompRms : public SimpleComp {
public:
    void setSampleRate(double hz) noexcept override;
    void resetState() noexcept override;
    virtual void setWindow(double ms) noexcept;
    virtual double window() const noexcept;

    const EnvelopeDetector& averagingDetector() const noexcept { return averaging; }
    double meanSquareState() const noexcept { return meanSquare; }
    double envelopeState() const noexcept { return envelopeDb; }

    // Scales both samples by the gain the mean square of the pair asks for; a mono caller passes its sample twice. A
    // slope above 1 expands: it raises the level by at most 48 dB and never past +48 dB over full scale, so the
    // steepest ratio keeps the output bounded.
    void processPair(double& in1, double& in2) noexcept;
    // The same detector step, answering the gain instead of applying it, for callers that key on one signal and
    // apply the gain to another.
    double pairGain(double in1, double in2) noexcept;

private:
    EnvelopeDetector averaging{5.0};  // mean-square averaging, 5 ms
    double meanSquare = kTinyLevel;   // averaged in1^2 + in2^2
};

class qwxCompressorRMS : public SimpleCompRms {
public:
    // The ratio as the user sees it (r:1); values of 0.01 or less count as 0.01.
    void setRatioValue(double r) noexcept;
};
