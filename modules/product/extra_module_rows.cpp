/*
 * A function-local static, built on first call and shared process-wide.
 */
#include "modules/product/extra_module_rows.h"

namespace tmn {

std::vector<moduleCoreEntry>& extraModuleRows() {
    static std::vector<moduleCoreEntry> rows;
    return rows;
}

}  // namespace tmn
