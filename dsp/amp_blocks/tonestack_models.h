#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One entry of the tone-stack model list: the id stored in TonestackSettings::model and the name the tone-stack
// dialog lists.
struct TonestackModel {
    int32_t id;
    std::string_view name;
};

namespace tmn {

// Model ids as stored in TonestackSettings::model.
namespace tonestack_id {
inline constexpr int32_t kBrittish = 0;
inline constexpr int32_t kTweedGuitar = 1;
inline constexpr int32_t kSherff = 2;
inline constexpr int32_t kDriver = 3;
inline constexpr int32_t kBluesMaker = 4;
inline constexpr int32_t kKittyOrange = 5;
inline constexpr int32_t kKittyRed = 6;
inline constexpr int32_t kTweedBass = 7;
inline constexpr int32_t kFoxy = 8;
inline constexpr int32_t kNoTonestack = 9;
inline constexpr int32_t kJay = 10;
}  // namespace tonestack_id

// The models in list order.
inline constexpr std::array<TonestackModel, 11> kTonestackModels{{
    {tonestack_id::kNoTonestack, "No tonestack"},
    {tonestack_id::kBrittish, "Brittish"},
    {tonestack_id::kTweedGuitar, "Tweed guitar"},
    {tonestack_id::kTweedBass, "Tweed bass"},
    {tonestack_id::kFoxy, "Foxy"},
    {tonestack_id::kKittyOrange, "Kitty \"Orange\""},
    {tonestack_id::kKittyRed, "Kitty \"Red\""},
    {tonestack_id::kBluesMaker, "BluesMaker '62"},
    {tonestack_id::kSherff, "Sher'ff"},
    {tonestack_id::kDriver, "Driver"},
    {tonestack_id::kJay, "Jay"},
}};

}  // namespace tmn
