#include <string>

#include "platform/program_file.h"

// The program file as code inside this shared library sees it.
extern "C" __attribute__((visibility("default"))) const char* tmnProbeProgramFile() {
    static const std::string path = tmn::programFilePath();
    return path.c_str();
}
