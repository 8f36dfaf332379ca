/*
 * Builds the fixed texts the live host shows. Only the notice line depends on the clock, and only
 * the guide texts depend on the given path.
 */
#include "live/live_texts.h"

#include <ctime>

namespace tmn {

std::string liveNoticeLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a tm owned by the caller, and tm_year counts from 1900, hence the
    // addition.
    localtime_r(&now, &local);
    return "(c) " + std::to_string(1900 + local.tm_year) + " Brightwater Sound. All rights reserved.";
}

std::string liveCreditsText() {
    return "Made with PortAudio, PortMidi, wxWidgets, expat, libpng, libjpeg, zlib and the DejaVu fonts.";
}

std::string liveThanksText() {
    return "Thanks to everyone who played through the test builds and told us what they heard.";
}

std::string userGuideMissingText(const std::string& path) {
    // The path stands on its own line between the explanation and the closing note.
    return "The user guide is missing. It belongs here:\n" + path + "\n\nBuilding the program writes it there again.";
}

std::string noPdfViewerText(const std::string& path) {
    return "This system has no program set up to show PDF files.\nThe user guide is here:\n" + path;
}

std::string pdfViewerFailedText(const std::string& path) {
    return "The program for PDF files did not start.\nThe user guide is here:\n" + path;
}

}  // namespace tmn
