/*
 * Builds the example's catalogue row once by expanding its row file with the catalogue macro, each
 * face form reduced to a has-face flag.
 */
#include "tests/support/example_module/example_module.h"

namespace tmn::test {

const ModuleCatalogueRow& exampleCatalogueRow() {
    static const ModuleCatalogueRow row =
#define TMN_NO_FACE false
#define TMN_TABLE_FACE(spec) true
#define TMN_CLASS_FACE(panelClass, spec) true
#define TMN_MODULE(...) TMN_CATALOGUE_ROW(__VA_ARGS__)
#include "tests/support/example_module/fx_width_row.def"
        ;
    return row;
}

}  // namespace tmn::test
