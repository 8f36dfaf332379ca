#pragma once

#include <string>

namespace tmn {

// Which suffix steps a value may take: every one, or none below "m" (the x-axis labels).
enum class EngineeringSteps { WithMicro, WithoutMicro };

// A value with an engineering suffix: 0 gives "0.0"; otherwise the value is scaled into the step of its magnitude
// ("u" below 0.001, "m" below 1, none below 1000, then "k", "M" and "G") and printed with `format`, one floating
// conversion such as "%.1f", followed by the suffix. A non-finite value prints as the C library prints it, without
// a suffix. Display-free; any thread.
std::string engineeringFormat(double v, const char* format = "%.1f",
                              EngineeringSteps steps = EngineeringSteps::WithMicro);

}  // namespace tmn
