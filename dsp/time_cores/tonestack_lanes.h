#pragma once

#include <emmintrin.h>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/foundation/biquad_lanes.h"
#include "dsp/foundation/denormals.h"

// The sections of one channel of an enabled qwxTonestack with at most four sections, one section per lane: lane k
// does the arithmetic of section k's first-order low pass and high pass (an absent pass hands its input on), and the
// sections' outputs are summed in order from 0, so process() answers what processSample answers, to the bit. The
// state lives here between load() and store(), around a block on the audio thread.
class TonestackLanes {
public:
    static constexpr int kLanes = 4;

    // Whether the tone stack runs in lanes: enabled, with at most kLanes sections.
    static bool fits(const qwxTonestack& stack) noexcept { return stack.isEnabled() && stack.sectionCount() <= kLanes; }

    void load(qwxTonestack& stack, int stackChannel) noexcept {
        owner = &stack;
        channel = stackChannel;
        count = stack.sectionCount();
        for (int k = 0; k < kLanes; ++k) {
            const bool used = k < count;
            const RcFilterPair* pair = used ? &stack.section(k) : nullptr;
            loadPass(low, k, used && pair->lowPassActive ? &pair->lowPass : nullptr);
            loadPass(high, k, used && pair->highPassActive ? &pair->highPass : nullptr);
        }
    }

    void store() const noexcept {
        for (int k = 0; k < count; ++k) {
            RcFilterPair& pair = owner->section(k);
            if (pair.lowPassActive) storePass(low, k, pair.lowPass);
            if (pair.highPassActive) storePass(high, k, pair.highPass);
        }
    }

    __attribute__((always_inline)) float process(float x) noexcept {
        const tmn::FloatLanes v = high.step(low.step(tmn::FloatLanes{x, x, x, x}));
        float y = 0.0f;
#pragma GCC unroll 4
        for (int k = 0; k < kLanes; ++k) {
            if (k < count) y += v[k];
        }
        return y;
    }

private:
    using IntLanes = int __attribute__((vector_size(16)));

    // One first-order pass of every section: qwxGenfilter::processFirstOrder per lane where the pass is present.
    struct Pass {
        tmn::FloatLanes pole = {};  // coefficients per lane
        tmn::FloatLanes b0 = {};
        tmn::FloatLanes b1 = {};
        tmn::FloatLanes y1 = {};  // y[n-1] per lane
        tmn::FloatLanes x1 = {};  // x[n-1] per lane
        IntLanes present = {};    // all ones where the section has the pass

        __attribute__((always_inline)) tmn::FloatLanes step(tmn::FloatLanes x) noexcept {
            const tmn::FloatLanes y = tmn::flushDenormalLanes(pole * y1 + b0 * x + b1 * x1);
            y1 = y;
            x1 = x;
            return present ? y : x;
        }
    };

    void loadPass(Pass& pass, int lane, const qwxGenfilter* filter) const noexcept {
        pass.present[lane] = filter ? -1 : 0;
        if (!filter) return;
        pass.pole[lane] = filter->firstOrderPole();
        pass.b0[lane] = filter->firstOrderB0();
        pass.b1[lane] = filter->firstOrderB1();
        pass.y1[lane] = filter->stateY1(channel);
        pass.x1[lane] = filter->stateX1(channel);
    }

    void storePass(const Pass& pass, int k, qwxGenfilter& filter) const noexcept {
        filter.setState(channel, filter.stateY2(channel), pass.y1[k], filter.stateX2(channel), pass.x1[k]);
    }

    qwxTonestack* owner = nullptr;  // the tone stack of the last load
    int channel = 0;                // the channel of its state
    int count = 0;                  // sections in use, lanes 0..count-1
    Pass low;                       // the sections' low passes
    Pass high;                      // the sections' high passes
};
