#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tmn {

// One bank found on disk.
struct BankListEntry {
    int32_t id = 0;    // the number the file name starts with
    std::string name;  // the bank name from the file's header
    std::string path;  // the file, as found
};

// The number at the start of a file name as a "%d" conversion reads it (leading blanks, a sign, digits); none when
// the name does not start with a number or the number does not fit an int32.
std::optional<int32_t> bankNumberOfFileName(std::string_view name);

// Lists the bank files in the folder and all its subfolders, hidden ones included: files ending in ".bank" whose
// name starts with a number other than -1 and whose 1032-byte header reads fully with version 2. Files are visited
// folder by folder from the top, in name order within a depth; the first file found for a number wins. A missing or
// unreadable folder gives an empty list. GUI thread (it reads the disk).
std::vector<BankListEntry> scanBankFolder(const std::string& folder);

// The number a new bank file takes: one more than the highest number of every "<n>.bank" in the folder and its
// subfolders, whatever it holds or whether it reads, and 1 at least; the smallest free number from 1 when that would
// pass the largest int32. GUI thread (it reads the disk), under the bank folder's lock.
int32_t nextFreeBankNumber(const std::string& folder);

}  // namespace tmn
