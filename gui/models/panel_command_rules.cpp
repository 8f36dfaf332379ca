/*
 * Holds the module panel's pure rules. They decide where a press counts as the face and where a
 * dropped module lands in the chain. They also give the chooser's column count and listed rows,
 * withhold the merge row, and format a MIDI event's text. Each works only on the values passed in,
 * so the panel measures and then asks.
 */
#include "gui/models/panel_command_rules.h"

#include <cstdio>

namespace tmn {

// Both bounds are inclusive: x values of 32 and 718 are on the face, while 31 and 719 are not.
bool isFaceArea(int x, bool splitterPart) noexcept { return splitterPart || (x >= kFaceLeft && x <= kFaceRight); }

std::optional<int> dropDestination(int from, const DropTarget& target, int chainLength) noexcept {
    switch (target.kind) {
    case DropTarget::Kind::none:
    case DropTarget::Kind::itself:
        return std::nullopt;
    case DropTarget::Kind::chainHeader:
        return 0;
    case DropTarget::Kind::emptyPanel:
        // The last position is chainLength - 1: a chain of 5 gives 4.
        return chainLength - 1;
    case DropTarget::Kind::modulePanel: {
        // Only splitter kinds 1 and 2 count as parts. A module coming from below a part lands one
        // further: moving from 6 onto a part at 3 gives 4, while moving from 1 onto it gives 3.
        const bool splitterPart = target.splitterKind == 1 || target.splitterKind == 2;
        return target.position + (splitterPart && from > target.position ? 1 : 0);
    }
    }
    // Reached only for a kind value outside the enumerators.
    return std::nullopt;
}

// A screen width of 809 gives 1 column, and 810 gives 2.
int chooserColumnCount(int screenWidth) noexcept { return screenWidth < 810 ? 1 : 2; }

std::vector<int> chooserEntries(const std::vector<moduleCoreEntry>& registry, int category) {
    std::vector<int> indices;
    for (std::size_t index = 0; index < registry.size(); ++index)
        if (registry[index].category == category && registry[index].available)
            indices.push_back(static_cast<int>(index));
    return indices;
}

bool withholdSplitterMerge(std::vector<moduleCoreEntry>& registry) {
    for (moduleCoreEntry& row : registry)
        if (row.name == "utl_splitter_merge") {
            row.available = false;
            return true;
        }
    return false;
}

std::string midiEventText(int status, int data1) {
    // A status of -1 gives an empty text before anything is formatted.
    if (status == -1) return {};
    char text[64];
    switch (status) {
    case 0x90:
        std::snprintf(text, sizeof text, "Note On (%d)", data1);
        break;
    case 0xB0:
        std::snprintf(text, sizeof text, "CC (%d)", data1);
        break;
    case 0xC0:
        std::snprintf(text, sizeof text, "Program Change (%d)", data1);
        break;
    case 0xE0:
        std::snprintf(text, sizeof text, "Pitch Bend (%d)", data1);
        break;
    default:
        // Any other status is shown by number. For example, 0x91 with 60 gives "Status=145
        // (ByteA=60)".
        std::snprintf(text, sizeof text, "Status=%d (ByteA=%d)", status, data1);
        break;
    }
    return text;
}

}  // namespace tmn
