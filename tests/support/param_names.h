#pragma once

#include <cstdio>
#include <string>

namespace tmn::test {

// A number as a part of a parameterised test's name: digits, "p" for the point and "minus" for the sign
// (-2.5 -> "minus2p5"), since a test name takes only letters, digits and underscores.
inline std::string numberName(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char* c = text; *c; ++c) {
        if (*c == '-')
            name += "minus";
        else if (*c == '.')
            name += 'p';
        else
            name += *c;
    }
    return name;
}

}  // namespace tmn::test
