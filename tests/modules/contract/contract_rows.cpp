#include "tests/modules/contract/contract_rows.h"

#include <new>

#include "modules/amp_01.h"
#include "modules/utl_splitter_a.h"
#include "modules/utl_splitter_b.h"
#include "modules/utl_splitter_merge.h"

namespace tmn::test {
namespace {

template <class Module>
qwxModuleCore* create(qwxGenericNative* engine)
{
    return new (std::nothrow) Module(engine);
}

}  // namespace

std::vector<ContractRow> contractRows()
{
    return {
        {"utl_splitter_a", 6, 2, 1, &create<utl_splitter_a>},
        {"utl_splitter_b", 6, 2, 2, &create<utl_splitter_b>},
        {"utl_splitter_merge", 6, 2, 3, &create<utl_splitter_merge>},
        {"amp_01", 4, 1, 0, &create<amp_01>},
    };
}

}  // namespace tmn::test
