#include "paths/Paths.h"

#include <cwchar>
#include <filesystem>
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
    return error ? FileName : absolute.lexically_normal().string();
}

std::string ExtractFileName(const std::string& FileName)
{
    std::size_t nameStart = 0;
    std::mbstate_t state{};
    std::size_t pos = 0;
    while (pos < FileName.size()) {
        const std::size_t length = std::mbrlen(FileName.data() + pos, FileName.size() - pos, &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2) || length == 0) {
            // An invalid or cut-off sequence (or a NUL byte): take it as one single-byte
            // character and start afresh after it.
            state = std::mbstate_t{};
            const char c = FileName[pos];
            ++pos;
            if (c == '\\' || c == ':' || c == '/')
                nameStart = pos;
            continue;
        }
        if (length == 1) {
            const char c = FileName[pos];
            if (c == '\\' || c == ':' || c == '/')
                nameStart = pos + 1;
        }
        pos += length;
    }
    return FileName.substr(nameStart);
}

} // namespace paths
