/*
 * Deleting a staged chunk unprepares and deletes every module it still holds.
 */
#include "engine/state/staged_chunk.h"

#include "engine/module/module_core.h"

namespace tmn {

StagedChunk::~StagedChunk() {
    for (qwxModuleCore* module : modules) {
        module->unprepareUnplaced();
        delete module;
    }
}

}  // namespace tmn
