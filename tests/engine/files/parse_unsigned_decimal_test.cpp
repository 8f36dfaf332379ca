/*
 * parseUnsignedDecimal reads only the leading digits and allows no sign or blanks. It gives 0 when
 * there are no digits. It caps the result at 2147483647, even for values that would fit in
 * uint32_t.
 */
#include "engine/files/parse_unsigned_decimal.h"

#include <gtest/gtest.h>

#include <memory>

namespace tmn::test {
namespace {

TEST(ParseUnsignedDecimal, ReadsLeadingDigitsAndSaturates) {
    struct Case {
        std::string_view text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"12abc", 12},
        {"-3", 0},
        {"+3", 0},
        {" 5", 0},
        {"007", 7},
        {"4294967295", 2147483647},
        {"2147483647", 2147483647},
        {"2147483646", 2147483646},
        {"2147483648", 2147483647},
        {"12345678901234567890", 2147483647},
        {"99999999999999999999999999999999999999x", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(parseUnsignedDecimal(c.text), c.expected) << c.text;
}

// The view's bytes are not zero-terminated, so parsing must stop at the view's length.
TEST(ParseUnsignedDecimal, StopsAtTheEndOfAViewWithoutTerminatingZero) {
    // Digits up to the last byte of the allocation: ASan reports any read beyond it.
    auto bytes = std::make_unique<char[]>(3);
    bytes[0] = '4';
    bytes[1] = '2';
    bytes[2] = '7';
    EXPECT_EQ(parseUnsignedDecimal(std::string_view(bytes.get(), 3)), 427u);
    // A shorter view over the same bytes ignores the third digit.
    EXPECT_EQ(parseUnsignedDecimal(std::string_view(bytes.get(), 2)), 42u);
}

}  // namespace
}  // namespace tmn::test
