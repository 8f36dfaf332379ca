#pragma once

#include <memory>

#include "engine/generic_native.h"
#include "tests/support/headless_engine.h"

namespace tmn::test {

// A headless engine at a chosen rate holding one analysed module outside its chain.
template <typename Module>
struct AnalysedModule {
    template <typename... Args>
    explicit AnalysedModule(float rate, Args... args) {
        engine.setSampleRate(rate);
        module = std::make_unique<Module>(&engine, args...);
    }
    HeadlessEngine engine;
    std::unique_ptr<Module> module;
};

}  // namespace tmn::test
