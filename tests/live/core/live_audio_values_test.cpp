/*
 * Checks the value helpers of the live audio core against fixed tables. It covers the MD5 digest
 * against known text and digest pairs, the fingerprint as base64 of that digest, the mapping from
 * an ASIO channel choice to channel selectors, the packing of a device index and channel choice
 * into one int, and the names of host API ids. Each table is walked with EXPECT, so a failing row
 * reports its input and the other rows still run.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "live/core/audio_device_values.h"
#include "live/core/audio_fingerprint.h"
#include "live/core/md5.h"

namespace {

// Renders the digest as lowercase hex, high nibble first: a byte 0x9a adds '9' then 'a', so a
// 16-byte digest gives 32 characters.
std::string md5Hex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : tmn::md5Digest(text)) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

TEST(LiveAudioValues, Md5MatchesTheRfc1321Suite) {
    struct Md5SuiteCase {
        std::string text;
        const char* digest;
    };
    const Md5SuiteCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths around the padding boundary: 55 bytes fit one tail block, 56 need two.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
    };
    for (const Md5SuiteCase& c : cases) EXPECT_EQ(md5Hex(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(LiveAudioValues, FingerprintIsPaddedBase64OfTheDigest) {
    EXPECT_EQ(tmn::fingerprintOf(""), "1B2M2Y8AsgTpgAmY7PhCfg==");
    EXPECT_EQ(tmn::fingerprintOf("abc"), "kAFQmDzST7DWlj99KOF/cg==");
    // A 16-byte digest is five full 3-byte groups (20 characters) plus one byte that encodes to 4
    // characters ending in "==", so every input size gives 24, including the block edges at 63 to
    // 65.
    for (std::size_t size : {1u, 2u, 3u, 63u, 64u, 65u, 4096u})
        EXPECT_EQ(tmn::fingerprintOf(std::string(size, 'q')).size(), 24u) << size;
}

TEST(LiveAudioValues, AsioChannelSelectors) {
    struct SelectorCase {
        int choice;
        int count;
        std::array<int, 2> selectors;  // as written; -7 marks an untouched entry
    };
    // Choices 1, 2 and 3 give channel 0, channel 1 and both, and 4 to 6 repeat that on channels 2
    // and 3. 0xFFFF gives the first pair, and choices below 1 return 0 and leave the array
    // untouched.
    const SelectorCase cases[] = {
        {-1, 0, {-7, -7}}, {0, 0, {-7, -7}}, {1, 1, {0, 0}}, {2, 1, {1, 1}},      {3, 2, {0, 1}},
        {4, 1, {2, 2}},    {5, 1, {3, 3}},   {6, 2, {2, 3}}, {0xFFFF, 2, {0, 1}},
    };
    for (const SelectorCase& c : cases) {
        std::array<int, 2> selectors{-7, -7};
        EXPECT_EQ(tmn::asioChannelSelectors(c.choice, selectors.data()), c.count) << c.choice;
        EXPECT_EQ(selectors, c.selectors) << c.choice;
    }
    // A null array returns 0 even for a choice that would write two selectors.
    EXPECT_EQ(tmn::asioChannelSelectors(3, nullptr), 0);
}

TEST(LiveAudioValues, DeviceValuesBothWays) {
    struct DeviceValueCase {
        int index;
        int choice;
        int value;
    };
    // The choice sits in the upper 16 bits and the index in the lower, so 5 with choice 3 gives
    // 0x00030005. With choice 0xFFFF the int is negative, and channelChoiceOf must still read
    // 0xFFFF back from it rather than a sign-extended value.
    const DeviceValueCase cases[] = {
        {5, 0, 5},
        {5, 3, 0x00030005},
        {5, 0xFFFF, static_cast<int>(0xFFFF0005u)},
        {0x7FFF, 1, 0x00017FFF},
    };
    for (const DeviceValueCase& c : cases) {
        EXPECT_EQ(tmn::makeDeviceValue(c.index, c.choice), c.value) << c.index << "/" << c.choice;
        EXPECT_EQ(tmn::deviceIndexOf(c.value), c.index);
        EXPECT_EQ(tmn::channelChoiceOf(c.value), c.choice);
    }
    EXPECT_EQ(tmn::kDefaultDeviceValue, -1);
    EXPECT_EQ(tmn::channelChoiceOf(tmn::kDefaultDeviceValue), 0xFFFF);
}

TEST(LiveAudioValues, HostApiTypeNames) {
    EXPECT_STREQ(tmn::hostApiTypeName(3), "ASIO");
    EXPECT_STREQ(tmn::hostApiTypeName(6), "Unknown");
    EXPECT_STREQ(tmn::hostApiTypeName(8), "ALSA");
    EXPECT_STREQ(tmn::hostApiTypeName(12), "JACK");
    EXPECT_STREQ(tmn::hostApiTypeName(13), "Unknown");
    EXPECT_STREQ(tmn::hostApiTypeName(-1), "Unknown");
    // The default technology is the id that the same table names ALSA.
    EXPECT_EQ(tmn::kDefaultAudioTech, 8);
}

}  // namespace
