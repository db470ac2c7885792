/*
 * Reads a job description into the record's fields and keeps its page paths in a sparse list.
 * LoadFromFile clears the record, copies the single-valued keys, checks the page count and then
 * fills the list: Reset, Reserve, one Set per accepted line, and Sort. Look-ups search by halving,
 * so they depend on Sort having run after the last Set. GetFile does the bounds check, and
 * FindFile goes through it before it tries the path on disk.
 */
#include "Document.h"

#include <errors/Exception.h>
#include <paths/Paths.h>
#include <profile/IniFile.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

namespace {

// Beyond this count the list's size in bytes, four per entry, no longer fits 32 bits signed.
constexpr std::int32_t MaxPageCount = std::numeric_limits<std::int32_t>::max() / 4;

// The page index named by a key of the form "File%d": "File" in any letter case, then a
// decimal number without sign or leading zeros.
std::optional<std::int32_t> PageIndexOfKey(std::string_view Key)
{
    constexpr std::string_view Prefix = "file";
    // A bare "File" stops here too, so Digits below has at least one character and front() is
    // valid.
    if (Key.size() <= Prefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < Prefix.size(); ++i) {
        char c = Key[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != Prefix[i])
            return std::nullopt;
    }
    const std::string_view Digits = Key.substr(Prefix.size());
    // Keeps one spelling per page: "File01" is refused and cannot compete with "File1", while
    // "File0" passes.
    if (Digits.size() > 1 && Digits.front() == '0')
        return std::nullopt;
    std::int32_t Index = 0;
    const auto [end, error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Index);
    // from_chars accepts a minus sign, so "File-0" would otherwise pass as page 0. The end check
    // refuses trailing text such as "File2x", and the error check covers numbers beyond 32 bits.
    if (error != std::errc() || end != Digits.data() + Digits.size() || Digits.front() == '-')
        return std::nullopt;
    return Index;
}

} // namespace

std::string TPageFiles::operator[](std::int32_t Index) const
{
    const auto it = std::lower_bound(FPresent.begin(), FPresent.end(), Index,
                                     [](const Present& Entry, std::int32_t Wanted) { return Entry.Index < Wanted; });
    if (it == FPresent.end() || it->Index != Index)
        return std::string();
    return FPaths.substr(it->Offset, it->Length);
}

void TPageFiles::Reset(std::int32_t Count)
{
    FPaths = std::string();
    FPresent = std::vector<Present>();
    // A negative count becomes 0, so GetFile then refuses every index.
    FCount = std::max(Count, 0);
}

void TPageFiles::Reserve(std::size_t Entries)
{
    FPresent.reserve(Entries);
}

void TPageFiles::Set(std::int32_t Index, std::string_view Path)
{
    // Offsets and lengths are 32 bits wide. The check comes before either container changes, and
    // LoadFromFile turns the exception into EOutOfMemory.
    if (FPaths.size() + Path.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    // The offset is the size before the append: with "a.emf" already stored, "b.emf" gets offset 5
    // and length 5.
    FPresent.push_back(Present{Index, static_cast<std::uint32_t>(FPaths.size()), static_cast<std::uint32_t>(Path.size())});
    FPaths.append(Path);
}

void TPageFiles::Sort()
{
    const auto byIndex = [](const Present& A, const Present& B) { return A.Index < B.Index; };
    // The sort must be stable, because unique below keeps the first of equal neighbours. Lines
    // File2=a, File0=b, File2=c end as 0:b, 2:a. Entries already in order skip the sort.
    if (!std::is_sorted(FPresent.begin(), FPresent.end(), byIndex))
        std::stable_sort(FPresent.begin(), FPresent.end(), byIndex);
    const auto sameIndex = [](const Present& A, const Present& B) { return A.Index == B.Index; };
    // Only the entry of a repeated page goes; its path bytes stay in FPaths until Reset.
    FPresent.erase(std::unique(FPresent.begin(), FPresent.end(), sameIndex), FPresent.end());
}

void TDocProperties::Clear(bool ClearAll)
{
    JobID = 0;
    SessionID = 0;
    HorizontalResolution = 0;
    VerticalResolution = 0;
    PaperSize = 0;
    PaperWidth = 0;
    PaperLength = 0;
    Pages = 0;
    Copies = 0;
    Bin = 0;
    Landscape = false;
    Collate = false;
    // Without ClearAll the encoding stays along with the strings, since Text needs it to decode
    // them.
    if (ClearAll) {
        DeviceName.clear();
        DocumentName.clear();
        MachineName.clear();
        UserName.clear();
        PaperSizeName.clear();
        BinName.clear();
        Files.Clear();
        Encoding = encoding::TextEncoding::Utf8;
    }
}

bool TDocProperties::LoadFromFile(const std::string& FileName)
{
    Clear(true);
    if (!paths::FileExists(FileName))
        return false;

    // An existing file that cannot be read answers every key with its default, as the
    // platform reader does.
    const profile::IniFile Ini =
        profile::IniFile::open(paths::ExpandFileName(FileName)).value_or(profile::IniFile::fromText({}));

    Encoding = Ini.encoding();
    DeviceName = Ini.readString("Device", "DeviceName", "Unknown");
    DocumentName = Ini.readString("Document", "Name", "");
    JobID = Ini.readInteger("Document", "JobID", 0);
    MachineName = Ini.readString("Document", "MachineName", "");
    UserName = Ini.readString("Document", "UserName", "");
    SessionID = Ini.readInteger("Document", "SessionID", 0);
    HorizontalResolution = Ini.readInteger("Document", "HorizontalResolution", 0);
    VerticalResolution = Ini.readInteger("Document", "VerticalResolution", 0);
    // A missing key or 1 means portrait; any other number, 0 included, means landscape.
    Landscape = Ini.readInteger("Document", "Orientation", 1) != 1;
    PaperSize = Ini.readInteger("Document", "PaperSize", 0);
    PaperSizeName = Ini.readString("Document", "PaperSizeName", "Unknown");
    PaperWidth = Ini.readInteger("Document", "PaperWidth", 0);
    PaperLength = Ini.readInteger("Document", "PaperLength", 0);
    Pages = Ini.readInteger("Document", "Pages", 0);
    Copies = Ini.readInteger("Document", "Copies", 0);
    Collate = Ini.readInteger("Document", "Collate", 0) != 0;
    Bin = Ini.readInteger("Document", "Bin", 0);
    BinName = Ini.readString("Document", "BinName", "Unknown");

    // Checked after the properties are read, so they survive the throw, while Files is still empty
    // from Clear.
    if (Pages < 0 || Pages > MaxPageCount)
        throw ERangeError();

    // One pass over the section's key lines instead of a look-up per page: only the keys
    // present can name a file. A page's number is its key, so the page list keeps the first
    // line of each page itself and the reader need not index a section of many keys.
    try {
        Files.Reset(Pages);
        const std::vector<profile::IniFile::Entry>& Lines = Ini.sectionLines("EMF");
        // An upper bound, as lines that name no page are counted too.
        Files.Reserve(Lines.size());
        for (const profile::IniFile::Entry& Entry : Lines) {
            const std::optional<std::int32_t> Index = PageIndexOfKey(Entry.key);
            // PageIndexOfKey never yields a negative index, so the upper limit is enough to meet
            // Set's precondition. With Pages = 3, File0 to File2 are kept and File3 is dropped.
            if (Index && *Index < Pages)
                Files.Set(*Index, Entry.value);
        }
        Files.Sort();
    } catch (const std::bad_alloc&) {
        // Drops a partly filled, perhaps unsorted list, which look-ups could not search.
        Files.Clear();
        throw EOutOfMemory();
    }
    return true;
}

std::string TDocProperties::GetFile(std::int32_t Index) const
{
    if (Index < 0 || Index >= Files.Count())
        throw Exception("Index out of bounds");
    return Files[Index];
}

std::string TDocProperties::FindFile(std::int32_t Index) const
{
    const std::string Stored = GetFile(Index);
    if (Stored.empty() || paths::FileExists(Stored))
        return Stored;
    const std::optional<std::string> Converted = encoding::encodeFileName(Text(Stored));
    // A conversion that changes nothing is not looked up again, as those bytes were just tried.
    if (Converted && *Converted != Stored && paths::FileExists(*Converted))
        return *Converted;
    return Stored;
}
