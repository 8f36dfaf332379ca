/*
 * Builds the rows that the module contract tests run over, one for each registry table entry that
 * has a creator. Effects, tools and splitters take their channels, block size and channel
 * independence from the fixed conformance rows. Modules without a conformance row fall back to
 * rules by category, with a short list of coupled amplifiers as exceptions. A separate list gives
 * the reason why a module's engine output depends on the block size. Every lookup is a linear scan
 * by name, and an unknown name yields null.
 */
#include "tests/modules/contract/contract_rows.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/chain/module_registry_table.h"
#include "modules/product/module_creators.h"

namespace tmn::test {

// Rows are in registry index order, and indices 9 to 24 have no row here. The splitterType values
// 1, 2 and 3 on the last three rows match what splitterTypeOf returns for those names.
const std::array<ConformanceRow, 37> kConformanceRows{{
    {0, "vsthost", 1, 10452, 2, 0, false},
    {1, "fx_volume", 1, 332, 2, 0, true},
    {2, "fx_01", 1, 196, 2, 0, true},
    {3, "eq8", 1, 376, 2, 0, true},
    {4, "fx_02", 1, 200, 2, 0, true},
    {5, "reverb_2", 1, 160, 2, 0, true},
    {6, "compressor2", 1, 52, 1, 0, false},
    {7, "compressor_tube", 1, 584, 1, 0, false},
    {8, "stereo_delay", 1, 156, 2, 0, true},
    {25, "ped_screamer", 5, 92, 1, 0, true},
    {26, "compressor_simple", 5, 64, 1, 0, true},
    {27, "chorus", 5, 384, 1, 0, true},
    {28, "ped_guvnor", 5, 404, 1, 0, true},
    {29, "treblebooster", 5, 76, 1, 0, true},
    {30, "ped_bwt03", 5, 152, 1, 0, true},
    {31, "ped_bwt01", 5, 1144, 1, 0, true},
    {32, "wah", 5, 112, 1, 0, true},
    {33, "fx_tremolo", 5, 104, 1, 0, false},
    {34, "vibrato", 5, 64, 1, 0, true},
    {35, "flanger", 5, 724, 1, 0, true},
    {36, "fx_03", 5, 120, 2, 0, false},
    {37, "delay", 5, 460, 1, 0, true},
    {38, "delay2", 5, 460, 1, 0, true},
    {39, "limiter", 5, 64, 1, 0, true},
    {40, "fx_auto_swell", 5, 112, 1, 0, true},
    {41, "fx_noisegate", 5, 176, 1, 0, true},
    {42, "fx_octapus", 5, 48, 1, 0, true},
    {43, "utl_tuner", 6, 48, 1, 0, true},
    {44, "utl_multi_tuner", 6, 72, 1, 0, true},
    {45, "utl_levels", 6, 68, 2, 0, false},
    {46, "utl_stereo_levels", 6, 72, 2, 0, false},
    {47, "utl_fanalyzer", 6, 80, 2, 0, true},
    {48, "utl_tube", 6, 252, 1, 0, true},
    {49, "utl_tonestack", 6, 212, 1, 0, true},
    {50, "utl_splitter_a", 6, 80, 2, 1, false},
    {51, "utl_splitter_b", 6, 80, 2, 2, false},
    {52, "utl_splitter_merge", 6, 80, 2, 3, false},
}};

// The first row whose name matches wins. A null result means the name has no conformance data, and
// the callers then fall back to their category rules.
const ConformanceRow* conformanceRowFor(std::string_view name) {
    for (const ConformanceRow& row : kConformanceRows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

constexpr const char* kSettlesAfterPreparation = "settles for a while after its preparation";
constexpr const char* kRunsAnOscillator = "runs an oscillator on through silence";

// The modules whose output through the engine depends on the block size, and why. The engine skips its chain for a
// block below its silence threshold, so a module stands still from the block that silence begins in: whatever it does
// on its own while the input is silent happens or not depending on where the block boundaries fall.
struct BlockSizeDependence {
    const char* name;
    const char* reason;
};

// A name that appears here gets a non-null blockSizeDependence; every other module gets null.
constexpr BlockSizeDependence kBlockSizeDependent[] = {
    {"pre_01", kSettlesAfterPreparation},
    {"pre_02", kSettlesAfterPreparation},
    {"pre_03", kSettlesAfterPreparation},
    {"pre_04", kSettlesAfterPreparation},
    {"pre_05", kSettlesAfterPreparation},
    {"pre_06", kSettlesAfterPreparation},
    {"pre_07", kSettlesAfterPreparation},
    {"pre_08", kSettlesAfterPreparation},
    {"power_01", kSettlesAfterPreparation},
    {"power_02", kSettlesAfterPreparation},
    {"power_03", kSettlesAfterPreparation},
    {"power_04", kSettlesAfterPreparation},
    {"power_05", kSettlesAfterPreparation},
    {"power_06", kSettlesAfterPreparation},
    {"amp_01", kSettlesAfterPreparation},
    {"amp_03", kSettlesAfterPreparation},
    {"amp_04", kSettlesAfterPreparation},
    {"amp_05", kSettlesAfterPreparation},
    {"amp_06", kSettlesAfterPreparation},
    {"amp_07", kSettlesAfterPreparation},
    {"amp_08", kSettlesAfterPreparation},
    {"amp_09", kSettlesAfterPreparation},
    {"amp_10", kSettlesAfterPreparation},
    {"ped_guvnor", kSettlesAfterPreparation},
    {"ped_bwt01", kSettlesAfterPreparation},
    {"ped_bwt03", kSettlesAfterPreparation},
    {"vibrato", kSettlesAfterPreparation},
    {"fx_tremolo", kRunsAnOscillator},
    {"chorus", kRunsAnOscillator},
    {"flanger", kRunsAnOscillator},
    {"fx_03", kRunsAnOscillator},
    {"reverb_2", kRunsAnOscillator},
    {"wah", kRunsAnOscillator},
    {"fx_octapus", "counts its pitch-analysis frames from its first sample"},
};

// The amplifier-family modules whose channel 1 depends on channel 0: their tremolo sets channel 1's phase to channel
// 0's whenever the channel count changes.
constexpr const char* kCoupledAmplifiers[] = {"pre_03", "amp_06", "amp_09"};

// Categories 0, 2, 3 and 4 count as the amplifier family; 1, 5, 6 and any other value do not.
bool isAmplifierFamilyCategory(int category) {
    return category == 0 || category == 2 || category == 3 || category == 4;
}

// The reason string is a static literal, so a ContractRow can keep the pointer for as long as the
// program runs.
const char* blockSizeDependenceOf(std::string_view name) {
    for (const BlockSizeDependence& row : kBlockSizeDependent) {
        if (name == row.name) {
            return row.reason;
        }
    }
    return nullptr;
}

// A conformance row decides outright. Otherwise, for example, an amplifier-family category with a
// name outside kCoupledAmplifiers gives true. "pre_03" gives false, and so does any name in
// category 1.
bool independentChannelsOf(std::string_view name, int category) {
    if (const ConformanceRow* row = conformanceRowFor(name)) {
        return row->independentChannels;
    }
    // std::find compares each const char* against the string_view, so the match is by content, not
    // by pointer.
    return isAmplifierFamilyCategory(category) &&
           std::find(std::begin(kCoupledAmplifiers), std::end(kCoupledAmplifiers), name) ==
               std::end(kCoupledAmplifiers);
}

// Returns the same values as the conformance rows' splitterType column. Any other name gives 0,
// meaning an ordinary module.
int splitterTypeOf(std::string_view name) {
    if (name == "utl_splitter_a") {
        return 1;
    }
    if (name == "utl_splitter_b") {
        return 2;
    }
    return name == "utl_splitter_merge" ? 3 : 0;
}

// The conformance rows fix their channels; speaker_01 is stereo, the other amplifier-family modules mono.
int defaultChannelsOf(std::string_view name, int category) {
    if (const ConformanceRow* row = conformanceRowFor(name)) {
        return row->defaultChannels;
    }
    if (name == "speaker_01") {
        return 2;
    }
    // Outside the amplifier family, and without a conformance row, the channel count stays open.
    return isAmplifierFamilyCategory(category) ? 1 : kAnyChannels;
}

}  // namespace

// Registry entries that have no creator are skipped. Because of this, a row's position in the
// result can differ from its registry index.
std::vector<ContractRow> contractRows() {
    std::vector<ContractRow> rows;
    for (const ModuleRegistryRow& row : kModuleRegistryTable) {
        if (ModuleCreator creator = moduleCreatorFor(row.name)) {
            // splitterType comes from the name alone, so it is filled in even for modules that
            // have no conformance row.
            ContractRow contract{row.name, row.category, defaultChannelsOf(row.name, row.category),
                                 splitterTypeOf(row.name), creator};
            // blockBytes keeps kAnyBlockBytes unless a conformance row fixes it.
            if (const ConformanceRow* conformance = conformanceRowFor(row.name)) {
                contract.blockBytes = conformance->blockBytes;
            }
            contract.independentChannels = independentChannelsOf(row.name, row.category);
            contract.blockSizeDependence = blockSizeDependenceOf(row.name);
            rows.push_back(contract);
        }
    }
    return rows;
}

}  // namespace tmn::test
