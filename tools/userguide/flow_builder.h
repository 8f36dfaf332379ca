#pragma once

#include <pango/pango.h>

#include <string>
#include <vector>

#include "tools/userguide/flow_element.h"
#include "tools/userguide/guide_modules.h"
#include "tools/userguide/guide_source.h"
#include "tools/userguide/skin_folder.h"

namespace tmn::userguide {

// Turns the source's blocks into the flow of elements: headings, text, lists, notes, tables, pictures and, where the
// source asks for it, the module reference.
class FlowBuilder {
public:
    FlowBuilder(PangoContext* context, SkinFolder& skin, const std::vector<GuideCategory>& categories)
        : context_(context), skin_(skin), categories_(categories) {}

    // Throws GuideSourceError for a picture the skin cannot give.
    std::vector<Element> build(const std::vector<Block>& blocks);

private:
    void chapter(const Block& block);
    void section(const std::string& markup, const std::string& anchorName);
    void subsection(const Block& block);
    void paragraph(const std::string& markup, double spaceBefore, double spaceAfter);
    void item(const Block& block);
    void note(const Block& block);
    void table(const Block& block);
    void picture(const Block& block);
    void modules();
    std::string nextAnchorName();

    PangoContext* context_;                         // lays the texts out
    SkinFolder& skin_;                              // the pictures
    const std::vector<GuideCategory>& categories_;  // the module reference
    std::vector<Element> flow_;                     // built so far
    int chapters_ = 0;                              // chapters so far
    int anchors_ = 0;                               // destinations named so far
};

// The text of markup without its tags and entities.
std::string plainText(const std::string& markup);

}  // namespace tmn::userguide
