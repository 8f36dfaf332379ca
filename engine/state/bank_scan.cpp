/*
 * Finds bank files by walking a folder tree, takes each one's number from the leading digits of
 * its file name, and reads its name from the header's UTF-32 name block. findBankFiles gives
 * scanBankFolder and nextFreeBankNumber the same order: depth first, then path. scanBankFolder
 * keeps only regular files whose version-2 header reads. nextFreeBankNumber counts entries of any
 * type, whatever they hold.
 */
#include "engine/state/bank_scan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/files/byte_reader.h"
#include "engine/files/file.h"
#include "engine/state/name_block.h"
#include "engine/state/program_bank.h"

namespace tmn {

namespace {

namespace fs = std::filesystem;

// The name block starts 8 bytes into the header; the version word sits at offset 0.
constexpr std::size_t kNameBlockOffset = 8;

struct FoundFile {
    std::size_t depth;  // folders below the scanned one
    fs::path path;      // the file
};

// Every entry whose name ends in ".bank", of any type when anyType, else regular files (links followed) only.
std::vector<FoundFile> findBankFiles(const std::string& folder, bool anyType = false) {
    std::vector<FoundFile> found;
    std::error_code error;
    // An unreadable subfolder is skipped instead of ending the walk; a folder that cannot be
    // opened sets error, and the list stays empty.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    // Any error while advancing stops the walk and keeps what was found so far.
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const fs::directory_entry& entry = *walk;
        std::error_code typeError;
        // typeError is not checked: an entry whose type cannot be read counts as not regular.
        if (entry.path().extension() == ".bank" && (anyType || entry.is_regular_file(typeError)))
            found.push_back({static_cast<std::size_t>(walk.depth()), entry.path()});
    }
    // Shallower files come first, then files are ordered by the bytes of their path. For example,
    // "9.bank" at depth 0 precedes "a/1.bank", and "10.bank" precedes "9.bank".
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.path.native() < b.path.native();
    });
    return found;
}

// The bank name of a file, when all 1032 header bytes read and the version is 2.
std::optional<std::string> readBankName(const std::string& path) {
    qwxFile file(path, qwxFile::openRead);
    if (!file.isOpened()) return std::nullopt;
    std::array<uint8_t, kBankHeaderSize> header{};
    // A file shorter than the header gives no name.
    if (file.read(header.data(), header.size()) != static_cast<ssize_t>(header.size())) return std::nullopt;
    int32_t version = 0;
    ByteReader(header).readI32(version);
    if (version != kBankFormatVersion) return std::nullopt;
    return utf32BlockToString(header.data() + kNameBlockOffset, kNameBlockSize);
}

}  // namespace

std::optional<int32_t> bankNumberOfFileName(std::string_view name) {
    std::size_t at = 0;
    while (at < name.size() && std::isspace(static_cast<unsigned char>(name[at]))) ++at;
    bool negative = false;
    if (at < name.size() && (name[at] == '+' || name[at] == '-')) negative = name[at++] == '-';
    const std::size_t firstDigit = at;
    int64_t value = 0;
    for (; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); ++at) {
        value = value * 10 + (name[at] - '0');
        // The bound is INT32_MAX + 1, so "-2147483648" can still pass. Stopping here also keeps
        // the int64 from overflowing on long digit runs.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    // No digits after the optional sign, as in "" or "-x", means no number.
    if (at == firstDigit) return std::nullopt;
    if (negative) value = -value;
    // A positive 2147483648 is refused once the sign has been applied. For example, " +12abc"
    // gives 12.
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::vector<BankListEntry> scanBankFolder(const std::string& folder) {
    std::vector<BankListEntry> banks;
    for (const FoundFile& file : findBankFiles(folder)) {
        const std::optional<int32_t> number = bankNumberOfFileName(file.path.stem().native());
        // A file named "-1.bank" is never listed.
        if (!number || *number == -1) continue;
        // Because the files come sorted, the first file for a number is the shallowest one and,
        // among those, the first by path.
        const bool taken =
            std::any_of(banks.begin(), banks.end(), [&](const BankListEntry& bank) { return bank.id == *number; });
        if (taken) continue;
        std::optional<std::string> name = readBankName(file.path.native());
        // An unreadable header does not claim its number, so a later file with the same number can
        // still be listed.
        if (!name) continue;
        banks.push_back({*number, std::move(*name), file.path.native()});
    }
    return banks;
}

int32_t nextFreeBankNumber(const std::string& folder) {
    std::vector<int32_t> taken;
    for (const FoundFile& file : findBankFiles(folder, true)) {
        const std::optional<int32_t> number = bankNumberOfFileName(file.path.stem().native());
        // Only positive numbers count, so the answer is 1 at least.
        if (number && *number > 0) taken.push_back(*number);
    }
    const int32_t highest = taken.empty() ? 0 : *std::max_element(taken.begin(), taken.end());
    // For example, the numbers {3, 7} give 8.
    if (highest < std::numeric_limits<int32_t>::max()) return highest + 1;
    // INT32_MAX is taken, so look for the lowest gap from 1. For example, {1, 1, 2, 5, INT32_MAX}
    // gives 3; a duplicate below smallest is passed over.
    std::sort(taken.begin(), taken.end());
    int32_t smallest = 1;
    for (const int32_t number : taken) {
        if (number > smallest) break;
        if (number == smallest) ++smallest;
    }
    return smallest;
}

}  // namespace tmn
