#include "encoding/TextEncoding.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

namespace encoding {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// What the current locale's character set is, for choosing how text is read.
enum class LocaleCharset { Utf8, Ascii, CodePage };

LocaleCharset localeCharset()
{
    const char* codeset = nl_langinfo(CODESET);
    if (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)
        return LocaleCharset::Utf8;
    // The C and POSIX locales name plain ASCII.
    if (strcasecmp(codeset, "ANSI_X3.4-1968") == 0 || strcasecmp(codeset, "ASCII") == 0
        || strcasecmp(codeset, "US-ASCII") == 0)
        return LocaleCharset::Ascii;
    return LocaleCharset::CodePage;
}

// A well-formed UTF-8 sequence at the start of text: no overlong forms, no surrogates,
// nothing beyond U+10FFFF.
std::optional<Character> utf8Character(std::string_view text)
{
    const auto lead = static_cast<std::uint8_t>(text.front());
    if (lead < 0x80)
        return Character{1, lead};
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if ((length == 3 && codePoint < 0x800) || (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))
        || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    return Character{length, codePoint};
}

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five bytes the code page leaves
// undefined keep their C1 control code points, as Windows' own conversion gives them.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t windows1252CodePoint(std::uint8_t byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char32_t(byte);
}

Character localeCharacter(std::string_view text, std::mbstate_t& state)
{
    // Bytes below 0x80 are ASCII: strict Shift-JIS makes 0x5C a yen sign and 0x7E an overline,
    // but the Japanese code page Windows writes with keeps them the backslash and the tilde.
    const auto lead = static_cast<std::uint8_t>(text.front());
    if (lead < 0x80 && std::mbsinit(&state))
        return Character{1, lead};
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, text.data(), text.size(), &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
        state = std::mbstate_t{};
        return Character{1, kReplacement};
    }
    // A NUL byte counts as the one byte it is.
    return Character{length == 0 ? 1 : length, static_cast<char32_t>(wide)};
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        // Description files are mostly ASCII: eight bytes at a time while none has its top bit.
        std::uint64_t eight = 0;
        if (bytes.size() >= sizeof eight) {
            std::memcpy(&eight, bytes.data(), sizeof eight);
            if ((eight & 0x8080808080808080ull) == 0) {
                bytes.remove_prefix(sizeof eight);
                continue;
            }
        }
        const std::optional<Character> character = utf8Character(bytes);
        if (!character)
            return false;
        bytes.remove_prefix(character->length);
    }
    return true;
}

} // namespace

TextEncoding textEncodingOf(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return TextEncoding::Utf8;
    return localeCharset() == LocaleCharset::CodePage ? TextEncoding::Locale : TextEncoding::Windows1252;
}

Character nextCharacter(std::string_view text, TextEncoding encoding, std::mbstate_t& state)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return utf8Character(text).value_or(Character{1, kReplacement});
    case TextEncoding::Windows1252:
        return Character{1, windows1252CodePoint(static_cast<std::uint8_t>(text.front()))};
    case TextEncoding::Locale:
        break;
    }
    return localeCharacter(text, state);
}

std::u32string decodeText(std::string_view text, TextEncoding encoding)
{
    std::u32string decoded;
    decoded.reserve(text.size());
    std::mbstate_t state{};
    while (!text.empty()) {
        const Character character = nextCharacter(text, encoding, state);
        decoded.push_back(character.codePoint);
        text.remove_prefix(character.length);
    }
    return decoded;
}

std::optional<std::string> encodeFileName(std::u32string_view text)
{
    std::string encoded;
    encoded.reserve(text.size());
    if (localeCharset() != LocaleCharset::CodePage) {
        for (char32_t codePoint : text)
            appendUtf8(encoded, codePoint);
        return encoded;
    }
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (char32_t codePoint : text) {
        const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(codePoint), &state);
        if (length == static_cast<std::size_t>(-1))
            return std::nullopt;
        encoded.append(buffer, length);
    }
    return encoded;
}

} // namespace encoding
