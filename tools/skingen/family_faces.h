#pragma once

#include <cairo.h>

#include <string>

#include "gui/panels/tables/panel_layout.h"

// The faces of the module families that a panel's controls sit on, and the wells under the controls.
namespace tmn::skingen {

// What a face is drawn from.
struct FaceInput {
    const panels::PanelSpec& spec;      // the panel's table
    const panels::PanelLayout& layout;  // where its controls sit
    int category;      // 0 preamps, 1 effects, 2 power amps, 3 speakers, 4 amps, 5 stomp boxes, 6 tools
    int position;      // modules of the category before it in the registry (a stomp box's enamel)
    std::string name;  // the name the face shows
    unsigned seed;     // fixed by the module: textures and screw slots
};

// The family's face over the whole panel, with the module's name in the title band.
void drawFamilyFace(cairo_t* cr, const FaceInput& face);
// The well under each control in the family's look: ticks and a ring under knobs, bezels round a tool's meters.
void drawControlWells(cairo_t* cr, const FaceInput& face);

}  // namespace tmn::skingen
