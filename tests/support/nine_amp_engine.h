#pragma once

// Header only: the amps live in tmn_modules, which the test support library does not link.

#include "modules/amps/amp_01.h"
#include "modules/amps/amp_03.h"
#include "modules/amps/amp_04.h"
#include "modules/amps/amp_05.h"
#include "modules/amps/amp_06.h"
#include "modules/amps/amp_07.h"
#include "modules/amps/amp_08.h"
#include "modules/amps/amp_09.h"
#include "modules/amps/amp_10.h"
#include "tests/support/headless_engine.h"

namespace tmn::test {

// A headless engine whose chain is the nine amps one after another, prepared for two channels at the given rate: the
// heavy chain of the tests and benchmarks that play several engines side by side. Build it on one thread.
class NineAmpEngine : public HeadlessEngine {
public:
    explicit NineAmpEngine(float rate) {
        setChannels(2);
        setSampleRate(rate);
        std::vector<qwxModuleCore*>& chain = editableChain();
        chain.push_back(new amp_01(this));
        chain.push_back(new amp_03(this));
        chain.push_back(new amp_04(this));
        chain.push_back(new amp_05(this));
        chain.push_back(new amp_06(this));
        chain.push_back(new amp_07(this));
        chain.push_back(new amp_08(this));
        chain.push_back(new amp_09(this));
        chain.push_back(new amp_10(this));
        prepareProcessing();
    }
};

}  // namespace tmn::test
