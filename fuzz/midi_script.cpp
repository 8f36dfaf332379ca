// Bytes in as a MIDI script: the reader, then the scripted layer it describes, drained through its default input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "live/core/scripted_midi_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("tmn_fuzz_midi_script_" + std::to_string(::getpid()))).string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    tmn::MidiScript script;
    std::string error;
    if (tmn::readMidiScript(path, script, error)) {
        tmn::ScriptedMidiSystem system(script);
        system.setNow(0);
        PortMidiStream* stream = nullptr;
        if (system.openInput(&stream, system.defaultInputDeviceId(), nullptr, 100, nullptr, nullptr) == pmNoError) {
            system.setFilter(stream, PM_FILT_ACTIVE | PM_FILT_SYSEX);
            system.setNow(INT32_MAX);
            PmEvent event{};
            while (system.poll(stream) == pmGotData && system.read(stream, &event, 1) == 1) {}
            system.close(stream);
        }
    }
    std::remove(path.c_str());
    return 0;
}
