#pragma once

namespace tmn::ChunkRead {
// Flags of how a preset chunk read went; 0 is a clean read.
inline constexpr unsigned kOk = 0;
inline constexpr unsigned kFormatChanged = 1;  // product code, version or header size wrong: nothing read
inline constexpr unsigned kRecordPastEnd = 2;  // a record ran past the chunk; its module got defaults; reading stopped
inline constexpr unsigned kNewerBlock = 4;     // a block larger than its module's; that module got defaults
inline constexpr unsigned kModuleSkipped = 8;  // a name the registry lacks; the map was rebuilt unassigned
inline constexpr unsigned kRefused = 16;       // another chunk was still being read: nothing changed
}  // namespace tmn::ChunkRead
