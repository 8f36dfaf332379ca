/*
 * Writes skin files into one folder and keeps an entry for every image written, for the contact
 * sheet to read. writeSkin runs all the image groups through one SkinOutput.
 */
#include "tools/skingen/skin_output.h"

#include <fstream>
#include <stdexcept>

#include "tools/skingen/canvas.h"

namespace tmn::skingen {

void SkinOutput::write(const std::string& name, const qwxBitmap& image, FamilyId family, SheetKind kind) {
    const std::string path = folder_ + "/" + name;
    // The format comes from the suffix alone: "knob.jpg" is JPEG, and any other name, including a
    // bare ".jpg", is PNG.
    const bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    if (!(jpeg ? writeJpeg(image, path) : writePng(image, path))) throw std::runtime_error("cannot write " + path);
    // An image is recorded only after it is written, so entries never list a file that failed.
    entries_.push_back({name, image, family, kind});
}

void SkinOutput::writeText(const std::string& name, const std::string& text) {
    std::ofstream file(folder_ + "/" + name, std::ios::binary);
    file << text;
    // Closing before the check makes a failed flush count as a write error.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + folder_ + "/" + name);
}

const SheetEntry* SkinOutput::find(const std::string& file) const {
    // Linear search; returns the first entry with that file name.
    for (const SheetEntry& entry : entries_)
        if (entry.file == file) return &entry;
    return nullptr;
}

void writeSkin(SkinOutput& out, const std::string& contactSheetPath) {
    writeKnobs(out);
    writeButtons(out);
    writeSlidersMetersAndDisplays(out);
    writeChainEditorPictures(out);
    writeChooserFiles(out);
    writeTweakPictures(out);
    writeInstrumentWindows(out);
    writePanelBackgrounds(out);
    writeLiveHostFiles(out);
    writeResourceFile(out);
    // The contact sheet comes last so it sees the entries of every group before it.
    writeContactSheet(out, contactSheetPath);
}

}  // namespace tmn::skingen
