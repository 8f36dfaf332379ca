// The mappable parameter table of the product engine: the named rows, every other row empty.
#include "engine/chain/named_parameter_table.h"
#include "modules/product/tmn_native.h"

void TMNNative::fillParameterTable() {
    parameterTable.assign(tmn::kParameterTableSize, mappableParameter{});
    for (const tmn::NamedParameterRow& row : tmn::kNamedParameterTable)
        parameterTable[row.id] = {row.name, row.minimum, row.maximum, row.kind};
}
