/*
 * Feeds small INI texts to IniFile and checks what its look-ups give back. Most texts are parsed
 * in memory through fromText; one test goes through open and a real file. readString and
 * readInteger hand back the caller's default for a missing key, while sectionEntries and
 * sectionLines give an empty list for a missing section. The UTF-16 test changes the process-wide
 * C locale and ends with it at "C", so tests that run after it in the same process see that
 * locale.
 */
#include "profile/IniFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using profile::IniFile;

struct Lookup {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected; // "<default>" when the key's default should come back
};

// The value of no key in the table, so that a fallback can be told from a key that was found
// empty.
const std::string Default = "<default>";

// Outer blanks are trimmed before one matching pair of quotes comes off, which is why the blanks
// inside " quoted " survive. A repeated section is not merged into the first: with [S] k=1 and
// then [s] j=3, looking up j gives the default.
const Lookup Lookups[] = {
    {"plain", "[S]\nk=v\n", "S", "k", "v"},
    {"section case", "[Document]\nName=x\n", "DOCUMENT", "Name", "x"},
    {"key case", "[Document]\nJobID=5\n", "document", "jobid", "5"},
    {"first key wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
    {"first section wins", "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "k", "1"},
    {"repeated section adds nothing", "[S]\nk=1\n[s]\nj=3\n", "S", "j", Default},
    {"blanks around names and values", "  [ S ]  \n\t k \t=  a value \t\n", "S", "k", "a value"},
    {"double quotes", "[S]\nk=  \" quoted \"  \n", "S", "k", " quoted "},
    {"single quotes", "[S]\nk='x'\n", "S", "k", "x"},
    {"only one pair removed", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
    {"unmatched quotes kept", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
    {"lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
    {"empty value is not missing", "[S]\nk=\n", "S", "k", ""},
    {"missing key", "[S]\nk=v\n", "S", "other", Default},
    {"missing section", "[S]\nk=v\n", "T", "k", Default},
    {"value keeps later equals signs", "[S]\nk=a=b\n", "S", "k", "a=b"},
    {"CRLF", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", "w"},
    {"no final line end", "[S]\nk=v", "S", "k", "v"},
    {"comment line", "[S]\n;k=v\nj=w\n", "S", "k", Default},
    {"indented comment line", "[S]\n  ; k=v\n", "S", "; k", Default},
    {"key before any section", "k=v\n[S]\n", "S", "k", Default},
    {"line without equals sign", "[S]\nk\nj=w\n", "S", "k", Default},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
    {"bytes kept as they are", "[S]\nk=C:\\Spool\\\xE9t\xE9.emf\n", "S", "k", "C:\\Spool\\\xE9t\xE9.emf"},
};

TEST(IniFile, FindsValuesLikeTheProfileReader)
{
    for (const Lookup& lookup : Lookups) {
        const IniFile file = IniFile::fromText(lookup.text);
        EXPECT_EQ(file.readString(lookup.section, lookup.key, Default), lookup.expected) << lookup.name;
    }
}

TEST(IniFile, CapsValuesAt2047Characters)
{
    // 3000 characters are 953 too many: the look-up cuts the value to its first 2047 instead of
    // rejecting it.
    const std::string longValue(3000, 'a');
    const IniFile file = IniFile::fromText("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(file.readString("S", "k", ""), longValue.substr(0, 2047));
}

TEST(IniFile, ReadsIntegersThroughTheConversionRule)
{
    // 0x834 is 8 * 256 + 3 * 16 + 4 = 2100. 12abc is not read as 12, since trailing text rejects
    // the whole value. The quotes come off " 5" before the conversion, which accepts the leading
    // blank that is left.
    const IniFile file = IniFile::fromText("[S]\nhex=0x834\nbad=12abc\nquoted=\" 5\"\n");
    EXPECT_EQ(file.readInteger("S", "hex", -1), 2100);
    EXPECT_EQ(file.readInteger("S", "bad", -1), -1);
    EXPECT_EQ(file.readInteger("S", "quoted", -1), 5);
    EXPECT_EQ(file.readInteger("S", "missing", -1), -1);
}

TEST(IniFile, ListsEachKeyOfASectionOnceInFileOrder)
{
    // file1 repeats File1 but for its case, and [emf] repeats the section, so two entries remain,
    // in the order written and not sorted by number.
    const IniFile file = IniFile::fromText("[EMF]\nFile1=b\nFile0=a\nfile1=again\n[emf]\nFile2=c\n");
    const auto& entries = file.sectionEntries("Emf");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "File1");
    EXPECT_EQ(entries[0].value, "b");
    EXPECT_EQ(entries[1].key, "File0");
    EXPECT_TRUE(file.sectionEntries("Missing").empty());
}

TEST(IniFile, ListsEveryKeyLineOfASectionInFileOrder)
{
    // The same text as above: here the repeated file1 is kept, which makes three lines, but File2
    // in the repeated section still stays out.
    const IniFile file = IniFile::fromText("[EMF]\nFile1=b\nFile0=a\nfile1=again\n[emf]\nFile2=c\n");
    const auto& lines = file.sectionLines("Emf");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].key, "file1");
    EXPECT_EQ(lines[2].value, "again");
    EXPECT_EQ(file.readString("EMF", "FILE1", ""), "b") << "a look-up still finds the first";
    EXPECT_TRUE(file.sectionLines("Missing").empty());
}

// Writes UTF-16 code units as bytes behind a byte-order mark. Surrogate halves are units of their
// own: U+1F4C4 is D83D DCC4, in little endian the bytes 3D D8 C4 DC.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // The braces make a string of exactly these two characters, even when one is a zero byte.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(IniFile, DecodesUtf16ToTheLocaleEncoding)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const std::u16string text = u"[Document]\r\nName=R\u00e9sum\u00e9 \U0001F4C4\r\n";
    for (bool bigEndian : {false, true}) {
        const IniFile file = IniFile::fromText(Utf16(text, bigEndian));
        EXPECT_EQ(file.readString("Document", "Name", ""), "R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x93\x84")
            << (bigEndian ? "big endian" : "little endian");
    }
    // A character the locale cannot write becomes "?".
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    EXPECT_EQ(IniFile::fromText(Utf16(u"[S]\nk=a\u00e9b\n", false)).readString("S", "k", ""), "a?b");
}

TEST(IniFile, OpensFilesAndReportsMissingOnes)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quorvel-inifile-test.ini";
    // The temporary stream is destroyed at the end of this statement, so the file is closed before
    // it is opened for reading. Binary mode keeps "\r\n" as written.
    std::ofstream(path, std::ios::binary) << "[S]\r\nk=v\r\n";
    const std::optional<IniFile> file = IniFile::open(path.string());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->readString("s", "K", ""), "v");
    // The same path, now without its file, must give an empty optional.
    std::filesystem::remove(path);
    EXPECT_FALSE(IniFile::open(path.string()).has_value());
}

} // namespace
