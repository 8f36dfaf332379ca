// The user guide generator: reads the guide's source and the generated skin and writes the guide as a PDF.
//   tmn_userguide <guide source> <skin folder> <pdf path>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "tools/userguide/guide_document.h"

// Fontconfig keeps its font lists until the process ends, and Pango's worker threads still use them then: the leak
// checker of the sanitizer builds is told that they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <guide source> <skin folder> <pdf path>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "user guide: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    int status = 0;
    try {
        tmn::userguide::SkinFolder skin(argv[2]);
        tmn::userguide::writeUserGuide(tmn::userguide::parseGuideSource(text.str()), skin,
                                       tmn::userguide::guideCategories(), argv[3]);
    } catch (const tmn::userguide::GuideSourceError& error) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], error.line(), error.message().c_str());
        status = 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "user guide: %s\n", error.what());
        status = 1;
    }
    return status;
}
