#pragma once

#include <string>

// Texts the live host shows in its splash and About windows and writes with its snapshots.
namespace tmn {

// The project's own page, opened by "Go to web site".
inline constexpr const char* kLiveWebAddress = "https://tormalin.brightwater-sound.example/";

// The maker's notice with the current year.
std::string liveNoticeLine();
// What this build is made with.
std::string liveCreditsText();
// The project's thanks.
std::string liveThanksText();

}  // namespace tmn
