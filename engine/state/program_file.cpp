/*
 * Reads and writes one exported program: a 32-bit version, a name block, a 32-bit data size, then
 * that many bytes of preset chunk.
 */
#include "engine/state/program_file.h"

#include "engine/files/byte_reader.h"
#include "engine/files/byte_writer.h"

namespace tmn {

ProgramFileStatus readProgramFile(std::span<const uint8_t> bytes, ProgramFile& out) {
    ByteReader reader(bytes);
    int32_t version = 0;
    NameBlock name{};
    int32_t size = 0;
    reader.readI32(version);
    reader.readBytes(name);
    reader.readI32(size);
    // All three head reads are checked together, after the last one.
    if (reader.failed()) return ProgramFileStatus::shortHead;
    if (version != kProgramFileVersion) return ProgramFileStatus::wrongVersion;
    std::span<const uint8_t> data;
    // Bytes after the data are ignored. The name is copied into out only here, after every check
    // has passed.
    if (size < 0 || !reader.viewBytes(static_cast<std::size_t>(size), data)) return ProgramFileStatus::corrupt;
    out.name = name;
    out.data.assign(data.begin(), data.end());
    return ProgramFileStatus::ok;
}

std::vector<uint8_t> writeProgramFile(const NameBlock& name, std::span<const uint8_t> data) {
    ByteWriter writer;
    writer.writeI32(kProgramFileVersion);
    writer.writeBytes(name);
    writer.writeI32(static_cast<int32_t>(data.size()));
    writer.writeBytes(data);
    return writer.take();
}

}  // namespace tmn
