#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "dsp/foundation/auto_lut.h"
#include "dsp/foundation/denormals.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/lane_pair.h"
#include "dsp/foundation/lut_transfer_function.h"
#include "dsp/valve/tube_parameters.h"

// One valve gain stage: a triode preamplifier stage, a single-ended pentode output stage or one side of a push-pull
// pentode pair. The Koren plate-current curve is sampled into a two-row table (full and sagged supply), scaled to the
// stage gain and soft-limited; first-order circuit filters, a cathode feedback path, a bias-shift path and two
// character equalisers run around it.
//
// prepare, applyCharacter, linkPhaseInverter and processTestBlock run on the GUI thread inside the owning module's
// preparation or the tube dialog (engine lock held, no audio running); the per-sample steps run on the audio thread
// and never allocate.
class qwxTube : public qwxLutTransferFunction {
public:
    using Table = qwxAutoLut<4096>;

    // The operating point of one table row as prepare computed it.
    struct OperatingPoint {
        float supply = 0.0f;            // B+ of the row, volts
        float limit = 0.0f;             // soft-limit threshold (volts for triodes, amperes for pentodes)
        float quiescentCurrent = 0.0f;  // Iq, amperes (placeholder 1000 or 1001 where the row sets it later)
        float plateVoltage = 0.0f;      // Ep used by the curve, volts
    };

    qwxTube();
    ~qwxTube() override;
    qwxTube(const qwxTube&) = delete;
    qwxTube& operator=(const qwxTube&) = delete;

    static std::string typeName(int32_t type);
    static bool isTriode(int32_t type) noexcept;
    // Zero-fills the record and writes the defaults of the type.
    static void loadTypeDefaults(TubeParameters* record, int32_t type);

    // The plate current at a grid voltage, at the plate voltage of the row being built.
    float transfer(float gridVoltage) const override;

    // Copies the record and builds the table and every filter setting; the stage starts from rest. A stage prepared
    // again from the same record at the same rate keeps its table (the same curves, without building them again).
    void prepare(float sampleRate, const TubeParameters* record);
    // As prepare, but takes the table and the values derived with it from a stage that prepare built from the same
    // record at the same rate (outside the engine lock): the tables are exchanged in constant time and built leaves
    // empty. When built does not match, the table is built here. The result equals prepare's either way.
    void prepare(float sampleRate, const TubeParameters* record, qwxTube& built);
    // Every filter's state and the per-channel memories back to rest, as a preparation leaves them (the output
    // coupling of a triode at rest on its bias). GUI thread under the engine lock; never allocates.
    void clearState() noexcept;
    // Sets both character filters' rate, then the preset's responses (presets outside 0-15 only set the rates).
    void applyCharacter(int32_t preset, float sampleRate);
    // Joins two prepared stages as a long-tailed pair: b's partner becomes a.
    static void linkPhaseInverter(qwxTube& a, qwxTube& b);

    // Per-sample steps (audio thread). w is the weight of row 0 (1 = full supply); channel is 0 or 1.
    float processTriode(float x, int channel) noexcept;
    float processTriodeSag(float x, float w, int channel) noexcept;
    float processSingleEnded(float x, float w, int channel) noexcept;
    float processScreenSag(float x, float w, int channel) noexcept;
    float processPushPull(float a, float b, float w, int channel) noexcept;
    float processOversampled(int channel, float x, float w) noexcept;
    // The steps of channels 0 and 1 at once, on lanes 0 and 1 of the inputs and of w: each lane does exactly the
    // arithmetic of its channel's step, so the results are the same to the bit.
    __m128 processStereoTriode(__m128 x) noexcept;
    __m128 processStereoTriodeSag(__m128 x, __m128 w) noexcept;
    __m128 processStereoSingleEnded(__m128 x, __m128 w) noexcept;
    __m128 processStereoScreenSag(__m128 x, __m128 w) noexcept;
    __m128 processStereoPushPull(__m128 a, __m128 b, __m128 w) noexcept;
    __m128 processStereoOversampled(__m128 x, __m128 w) noexcept;
    // processStereoTriodeSag in two parts, for owners that run the grid input (which does not depend on w) over a
    // block first: processStereoTriodeSagFromGrid(stereoGridInput(x), w) is processStereoTriodeSag(x, w).
    __m128 stereoGridInput(__m128 x) noexcept;
    __m128 processStereoTriodeSagFromGrid(__m128 s, __m128 w) noexcept;
    // processStereoOversampled's three parts: the input filters and the upsampling (the two half-sample inputs), the
    // two halves at twice the rate, and the downsampling with the output filters. processStereoOversampledOutput(
    // processStereoOversampledHalves(stereoOversampledInput(x), w)) is processStereoOversampled(x, w).
    struct StereoHalves {
        __m128 first;   // the half between the previous input and this one
        __m128 second;  // the half at this input
    };
    StereoHalves stereoOversampledInput(__m128 x) noexcept;
    StereoHalves processStereoOversampledHalves(StereoHalves u, __m128 w) noexcept;
    __m128 stereoOversampledOutput(StereoHalves r) noexcept;

    // True when stage b's oversampled step on channel 0 does, to the bit, the arithmetic of stage a's on channel 1:
    // the same coefficients in every filter of the step, the same table and tangents, and b's channel-0 bias equal to
    // a's channel-1 bias. A mono owner can then run a channel of b in a's free lane of the stereo step.
    static bool oversampledStepsAlike(const qwxTube& a, const qwxTube& b) noexcept;
    // Exchanges every per-channel state (each filter's history and the channel memories) of a's channel ca with b's
    // channel cb; exchanging again restores both. Audio thread, around a block; never allocates.
    static void exchangeChannelState(qwxTube& a, int ca, qwxTube& b, int cb) noexcept;

    // Set every state of the triode step with sag or of the oversampled step, both channels, to the rest that silence
    // holds it at with the row blend w, so that the step's first output after a preparation is its output at rest.
    // GUI thread, after prepare.
    void restTriodeSag(float w) noexcept;
    void restOversampled(float w) noexcept;

    // Runs a block in place for the tube dialog's oscilloscope (GUI thread only). Null values runs silence and
    // resets the shared 30 Hz high pass. With shiftHeld (the caller reads the keyboard) a triode runs the plain
    // triode step instead of the oversampled one.
    void processTestBlock(float* values, int count, bool shiftHeld);

    // Read-only view for the modules, the tube dialog and tests.
    const TubeParameters& parameters() const noexcept { return params_; }
    int32_t configuration() const noexcept { return configuration_; }
    bool isTriodeStage() const noexcept { return triode_; }
    bool isSingleEndedPentode() const noexcept { return singleEndedPentode_; }
    bool isLinear() const noexcept { return linear_; }
    // True when the record could not be built into a stage and the stage runs as the clean unity path.
    bool usesLinearFallback() const noexcept { return linearFallback_; }
    float sampleRate() const noexcept { return sampleRate_; }
    float xMin() const noexcept { return xMin_; }
    float xMax() const noexcept { return xMax_; }
    float stageGain() const noexcept { return stageGain_; }
    float inverseStageGain() const noexcept { return inverseStageGain_; }
    float bias(int row, int channel) const noexcept { return bias_[row][channel]; }
    float quiescentCurrent() const noexcept { return quiescentCurrent0_; }
    float biasVoltage() const noexcept { return biasVoltage0_; }
    const OperatingPoint& operatingPoint(int row) const noexcept { return operatingPoints_[row]; }
    float tangentSlope(int row) const noexcept { return tangentSlope_[row]; }
    float tangentIntercept(int row) const noexcept { return tangentIntercept_[row]; }
    float millerCorner() const noexcept { return millerCorner_; }
    float cathodeCorner() const noexcept { return cathodeCorner_; }
    float outputGain() const noexcept { return outputGain_; }
    float pentodeFactor() const noexcept { return pentodeFactor_; }
    float mu() const noexcept { return mu_; }
    float screenSagLeak() const noexcept { return screenSagLeak_; }
    float screenSagRate() const noexcept { return screenSagRate_; }
    qwxTube* partner() const noexcept { return partner_; }
    const Table& table() const noexcept { return table_; }

    const qwxGenfilter& outputFilter() const noexcept { return outputFilter_; }
    const qwxGenfilter& inputFilterA() const noexcept { return inputFilterA_; }
    const qwxGenfilter& inputFilterB() const noexcept { return inputFilterB_; }
    const qwxGenfilter& cathodeShelf() const noexcept { return cathodeShelf_; }
    const qwxGenfilter& outputCharacterFilter() const noexcept { return outputCharacter_; }
    const qwxGenfilter& cathodeLowPass() const noexcept { return cathodeLowPass_; }
    const qwxGenfilter& cathodeLowPass2x() const noexcept { return cathodeLowPass2x_; }
    const qwxGenfilter& millerLowPass() const noexcept { return millerLowPass_; }
    const qwxGenfilter& millerLowPass2x() const noexcept { return millerLowPass2x_; }
    const qwxGenfilter& millerFeedbackHighPass2x() const noexcept { return millerFeedbackHighPass2x_; }
    const qwxGenfilter& cathodeFeedbackHighPass() const noexcept { return cathodeFeedbackHighPass_; }
    const qwxGenfilter& cathodeFeedbackHighPass2x() const noexcept { return cathodeFeedbackHighPass2x_; }
    const qwxGenfilter& biasShiftLowPass() const noexcept { return biasShiftLowPass_; }
    const qwxGenfilter& biasShiftLowPass2x() const noexcept { return biasShiftLowPass2x_; }
    const qwxGenfilter& interpolationLowPass() const noexcept { return interpolationLowPass_; }
    const qwxGenfilter& decimationLowPass() const noexcept { return decimationLowPass_; }

private:
    friend class qwxQuadOversampled;  // runs two alike stages' oversampled steps in four lanes

    void prepareStage(float sampleRate, const TubeParameters* record, qwxTube* built);
    bool takeCurves(qwxTube& built) noexcept;
    bool inputsUsable() const noexcept;
    OperatingPoint operatingPointOfRow(int row) const noexcept;
    void beginRow(const OperatingPoint& point) noexcept;
    float findCutoff() noexcept;
    bool buildCurves(float a, float av);
    bool buildRow(int row, float av);
    void softLimit(int row, float limit) noexcept;
    void setTangent(int row, float biasVoltage) noexcept;
    bool rowIsFinite(int row) const noexcept;
    void buildLinearPath();
    void makeIdentityRow(int row) noexcept;
    void setUpFilters(float av);
    void setUpMillerFilters(float av);
    void setUpCathodeFilters();
    void setUpResampling(float rate);
    void precharge() noexcept;
    // Every filter's state and the per-channel memories at zero.
    void restAllStates() noexcept;
    void neutraliseFilters();

    float tangent(int row, float v) const noexcept;
    // The bias-shift filter's input for the curve's excess over its tangent: the excess in grid volts, 0 for a
    // negative or NaN one, at most the table's grid span (beyond it the shift would drive its own growth).
    float biasShiftInput(float excess) const noexcept {
        return std::min(std::max(0.0f, excess * inverseStageGain_), biasShiftLimit_);
    }
    float lookupBlend(float d0, float d1, float w) const noexcept;
    float tangentBlend(float d0, float d1, float w) const noexcept;
    float gridInput(float x, int channel) noexcept;
    // The feedback filters of one step's rate, for restFeedback.
    struct RestPath {
        qwxGenfilter& biasShift;
        qwxGenfilter& cathodeLowPass;
        qwxGenfilter& cathodeHighPass;
        qwxGenfilter* millerFeedback;  // the oversampled step's only
    };
    float restFeedback(int channel, float w, RestPath path) noexcept;
    float oversampledHalf(float x, float w, int channel) noexcept;
    // The lane steps' row pairs: a grid voltage of both channels for row 0 on lanes 0 and 1 and for row 1 on lanes 2
    // and 3.
    __m128 stereoRows(__m128 v, __m128 feedback) const noexcept;
    __m128 stereoTangentRows(__m128 rows) const noexcept;
    // w x tangent(0, d0) + (1 - w) x tangent(1, d1) in every lane.
    __m128 stereoTangentBlend(__m128 d0, __m128 d1, __m128 w) const noexcept;
    __m128 stereoBiasShiftInput(__m128 excess) const noexcept;
    // The lane steps' constants, each in every lane, set with the values they copy.
    void spreadLaneConstants() noexcept;
    __m128 stereoOversampledHalf(__m128 x, __m128 w) noexcept;
    __m128 stereoOutput(__m128 e) noexcept;

    static qwxGenfilter qwxTube::*const kEveryFilter[16];  // every filter of a stage

    Table table_;                             // plate-current table, row 0 full supply, row 1 sagged
    TubeParameters params_{};                 // copy of the stored record
    alignas(16) float bias_[2][2] = {};       // grid bias per row and channel, added before the table
    qwxGenfilter outputFilter_;               // output coupling (or 15 kHz low pass for single-ended pentodes)
    qwxGenfilter inputFilterA_;               // input character filter: phase A and single input
    qwxGenfilter inputFilterB_;               // input character filter: phase B of push-pull
    qwxGenfilter cathodeShelf_;               // cathode bypass shelf
    qwxGenfilter outputCharacter_;            // output character filter
    qwxGenfilter cathodeLowPass_;             // cathode low pass at the stage rate
    qwxGenfilter cathodeLowPass2x_;           // cathode low pass at twice the rate
    qwxGenfilter millerLowPass_;              // grid stopper with Miller capacitance at the stage rate
    qwxGenfilter millerLowPass2x_;            // the same at twice the rate
    qwxGenfilter millerFeedbackHighPass2x_;   // Miller feedback from the plate at twice the rate
    qwxGenfilter cathodeFeedbackHighPass_;    // cathode feedback high pass at the stage rate
    qwxGenfilter cathodeFeedbackHighPass2x_;  // the same at twice the rate
    qwxGenfilter biasShiftLowPass_;           // 25 Hz bias shift at the stage rate
    qwxGenfilter biasShiftLowPass2x_;         // the same at twice the rate
    qwxGenfilter interpolationLowPass_;       // upsampling filter of the oversampled step
    qwxGenfilter decimationLowPass_;          // downsampling filter of the oversampled step
    float previousInput_[2] = {};             // previous filtered input per channel (oversampled step)
    float cathodeFeedback_[2] = {};           // cathode feedback per channel
    int32_t configuration_ = 0;               // word 15
    bool singleEndedPentode_ = false;         // configuration 3
    bool linear_ = false;                     // word 12 on
    bool linearFallback_ = false;             // the record could not be built: running the unity path
    float xMin_ = 0.0f;                       // lower bound of the table's grid range
    float xMax_ = 0.0f;                       // upper bound of the table's grid range
    float mu_ = 0.0f;                         // amplification factor used by the screen sag
    float screenSag_[2] = {};                 // screen-sag state per channel
    float screenSagLeak_ = 0.0f;              // per-sample retention of the screen sag at the stage rate
    float screenSagRate_ = 0.0f;              // screen-sag charge rate
    float sampleRate_ = 44100.0f;             // stage rate, Hz
    qwxTube* partner_ = nullptr;              // other half of a long-tailed pair (not owned)
    float pentodeFactor_ = 1.0f;              // P: Ra x mu x 5 for pentodes
    float outputGain_ = 1.0f;                 // linear output level from word 29
    bool triode_ = false;                     // the type is a triode
    bool pentode_ = true;                     // the type is a pentode
    float plateVoltage_ = 0.0f;               // Ep used by the curve
    float quiescentCurrent_ = 0.0f;           // Iq of the row being built
    float quiescentCurrent0_ = 0.0f;          // Iq of row 0
    float biasVoltage0_ = 0.0f;               // bias voltage of row 0
    float limit_ = 0.0f;                      // limit of the row being built
    float tangentSlope_[2] = {};              // slope per index step of the tangent at the bias, per row
    float tangentIntercept_[2] = {};          // value of that tangent at index 0, per row
    float stageGain_ = 1.0f;                  // G
    float biasShiftLimit_ = 0.0f;             // largest bias-shift input: xMax - xMin
    float inverseStageGain_ = 1.0f;           // 1 / G
    OperatingPoint operatingPoints_[2];       // operating point of each row as computed
    float millerCorner_ = 0.0f;               // Miller corner fM, Hz
    float cathodeCorner_ = 0.0f;              // cathode corner fK, Hz
    // The constants of the lane steps, copied from the fields above into every lane (the tangent's row 0 on lanes 0
    // and 1, row 1 on lanes 2 and 3), so that a lane step loads each whole.
    struct alignas(16) LaneConstants {
        float xMin[4];              // xMin_
        float inverseStep[4];       // the table's inverse step
        float tangentSlope[4];      // tangentSlope_ per row
        float tangentIntercept[4];  // tangentIntercept_ per row
        float inverseStageGain[4];  // inverseStageGain_
        float biasShiftLimit[4];    // biasShiftLimit_
        float negativeMu[4];        // -mu_
        float screenSagRate[4];     // screenSagRate_
        float screenSagLeak[4];     // screenSagLeak_
    } lanes_ = {};
};

// Per-sample steps, inline: the modules call them in their inner loops.

inline float qwxTube::tangent(int row, float v) const noexcept {
    return (v - xMin_) * table_.inverseStep() * tangentSlope_[row] + tangentIntercept_[row];
}

inline float qwxTube::lookupBlend(float d0, float d1, float w) const noexcept {
    return w * table_.lookup(d0, 0) + (1.0f - w) * table_.lookup(d1, 1);
}

inline float qwxTube::tangentBlend(float d0, float d1, float w) const noexcept {
    return w * tangent(0, d0) + (1.0f - w) * tangent(1, d1);
}

inline float qwxTube::gridInput(float x, int c) noexcept {
    return cathodeShelf_.processFirstOrderUnflushed(
        c, millerLowPass_.processFirstOrderUnflushed(c, inputFilterA_.processSample(c, x)));
}

inline float qwxTube::processTriode(float x, int c) noexcept {
    const float s = gridInput(x, c);
    const float d = s + bias_[0][c] - cathodeFeedback_[c];
    const float e = table_.lookup(d, 0);
    const float g = biasShiftLowPass_.processSample(c, biasShiftInput(e - tangent(0, d)));
    cathodeFeedback_[c] =
        cathodeFeedbackHighPass_.processFirstOrder(c, cathodeLowPass_.processFirstOrderUnflushed(c, e)) - g;
    return -outputCharacter_.processSample(c, outputFilter_.processFirstOrder(c, e));
}

inline float qwxTube::processTriodeSag(float x, float w, int c) noexcept {
    const float s = gridInput(x, c);
    const float d0 = s + bias_[0][c] - cathodeFeedback_[c];
    const float d1 = s + bias_[1][c] - cathodeFeedback_[c];
    const float e = lookupBlend(d0, d1, w);
    const float g = biasShiftLowPass_.processSample(c, biasShiftInput(e - tangentBlend(d0, d1, w)));
    cathodeFeedback_[c] =
        cathodeFeedbackHighPass_.processFirstOrder(c, cathodeLowPass_.processFirstOrderUnflushed(c, e)) - g;
    return -outputCharacter_.processSample(c, outputFilter_.processFirstOrder(c, e));
}

namespace tube_lanes {

inline __m128 pair(float channel0, float channel1) noexcept { return _mm_setr_ps(channel0, channel1, 0.0f, 0.0f); }

inline float lane1(__m128 v) noexcept { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0x55)); }

// A per-channel pair of a stage's memories on lanes 0 and 1, and back.
inline __m128 load(const float (&pair)[2]) noexcept { return tmn::loadLanePair(pair); }
inline void store(float (&pair)[2], __m128 lanes) noexcept { tmn::storeLanePair(pair, lanes); }

// Row 0's pair on lanes 0 and 1 and row 1's on lanes 2 and 3 blended as w x row 0 + (1 - w) x row 1, as the channel
// steps blend them; lanes 2 and 3 of the result are 0.
inline __m128 blendRows(__m128 rows, __m128 w) noexcept {
    const __m128 row0 = _mm_movelh_ps(rows, _mm_setzero_ps());
    const __m128 row1 = _mm_movehl_ps(_mm_setzero_ps(), rows);
    return _mm_add_ps(_mm_mul_ps(w, row0), _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), w), row1));
}

}  // namespace tube_lanes

inline __m128 qwxTube::stereoGridInput(__m128 x) noexcept {
    return cathodeShelf_.processStereoFirstOrderUnflushed(
        millerLowPass_.processStereoFirstOrderUnflushed(inputFilterA_.processStereoLanes(x)));
}

// v + bias - feedback with the bias of row 0 on lanes 0 and 1 and of row 1 on lanes 2 and 3.
inline __m128 qwxTube::stereoRows(__m128 v, __m128 feedback) const noexcept {
    return _mm_sub_ps(_mm_add_ps(_mm_movelh_ps(v, v), _mm_load_ps(&bias_[0][0])), _mm_movelh_ps(feedback, feedback));
}

inline __m128 qwxTube::stereoTangentRows(__m128 rows) const noexcept {
    const __m128 index = _mm_mul_ps(_mm_sub_ps(rows, _mm_load_ps(lanes_.xMin)), _mm_load_ps(lanes_.inverseStep));
    return _mm_add_ps(_mm_mul_ps(index, _mm_load_ps(lanes_.tangentSlope)), _mm_load_ps(lanes_.tangentIntercept));
}

inline __m128 qwxTube::stereoTangentBlend(__m128 d0, __m128 d1, __m128 w) const noexcept {
    const auto tangentOf = [this](int row, __m128 v) {
        const __m128 index = _mm_mul_ps(_mm_sub_ps(v, _mm_load_ps(lanes_.xMin)), _mm_load_ps(lanes_.inverseStep));
        return _mm_add_ps(_mm_mul_ps(index, _mm_set1_ps(tangentSlope_[row])), _mm_set1_ps(tangentIntercept_[row]));
    };
    return _mm_add_ps(_mm_mul_ps(w, tangentOf(0, d0)), _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), w), tangentOf(1, d1)));
}

// max(v, 0) gives 0 for NaN and for -0, as std::max(0, v) does; then at most the limit, as biasShiftInput.
inline __m128 qwxTube::stereoBiasShiftInput(__m128 excess) const noexcept {
    return _mm_min_ps(_mm_max_ps(_mm_mul_ps(excess, _mm_load_ps(lanes_.inverseStageGain)), _mm_setzero_ps()),
                      _mm_load_ps(lanes_.biasShiftLimit));
}

inline __m128 qwxTube::stereoOutput(__m128 e) noexcept {
    const __m128 y = outputCharacter_.processStereoLanes(outputFilter_.processStereoFirstOrder(e));
    return _mm_xor_ps(y, _mm_set1_ps(-0.0f));
}

inline __m128 qwxTube::processStereoTriode(__m128 x) noexcept {
    using tube_lanes::load;
    using tube_lanes::store;
    const __m128 s = stereoGridInput(x);
    const __m128 d = _mm_sub_ps(_mm_add_ps(s, load(bias_[0])), load(cathodeFeedback_));
    const __m128 e = table_.lookupPair(d, 0);
    // Lanes 0 and 1 of the tangent rows are row 0's; the bias-shift filter reads only those.
    const __m128 g = biasShiftLowPass_.processStereoLanes(stereoBiasShiftInput(_mm_sub_ps(e, stereoTangentRows(d))));
    const __m128 newFeedback = _mm_sub_ps(
        cathodeFeedbackHighPass_.processStereoFirstOrder(cathodeLowPass_.processStereoFirstOrderUnflushed(e)), g);
    store(cathodeFeedback_, newFeedback);
    return stereoOutput(e);
}

inline __m128 qwxTube::processStereoTriodeSag(__m128 x, __m128 w) noexcept {
    return processStereoTriodeSagFromGrid(stereoGridInput(x), w);
}

inline __m128 qwxTube::processStereoTriodeSagFromGrid(__m128 s, __m128 w) noexcept {
    using tube_lanes::blendRows;
    using tube_lanes::load;
    using tube_lanes::store;
    const __m128 rows = stereoRows(s, load(cathodeFeedback_));
    const __m128 e = blendRows(table_.lookupRowPairs(rows), w);
    const __m128 g = biasShiftLowPass_.processStereoLanes(
        stereoBiasShiftInput(_mm_sub_ps(e, blendRows(stereoTangentRows(rows), w))));
    const __m128 newFeedback = _mm_sub_ps(
        cathodeFeedbackHighPass_.processStereoFirstOrder(cathodeLowPass_.processStereoFirstOrderUnflushed(e)), g);
    store(cathodeFeedback_, newFeedback);
    return stereoOutput(e);
}

inline __m128 qwxTube::processStereoSingleEnded(__m128 x, __m128 w) noexcept {
    using tube_lanes::load;
    using tube_lanes::store;
    const __m128 s = stereoGridInput(x);
    const __m128 e = tube_lanes::blendRows(table_.lookupRowPairs(stereoRows(s, load(cathodeFeedback_))), w);
    const __m128 newFeedback =
        cathodeFeedbackHighPass_.processStereoFirstOrder(cathodeLowPass_.processStereoFirstOrderUnflushed(e));
    store(cathodeFeedback_, newFeedback);
    return stereoOutput(e);
}

inline __m128 qwxTube::processStereoScreenSag(__m128 x, __m128 w) noexcept {
    using tube_lanes::load;
    using tube_lanes::store;
    const __m128 s = stereoGridInput(x);
    const __m128 feedback = load(cathodeFeedback_);
    const __m128 bias0 = load(bias_[0]);
    const __m128 v = _mm_sub_ps(_mm_add_ps(s, bias0), feedback);
    const __m128 sag = load(screenSag_);
    const __m128 u = _mm_add_ps(v, sag);
    // The bias is added and the feedback subtracted a second time on top of v, as the channel step does.
    const __m128 e = tube_lanes::blendRows(table_.lookupRowPairs(stereoRows(u, feedback)), w);
    const __m128 excess = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(lanes_.negativeMu), v), e);
    const __m128 charge = _mm_mul_ps(_mm_max_ps(excess, _mm_setzero_ps()), _mm_load_ps(lanes_.screenSagRate));
    const __m128 newSag =
        tmn::flushDenormalLanes(_mm_mul_ps(_mm_add_ps(sag, charge), _mm_load_ps(lanes_.screenSagLeak)));
    store(screenSag_, newSag);
    const __m128 newFeedback =
        cathodeFeedbackHighPass_.processStereoFirstOrder(cathodeLowPass_.processStereoFirstOrderUnflushed(e));
    store(cathodeFeedback_, newFeedback);
    return stereoOutput(e);
}

inline __m128 qwxTube::processStereoPushPull(__m128 a, __m128 b, __m128 w) noexcept {
    const __m128 pa = inputFilterA_.processStereoLanes(a);
    const __m128 pb = inputFilterB_.processStereoLanes(b);
    const __m128 bias = _mm_load_ps(&bias_[0][0]);
    // The full supply's difference on lanes 0 and 1, the sagged supply's on lanes 2 and 3.
    const __m128 differences = _mm_sub_ps(table_.lookupRowPairs(_mm_add_ps(_mm_movelh_ps(pa, pa), bias)),
                                          table_.lookupRowPairs(_mm_add_ps(_mm_movelh_ps(pb, pb), bias)));
    return stereoOutput(tube_lanes::blendRows(differences, w));
}

inline __m128 qwxTube::stereoOversampledHalf(__m128 x, __m128 w) noexcept {
    using tube_lanes::load;
    using tube_lanes::store;
    const __m128 millerFeedback = millerFeedbackHighPass2x_.stereoStateY1();
    const __m128 m = _mm_sub_ps(millerLowPass2x_.processStereoFirstOrderUnflushed(x), millerFeedback);
    const __m128 rows = stereoRows(m, load(cathodeFeedback_));
    const __m128 e = tube_lanes::blendRows(table_.lookupRowPairs(rows), w);
    const __m128 tangent = tube_lanes::blendRows(stereoTangentRows(rows), w);
    const __m128 g = biasShiftLowPass2x_.processStereoLanes(stereoBiasShiftInput(_mm_sub_ps(e, tangent)));
    millerFeedbackHighPass2x_.processStereoFirstOrder(e);
    const __m128 newFeedback = _mm_sub_ps(
        cathodeFeedbackHighPass2x_.processStereoFirstOrder(cathodeLowPass2x_.processStereoFirstOrderUnflushed(e)), g);
    store(cathodeFeedback_, newFeedback);
    return _mm_xor_ps(e, _mm_set1_ps(-0.0f));
}

inline qwxTube::StereoHalves qwxTube::stereoOversampledInput(__m128 x) noexcept {
    using tube_lanes::load;
    using tube_lanes::store;
    const __m128 s = cathodeShelf_.processStereoLanes(inputFilterA_.processStereoLanes(x));
    const __m128 h = _mm_mul_ps(_mm_add_ps(s, load(previousInput_)), _mm_set1_ps(0.5f));
    store(previousInput_, s);
    const __m128 u0 = interpolationLowPass_.processStereoLanes(h);
    return {u0, interpolationLowPass_.processStereoLanes(s)};
}

inline qwxTube::StereoHalves qwxTube::processStereoOversampledHalves(StereoHalves u, __m128 w) noexcept {
    const __m128 r0 = stereoOversampledHalf(u.first, w);
    return {r0, stereoOversampledHalf(u.second, w)};
}

inline __m128 qwxTube::stereoOversampledOutput(StereoHalves r) noexcept {
    const __m128 first = decimationLowPass_.processStereoLanes(r.first);
    const __m128 q = _mm_mul_ps(_mm_add_ps(first, decimationLowPass_.processStereoLanes(r.second)), _mm_set1_ps(0.5f));
    return outputFilter_.processStereoFirstOrder(outputCharacter_.processStereoLanes(q));
}

inline __m128 qwxTube::processStereoOversampled(__m128 x, __m128 w) noexcept {
    return stereoOversampledOutput(processStereoOversampledHalves(stereoOversampledInput(x), w));
}

inline float qwxTube::processSingleEnded(float x, float w, int c) noexcept {
    const float s = gridInput(x, c);
    const float d0 = s + bias_[0][c] - cathodeFeedback_[c];
    const float d1 = s + bias_[1][c] - cathodeFeedback_[c];
    const float e = lookupBlend(d0, d1, w);
    cathodeFeedback_[c] =
        cathodeFeedbackHighPass_.processFirstOrder(c, cathodeLowPass_.processFirstOrderUnflushed(c, e));
    return -outputCharacter_.processSample(c, outputFilter_.processFirstOrder(c, e));
}

inline float qwxTube::processScreenSag(float x, float w, int c) noexcept {
    const float s = gridInput(x, c);
    const float fb = cathodeFeedback_[c];
    const float v = s + bias_[0][c] - fb;
    const float u = v + screenSag_[c];
    // The bias is added and the feedback subtracted a second time on top of v.
    const float e = w * table_.lookup(u + bias_[0][c] - fb, 0) + (1.0f - w) * table_.lookup(u + bias_[1][c] - fb, 1);
    const float charge = std::max(0.0f, -mu_ * v - e) * screenSagRate_;
    screenSag_[c] = tmn::flushDenormal((screenSag_[c] + charge) * screenSagLeak_);
    cathodeFeedback_[c] =
        cathodeFeedbackHighPass_.processFirstOrder(c, cathodeLowPass_.processFirstOrderUnflushed(c, e));
    return -outputCharacter_.processSample(c, outputFilter_.processFirstOrder(c, e));
}

inline float qwxTube::processPushPull(float a, float b, float w, int c) noexcept {
    const float pa = inputFilterA_.processSample(c, a);
    const float pb = inputFilterB_.processSample(c, b);
    const float full = table_.lookup(pa + bias_[0][c], 0) - table_.lookup(pb + bias_[0][c], 0);
    const float sagged = table_.lookup(pa + bias_[1][c], 1) - table_.lookup(pb + bias_[1][c], 1);
    const float e = w * full + (1.0f - w) * sagged;
    return -outputCharacter_.processSample(c, outputFilter_.processFirstOrder(c, e));
}

inline float qwxTube::oversampledHalf(float x, float w, int c) noexcept {
    const float m = millerLowPass2x_.processFirstOrderUnflushed(c, x) - millerFeedbackHighPass2x_.stateY1(c);
    const float d0 = m + bias_[0][c] - cathodeFeedback_[c];
    const float d1 = m + bias_[1][c] - cathodeFeedback_[c];
    const float e = lookupBlend(d0, d1, w);
    const float g = biasShiftLowPass2x_.processSample(c, biasShiftInput(e - tangentBlend(d0, d1, w)));
    millerFeedbackHighPass2x_.processFirstOrder(c, e);
    cathodeFeedback_[c] =
        cathodeFeedbackHighPass2x_.processFirstOrder(c, cathodeLowPass2x_.processFirstOrderUnflushed(c, e)) - g;
    return -e;
}

inline float qwxTube::processOversampled(int c, float x, float w) noexcept {
    const float s = cathodeShelf_.processSample(c, inputFilterA_.processSample(c, x));
    const float h = (s + previousInput_[c]) * 0.5f;
    previousInput_[c] = s;
    const float u0 = interpolationLowPass_.processSample(c, h);
    const float u1 = interpolationLowPass_.processSample(c, s);
    const float r0 = oversampledHalf(u0, w, c);
    const float r1 = oversampledHalf(u1, w, c);
    const float first = decimationLowPass_.processSample(c, r0);
    const float q = (first + decimationLowPass_.processSample(c, r1)) * 0.5f;
    return outputFilter_.processFirstOrder(c, outputCharacter_.processSample(c, q));
}
