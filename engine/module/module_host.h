#pragma once

#include <mutex>

class EngineGuiBridge;
class qwxGenericNative;
struct mappableParameter;

namespace tmn {

// What a module asks of the engine that owns it: its lock, the bridge to its GUI, the rate it processes at, the skip
// counter around a preparation and the parameter table. The engine implements it; a module reaches it through
// qwxModuleCore::getHost.
class ModuleHost {
public:
    // The engine's lock, which guards the module's state: the audio thread holds it while the module processes, and
    // the module's locked accessors take it. Any thread.
    virtual std::recursive_mutex& engineLock() const noexcept = 0;
    // The bridge to the engine's GUI; see the bridge for which of its calls each thread may make. Any thread.
    virtual EngineGuiBridge& moduleGuiBridge() const noexcept = 0;
    // The sample rate times the oversampling factor, in Hz. Any thread.
    virtual float moduleProcessingRate() const noexcept = 0;
    // Raise and lower the engine's skip counter, so that the audio is skipped while a module prepares under
    // engineLock. Any thread; take no lock.
    virtual void raiseSkipCount() = 0;
    virtual void lowerSkipCount() = 0;
    // The parameter table row of an id, or an empty row outside the table. Any thread; the table is only read.
    virtual const mappableParameter& parameterRow(int id) const noexcept = 0;
    // The engine as a whole, for the panels and tools above the engine that take it so. Modules do not use it.
    virtual qwxGenericNative* owningEngine() noexcept = 0;

protected:
    ~ModuleHost() = default;
};

}  // namespace tmn
