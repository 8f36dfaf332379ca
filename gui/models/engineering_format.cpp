/*
 * Formats a number with an engineering suffix. scaled picks the step from the magnitude and
 * printed applies the caller's snprintf format; engineeringFormat handles zero and non-finite
 * values before joining the two.
 */
#include "gui/models/engineering_format.h"

#include <cmath>
#include <cstdio>

namespace tmn {
namespace {

struct ScaledValue {
    double value;        // the value in its step
    const char* suffix;  // the step's suffix
};

ScaledValue scaled(double v, EngineeringSteps steps) {
    const double a = std::fabs(v);
    // Micro is tried first and only with WithMicro; otherwise everything below 1 goes to milli,
    // e.g. 0.0002 becomes 0.2 and "m".
    if (a < 0.001 && steps == EngineeringSteps::WithMicro) return {v * 1e6, "u"};
    if (a < 1.0) return {v * 1000.0, "m"};
    if (a < 1000.0) return {v, ""};
    if (a < 1e6) return {v * 0.001, "k"};
    if (a < 1e9) return {v * 1e-6, "M"};
    return {v * 1e-9, "G"};
}

std::string printed(const char* format, double v) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, v);
    // A formatting error gives an empty string; output longer than 63 characters is cut short by
    // snprintf.
    return length < 0 ? std::string() : std::string(text);
}

}  // namespace

std::string engineeringFormat(double v, const char* format, EngineeringSteps steps) {
    if (v == 0.0) return "0.0";
    if (!std::isfinite(v)) return printed(format, v);
    const ScaledValue step = scaled(v, steps);
    return printed(format, step.value) + step.suffix;
}

}  // namespace tmn
