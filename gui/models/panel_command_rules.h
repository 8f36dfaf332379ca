#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/chain/module_registry.h"

namespace tmn {

// Where a press on a module panel lands: the face (x 32 to 718, or anywhere on a splitter part) opens the face menu
// with the right button; outside it a press starts a drag.
constexpr int kFaceLeft = 32;
constexpr int kFaceRight = 718;
bool isFaceArea(int x, bool splitterPart) noexcept;

// The panel under the pointer's row when a dragged module is dropped.
struct DropTarget {
    enum class Kind { none, itself, chainHeader, emptyPanel, modulePanel };
    Kind kind = Kind::none;
    int position = -1;     // the target module's chain position (modulePanel)
    int splitterKind = 0;  // the target module's splitter kind (modulePanel): 1 part A, 2 part B
};

// The chain position a module at `from` moves to, or none: the header gives 0, an empty panel the last position, a
// module panel its position, one further for a splitter part A or B when the module comes from below it.
std::optional<int> dropDestination(int from, const DropTarget& target, int chainLength) noexcept;

// The module chooser's columns: 1 on a screen narrower than 810 pixels, else 2.
int chooserColumnCount(int screenWidth) noexcept;

// The registry indices the chooser lists for a category: available rows of that category, in registry order.
std::vector<int> chooserEntries(const std::vector<moduleCoreEntry>& registry, int category);

// With a splitter in the chain, the first row named "utl_splitter_merge" is no longer offered; true when one was
// found.
bool withholdSplitterMerge(std::vector<moduleCoreEntry>& registry);

// The MIDI map dialog's text of a message type and first data byte; the status is compared whole, so a status with
// channel bits shows as "Status=%d (ByteA=%d)".
std::string midiEventText(int status, int data1);

}  // namespace tmn
