// The user guide generator: reads the guide's source and the generated skin and writes the guide as a PDF.
//   tmn_userguide <guide source> <skin folder> <pdf path>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "tools/userguide/guide_document.h"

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
    try {
        tmn::userguide::SkinFolder skin(argv[2]);
        tmn::userguide::writeUserGuide(tmn::userguide::parseGuideSource(text.str()), skin,
                                       tmn::userguide::guideCategories(), argv[3]);
    } catch (const tmn::userguide::GuideSourceError& error) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], error.line(), error.message().c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "user guide: %s\n", error.what());
        return 1;
    }
    return 0;
}
