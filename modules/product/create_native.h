#pragma once

class qwxGenericNative;

// The engine factory, the hosts' only way to an engine: sets the product name and the program, installation and
// data folders (every call sets them again), builds the product engine, loads its categories and registry and makes
// it the process's theEngine. Runs on the thread that builds the host, before any audio.
qwxGenericNative* createNative();
