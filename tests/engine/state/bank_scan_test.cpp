/*
 * Exercises the bank folder scan: how a .bank file's name yields its number, which files under the
 * folder make up the bank list and in what order, and which number a new bank gets. Each case
 * writes real files into a TempInstallation's folder, with bankBytes building them through
 * writeBankFile, then calls the scan function on that folder. The cases therefore depend only on
 * what is on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/state/bank_file.h"
#include "engine/state/bank_scan.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Builds a whole bank file image with the given name; a version other than kBankFormatVersion
// makes a file of an older or newer format.
std::vector<uint8_t> bankBytes(const std::string& name, int32_t version = kBankFormatVersion) {
    ProgramBank bank;
    bank.setFormatVersion(version);
    bank.setName(name);
    return writeBankFile(bank);
}

TEST(BankScanTest, FileNamesReadAsPercentD) {
    // Names read as scanf's %d would: leading spaces and a sign are taken and characters after the
    // digits ignored, while a value past the int32 range gives no number. -2147483647 - 1 spells
    // the int32 minimum because the literal 2147483648 does not fit in an int.
    const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
        {"7", 7},
        {"7abc", 7},
        {" 8", 8},
        {"+9", 9},
        {"-1", -1},
        {"-5x", -5},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".7", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(bankNumberOfFileName(name), number) << name;
}

// Each file stands for one rule. -1 (negative), x (no number), 5 (format version 1), 6 (bytes that
// do not read) and 8.bnk (extension) are left out. Subfolders, hidden ones included, are searched.
// sub/0.bank loses to the top-level 0, and a/9, being of version 1, leaves number 9 to b/9.
TEST(BankScanTest, ListsBanksByTheRules) {
    TempInstallation installation;
    const std::string banks = installation.file("banks");
    writeFileBytes(banks + "/0.bank", bankBytes("Zero"));
    writeFileBytes(banks + "/7abc.bank", bankBytes("Seven"));
    writeFileBytes(banks + "/-1.bank", bankBytes("Minus one"));
    writeFileBytes(banks + "/x.bank", bankBytes("Letters"));
    writeFileBytes(banks + "/5.bank", bankBytes("Old", 1));
    writeFileBytes(banks + "/6.bank", std::vector<uint8_t>(1031, 0));
    writeFileBytes(banks + "/8.bnk", bankBytes("Other extension"));
    writeFileBytes(banks + "/sub/3.bank", bankBytes("In a subfolder"));
    writeFileBytes(banks + "/.hidden/4.bank", bankBytes("Hidden"));
    writeFileBytes(banks + "/sub/0.bank", bankBytes("Second zero"));
    writeFileBytes(banks + "/a/9.bank", bankBytes("Nine", 1));
    writeFileBytes(banks + "/b/9.bank", bankBytes("Nine valid"));

    const std::vector<BankListEntry> list = scanBankFolder(banks);
    std::vector<std::pair<int32_t, std::string>> found;
    for (const BankListEntry& bank : list) found.emplace_back(bank.id, bank.name);
    // The expected order is the top-level files first, then the subfolders by name (.hidden, a, b,
    // sub), not by number.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {0, "Zero"}, {7, "Seven"}, {4, "Hidden"}, {9, "Nine valid"}, {3, "In a subfolder"}};
    EXPECT_EQ(found, expected);
    // Each listed path must lead to a file that reads back with the name the list gave it.
    for (const BankListEntry& bank : list) {
        ProgramBank loaded;
        EXPECT_EQ(readBankFile(readFileBytes(bank.path), loaded), BankFileStatus::ok) << bank.path;
        EXPECT_EQ(loaded.name(), bank.name);
    }
}

TEST(BankScanTest, MissingFolderGivesAnEmptyList) {
    TempInstallation installation;
    // Neither a missing path nor a path naming a plain file counts as a bank folder.
    EXPECT_TRUE(scanBankFolder(installation.file("no such folder")).empty());
    writeFileBytes(installation.file("plain"), {1, 2, 3});
    EXPECT_TRUE(scanBankFolder(installation.file("plain")).empty());
}

// A new bank never takes the number of a file there, whether it reads or not.
TEST(BankScanTest, NewBankNumberPassesEveryBankFile) {
    const std::vector<uint8_t> valid = bankBytes("Valid");
    const std::vector<uint8_t> unreadable(100, 0x5a);
    // next is one past the highest number among the .bank files, readable or not and in any
    // subfolder. An empty folder or bank 0 alone gives 1, negative and unnumbered names are passed
    // over and 3abc counts as 3. A file at 2147483647 is not counted, leaving 1 and 2 to give 3.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        int32_t next;
    } cases[] = {
        {"an empty folder", {}, 1},
        {"bank 0 alone", {{"0.bank", valid}}, 1},
        {"an unreadable file above the banks", {{"0.bank", valid}, {"1.bank", valid}, {"2.bank", unreadable}}, 3},
        {"a newer format", {{"0.bank", valid}, {"4.bank", bankBytes("Later", 3)}}, 5},
        {"a damaged file in a subfolder", {{"0.bank", valid}, {"sub/9.bank", unreadable}}, 10},
        {"negative and lettered names", {{"-7.bank", valid}, {"x.bank", valid}, {"3abc.bank", unreadable}}, 4},
        {"the largest number taken", {{"2147483647.bank", valid}, {"1.bank", valid}, {"2.bank", unreadable}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempInstallation installation;
        const std::string banks = installation.file("banks");
        std::filesystem::create_directories(banks);
        for (const auto& [name, bytes] : c.files) writeFileBytes(banks + "/" + name, bytes);
        EXPECT_EQ(nextFreeBankNumber(banks), c.next);
    }
    TempInstallation installation;
    // A folder called 6.bank is counted too, so 7 follows.
    std::filesystem::create_directories(installation.file("banks/6.bank"));
    EXPECT_EQ(nextFreeBankNumber(installation.file("banks")), 7) << "a folder named as a bank";
}

}  // namespace
}  // namespace tmn::test
