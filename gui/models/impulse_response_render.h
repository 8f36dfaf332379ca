#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class qwxModuleCore;

namespace tmn {

// A rendered impulse response: interleaved stereo frames, normalised to a peak of 1 and trimmed to its audible part.
struct ImpulseResponse {
    std::vector<float> samples;   // left, right, left, right, ...
    std::int64_t frames = 0;      // samples.size() / 2
    std::int32_t sampleRate = 0;  // trunc of the processing rate
};

// Renders one second (rounded up to whole 1024-frame blocks) of zeros and then the same length with an impulse of 1.0
// at frame 100 through the module (the audio skipped), normalises the result and trims the frames below -48 dB at
// both ends. A rate below 1 Hz or beyond 1 MHz renders nothing. GUI thread.
ImpulseResponse renderImpulseResponse(qwxModuleCore& module);

// What saving an impulse response came to.
enum class ImpulseSaveOutcome {
    cancelled,     // no path was chosen: nothing happens
    noFileName,    // an empty path, or a file that cannot be created: "Please provide a filename."
    couldNotSave,  // a short write: "Could not save file." (the partial file stays)
    saved,         // the file is written: the view closes with 1
};

// The outcome and the path it concerns (with the extension "wav"), and for a file that cannot be created the error
// line with the path and the system error.
struct ImpulseSaveResult {
    ImpulseSaveOutcome outcome = ImpulseSaveOutcome::cancelled;
    std::string path;
    std::string errorLine;
};

// The folder the last chosen file was in, the next save dialog's default folder; kept for the rest of the process.
// GUI thread.
std::string& lastImpulseFolder();

// Everything after the file dialog: remembers the chosen folder, forces the extension "wav", renders the module's
// impulse response and writes it as a 2-channel 32-bit float WAVE file at the processing rate. No path means the
// dialog was cancelled. Shows no message. GUI thread.
ImpulseSaveResult saveImpulseResponse(qwxModuleCore& module, const std::optional<std::string>& chosenPath);

// The message text of an outcome, empty for none; and the message box style.
std::string impulseSaveMessage(ImpulseSaveOutcome outcome);
int impulseSaveMessageStyle();

}  // namespace tmn
