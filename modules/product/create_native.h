#pragma once

#include <memory>

class EngineGuiBridge;
class qwxGenericNative;

// The engine factory, the hosts' only way to an engine: sets the product name and the program, installation and
// data folders (every call sets them again), builds the product engine, loads its categories and registry and makes
// it the process's theEngine. Runs on the thread that builds the host or an effect, before its audio; a plug-in host
// may build effects on several threads at once.
// The engine takes this bridge (null: a NullGuiBridge): engines built at once each get their own.
qwxGenericNative* createNative(std::unique_ptr<EngineGuiBridge> bridge);
// The same with a bridge from the process-wide bridge factory.
qwxGenericNative* createNative();
