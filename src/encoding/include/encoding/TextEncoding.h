#pragma once

#include <cstddef>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

// The character encodings of a job's 8-bit text. A driver on Windows writes the description
// file in the system's ANSI code page; one on Linux, or a job converted on its way there,
// writes UTF-8.
namespace encoding {

enum class TextEncoding {
    Utf8,
    // The current locale's multibyte encoding (Shift-JIS in a Japanese locale, for one).
    Locale,
    // The ANSI code page of Western Windows systems, the usual one of Windows drivers.
    Windows1252,
};

// How 8-bit text without a byte-order mark is read: as UTF-8 when the bytes are valid UTF-8;
// otherwise in the locale's encoding when the locale has a code page of its own; otherwise
// (a UTF-8 or plain ASCII locale) as Windows-1252.
TextEncoding textEncodingOf(std::string_view bytes);

// One character at the start of text: its length in bytes and its code point. A byte that
// starts no character in the encoding (or a sequence cut off by the end) is a character of
// its own, U+FFFD, and the state starts afresh after it.
struct Character {
    std::size_t length = 0;
    char32_t codePoint = 0;
};
Character nextCharacter(std::string_view text, TextEncoding encoding, std::mbstate_t& state);

// The text in Unicode.
std::u32string decodeText(std::string_view text, TextEncoding encoding);

// The text in the file system's encoding: the locale's, or UTF-8 where the locale knows
// nothing beyond ASCII (as the desktop takes names then). Nothing when a character has no form
// in the locale's encoding.
std::optional<std::string> encodeFileName(std::u32string_view text);

} // namespace encoding
