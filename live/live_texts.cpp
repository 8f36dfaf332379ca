#include "live/live_texts.h"

#include <ctime>

namespace tmn {

std::string liveNoticeLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return "(c) " + std::to_string(1900 + local.tm_year) + " Brightwater Sound. All rights reserved.";
}

std::string liveCreditsText() {
    return "Made with PortAudio, PortMidi, wxWidgets, expat, libpng, libjpeg, zlib and the DejaVu fonts.";
}

std::string liveThanksText() {
    return "Thanks to everyone who played through the test builds and told us what they heard.";
}

}  // namespace tmn
