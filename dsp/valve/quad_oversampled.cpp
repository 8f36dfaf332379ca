// Moving two alike stages' state of the oversampled step into the four lanes and back.

#include "dsp/valve/quad_oversampled.h"

#include <algorithm>

namespace {

// Channels 0 and 1 of the first stage's value, then of the second's.
template <class Read>
__m128 lanesOf(const qwxGenfilter& first, const qwxGenfilter& second, Read read) noexcept {
    // _mm_setr_ps fills lane 0 first: the first stage's channel 0, then its channel 1, then the
    // second stage's two channels.
    return _mm_setr_ps(read(first, 0), read(first, 1), read(second, 0), read(second, 1));
}

// _mm_store_ps needs 16-byte alignment, hence alignas; lane must lie in 0..3.
float laneOf(__m128 v, int lane) noexcept {
    alignas(16) float values[4];
    _mm_store_ps(values, v);
    return values[lane];
}

}  // namespace

// Coefficients come from the first stage only, widened to double and copied into all four lanes;
// the second stage supplies only its state.
void qwxQuadOversampled::takeBiquad(BiquadLanes& lanes, qwxGenfilter qwxTube::*filter) const noexcept {
    const qwxGenfilter& a = first.*filter;
    const qwxGenfilter& b = second.*filter;
    std::fill_n(lanes.b0, 4, double(a.nb0Coefficient()));
    std::fill_n(lanes.b1, 4, double(a.nb1Coefficient()));
    std::fill_n(lanes.b2, 4, double(a.nb2Coefficient()));
    std::fill_n(lanes.a1, 4, double(a.na1Coefficient()));
    std::fill_n(lanes.a2, 4, double(a.na2Coefficient()));
    lanes.y2 = lanesOf(a, b, [](const qwxGenfilter& f, int c) { return f.stateY2(c); });
    lanes.y1 = lanesOf(a, b, [](const qwxGenfilter& f, int c) { return f.stateY1(c); });
    lanes.x2 = lanesOf(a, b, [](const qwxGenfilter& f, int c) { return f.stateX2(c); });
    lanes.x1 = lanesOf(a, b, [](const qwxGenfilter& f, int c) { return f.stateX1(c); });
}

void qwxQuadOversampled::takeFirstOrder(FirstOrderLanes& lanes, qwxGenfilter qwxTube::*filter) const noexcept {
    const qwxGenfilter& a = first.*filter;
    const qwxGenfilter& b = second.*filter;
    // Float coefficients are broadcast with _mm_set1_ps, again from the first stage alone.
    lanes.pole = _mm_set1_ps(a.firstOrderPole());
    lanes.b0 = _mm_set1_ps(a.firstOrderB0());
    lanes.b1 = _mm_set1_ps(a.firstOrderB1());
    lanes.y1 = lanesOf(a, b, [](const qwxGenfilter& f, int c) { return f.stateY1(c); });
    lanes.x1 = lanesOf(a, b, [](const qwxGenfilter& f, int c) { return f.stateX1(c); });
}

// Lane 2c + k back to channel k of the first (c = 0) or second stage.
void qwxQuadOversampled::returnBiquad(const BiquadLanes& lanes, qwxGenfilter qwxTube::*filter) noexcept {
    qwxGenfilter* stages[2] = {&(first.*filter), &(second.*filter)};
    for (int lane = 0; lane < 4; ++lane) {
        // lane / 2 picks the stage and lane % 2 the channel, so lane 3 goes to the second stage's
        // channel 1.
        stages[lane / 2]->setState(lane % 2, laneOf(lanes.y2, lane), laneOf(lanes.y1, lane), laneOf(lanes.x2, lane),
                                   laneOf(lanes.x1, lane));
    }
}

// The first-order step keeps y[n-2] and x[n-2] as they were.
void qwxQuadOversampled::returnFirstOrder(const FirstOrderLanes& lanes, qwxGenfilter qwxTube::*filter) noexcept {
    qwxGenfilter* stages[2] = {&(first.*filter), &(second.*filter)};
    for (int lane = 0; lane < 4; ++lane) {
        qwxGenfilter& f = *stages[lane / 2];
        const int c = lane % 2;
        // Reading y[n-2] and x[n-2] back and passing them on leaves them unchanged.
        f.setState(c, f.stateY2(c), laneOf(lanes.y1, lane), f.stateX2(c), laneOf(lanes.x1, lane));
    }
}

void qwxQuadOversampled::beginBlock() noexcept {
    // Copies all state into lanes before a block; until endBlock runs, the tubes' own filters,
    // previousInput and cathodeFeedback stay as they were at the block's start.
    for (const BiquadPair& pair : kBiquads) takeBiquad(this->*pair.lanes, pair.filter);
    for (const FirstOrderPair& pair : kFirstOrders) takeFirstOrder(this->*pair.lanes, pair.filter);
    // The bias values flow only into the lanes; endBlock does not write them back.
    bias0 = _mm_setr_ps(first.bias_[0][0], first.bias_[0][1], second.bias_[0][0], second.bias_[0][1]);
    bias1 = _mm_setr_ps(first.bias_[1][0], first.bias_[1][1], second.bias_[1][0], second.bias_[1][1]);
    previousInput = _mm_setr_ps(first.previousInput_[0], first.previousInput_[1], second.previousInput_[0],
                                second.previousInput_[1]);
    cathodeFeedback = _mm_setr_ps(first.cathodeFeedback_[0], first.cathodeFeedback_[1], second.cathodeFeedback_[0],
                                  second.cathodeFeedback_[1]);
}

void qwxQuadOversampled::endBlock() noexcept {
    for (const BiquadPair& pair : kBiquads) returnBiquad(this->*pair.lanes, pair.filter);
    for (const FirstOrderPair& pair : kFirstOrders) returnFirstOrder(this->*pair.lanes, pair.filter);
    qwxTube* stages[2] = {&first, &second};
    // The same lane-to-stage mapping as returnBiquad.
    for (int lane = 0; lane < 4; ++lane) {
        stages[lane / 2]->previousInput_[lane % 2] = laneOf(previousInput, lane);
        stages[lane / 2]->cathodeFeedback_[lane % 2] = laneOf(cathodeFeedback, lane);
    }
}

// Each entry pairs a lane member with the tube filter it mirrors; beginBlock and endBlock walk
// these six and the five first-order pairs in the same order.
const qwxQuadOversampled::BiquadPair qwxQuadOversampled::kBiquads[6] = {
    {&qwxQuadOversampled::inputFilter, &qwxTube::inputFilterA_},
    {&qwxQuadOversampled::cathodeShelf, &qwxTube::cathodeShelf_},
    {&qwxQuadOversampled::interpolation, &qwxTube::interpolationLowPass_},
    {&qwxQuadOversampled::biasShift, &qwxTube::biasShiftLowPass2x_},
    {&qwxQuadOversampled::decimation, &qwxTube::decimationLowPass_},
    {&qwxQuadOversampled::outputCharacter, &qwxTube::outputCharacter_}};

const qwxQuadOversampled::FirstOrderPair qwxQuadOversampled::kFirstOrders[5] = {
    {&qwxQuadOversampled::millerLowPass, &qwxTube::millerLowPass2x_},
    {&qwxQuadOversampled::millerFeedback, &qwxTube::millerFeedbackHighPass2x_},
    {&qwxQuadOversampled::cathodeLowPass, &qwxTube::cathodeLowPass2x_},
    {&qwxQuadOversampled::cathodeHighPass, &qwxTube::cathodeFeedbackHighPass2x_},
    {&qwxQuadOversampled::outputFilter, &qwxTube::outputFilter_}};

// The target attribute builds this one function for AVX2, so it may run only on a CPU that has it;
// flatten inlines step<WideSums> and its callees here.
__attribute__((target("avx2"), flatten)) __m128 qwxQuadOversampled::processWide(__m128 x, __m128 w) noexcept {
    return step<WideSums>(x, w);
}
