#pragma once

#include <string>

// The product-engine factory's folder steps. Each stores one process-wide folder (engine/process_folders.h) and
// returns a copy. Called by the factory on the thread that builds the host, before any engine exists.

// Removes the characters from the end up to and including the last "\" or "/"; no separator leaves it empty.
void stripLastPathComponent(std::string& path);

// The folder of the file holding the running code (executable or plug-in library).
std::string setProgramFolder();

// Looks up the installation folder; when no existing folder is found, tells the user through a message box and goes
// on with what was found (possibly empty).
std::string readInstallationFolder(const std::string& product);

// The installation folder with sub appended ("/" added unless sub starts with a separator), less one trailing
// separator. Empty, and the data folder left unchanged, while the installation folder is empty.
std::string setDataFolder(const std::string& sub);
