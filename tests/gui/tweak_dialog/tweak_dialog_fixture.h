#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "gui/tweak/tweak_board_area.h"
#include "gui/tweak/tweak_module_dialog.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

// amp_01's records on the board, in registration order: the dialog's analyses and input, the panel's column records,
// its top row, the output.
inline constexpr int kAmp01FrequencyResponse = 0;
inline constexpr int kAmp01ThdAnalysis = 1;
inline constexpr int kAmp01Oscilloscope = 2;
inline constexpr int kAmp01ImpulseResponse = 3;
inline constexpr int kAmp01Input = 4;
inline constexpr int kAmp01StageOne = 7;
inline constexpr int kAmp01Clean = 8;
inline constexpr int kAmp01StageTwo = 10;
inline constexpr int kAmp01Tonestack = 13;
inline constexpr int kAmp01Pentode = 14;
inline constexpr int kAmp01Character = 16;
inline constexpr int kAmp01PowerSupply = 17;
inline constexpr int kAmp01Transformer = 18;

// A window the tweak dialog opened: its wx class and title.
struct OpenedWindow {
    std::string className;
    std::string title;
    friend bool operator==(const OpenedWindow&, const OpenedWindow&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const OpenedWindow& window) {
    return out << window.className << " \"" << window.title << "\"";
}

// Answers the modal windows of one tweak dialog run: the tweak dialog is shown for real and `drive` runs inside it
// once its board is painted, then the dialog closes; every other window (editors, analysers) is recorded and
// answered by `nested` (Cancel unless set) without showing.
class TweakDialogRun {
public:
    using Drive = std::function<void(tweakModuleDialog&)>;

    explicit TweakDialogRun(Drive drive)
        : drive(std::move(drive)), modal([this](wxDialog& dialog) { return answer(dialog); }) {}

    std::vector<OpenedWindow> opened;  // editors and analysers, in order
    std::function<int(wxDialog&)> nested = [](wxDialog&) { return int(wxID_CANCEL); };
    std::function<void(tweakModuleDialog&)> beforeShow;  // runs before the dialog shows
    int tweakDialogs = 0;                                // tweak dialogs shown
    bool driven = false;                                 // drive ran to its end

    // The screen point of a record's icon centre, moved by (dx, dy).
    static wxPoint iconOnScreen(tweakModuleDialog& dialog, int index, int dx = 0, int dy = 0) {
        const TweakComponent& component = dialog.board().at(index);
        return dialog.ClientToScreen(wxPoint(component.x + 5 + dx, component.y + 5 + dy));
    }

    // Clicks a record's icon and answers the windows opened since, for that click.
    std::vector<OpenedWindow> click(tweakModuleDialog& dialog, int index) {
        const std::size_t before = opened.size();
        mouseClickAt(iconOnScreen(dialog, index));
        return {opened.begin() + static_cast<std::ptrdiff_t>(before), opened.end()};
    }

private:
    int answer(wxDialog& dialog) {
        auto* tweak = dynamic_cast<tweakModuleDialog*>(&dialog);
        if (!tweak) {
            const wxString className(dialog.GetClassInfo()->GetClassName());
            opened.push_back({std::string(className.utf8_str()), std::string(dialog.GetTitle().utf8_str())});
            return nested(dialog);
        }
        ++tweakDialogs;
        if (beforeShow) beforeShow(*tweak);
        tweak->CallAfter([this, tweak] {
            waitForPaint(*tweak->boardArea());
            drive(*tweak);
            driven = true;
            tweak->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    }

    Drive drive;
    ExpectModal modal;
};

}  // namespace tmn::test
