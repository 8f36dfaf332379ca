/*
 * Builds paths under the installation folder's "banks" folder.
 */
#include "engine/state/bank_folder.h"

#include <cstdio>

#include "engine/setup/process_folders.h"

namespace tmn {

std::string banksFolder() {
    const std::string folder = installationFolder();
    // With no installation folder this answers empty rather than the root-relative "/banks".
    return folder.empty() ? std::string() : folder + "/banks";
}

std::string defaultBankPath(int id) {
    char text[64];
    // For example, id 7 gives "<installation>/banks/7.bank".
    std::snprintf(text, sizeof text, "/banks/%d.%s", id, "bank");
    return installationFolder() + text;
}

}  // namespace tmn
