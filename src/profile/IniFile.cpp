/*
 * Turns a profile file's bytes into sections of key and value views and answers look-ups from
 * them. Both open and fromText end in fromBytes, which settles the encoding, moves the decoded
 * text to the heap and then runs parse over it once. The parsed names and values are views into
 * that heap string, so it must not change after parsing; holding it through a pointer keeps the
 * views good when the IniFile is moved. Look-ups find the section first, then use its key index,
 * which is built on first use inside const methods.
 */
#include "profile/IniFile.h"

#include "profile/IntegerText.h"

#include <climits>
#include <cwchar>
#include <filesystem>
#include <fstream>

namespace profile {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char foldedChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size check leaves a lone quote alone, since it would be its own front and back. One pair
// goes at most: a value quoted twice keeps its inner quotes.
std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

void appendLocal8Bit(std::string& out, char32_t codePoint, std::mbstate_t& state)
{
    char buffer[MB_LEN_MAX];
    const std::size_t length = std::wcrtomb(buffer, static_cast<wchar_t>(codePoint), &state);
    if (length == static_cast<std::size_t>(-1)) {
        // After a failed conversion the shift state is unspecified, so it starts afresh before the
        // next character.
        state = std::mbstate_t{};
        out.push_back('?');
        return;
    }
    out.append(buffer, length);
}

} // namespace

std::string utf16ToLocal8Bit(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    std::mbstate_t state{};
    auto unitAt = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    // The division drops an odd last byte, so unitAt never reads past the end.
    const std::size_t units = bytes.size() / 2;
    for (std::size_t u = 0; u < units; ++u) {
        const char16_t unit = unitAt(u * 2);
        if (unit >= 0xD800 && unit <= 0xDBFF && u + 1 < units) {
            const char16_t low = unitAt((u + 1) * 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ++u;
                // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second
                // unit has been consumed by the increment above.
                appendLocal8Bit(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00), state);
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) { // a lone surrogate
            out.push_back('?');
            continue;
        }
        appendLocal8Bit(out, unit, state);
    }
    return out;
}

std::optional<IniFile> IniFile::open(const std::string& path)
{
    // Binary mode keeps the bytes as stored, which the byte-order mark checks and UTF-16 decoding
    // depend on.
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    // Read in one piece where the size is known (a job of many pages is megabytes); a file
    // that grows meanwhile is read to its end all the same.
    std::string bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size < bytes.max_size())
        bytes.reserve(static_cast<std::size_t>(size));
    char chunk[64 * 1024];
    // The last, partial chunk makes read fail but still has a count, so it is appended; the read
    // after it counts zero and ends the loop.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(stream.gcount()));
    // Reaching the end also sets the fail state, so only bad tells a real read error from a
    // finished file.
    if (stream.bad())
        return std::nullopt;
    return fromBytes(std::move(bytes));
}

IniFile IniFile::fromText(std::string_view bytes)
{
    return fromBytes(std::string(bytes));
}

IniFile IniFile::fromBytes(std::string bytes)
{
    IniFile file;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        file.encoding_ = encoding::TextEncoding::Utf8;
    } else if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        // The view past the mark stays valid during the conversion, because the result is a
        // separate string that replaces bytes only afterwards.
        bytes = utf16ToLocal8Bit(std::string_view(bytes).substr(2), bytes.front() == '\xFE');
        file.encoding_ = encoding::TextEncoding::Locale;
    } else {
        file.encoding_ = encoding::textEncodingOf(bytes);
    }
    // The text must be in its final place before parse takes views of it.
    file.text_ = std::make_unique<std::string>(std::move(bytes));
    file.parse();
    return file;
}

// Folds with the same foldedChar as FoldedEqual, so names that compare equal also hash equal, as
// the map requires.
std::size_t IniFile::FoldedHash::operator()(std::string_view name) const
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a over the folded bytes
    for (char c : name) {
        hash ^= static_cast<unsigned char>(foldedChar(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool IniFile::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldedChar(a[i]) != foldedChar(b[i]))
            return false;
    }
    return true;
}

void IniFile::parse()
{
    const std::string_view text = *text_;
    Section* current = nullptr; // null before the first section and inside repeated ones
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        line = trimmed(line);
        if (line.empty() || line.front() == ';')
            continue;

        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // Without a closing bracket find gives npos and the rest of the line is the name; text
            // after the bracket is ignored.
            name = trimmed(name.substr(0, name.find(']')));
            const auto [it, inserted] = indexBySection_.try_emplace(name, sections_.size());
            if (inserted) {
                sections_.emplace_back();
                // The pointer survives growth of sections_, because each new section replaces it
                // at once.
                current = &sections_.back();
            } else {
                current = nullptr;
            }
            continue;
        }

        // The first equals sign splits the line, so a=b=c gives key a and value b=c.
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.empty())
            continue;
        // Trimming comes first so that the quotes are at the ends; blanks inside them survive. The
        // length limit counts what is left without the quotes.
        std::string_view value = unquoted(trimmed(line.substr(equals + 1)));
        if (value.size() > MaxValueLength)
            value = value.substr(0, MaxValueLength);
        current->lines.push_back(Entry{key, value});
    }
}

const IniFile::NameIndex& IniFile::Section::index() const
{
    if (!indexByKey) {
        indexByKey.emplace();
        // try_emplace leaves an existing key alone, so the first line of a name wins.
        for (std::size_t i = 0; i < lines.size(); ++i)
            indexByKey->try_emplace(lines[i].key, i);
    }
    return *indexByKey;
}

const IniFile::Section* IniFile::findSection(std::string_view section) const
{
    const auto it = indexBySection_.find(trimmed(section));
    return it == indexBySection_.end() ? nullptr : &sections_[it->second];
}

std::string IniFile::readString(std::string_view section, std::string_view key, const std::string& fallback) const
{
    const Section* found = findSection(section);
    if (found == nullptr)
        return fallback;
    const NameIndex& index = found->index();
    const auto it = index.find(trimmed(key));
    return it == index.end() ? fallback : std::string(found->lines[it->second].value);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    // A missing key reads as an empty string, which has no digits, so it too ends in fallback.
    return integerFromProfileValue(readString(section, key, std::string()), fallback);
}

const std::vector<IniFile::Entry>& IniFile::sectionEntries(std::string_view section) const
{
    // Static, because the caller receives a reference that must outlive this call.
    static const std::vector<Entry> none;
    const Section* found = findSection(section);
    if (found == nullptr)
        return none;
    if (!found->entries) {
        const NameIndex& index = found->index();
        found->entries.emplace();
        for (std::size_t i = 0; i < found->lines.size(); ++i) {
            // The index holds the first position of each key: for keys a, b, a it maps a to 0, so
            // the line at 2 is left out.
            if (index.find(found->lines[i].key)->second == i)
                found->entries->push_back(found->lines[i]);
        }
    }
    return *found->entries;
}

const std::vector<IniFile::Entry>& IniFile::sectionLines(std::string_view section) const
{
    static const std::vector<Entry> none;
    const Section* found = findSection(section);
    return found == nullptr ? none : found->lines;
}

} // namespace profile
