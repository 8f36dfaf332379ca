// The skin generator: draws every skin image, the chooser files and the resource file into a fresh folder, and a
// contact sheet of them beside it. Display-free and deterministic.
//   tmn_skingen <skin folder> <contact sheet path>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/skingen/skin_output.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <skin folder> <contact sheet path>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(std::filesystem::absolute(argv[2]).parent_path());
        tmn::skingen::SkinOutput out(folder.string());
        tmn::skingen::writeSkin(out, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skin generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
