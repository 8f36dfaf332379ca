#pragma once

// The numeric helpers every building block shares: decibels, tapers, curve lookup and denormal flushing.
#include "dsp/foundation/denormals.h"
#include "dsp/foundation/interpolate_points.h"
#include "dsp/foundation/tapers.h"
#include "platform/decibels.h"
