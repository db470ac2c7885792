#pragma once

// Where the corpus of metafiles written by other programs lies (beside the repository, named at
// configure time), and the paths inside it. Tests that need it skip when it is absent.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The corpus folder, or nothing when it is not there.
std::optional<std::filesystem::path> corpusDir();
// The reason a test gives when it skips: the corpus was not found, where it was looked for, and
// how to point the build at one.
std::string corpusMissingMessage();

// The metafiles of one family (gdi, real, malformed), sorted by name; empty without the corpus.
std::vector<std::filesystem::path> corpusFiles(const std::string& family);
// The reference rendering of a file (by its name without extension) at 600 x 848, or nothing
// when the corpus has none (the reference renderer failed on a few files).
std::optional<std::filesystem::path> referenceImage(const std::string& stem);

// A name usable as a test name: letters, digits and underscores.
std::string testNameFor(const std::string& stem);

// The metafiles of these families for a parameterized test, one test per file; without the
// corpus one empty path, the test that reports it missing (see corpusFileTestName).
std::vector<std::filesystem::path> corpusFileParameters(std::initializer_list<const char*> families);
// The test name of such a parameter: the file's stem, or "corpus_missing".
std::string corpusFileTestName(const std::filesystem::path& file);

} // namespace testsupport

// Skips the current test, with the reason, when the corpus is absent.
#define QUORVEL_SKIP_WITHOUT_CORPUS()                                                                              \
    do {                                                                                                           \
        if (!::testsupport::corpusDir())                                                                           \
            GTEST_SKIP() << ::testsupport::corpusMissingMessage();                                                 \
    } while (false)
