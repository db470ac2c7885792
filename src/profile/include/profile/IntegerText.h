#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace profile {

// Reads a whole string as a 32-bit signed number the way the toolkit's string-to-integer
// conversion does: leading space characters, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". The digits must run to the end.
// Decimal numbers must fit the signed 32-bit range; hexadecimal ones give the bit pattern
// of up to eight significant digits, and a minus sign negates that pattern.
// Nothing when the text is not such a number.
std::optional<std::int32_t> parseInteger(std::string_view text);

// The profile's integer read: a value of more than two characters starting with "0x" or "0X"
// has that prefix replaced by "$", then parseInteger decides; anything it rejects gives
// fallback.
std::int32_t integerFromProfileValue(std::string_view value, std::int32_t fallback);

} // namespace profile
