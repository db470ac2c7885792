/*
 * Reads profile numbers in two stages: parseInteger strips spaces and a sign and picks the number
 * base, then a digit parser either consumes the whole rest or rejects it. integerFromProfileValue
 * stands in front, rewriting a 0x prefix and turning a rejection into the fallback.
 */
#include "profile/IntegerText.h"

#include <limits>
#include <string>

namespace profile {

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::uint32_t> parseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Tested before the shift, which would push the top digit out of 32 bits. Leading zeros do
        // not count: 000000001 is 1.
        if (value > 0x0FFFFFFFu) // a ninth significant digit
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::int32_t> parseDecimalDigits(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // The negative limit is one larger, so -2147483648 is accepted and 2147483648 is not.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Stopping at the first excess keeps the 64-bit magnitude from overflowing on long digit
        // strings.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> parseInteger(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    std::string_view rest = text.substr(pos);
    std::size_t hexPrefix = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        hexPrefix = 1;
    else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        hexPrefix = 2;

    if (hexPrefix == 0)
        return parseDecimalDigits(rest, negative);

    const std::optional<std::uint32_t> pattern = parseHexDigits(rest.substr(hexPrefix));
    if (!pattern)
        return std::nullopt;
    // Negating works on the 32-bit pattern, wrapping like the machine does.
    const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
    // The pattern is reread as signed: 0xFFFFFFFF gives -1, and with a minus sign 1.
    return static_cast<std::int32_t>(bits);
}

std::int32_t integerFromProfileValue(std::string_view value, std::int32_t fallback)
{
    // A bare 0x is passed on unchanged; parseInteger finds no digits after the prefix and the
    // fallback results. A value with leading spaces also skips the rewrite, but parseInteger takes
    // the 0x form itself.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        std::string replaced = "$";
        replaced.append(value.substr(2));
        return parseInteger(replaced).value_or(fallback);
    }
    return parseInteger(value).value_or(fallback);
}

} // namespace profile
