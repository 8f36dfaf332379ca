/*
 * Maps registry names to functions that construct the matching module class. kCreators holds one
 * name and one create<Module> instantiation per class, and moduleCreatorFor scans it by string
 * comparison. The table's order carries no meaning, because lookup is only by name; that is why
 * amp_10 can sit before amp_09 and the order need not follow the catalogue. A name with no entry
 * yields a null creator. The caller, not this file, decides what a registry row without a creator
 * does.
 */
#include "modules/product/module_creators.h"

#include <array>
#include <cstring>
#include <new>

#include "modules/amps/amp_01.h"
#include "modules/amps/amp_03.h"
#include "modules/amps/amp_04.h"
#include "modules/amps/amp_05.h"
#include "modules/amps/amp_06.h"
#include "modules/amps/amp_07.h"
#include "modules/amps/amp_08.h"
#include "modules/amps/amp_09.h"
#include "modules/amps/amp_10.h"
#include "modules/cabinets/convolver.h"
#include "modules/cabinets/speaker_01.h"
#include "modules/effects/chorus.h"
#include "modules/effects/compressor2.h"
#include "modules/effects/compressor_simple.h"
#include "modules/effects/compressor_tube.h"
#include "modules/effects/delay.h"
#include "modules/effects/delay2.h"
#include "modules/effects/eq8.h"
#include "modules/effects/flanger.h"
#include "modules/effects/fx_01.h"
#include "modules/effects/fx_02.h"
#include "modules/effects/fx_03.h"
#include "modules/effects/fx_auto_swell.h"
#include "modules/effects/fx_noisegate.h"
#include "modules/effects/fx_octapus.h"
#include "modules/effects/fx_tremolo.h"
#include "modules/effects/fx_volume.h"
#include "modules/effects/ped_bwt01.h"
#include "modules/effects/ped_bwt03.h"
#include "modules/effects/ped_guvnor.h"
#include "modules/effects/ped_screamer.h"
#include "modules/effects/reverb_2.h"
#include "modules/effects/stereo_delay.h"
#include "modules/effects/treblebooster.h"
#include "modules/effects/vibrato.h"
#include "modules/effects/wah.h"
#include "modules/hosting/vsthost.h"
#include "modules/power_amps/power_01.h"
#include "modules/power_amps/power_02.h"
#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "modules/preamps/bright_pot_preamp.h"
#include "modules/preamps/pre_01.h"
#include "modules/preamps/pre_02.h"
#include "modules/preamps/pre_03.h"
#include "modules/preamps/pre_06.h"
#include "modules/preamps/pre_07.h"
#include "modules/preamps/pre_08.h"
#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "modules/tools/utl_fanalyzer.h"
#include "modules/tools/utl_levels.h"
#include "modules/tools/utl_multi_tuner.h"
#include "modules/tools/utl_stereo_levels.h"
#include "modules/tools/utl_tonestack.h"
#include "modules/tools/utl_tube.h"
#include "modules/tools/utl_tuner.h"

namespace tmn {
namespace {

// One instantiation per listed class; each gives a distinct function whose address is stored in
// kCreators.
template <typename Module>
qwxModuleCore* create(qwxGenericNative* engine) {
    // With nothrow, an allocation failure returns null instead of throwing, so whoever calls a
    // creator must check the result before use. The engine pointer goes straight to the module's
    // constructor.
    return new (std::nothrow) Module(engine);
}

// The name must match the registry spelling byte for byte, because the lookup compares with strcmp
// and does no case folding or trimming.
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
    NamedCreator{"amp_03", &create<amp_03>},
    NamedCreator{"amp_04", &create<amp_04>},
    NamedCreator{"convolver", &create<convolver>},
    NamedCreator{"speaker_01", &create<speaker_01>},
    NamedCreator{"utl_levels", &create<utl_levels>},
    NamedCreator{"utl_stereo_levels", &create<utl_stereo_levels>},
    NamedCreator{"utl_fanalyzer", &create<utl_fanalyzer>},
    NamedCreator{"utl_tube", &create<utl_tube>},
    NamedCreator{"utl_tonestack", &create<utl_tonestack>},
    NamedCreator{"power_01", &create<power_01>},
    NamedCreator{"power_02", &create<power_02>},
    NamedCreator{"power_03", &create<power_03>},
    NamedCreator{"power_04", &create<power_04>},
    NamedCreator{"power_05", &create<power_05>},
    NamedCreator{"power_06", &create<power_06>},
    NamedCreator{"pre_01", &create<pre_01>},
    NamedCreator{"pre_02", &create<pre_02>},
    NamedCreator{"pre_03", &create<pre_03>},
    NamedCreator{"pre_04", &create<pre_04>},
    NamedCreator{"pre_05", &create<pre_05>},
    NamedCreator{"pre_06", &create<pre_06>},
    NamedCreator{"pre_07", &create<pre_07>},
    NamedCreator{"pre_08", &create<pre_08>},
    NamedCreator{"ped_screamer", &create<ped_screamer>},
    NamedCreator{"ped_guvnor", &create<ped_guvnor>},
    NamedCreator{"ped_bwt01", &create<ped_bwt01>},
    NamedCreator{"ped_bwt03", &create<ped_bwt03>},
    NamedCreator{"treblebooster", &create<treblebooster>},
    NamedCreator{"delay", &create<delay>},
    NamedCreator{"delay2", &create<delay2>},
    NamedCreator{"stereo_delay", &create<stereo_delay>},
    NamedCreator{"reverb_2", &create<reverb_2>},
    NamedCreator{"fx_02", &create<fx_02>},
    NamedCreator{"fx_volume", &create<fx_volume>},
    NamedCreator{"amp_05", &create<amp_05>},
    NamedCreator{"amp_06", &create<amp_06>},
    NamedCreator{"amp_07", &create<amp_07>},
    NamedCreator{"amp_08", &create<amp_08>},
    NamedCreator{"amp_10", &create<amp_10>},
    NamedCreator{"amp_09", &create<amp_09>},
    NamedCreator{"utl_tuner", &create<utl_tuner>},
    NamedCreator{"utl_multi_tuner", &create<utl_multi_tuner>},
    NamedCreator{"compressor_simple", &create<compressor_simple>},
    NamedCreator{"limiter", &create<limiter>},
    NamedCreator{"compressor2", &create<compressor2>},
    NamedCreator{"compressor_tube", &create<compressor_tube>},
    NamedCreator{"fx_noisegate", &create<fx_noisegate>},
    NamedCreator{"fx_octapus", &create<fx_octapus>},
    NamedCreator{"fx_auto_swell", &create<fx_auto_swell>},
    NamedCreator{"chorus", &create<chorus>},
    NamedCreator{"flanger", &create<flanger>},
    NamedCreator{"vibrato", &create<vibrato>},
    NamedCreator{"fx_tremolo", &create<fx_tremolo>},
    NamedCreator{"eq8", &create<eq8>},
    NamedCreator{"fx_01", &create<fx_01>},
    NamedCreator{"fx_03", &create<fx_03>},
    NamedCreator{"wah", &create<wah>},
    NamedCreator{"vsthost", &create<vsthost>},
};

}  // namespace

// Scans the whole table with strcmp and returns the first match. registryName must be a non-null,
// NUL-terminated string. If two entries shared a name, only the first could be found.
ModuleCreator moduleCreatorFor(const char* registryName) {
    for (const NamedCreator& entry : kCreators)
        if (std::strcmp(entry.name, registryName) == 0) return entry.creator;
    // Reached when no entry matches, including any registry row whose class has no line in
    // kCreators.
    return nullptr;
}

}  // namespace tmn
