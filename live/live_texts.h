#pragma once

#include <string>

// Texts the live host shows in its splash and About windows, writes with its snapshots and says about its user guide.
namespace tmn {

// The project's own page, opened by "Go to web site".
inline constexpr const char* kLiveWebAddress = "https://tormalin.brightwater-sound.example/";

// The maker's notice with the current year.
std::string liveNoticeLine();
// What this build is made with.
std::string liveCreditsText();
// The project's thanks.
std::string liveThanksText();

// What Help > Userguide says when the guide at the path is missing, when the system names no PDF viewer, and when
// the viewer it names does not start.
std::string userGuideMissingText(const std::string& path);
std::string noPdfViewerText(const std::string& path);
std::string pdfViewerFailedText(const std::string& path);

}  // namespace tmn
