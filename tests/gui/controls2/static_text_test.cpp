/*
 * Tests the skin static text control: the label and link id read from the skin, the font height
 * asked for by a 13 px text, which additional ids post a button event when the text is clicked,
 * and the disabled rendering. FontSpyText records the requested font heights. StaticTextPanel
 * collects every wxEVT_BUTTON reaching the panel, with its id and source object.
 */
#include <string>
#include <vector>

#include <wx/xrc/xmlres.h>

#include "gui/controls/static_text.h"
#include "gui/pixels/copy_region.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

// A static text that records the font heights it asks for.
class FontSpyText : public qwxStaticText {
public:
    using qwxStaticText::qwxStaticText;
    // Font heights in the order labelFont was asked for them.
    std::vector<int> heights;

protected:
    wxFont* labelFont(int pixelHeight) override {
        heights.push_back(pixelHeight);
        return qwxStaticText::labelFont(pixelHeight);
    }
};

class StaticTextPanel : public Controls2PanelTest {
protected:
    StaticTextPanel() {
        // Bound on the panel, so button events are recorded only once they have propagated up from
        // a text.
        window->panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            clicks.push_back({event.GetId(), event.GetEventObject()});
        });
    }
    struct Click {
        int id;
        wxObject* object;
    };
    std::vector<Click> clicks;
};

TEST_F(StaticTextPanel, SkinTextsCarryLabelAndLinkId) {
    auto* link = find<qwxStaticText>("IDS_TEST_TEXT_LINK");
    auto* plain = find<qwxStaticText>("IDS_TEST_TEXT_PLAIN");
    ASSERT_TRUE(link && plain);
    EXPECT_EQ(link->labelText(), wxString::FromUTF8("Crunch \xE2\x80\x93 Lead"));
    EXPECT_EQ(plain->labelText(), "Tone_stack 100%");
    EXPECT_EQ(link->additionalId(), XRCID("IDS_TEST_TEXT_LINK_CLICKED"));
    // A text without a link id reports kNoId.
    EXPECT_EQ(plain->additionalId(), qwxStaticText::kNoId);
}

TEST_F(StaticTextPanel, ThirteenPixelTextAsksForATwentyFourPixelFont) {
    auto* text = new FontSpyText(window->panel, wxPoint(500, 100), wxSize(100, 13));
    text->setLabelText("Bass");
    waitForPaint(*text);
    ASSERT_FALSE(text->heights.empty());
    // Only the last request is checked. For a 13 px high text it is 24.
    EXPECT_EQ(text->heights.back(), 24);
}

TEST_F(StaticTextPanel, OnlyAPositiveOrNamedIdPostsOnAPress) {
    struct Case {
        const char* name;
        int number;
        bool posts;
    };
    // Zero and negative numbers are refused and set kNoId. A positive number is kept and returned.
    const Case cases[] = {{"zero", 0, false}, {"negative", -3, false}, {"positive", 4711, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* text = new qwxStaticText(window->panel, wxPoint(500, 150), wxSize(100, 14));
        text->setLabelText("Link");
        EXPECT_EQ(text->setAdditionalIdNumber(c.number), c.posts ? c.number : qwxStaticText::kNoId);
        waitForPaint(*text);
        clicks.clear();
        mouseClickAt(text->ClientToScreen(wxPoint(50, 7)));
        pumpUntilIdle();
        ASSERT_EQ(clicks.size(), c.posts ? 1u : 0u);
        if (c.posts) {
            EXPECT_EQ(clicks[0].id, c.number);
            // The posted event has no source object, only the id.
            EXPECT_EQ(clicks[0].object, nullptr);
        }
        text->Destroy();
        pumpUntilIdle();
    }
    // A link id named in the skin posts its XRC id in the same way.
    auto* link = find<qwxStaticText>("IDS_TEST_TEXT_LINK");
    clicks.clear();
    mouseClickAt(link->ClientToScreen(wxPoint(20, 7)));
    pumpUntilIdle();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].id, XRCID("IDS_TEST_TEXT_LINK_CLICKED"));
}

TEST_F(StaticTextPanel, DisabledTextIsTheBackgroundOverTheEnabledRenderAtOneThird) {
    auto* text = find<qwxStaticText>("IDS_TEST_TEXT_PLAIN");
    waitForPaint(*text);
    const qwxBitmap enabled = *text->pixelBuffer();
    text->Disable();
    waitForPaint(*text);
    qwxBitmap background(enabled.width(), enabled.height());
    const wxColour colour = text->GetBackgroundColour();
    qwxBitmap::tintRect(background, 0, 0, background.width(), background.height(),
                        {colour.Red(), colour.Green(), colour.Blue()}, 1.0f);
    copyRegion(background, *window->panel->pixelBuffer(), text->GetPosition().x, text->GetPosition().y);
    qwxBitmap expected = enabled;
    // The enabled render with the background blended over at 0.67 is the enabled text at a third.
    qwxBitmap::blend(expected, background, 0, 0, expected.width(), expected.height(), 0, 0, 1.0f - 0.33f);
    EXPECT_TRUE(samePixels("static_text_disabled", expected, *text->pixelBuffer()));
    // Guards against the disabled render being identical to the enabled one, which would make the
    // blend check above meaningless.
    EXPECT_FALSE(samePixels("static_text_disabled_differs", enabled, *text->pixelBuffer()));
}

}  // namespace
}  // namespace tmn::test
