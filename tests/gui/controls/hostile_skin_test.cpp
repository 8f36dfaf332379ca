/*
 * Builds one generated XRC panel full of malformed knob and push-button settings and checks that
 * every control still loads, paints and reports finite values. Objects are collected as a class
 * name plus inner XML. hostileResource turns them into a resource laid out by kGrid, which is
 * loaded as a document and instantiated into a BackgroundPanel on a borderless frame. Indices
 * recorded while pushing let the later checks find particular controls by their generated name,
 * which is the prefix plus the index. The resource is unloaded before the frame is destroyed at
 * the end.
 */
#include <cmath>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/hostile_resource.h"

namespace tmn::test {
namespace {

// The name prefix here must match the one the control lambda below uses to find windows.
const HostileGrid kGrid{"IDS_HOSTILE_", 400, 10, 70, 70, 48, 48};

// Gives each object the same bitmap path and the given type number, so only the field under test
// varies.
std::string skin(int type) { return "<BITMAP_PATH>skins</BITMAP_PATH><Type>" + std::to_string(type) + "</Type>"; }

TEST(HostileSkin, EveryControlIsCreatedAndPaintedAndBadTipsShowLiterally) {
    loadSkinResources();
    const std::string longTip(10000, 'x');
    std::vector<HostileObject> objects;
    // Each bad number string, the empty one included, goes into each of the four numeric fields in
    // turn, with one knob per field.
    for (const char* number : {"abc", "nan", "1e40", "-1e40", "inf", ""}) {
        const std::string n = number;
        objects.push_back({"qwxKnob", "<fLog>" + n + "</fLog>" + skin(1)});
        objects.push_back({"qwxKnob", "<fMin>" + n + "</fMin><fMax>10</fMax>" + skin(4)});
        objects.push_back({"qwxKnob", "<fMin>0</fMin><fMax>" + n + "</fMax><fValue>3</fValue>" + skin(2)});
        objects.push_back({"qwxKnob", "<fMin>0</fMin><fMax>10</fMax><fValue>" + n + "</fValue>" + skin(3)});
    }
    // Equal minimum and maximum leave a zero-width range, which normalisedValue must still turn
    // into a finite number.
    objects.push_back({"qwxKnob", "<fMin>5</fMin><fMax>5</fMax><fValue>5</fValue>" + skin(4)});
    // A negative type, the largest int, a value beyond int and a non-number, each tried on both
    // control classes.
    for (const char* type : {"-5", "2147483647", "99999999999", "x"}) {
        objects.push_back({"qwxKnob", std::string("<BITMAP_PATH>skins</BITMAP_PATH><Type>") + type + "</Type>"});
        objects.push_back({"qwxPushButton", std::string("<BITMAP_PATH>skins</BITMAP_PATH><Type>") + type + "</Type>"});
    }
    objects.push_back({"qwxKnob", skin(1) + "<HSL_MODIFIERS>nan inf</HSL_MODIFIERS>"});
    objects.push_back({"qwxPushButton", skin(6) + "<HSL_MODIFIERS>nan inf</HSL_MODIFIERS><Group>2</Group>"});
    objects.push_back(
        {"qwxKnob", "<fMin>0</fMin><fMax>10</fMax>" + skin(1) + "<qwxToolTip>" + longTip + "</qwxToolTip>"});
    // Each index is read just before its push, so it equals the object's position and the number
    // in its generated name.
    const size_t percentN = objects.size();
    objects.push_back({"qwxKnob", "<fMin>0</fMin><fMax>10</fMax>" + skin(1) + "<qwxToolTip>%n</qwxToolTip>"});
    const size_t percentS = objects.size();
    objects.push_back({"qwxPushButton", skin(6) + "<qwxToolTip>%s</qwxToolTip>"});
    const size_t badValueFormat = objects.size();
    // A format whose first conversion is %s is expected to be shown as written. %.1f followed by
    // %s gets the value and the unit, as the checks below show.
    objects.push_back({"qwxKnob", "<fMin>0</fMin><fMax>10</fMax><fValue>2</fValue>" + skin(1) +
                                      "<ValuePrintf>%s %.1f</ValuePrintf><Unit>dB</Unit>"});
    const size_t valueFormat = objects.size();
    objects.push_back({"qwxKnob", "<fMin>0</fMin><fMax>10</fMax><fValue>2</fValue>" + skin(1) +
                                      "<ValuePrintf>%.1f %s</ValuePrintf><Unit>dB</Unit>"});
    // Last object: a folder that does not exist. The size check below finds it at objects.size() -
    // 1.
    objects.push_back({"qwxKnob", "<BITMAP_PATH>no/such/folder/</BITMAP_PATH><Type>1</Type>"});

    const std::string xml = hostileResource(objects, kGrid);
    wxMemoryInputStream stream(xml.data(), xml.size());
    // LoadDocument takes ownership of the document, so it is not deleted here.
    auto* document = new wxXmlDocument(stream);
    ASSERT_TRUE(document->IsOk());
    ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(document, "hostile.xrc"));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "hostile", wxPoint(0, 0), wxSize(750, 400), wxBORDER_NONE);
    auto* panel = new BackgroundPanel(tallPanelBackground(400));
    ASSERT_TRUE(wxXmlResource::Get()->LoadPanel(panel, frame, "IDS_HOSTILE_PANEL"));
    panel->handOverBackground();
    frame->Show();
    pumpUntilIdle();
    // Every object must have become a child of the panel; none may be skipped by a loader error.
    ASSERT_EQ(panel->GetChildren().size(), objects.size());
    for (wxWindow* child : panel->GetChildren()) {
        auto* control = dynamic_cast<qwxControl*>(child);
        ASSERT_NE(control, nullptr);
        waitForPaint(*control);
        // Non-numeric, infinite and out-of-range settings must all end as finite value and
        // normalised value.
        EXPECT_TRUE(std::isfinite(control->getValue()) && std::isfinite(control->normalisedValue()))
            << child->GetName();
    }
    auto control = [panel](size_t index) {
        return dynamic_cast<qwxControl*>(wxWindow::FindWindowByName("IDS_HOSTILE_" + std::to_string(index), panel));
    };
    EXPECT_EQ(control(objects.size() - 1)->GetSize(), wxSize(48, 48)) << "a knob without a cap keeps its size";
    EXPECT_EQ(control(percentN)->tipText(), "%n");
    EXPECT_EQ(control(badValueFormat)->valueText(), "%s %.1f");
    EXPECT_EQ(control(valueFormat)->valueText(), "2.0 dB");
    EXPECT_EQ(control(percentS)->tipText(), "%s");
    // percentN - 1 is the knob with the 10000-character tip pushed just before it. The tip is
    // shown for both controls one after the other, then hidden.
    control(percentN)->showValueTip();
    control(percentN - 1)->showValueTip();
    pumpUntilIdle();
    control(percentN)->hideValueTip();
    wxXmlResource::Get()->Unload("hostile.xrc");
    frame->Destroy();
    pumpUntilIdle();
}

}  // namespace
}  // namespace tmn::test
