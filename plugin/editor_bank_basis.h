#pragma once

#include "engine/state/bank_basis.h"
#include "plugin/editor_link_frames.h"

namespace tmn {

// A bank's basis as the link carries it, and back.
editor_link::BankBasis linkRecordOf(const BankBasis& basis);
BankBasis basisOf(const editor_link::BankBasis& record);

}  // namespace tmn
