#pragma once

#include "tests/modules/contract/contract_rows.h"

// A family module whose table uses every declaration the contract must honour: a set that acts but answers false, a
// get that writes but answers false, a reading without bytes, a field that keeps a loaded -infinity and an unchecked
// span with given words. Its behaviour always follows the full table; the undeclared row reports the same table
// without those declarations, as a module that forgot them would.
namespace tmn::test {

// The module as it declares itself, and the same module reporting a table without the declarations.
ContractRow declaredEntriesRow();
ContractRow undeclaredEntriesRow();

// Ids and offsets of the declared entries.
inline constexpr int kActingSetId = 51;          // stores and acts, the set answers false
inline constexpr int kWritingGetId = 109;        // the get writes the value and answers false
inline constexpr int kReadingId = 120;           // a reading without bytes
inline constexpr int kThresholdId = 168;         // keeps a loaded -infinity
inline constexpr int kThresholdOffset = 8;       // the threshold's bytes
inline constexpr int kUncheckedSpanOffset = 12;  // the unchecked span's bytes

}  // namespace tmn::test
