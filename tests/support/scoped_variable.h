#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tmn::test {

// Sets or clears an environment variable for the scope, then restores it. On the test's thread.
class ScopedVariable {
public:
    ScopedVariable(const char* variable, std::optional<std::string> value) : name(variable) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;                     // the variable
    std::optional<std::string> previous;  // its value before, when it had one
};

}  // namespace tmn::test
