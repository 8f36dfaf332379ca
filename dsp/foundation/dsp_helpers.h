#pragma once

// The numeric helpers every building block shares: decibels, tapers, curve lookup and denormal flushing.
#include "platform/decibels.h"
#include "dsp/foundation/denormals.h"
#include "dsp/foundation/interpolate_points.h"
#include "dsp/foundation/tapers.h"
