/*
 * Finds test metafiles and their reference images under a folder fixed at compile time, and turns
 * file names into test names. The file lookups start from corpusDir, so an absent corpus gives an
 * empty result. corpusFileParameters and corpusFileTestName share the empty path as the mark of a
 * missing corpus.
 */
#include "Corpus.h"

#include <algorithm>
#include <cctype>

namespace testsupport {

namespace fs = std::filesystem;

std::optional<fs::path> corpusDir()
{
    const fs::path dir(QUORVEL_CORPUS_DIR);
    std::error_code error;
    // Only emf/ is checked, so a corpus without ref/ still counts as present.
    if (!fs::is_directory(dir / "emf", error))
        return std::nullopt;
    return dir;
}

std::string corpusMissingMessage()
{
    return "EMF corpus not found: there is no folder " QUORVEL_CORPUS_DIR "/emf. Point the build at a corpus "
           "with cmake -DQUORVEL_CORPUS_DIR=/path/to/corpus (the folder holding emf/ and ref/)";
}

std::vector<fs::path> corpusFiles(const std::string& family)
{
    std::vector<fs::path> files;
    const auto dir = corpusDir();
    if (!dir)
        return files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*dir / "emf" / family, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".emf")
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<fs::path> referenceImage(const std::string& stem)
{
    const auto dir = corpusDir();
    if (!dir)
        return std::nullopt;
    fs::path image = *dir / "ref" / "wine-600x848" / (stem + ".png");
    std::error_code error;
    if (!fs::is_regular_file(image, error))
        return std::nullopt;
    return image;
}

std::string testNameFor(const std::string& stem)
{
    std::string name = stem;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative char values, as bytes outside
        // ASCII can be.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

std::vector<fs::path> corpusFileParameters(std::initializer_list<const char*> families)
{
    std::vector<fs::path> files;
    for (const char* family : families) {
        const auto some = corpusFiles(family);
        files.insert(files.end(), some.begin(), some.end());
    }
    // An empty list would leave the parameterized suite without a test to report the absence.
    if (files.empty())
        files.push_back({});
    return files;
}

std::string corpusFileTestName(const fs::path& file)
{
    return file.empty() ? std::string("corpus_missing") : testNameFor(file.stem().string());
}

} // namespace testsupport
