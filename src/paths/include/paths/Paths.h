#pragma once

#include "encoding/TextEncoding.h"

#include <string>

// File-name operations on 8-bit paths, used unchanged.
namespace paths {

// True only for an existing file that is not a directory; false for an empty name.
bool FileExists(const std::string& FileName);

// The path made absolute against the current directory, with "." and ".." steps resolved.
std::string ExpandFileName(const std::string& FileName);

// The part after the last "\", ":" or "/" (the last being this system's own separator), or
// the whole path when it has none. Characters are walked in the text's encoding (by default
// with the C library's multibyte functions in the current locale), so a separator byte that
// is part of a multibyte character (the second byte of a double-byte character) does not
// count.
std::string ExtractFileName(const std::string& FileName,
                            encoding::TextEncoding Encoding = encoding::TextEncoding::Locale);

} // namespace paths
