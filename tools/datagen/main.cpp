// Writes the factory speaker models and impulses into the data folder given as the only argument.
#include <cstdio>

#include "tools/datagen/factory_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    return tmn::datagen::writeFactoryData(argv[1]) ? 0 : 1;
}
