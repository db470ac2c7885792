// Every broken file of the corpus, and every other corpus file cut short at many offsets or
// with bytes overwritten at random (seeded by the file's name, so a failure repeats), is drawn
// or refused: no crash, no sanitizer report, no hang. A file with EMF+ records is drawn from
// them too.

#include "Corpus.h"
#include "Watchdog.h"
#include "metafile/Metafile.h"
#include "metafile/plus/PlusWalk.h"
#include "playback/Player.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kCuts = 12;
constexpr int kFlippedCopies = 6;
constexpr int kFlipsPerCopy = 24;

std::vector<std::byte> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return std::byte(c); });
    return bytes;
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Opens and plays the bytes into a small page, under the watchdog, in less than a gigabyte.
void drawOrRefuse(const std::vector<std::byte>& bytes, const std::string& what)
{
    const long peakBefore = peakMemoryKb();
    robustness::runWithWatchdog(what, [&bytes] {
        const auto metafile = emf::Metafile::fromBytes(bytes);
        if (!metafile)
            return;
        QImage image(150, 212, QImage::Format_RGB32);
        QPainter painter(&image);
        image.fill(Qt::white);
        emf::play(*metafile, painter, QRectF(0, 0, image.width(), image.height()));
        if (emf::plus::findPlusHeader(*metafile)) {
            image.fill(Qt::white);
            emf::play(*metafile, painter, QRectF(0, 0, image.width(), image.height()), emf::Picture::Plus);
        }
    });
    EXPECT_LT(peakMemoryKb() - peakBefore, 1024 * 1024) << what << " took more than 1 GB";
}

std::string nameOf(const testing::TestParamInfo<fs::path>& info)
{
    return testsupport::corpusFileTestName(info.param);
}

class MalformedFile : public testing::TestWithParam<fs::path> {};

TEST_P(MalformedFile, IsDrawnOrRefused)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const auto bytes = readFile(GetParam());
    drawOrRefuse(bytes, GetParam().filename().string());
}

INSTANTIATE_TEST_SUITE_P(Corpus, MalformedFile, testing::ValuesIn(testsupport::corpusFileParameters({"malformed"})), nameOf);

// FNV-1a of the file name: the same damage on every machine.
std::uint32_t seedFor(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : name)
        hash = (hash ^ ch) * 16777619u;
    return hash;
}

class DamagedCopy : public testing::TestWithParam<fs::path> {};

// Offsets to cut at: inside the header, at and around record boundaries near the start, then
// spread over the file with a random jitter.
std::vector<std::size_t> cutOffsets(std::size_t size, std::mt19937& random)
{
    std::vector<std::size_t> cuts = {0, 7, 8, 40, 87, 88, 100, 108, 112};
    for (int i = 1; i <= kCuts; ++i) {
        const std::size_t base = size * i / (kCuts + 1);
        cuts.push_back(base + random() % 64);
    }
    std::erase_if(cuts, [size](std::size_t cut) { return cut >= size; });
    return cuts;
}

TEST_P(DamagedCopy, CutShortOrWithBytesFlippedIsDrawnOrRefused)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const std::string name = GetParam().filename().string();
    const auto original = readFile(GetParam());
    ASSERT_FALSE(original.empty());
    std::mt19937 random(seedFor(name));

    for (std::size_t cut : cutOffsets(original.size(), random)) {
        const std::vector<std::byte> prefix(original.begin(), original.begin() + std::ptrdiff_t(cut));
        drawOrRefuse(prefix, name + " cut at " + std::to_string(cut));
    }
    for (int copy = 0; copy < kFlippedCopies; ++copy) {
        std::vector<std::byte> damaged = original;
        // Half the copies keep the header intact so that the damage reaches playback.
        const std::size_t from = copy % 2 ? std::min<std::size_t>(108, damaged.size() - 1) : 0;
        for (int flip = 0; flip < kFlipsPerCopy; ++flip) {
            const std::size_t at = from + random() % (damaged.size() - from);
            damaged[at] = std::byte(random() & 0xFF);
        }
        drawOrRefuse(damaged, name + " flipped copy " + std::to_string(copy));
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedCopy, testing::ValuesIn(testsupport::corpusFileParameters({"gdi", "real"})), nameOf);

} // namespace
