#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "dsp/amp_blocks/diode.h"
#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"

namespace tmn {

// The records a module's valve stages and diode clippers are prepared from, and the rate, copied under engineLock.
template <std::size_t TubeCount, std::size_t DiodeCount>
struct TableRequest {
    float rate = 0.0f;                               // processing rate
    std::array<TubeParameters, TubeCount> tubes{};   // valve-stage records, in the module's order
    std::array<DiodeSettings, DiodeCount> diodes{};  // diode-clipper records, in the module's order

    // Byte for byte: the same bytes build the same tables, and a NaN word matches itself.
    bool sameAs(const TableRequest& other) const noexcept {
        return std::memcmp(&rate, &other.rate, sizeof rate) == 0 &&
               std::memcmp(tubes.data(), other.tubes.data(), sizeof tubes) == 0 &&
               std::memcmp(diodes.data(), other.diodes.data(), sizeof diodes) == 0;
    }
};

// Valve stages and diode clippers built outside engineLock for a module's coming preparation. The module's
// OnBeforeLockedPrepare copies the request under the lock, builds one of these with the lock free and hands it over
// under the lock; its preparation, under the lock, passes each built block to the live block's prepare, which takes
// the tables in constant time where record and rate still match and builds them itself where not. Built on the GUI
// or a host thread; used once, by the preparation that follows.
template <std::size_t TubeCount, std::size_t DiodeCount>
struct PrebuiltTables {
    using Request = TableRequest<TubeCount, DiodeCount>;

    explicit PrebuiltTables(const Request& request) : request(request) {
        for (std::size_t i = 0; i < TubeCount; ++i) tubes[i].prepare(request.rate, &request.tubes[i]);
        for (std::size_t i = 0; i < DiodeCount; ++i) diodes[i].prepare(&request.diodes[i]);
    }

    Request request;                          // what the blocks were built from
    std::array<qwxTube, TubeCount> tubes;     // built valve stages
    std::array<qwxDiode, DiodeCount> diodes;  // built diode clippers
};

}  // namespace tmn
