/*
 * Converts a bank's basis between the engine's form and the link's fixed record. The unwritten
 * flag always crosses; the file stamp crosses only when present, marked by known = 1, and it is
 * read back only when known is exactly 1.
 */
#include "plugin/editor_bank_basis.h"

namespace tmn {

editor_link::BankBasis linkRecordOf(const BankBasis& basis) {
    editor_link::BankBasis record{};
    record.unwritten = basis.unwritten ? 1 : 0;
    if (!basis.stamp) return record;
    record.known = 1;
    record.device = basis.stamp->device;
    record.inode = basis.stamp->inode;
    record.size = basis.stamp->size;
    record.modifiedNs = basis.stamp->modifiedNs;
    record.changedNs = basis.stamp->changedNs;
    return record;
}

BankBasis basisOf(const editor_link::BankBasis& record) {
    BankBasis basis;
    basis.unwritten = record.unwritten != 0;
    if (record.known == 1)
        basis.stamp = FileStamp{record.device, record.inode, record.size, record.modifiedNs, record.changedNs};
    return basis;
}

}  // namespace tmn
