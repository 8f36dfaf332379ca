#pragma once

#include "modules/cabinets/speaker_model_file.h"
#include "modules/effects/parametric_equaliser.h"

// The eight-band parametric equaliser, one filter per band and channel. Its block (tmn::Eq8PresetData) is also the
// content of a speaker model file. Stereo by default.
class eq8 : public tmn::ParametricEqualiser<tmn::Eq8PresetData, tmn::kSpeakerBands, 2> {
public:
    explicit eq8(tmn::ModuleHost* host);
};
