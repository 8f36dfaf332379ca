#pragma once

#include <cstdint>
#include <string>

#include "dsp/cabinet/speaker_settings.h"

// What the cabinet panel shows of its module's records: the pictures of its speakers and microphone buttons and the
// cabinet button's tip. Display-free; any thread.
namespace tmn::panels {

// Push-button picture types of the speakers button (one, two, four speakers) and the microphone button (none, then
// models 0 to 19).
inline constexpr int kOneSpeakerPicture = 31;
inline constexpr int kTwoSpeakersPicture = 32;
inline constexpr int kFourSpeakersPicture = 33;
inline constexpr int kNoMicrophonePicture = 40;
inline constexpr int kFirstMicrophonePicture = 41;

// 32 for two speakers, 33 for four, 31 for any other count.
int speakersPictureType(std::int32_t speakerCount) noexcept;
// 41 + model when the microphone word is 1, else 40. A stored model of any value gives a type without overflow; one
// beyond the skin's pictures draws nothing.
int microphonePictureType(std::int32_t inUse, std::int32_t model) noexcept;
// "Push to set size of cabinet. Current size:" with the width, height and depth in whole centimetres.
std::string cabinetTip(const CabinetSettings& cabinet);

}  // namespace tmn::panels
