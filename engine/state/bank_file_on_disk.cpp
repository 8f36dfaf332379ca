/*
 * Reads a bank file whole through one descriptor and parses it into a bank. The stamp comes from
 * that same descriptor, so the stamp, the kept bytes and the parsed bank all describe one file.
 */
#include "engine/state/bank_file_on_disk.h"

#include <memory>

#include "engine/files/file.h"

namespace tmn {

BankFileOnDisk readBankFileOnDisk(const std::string& path) {
    BankFileOnDisk read;
    qwxFile file(path, qwxFile::openRead);
    if (!file.isOpened()) return read;
    read.stamp = stampOfDescriptor(file.descriptor());
    std::size_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    // Without the bytes or a stamp, opened stays false, so readsAsBank answers false even though
    // the file opened.
    if (!bytes || !read.stamp) return read;
    read.opened = true;
    read.bytes.assign(bytes.get(), bytes.get() + size);
    read.status = readBankFile(read.bytes, read.bank);
    // Runs whatever the status; after a failed read the bank is already cleared.
    read.bank.orderById();
    return read;
}

}  // namespace tmn
