/*
 * Turns a picture reference of the guide's source into pixels and numbered callouts. guidePicture
 * splits the reference at its first colon and, by the kind, takes a skin image as it is, composes
 * the chain header from its background and resting controls, or has skingen compose a module's
 * panel. A missing required image, control or module throws std::runtime_error, while a missing
 * button or meter image is simply left off the header.
 */
#include "tools/userguide/guide_pictures.h"

#include <sstream>
#include <stdexcept>

#include "gui/skin/chain_header_layout.h"
#include "tools/skingen/skin_output.h"

namespace tmn::userguide {
namespace {

// The lambda holds skin by reference, so the lookup must not outlive the folder.
skingen::SkinImageLookup lookupIn(SkinFolder& skin) {
    return [&skin](const std::string& file) { return skin.image(file); };
}

// Turns the skin's null answer into an exception, so callers can hold a reference.
const qwxBitmap& requiredImage(SkinFolder& skin, const std::string& file) {
    const qwxBitmap* image = skin.image(file);
    if (!image) throw std::runtime_error("the skin has no image " + file);
    return *image;
}

const skin::HeaderSlot& headerSlot(const std::string& id) {
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout)
        if (id == slot.id) return slot;
    throw std::runtime_error("the chain header has no control " + id);
}

// The chain header with its controls at rest: knobs at the middle, buttons off, meters empty.
qwxBitmap composedChainHeader(SkinFolder& skin) {
    qwxBitmap header = requiredImage(skin, "chainHeader_background.jpg");
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout) {
        // Control images are named by the slot's type number, as in pushbutton_off_3.png for type
        // 3.
        const std::string type = std::to_string(slot.type);
        switch (slot.kind) {
        case skin::HeaderControl::Knob:
            skingen::drawKnob(header, slot.type, {slot.x, slot.y, slot.width, slot.height}, lookupIn(skin));
            break;
        case skin::HeaderControl::Button:
            if (const qwxBitmap* image = skin.image("pushbutton_off_" + type + ".png"))
                qwxBitmap::blendAll(header, *image, slot.x, slot.y, 1.0f);
            break;
        case skin::HeaderControl::Meter:
            if (const qwxBitmap* image = skin.image("progress_min_" + type + ".png"))
                qwxBitmap::blendAll(header, *image, slot.x, slot.y, 1.0f);
            break;
        case skin::HeaderControl::DropDown:
            break;
        }
    }
    return header;
}

// Numbers follow list order from 1, with the slot's bounds in header pixels; "a,,b" skips the
// empty entry and numbers a and b 1 and 2.
std::vector<Callout> headerCallouts(const std::string& ids) {
    std::vector<Callout> callouts;
    std::istringstream list(ids);
    std::string id;
    while (std::getline(list, id, ',')) {
        if (id.empty()) continue;
        const skin::HeaderSlot& slot = headerSlot(id);
        callouts.push_back({static_cast<int>(callouts.size()) + 1, static_cast<double>(slot.x),
                            static_cast<double>(slot.y), static_cast<double>(slot.width),
                            static_cast<double>(slot.height)});
    }
    return callouts;
}

// Built once on the first call and kept for the process, so the returned reference stays valid.
const GuideModule& moduleNamed(const std::string& name) {
    static const std::vector<GuideCategory> categories = guideCategories();
    for (const GuideCategory& category : categories)
        for (const GuideModule& module : category.modules)
            if (module.name == name) return module;
    throw std::runtime_error("no module " + name);
}

}  // namespace

GuidePicture guidePicture(SkinFolder& skin, const std::string& reference) {
    // Without a colon the whole reference is the kind and the name is empty, so "header" alone
    // gives the header with no callouts.
    const size_t colon = reference.find(':');
    const std::string kind = reference.substr(0, colon);
    const std::string name = colon == std::string::npos ? "" : reference.substr(colon + 1);
    if (kind == "file") return {requiredImage(skin, name), {}};
    if (kind == "header") return {composedChainHeader(skin), headerCallouts(name)};
    if (kind == "panel") {
        std::optional<qwxBitmap> panel = modulePanelPicture(skin, moduleNamed(name));
        if (!panel) throw std::runtime_error("module " + name + " has no panel picture");
        return {std::move(*panel), {}};
    }
    throw std::runtime_error("unknown picture kind in \"" + reference + "\" (file:, panel: or header:)");
}

std::optional<qwxBitmap> modulePanelPicture(SkinFolder& skin, const GuideModule& module) {
    // Neither case is an error here; guidePicture turns the empty result into an exception.
    if (!module.panel) return std::nullopt;
    const qwxBitmap* background = skin.image(module.panel->background);
    if (!background) return std::nullopt;
    return skingen::composedPanel(*module.panel, *background, lookupIn(skin));
}

}  // namespace tmn::userguide
