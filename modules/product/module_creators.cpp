#include "modules/product/module_creators.h"

#include <array>
#include <cstring>
#include <new>

#include "modules/amps/amp_01.h"
#include "modules/cabinets/convolver.h"
#include "modules/cabinets/speaker_01.h"
#include "modules/effects/ped_bwt01.h"
#include "modules/effects/ped_bwt03.h"
#include "modules/effects/ped_guvnor.h"
#include "modules/effects/ped_screamer.h"
#include "modules/effects/treblebooster.h"
#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "modules/tools/utl_levels.h"

namespace tmn {
namespace {

template <typename Module>
qwxModuleCore* create(qwxGenericNative* engine) {
    return new (std::nothrow) Module(engine);
}

struct NamedCreator {
    const char* name;       // registry name
    ModuleCreator creator;  // makes the class of that name
};

// One line per module class; a registry row without a line has no creator yet.
constexpr std::array kCreators{
    NamedCreator{"utl_splitter_a", &create<utl_splitter_a>},
    NamedCreator{"utl_splitter_b", &create<utl_splitter_b>},
    NamedCreator{"utl_splitter_merge", &create<utl_splitter_merge>},
    NamedCreator{"amp_01", &create<amp_01>},
    NamedCreator{"convolver", &create<convolver>},
    NamedCreator{"speaker_01", &create<speaker_01>},
    NamedCreator{"utl_levels", &create<utl_levels>},
    NamedCreator{"ped_screamer", &create<ped_screamer>},
    NamedCreator{"ped_guvnor", &create<ped_guvnor>},
    NamedCreator{"ped_bwt01", &create<ped_bwt01>},
    NamedCreator{"ped_bwt03", &create<ped_bwt03>},
    NamedCreator{"treblebooster", &create<treblebooster>},
};

}  // namespace

ModuleCreator moduleCreatorFor(const char* registryName) {
    for (const NamedCreator& entry : kCreators)
        if (std::strcmp(entry.name, registryName) == 0) return entry.creator;
    return nullptr;
}

}  // namespace tmn
