/*
 * Answers questions about 8-bit file names: two functions go through std::filesystem with error
 * codes, so a failed lookup doesn't throw, and the third works on the text alone.
 */
#include "paths/Paths.h"

#include <cwchar>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace paths {

bool FileExists(const std::string& FileName)
{
    if (FileName.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(FileName), error);
}

std::string ExpandFileName(const std::string& FileName)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(FileName), error);
    // Normalising is purely textual: "a/link/../b" becomes "a/b" even if link is a symbolic link.
    // On an error the name comes back unchanged.
    return error ? FileName : absolute.lexically_normal().string();
}

std::string ExtractFileName(const std::string& FileName, encoding::TextEncoding Encoding)
{
    std::size_t nameStart = 0;
    std::mbstate_t state{};
    std::string_view rest = FileName;
    while (!rest.empty()) {
        // A byte that starts no character counts as a character of its own.
        const std::size_t length = encoding::nextCharacter(rest, Encoding, state).length;
        // For "C:\dir\a.txt" the last match has 6 of 12 bytes left, so the name starts at 12 - 6 +
        // 1 = 7. A trailing separator gives an empty name.
        if (length == 1 && (rest.front() == '\\' || rest.front() == ':' || rest.front() == '/'))
            nameStart = FileName.size() - rest.size() + 1;
        rest.remove_prefix(length);
    }
    return FileName.substr(nameStart);
}

} // namespace paths
