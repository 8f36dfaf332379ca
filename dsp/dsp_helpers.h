#pragma once

// The numeric helpers every building block shares: decibels, tapers, curve lookup and denormal flushing.
#include "dsp/decibels.h"
#include "dsp/denormals.h"
#include "dsp/interpolate_points.h"
#include "dsp/tapers.h"
