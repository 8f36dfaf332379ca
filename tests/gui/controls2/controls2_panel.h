#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/pixels/bitmap.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

// An image of the generated skin, read as the controls read it.
qwxBitmap skinImage(const std::string& name);

// The "IDS_TEST_CONTROLS2_PANEL" resource in a frame, recording the scroll events its panel gets.
class Controls2PanelTest : public ::testing::Test {
protected:
    struct Scroll {
        int id;
        int payload;
        wxObject* object;
    };

    Controls2PanelTest();
    ~Controls2PanelTest() override;

    template <typename Control>
    Control* find(const char* name) {
        return window->find<Control>(name);
    }
    // Presses at `from`, moves `steps` times by `step`, releases (unless `release` is false).
    static void drag(wxPoint from, int steps, wxPoint step, bool release = true);

    std::unique_ptr<PanelWindow> window;
    std::vector<Scroll> scrolls;
};

}  // namespace tmn::test
