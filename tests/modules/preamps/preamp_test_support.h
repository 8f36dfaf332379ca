#pragma once

#include <cstdint>
#include <cstring>

#include "modules/product/module_catalogue.h"
#include "tests/support/test_engine.h"

// What the preamp tests share: their rate, a module made through its registry creator, and the words of a stored
// valve record.
namespace tmn::test {

inline constexpr float kPreampTestRate = 44100.0f;

// A module made through its registry creator and inserted into a test engine, which prepares it at 44.1 kHz.
template <class Module>
struct PreparedPreamp {
    explicit PreparedPreamp(const char* name) {
        module = dynamic_cast<Module*>(moduleCreatorFor(name)(&engine));
        engine.insertModule(module);
    }
    TestEngine engine;
    Module* module = nullptr;
};

// Word `word` of a stored valve record, as a float.
template <class Record>
float tubeWord(const Record* record, int word) {
    float value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(record) + 4 * word, 4);
    return value;
}

}  // namespace tmn::test
