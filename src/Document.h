#pragma once

#include <encoding/TextEncoding.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The page files of a job: exactly Count() entries, entry i the path of page i + 1. Only the
// entries that name a file take memory, so a job may announce any page count the record
// accepts while its description lists a handful of files; every other entry is empty.
class TPageFiles {
public:
    std::int32_t Count() const { return FCount; }
    // The path of entry Index; empty for an entry without a file.
    std::string operator[](std::int32_t Index) const;

    // Empties the list and gives it Count empty entries.
    void Reset(std::int32_t Count);
    // Sets an entry; the index must lie inside the list. Entries set out of index order are
    // found once Sort has run; of an entry set more than once, Sort keeps the first.
    void Set(std::int32_t Index, std::string_view Path);
    // Room for this many Set calls.
    void Reserve(std::size_t Entries);
    void Sort();
    void Clear() { Reset(0); }

private:
    struct Present {
        std::int32_t Index;
        std::uint32_t Offset; // into FPaths
        std::uint32_t Length;
    };
    std::int32_t FCount = 0;
    std::string FPaths;
    std::vector<Present> FPresent; // sorted by index, found by binary search
};

// The job record: the properties of one recorded print job and the paths of its pages, read
// from the job description file.
class TDocProperties {
public:
    std::string DeviceName;
    std::string DocumentName;
    std::int32_t JobID = 0;
    std::string MachineName;
    std::string UserName;
    std::int32_t SessionID = 0;
    std::int32_t HorizontalResolution = 0;
    std::int32_t VerticalResolution = 0;
    bool Landscape = false;
    std::int32_t PaperSize = 0;
    std::string PaperSizeName;
    std::int32_t PaperWidth = 0;
    std::int32_t PaperLength = 0;
    std::int32_t Pages = 0;
    std::int32_t Copies = 0;
    bool Collate = false;
    std::int32_t Bin = 0;
    std::string BinName;
    TPageFiles Files;
    // How the strings above are read: the description file's text encoding.
    encoding::TextEncoding Encoding = encoding::TextEncoding::Utf8;

    // Reads the description file. False, with the record cleared, when no file exists at
    // FileName. Throws ERangeError for a negative page count or one of 536,870,912 or more,
    // and EOutOfMemory when the page list cannot be allocated; the properties stay read and
    // the page list empty.
    bool LoadFromFile(const std::string& FileName);
    // The path of page Index (0-based); throws Exception("Index out of bounds") outside the list.
    std::string GetFile(std::int32_t Index) const;
    // The path by which page Index's file is opened: the path's bytes as the job holds them
    // when a file exists there, else its text in the file system's encoding when a file
    // exists there (a job copied from Windows has its names converted on the way), else the
    // bytes again. Throws like GetFile.
    std::string FindFile(std::int32_t Index) const;
    // One of the strings in Unicode.
    std::u32string Text(const std::string& Value) const { return encoding::decodeText(Value, Encoding); }
    // Zeroes the numbers and flags; with ClearAll also empties the strings and the page list
    // and forgets the encoding.
    void Clear(bool ClearAll);
};
