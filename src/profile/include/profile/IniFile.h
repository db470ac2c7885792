#pragma once

#include "encoding/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace profile {

// A profile (INI) file read and parsed once, answering like the platform's profile reader on
// well-formed files:
//  - sections and keys are matched without regard to ASCII letter case; the first section
//    and the first key of a name win, later repeats are ignored;
//  - blanks (spaces, tabs) around names and values are trimmed, and one pair of matching
//    quotes (" or ') around a value is removed;
//  - a value keeps at most MaxValueLength characters;
//  - LF and CRLF line ends; lines starting with ";" are comments;
//  - a UTF-8 byte-order mark is skipped, and a UTF-16 file with a byte-order mark is decoded
//    to the current locale's 8-bit encoding.
// Strings are 8-bit and returned byte for byte as stored; encoding() says how to read them.
// Look-ups fill in indexes as they go, so a file is read from one thread at a time.
class IniFile {
public:
    static constexpr std::size_t MaxValueLength = 2047;

    // Views into the file's text, valid as long as the IniFile.
    struct Entry {
        std::string_view key;
        std::string_view value;
    };

    // Nothing when the file cannot be opened or read.
    static std::optional<IniFile> open(const std::string& path);
    static IniFile fromText(std::string_view bytes);

    std::string readString(std::string_view section, std::string_view key, const std::string& fallback) const;
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

    // The keys of a section in file order, each name once (its first occurrence); empty for
    // a missing section.
    const std::vector<Entry>& sectionEntries(std::string_view section) const;
    // Every key line of a section in file order, a repeated name as often as it is written;
    // empty for a missing section. Cheaper than sectionEntries for a section of many keys
    // whose caller can tell the repeats apart itself.
    const std::vector<Entry>& sectionLines(std::string_view section) const;

    // The encoding of the strings: UTF-8 after a UTF-8 byte-order mark, the locale's for a
    // UTF-16 file (which is decoded to it), and for other files what their bytes suggest.
    encoding::TextEncoding encoding() const { return encoding_; }

private:
    // Names compare and hash without regard to ASCII letter case.
    struct FoldedHash {
        std::size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NameIndex = std::unordered_map<std::string_view, std::size_t, FoldedHash, FoldedEqual>;

    // A section's key index and its list of first entries are made at their first use: a
    // section of many keys that is only walked (a job's page list) never pays for them.
    struct Section {
        std::vector<Entry> lines;
        mutable std::optional<NameIndex> indexByKey;
        mutable std::optional<std::vector<Entry>> entries;
        const NameIndex& index() const;
    };

    static IniFile fromBytes(std::string bytes); // the file's bytes, decoded in place
    const Section* findSection(std::string_view section) const;
    void parse();

    std::unique_ptr<std::string> text_; // the decoded file; entries point into it
    encoding::TextEncoding encoding_ = encoding::TextEncoding::Utf8;
    std::vector<Section> sections_;
    NameIndex indexBySection_;
};

// Converts UTF-16 text (without its byte-order mark) to the current locale's multibyte
// encoding; characters the encoding lacks become "?".
std::string utf16ToLocal8Bit(std::string_view bytes, bool bigEndian);

} // namespace profile
