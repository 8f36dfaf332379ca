/*
 * Holds the coded valve defaults for the input, second and fourth stages, which all four-stage
 * preamps share, while each module keeps its own third stage. All three use the same valve type
 * and differ in their words.
 */
#pragma once

#include "dsp/valve/tube_parameters.h"
#include "modules/family/preset_layout.h"

// The coded valve records shared by the four-stage preamps; their third stages differ and stay with each module.
namespace tmn {

inline constexpr TubeDefaults kFourStageInputStage{
    kTube12AX7Syl,
    {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 402.0f}, TubeWord{19, 1.0f},
     TubeWord{22, 1.8f}, TubeWord{23, 0.66f}, TubeWord{24, 220.0f}, TubeWord{28, 1.0f}},
    8};

// The second and fourth stages carry ten words each and the input stage eight; each trailing count
// equals the number of words listed.
inline constexpr TubeDefaults kFourStageSecondStage{
    kTube12AX7Syl,
    {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 406.0f}, TubeWord{19, 1.0f},
     TubeWord{20, 1.9f}, TubeWord{22, 1.8f}, TubeWord{23, 0.66f}, TubeWord{24, 100.0f}, TubeWord{28, 220.0f},
     TubeWord{29, -3.0f}},
    10};

inline constexpr TubeDefaults kFourStageFourthStage{
    kTube12AX7Syl,
    {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 422.0f}, TubeWord{19, 1.5f},
     TubeWord{20, 1.3f}, TubeWord{22, 1.8f}, TubeWord{23, 0.66f}, TubeWord{24, 220.0f}, TubeWord{28, 220.0f},
     TubeWord{29, -3.0f}},
    10};

}  // namespace tmn
