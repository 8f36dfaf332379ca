#pragma once

#include <string>

// Process-wide names and folders. The product-engine factory stores them once, before the first engine is built;
// any thread may read them afterwards. Folders hold paths without a trailing separator (the installation folder
// keeps the text it was found with).

// The message-box title: "No Title" until the factory sets the product name.
std::string productName();
std::string programFolder();
std::string installationFolder();
std::string dataFolder();

namespace tmn {

void storeProductName(std::string name);
void storeProgramFolder(std::string folder);
void storeInstallationFolder(std::string folder);
void storeDataFolder(std::string folder);

// Back to the start values ("No Title" and three empty folders). For tests.
void resetProcessFolders();

}  // namespace tmn
