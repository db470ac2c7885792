/*
 * Runs a table of profile values through integerFromProfileValue and compares each result with the
 * number expected, or with a fallback that marks rejection.
 */
#include "profile/IntegerText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// No accepted row expects 7777, so getting it back can only mean rejection.
constexpr std::int32_t Fallback = 7777;

struct Case {
    const char* value;
    std::int32_t expected;
};

// The profile's integer read, prefix replacement included; Fallback marks rejection.
const Case Cases[] = {
    {"", Fallback},
    {"0", 0},
    {"2100", 2100},
    {"007", 7},
    {"   42", 42},
    {"+7", 7},
    {"-7", -7},
    {"- 7", Fallback},
    {"+-7", Fallback},
    {"\t5", Fallback},
    {"5 ", Fallback},
    {"2100mm", Fallback},
    {"1e3", Fallback},
    {"+", Fallback},
    {"-", Fallback},
    {"2147483647", std::numeric_limits<std::int32_t>::max()},
    {"2147483648", Fallback},
    {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"-2147483649", Fallback},
    {"99999999999999999999", Fallback},
    // Hexadecimal, every prefix and both letter cases.
    {"0x834", 2100},
    {"0X834", 2100},
    {"$834", 2100},
    {"x834", 2100},
    {"X834", 2100},
    {"$aBcD", 0xABCD},
    {"+$10", 16},
    {"-$10", -16},
    {"-0x10", -16},
    {"  0x10", 16},
    {"$FFFFFFFF", -1},
    {"0xffffffff", -1},
    {"-$FFFFFFFF", 1},
    {"$80000000", std::numeric_limits<std::int32_t>::min()},
    {"-$80000000", std::numeric_limits<std::int32_t>::min()},
    {"$000000010", 16},
    {"$100000000", Fallback},
    {"$", Fallback},
    {"0x", Fallback},
    {"0x1", 1},
    {"0x-5", Fallback},
    {"$-5", Fallback},
    {"$12G", Fallback},
    {"$ 12", Fallback},
};

// Decimal values must fit the signed 32-bit range, while hexadecimal ones may fill all 32 bits:
// $FFFFFFFF is -1, negated it is 1, and $80000000 negated wraps round to the minimum again.
// Leading zeros do not use up digits: $000000010 has nine digits and is 16, but $100000000 needs
// 33 bits and is rejected.
TEST(IntegerFromProfileValue, FollowsTheConversionRule)
{
    for (const Case& c : Cases)
        EXPECT_EQ(profile::integerFromProfileValue(c.value, Fallback), c.expected) << "value \"" << c.value << "\"";
}

} // namespace
