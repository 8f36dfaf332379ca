/*
 * Holds the module registry and the chooser's categories as constant data. Each registry row gives
 * a name, a category id and whether the chooser offers it. A row's place in its array is its
 * registry index. Every category id the rows use appears once in the category table, whose array
 * order is the load order.
 */
#include "engine/chain/module_registry_table.h"

namespace tmn {

// Order matters: each row's position is its registry index, so inserting a row shifts the index of
// every later module. The splitter A and B rows are not offered in the chooser; ChainEditor
// inserts them by name beside each merge module.
const std::array<ModuleRegistryRow, 62> kModuleRegistryTable = {{
    {"vsthost", 1, true},          {"fx_volume", 1, true},         {"fx_01", 1, true},
    {"eq8", 1, true},              {"fx_02", 1, true},             {"reverb_2", 1, true},
    {"compressor2", 1, true},      {"compressor_tube", 1, true},   {"stereo_delay", 1, true},
    {"pre_01", 0, true},           {"pre_02", 0, true},            {"pre_03", 0, true},
    {"pre_04", 0, true},           {"pre_05", 0, true},            {"pre_06", 0, true},
    {"pre_07", 0, true},           {"pre_08", 0, true},            {"power_01", 2, true},
    {"power_02", 2, true},         {"power_03", 2, true},          {"power_04", 2, true},
    {"power_05", 2, true},         {"power_06", 2, true},          {"convolver", 3, true},
    {"speaker_01", 3, true},       {"ped_screamer", 5, true},      {"compressor_simple", 5, true},
    {"chorus", 5, true},           {"ped_guvnor", 5, true},        {"treblebooster", 5, true},
    {"ped_bwt03", 5, true},        {"ped_bwt01", 5, true},         {"wah", 5, true},
    {"fx_tremolo", 5, true},       {"vibrato", 5, true},           {"flanger", 5, true},
    {"fx_03", 5, true},            {"delay", 5, true},             {"delay2", 5, true},
    {"limiter", 5, true},          {"fx_auto_swell", 5, true},     {"fx_noisegate", 5, true},
    {"fx_octapus", 5, true},       {"utl_tuner", 6, true},         {"utl_multi_tuner", 6, true},
    {"utl_levels", 6, true},       {"utl_stereo_levels", 6, true}, {"utl_fanalyzer", 6, true},
    {"utl_tube", 6, true},         {"utl_tonestack", 6, true},     {"utl_splitter_a", 6, false},
    {"utl_splitter_b", 6, false},  {"utl_splitter_merge", 6, true}, {"amp_06", 4, true},
    {"amp_07", 4, true},           {"amp_09", 4, true},            {"amp_03", 4, true},
    {"amp_04", 4, true},           {"amp_01", 4, true},            {"amp_05", 4, true},
    {"amp_08", 4, true},           {"amp_10", 4, true},
}};

// Each row gives an id, a name and a button image number. The ids are not in numeric order, and
// the array order decides the order in which categories load.
const std::array<ModuleCategoryRow, 7> kModuleCategoryTable = {{
    {5, "Stomp boxes", 11},
    {4, "Amps", 14},
    {0, "Preamps", 8},
    {2, "Poweramps", 9},
    {3, "Speakers", 10},
    {1, "Effects", 12},
    {6, "Tools", 13},
}};

}  // namespace tmn
