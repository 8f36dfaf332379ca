/*
 * Builds an XRC panel of custom skin controls whose properties hold malformed values (non-numeric,
 * overflowing, infinite or empty numbers, out-of-range types, very long or empty labels, format
 * strings with conversions, a folder or a relative path outside the skin folder as a bitmap file)
 * and checks that each one is created and paints. The objects are collected in order, turned into
 * one XRC document by hostileResource, loaded into wxXmlResource and instantiated on a
 * BackgroundPanel in a borderless frame. Every child is then repainted, and drop-downs and text
 * displays get extra checks. A few objects whose index was recorded while building the list are
 * looked up again by generated name afterwards. The resource is unloaded and the frame destroyed
 * at the end.
 */
#include <climits>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/drop_down.h"
#include "gui/controls/slider.h"
#include "gui/controls/static_bitmap.h"
#include "gui/controls/text_display.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/hostile_resource.h"

namespace tmn::test {
namespace {

// Generated objects are named with this prefix followed by their index in the list, which is how
// the lookups at the end find them.
const HostileGrid kGrid{"IDS_HOSTILE2_", 600, 8, 90, 50, 80, 40};

TEST(HostileSkin2, EverySecondSetControlIsCreatedAndPainted) {
    loadSkinResources();
    const std::string longLabel(10000, 'g');
    std::vector<HostileObject> objects;
    // Each bad number goes into every numeric property at once. The progress meter keeps fMax at 0
    // while the other values vary.
    for (const std::string n : {"abc", "nan", "1e40", "-1e40", "inf", ""}) {
        objects.push_back({"qwxSlider", "<fLog>" + n + "</fLog><fMin>" + n + "</fMin><fMax>" + n + "</fMax><fValue>" +
                                            n + "</fValue><BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type>"});
        objects.push_back({"qwxSimpleProgress", "<fLog>" + n + "</fLog><fMin>" + n + "</fMin><fMax>0</fMax><fValue>" +
                                                    n + "</fValue><BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type>"});
        objects.push_back({"qwxTextDisplay", "<BITMAP_PATH>skins</BITMAP_PATH><TYPE>1</TYPE><ROWS>" + n + "</ROWS>"});
    }
    // Type values below zero, at INT_MAX, and beyond the int range.
    for (const std::string type : {"-5", "2147483647", "99999999999"}) {
        objects.push_back({"qwxSlider", "<IsVertical>1</IsVertical><BITMAP_PATH>skins</BITMAP_PATH><Type>" + type +
                                            "</Type><Label>Level</Label>"});
        objects.push_back({"qwxSimpleProgress", "<BITMAP_PATH>skins</BITMAP_PATH><Type>" + type + "</Type>"});
        objects.push_back({"qwxTextDisplay", "<BITMAP_PATH>skins</BITMAP_PATH><TYPE>" + type + "</TYPE>"});
    }
    // Row counts that are negative, written in exponent form, very large, or above the display's
    // limit of 8.
    for (const std::string rows : {"-5", "1e9", "1000000000", "20"})
        objects.push_back(
            {"qwxTextDisplay", "<BITMAP_PATH>skins</BITMAP_PATH><TYPE>1</TYPE><ROWS>" + rows + "</ROWS>"});
    for (const std::string type : {"-5", "2147483647", "abc"})
        objects.push_back(
            {"qwxDropDown", "<BITMAP_PATH>skins</BITMAP_PATH><Type>" + type +
                                "</Type><HSL_MODIFIERS>nan inf -1e40</HSL_MODIFIERS><Editable>1</Editable>"});
    for (const std::string flag : {"nan", "1e40", "-1e40", ""})
        objects.push_back({"qwxDropDown", "<BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type><Editable>" + flag +
                                              "</Editable><Extra>" + flag + "</Extra>"});
    objects.push_back({"qwxDropDown", "<BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type><qwxToolTip>%n %s</qwxToolTip>"});
    // Both an empty label and the 10000-character label go into the slider, the static text and
    // the drop-down tooltip.
    for (const std::string& label : {std::string(), longLabel}) {
        objects.push_back({"qwxSlider", "<BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type><Label>" + label + "</Label>"});
        objects.push_back({"qwxStaticText", "<SETLABEL>" + label + "</SETLABEL>"});
        objects.push_back({"qwxDropDown", "<qwxToolTip>" + label + "</qwxToolTip><Editable>1</Editable>"});
    }
    objects.push_back({"qwxDropDown", "<BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type><Editable>1</Editable>"});
    // The size taken before the push is the index the next object gets. For example, with 40
    // objects already listed, that slider is named IDS_HOSTILE2_40.
    const size_t percentN = objects.size();
    // The slider's value text should show the %n conversion literally rather than format with it,
    // as checked at the end.
    objects.push_back({"qwxSlider",
                       "<fMin>0</fMin><fMax>1</fMax><BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type>"
                       "<Label>x</Label><ValuePrintf>%n</ValuePrintf>"});
    const size_t twoStrings = objects.size();
    objects.push_back({"qwxSlider",
                       "<fMin>0</fMin><fMax>1</fMax><BITMAP_PATH>skins</BITMAP_PATH><Type>1</Type>"
                       "<Label>x</Label><ValuePrintf>%s %s</ValuePrintf>"});
    objects.push_back(
        {"qwxStaticText", "<SetAdditionalID_int>abc</SetAdditionalID_int><setAdditionalID></setAdditionalID>"});
    objects.push_back({"qwxStaticText", "<SetAdditionalID_int>-99999999999</SetAdditionalID_int>"});
    const size_t folderPicture = objects.size();
    objects.push_back({"qwxStaticBitmap", "<HSL_MODIFIERS>nan inf</HSL_MODIFIERS><BitmapFile>skins</BitmapFile>"});
    objects.push_back({"qwxStaticBitmap", "<BitmapFile>../../../../etc/passwd</BitmapFile>"});

    const std::string xml = hostileResource(objects, kGrid);
    wxMemoryInputStream stream(xml.data(), xml.size());
    // Allocated with new because LoadDocument takes ownership of the document.
    auto* document = new wxXmlDocument(stream);
    ASSERT_TRUE(document->IsOk());
    ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(document, "hostile2.xrc"));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "hostile", wxPoint(0, 0), wxSize(750, 600), wxBORDER_NONE);
    auto* panel = new BackgroundPanel(tallPanelBackground(600));
    ASSERT_TRUE(wxXmlResource::Get()->LoadPanel(panel, frame, "IDS_HOSTILE2_PANEL"));
    panel->handOverBackground();
    frame->Show();
    pumpUntilIdle();
    // One child per listed object means no malformed entry was skipped during creation.
    ASSERT_EQ(panel->GetChildren().size(), objects.size());
    for (wxWindow* child : panel->GetChildren()) {
        child->Refresh();
        waitForPaint(*child);
        if (auto* dropDown = dynamic_cast<qwxDropDown*>(child)) {
            // Items carry the extreme int values as their data, and the long label is measured for
            // the text width.
            dropDown->addItem(wxString::FromUTF8(longLabel.c_str()), INT_MIN);
            dropDown->addItem("100%", INT_MAX);
            dropDown->select(0, false);
            dropDown->markDirty(false);
            waitForPaint(*child);
            EXPECT_GE(dropDown->model().textWidth(), 0);
        }
        if (auto* display = dynamic_cast<qwxTextDisplay*>(child)) {
            EXPECT_GE(display->rowCount(), 0);
            // Whatever the ROWS or TYPE values, the row count stays within 0..8.
            EXPECT_LE(display->rowCount(), 8);
        }
    }
    auto find = [panel](size_t index) {
        return wxWindow::FindWindowByName("IDS_HOSTILE2_" + std::to_string(index), panel);
    };
    EXPECT_EQ(dynamic_cast<qwxSlider*>(find(percentN))->valueText(), "%n");
    EXPECT_EQ(dynamic_cast<qwxSlider*>(find(twoStrings))->valueText(), "%s %s");
    // A folder given as the bitmap file leaves a picture 1 px wide instead of failing.
    EXPECT_EQ(dynamic_cast<qwxStaticBitmap*>(find(folderPicture))->picture().width(), 1);
    // Unloading keeps this resource from leaking into later tests that use the shared
    // wxXmlResource.
    wxXmlResource::Get()->Unload("hostile2.xrc");
    frame->Destroy();
    pumpUntilIdle();
}

}  // namespace
}  // namespace tmn::test
