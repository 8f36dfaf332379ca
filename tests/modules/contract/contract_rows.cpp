#include "tests/modules/contract/contract_rows.h"

#include <string_view>

#include "engine/chain/module_registry_table.h"
#include "modules/product/module_creators.h"

namespace tmn::test {
namespace {

int splitterTypeOf(std::string_view name)
{
    if (name == "utl_splitter_a") {
        return 1;
    }
    if (name == "utl_splitter_b") {
        return 2;
    }
    return name == "utl_splitter_merge" ? 3 : 0;
}

// Splitters and speaker_01 are stereo, the other amplifier-family modules mono; other rows are not fixed here.
int defaultChannelsOf(std::string_view name, int category)
{
    if (splitterTypeOf(name) != 0 || name == "speaker_01") {
        return 2;
    }
    return category == 0 || category == 2 || category == 3 || category == 4 ? 1 : kAnyChannels;
}

}  // namespace

std::vector<ContractRow> contractRows()
{
    std::vector<ContractRow> rows;
    for (const ModuleRegistryRow& row : kModuleRegistryTable) {
        if (ModuleCreator creator = moduleCreatorFor(row.name)) {
            rows.push_back({row.name, row.category, defaultChannelsOf(row.name, row.category), splitterTypeOf(row.name),
                            creator});
        }
    }
    return rows;
}

}  // namespace tmn::test
