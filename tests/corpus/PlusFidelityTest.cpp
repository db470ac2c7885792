// The EMF+ picture of every corpus page that has EMF+ records, drawn at 600 x 848 and compared
// with the page's reference, which is GDI's playback of its GDI records. A dual page carries
// one picture twice, so its EMF+ picture must show what the reference shows: each page keeps
// its floor in PlusFidelityFloors.h, none comes out blank where the reference has ink, and the
// median over the dual pages stays at 0.85 or better. (An EMF+-only page, or a dual page whose
// GDI records draw nothing, has a blank reference: its floor is 0.)
//
// Refreshing the floors after the player improves:
//   QUORVEL_PRINT_SCORES=1 build/quorvel_corpus_tests --gtest_filter='Plus*' | grep '^    {' > floors.txt

#include "Corpus.h"
#include "PageMetric.h"
#include "PlusFidelityFloors.h"
#include "PreviewRender.h"
#include "metafile/Metafile.h"
#include "metafile/plus/PlusWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kMedianFloor = 0.85;

struct PlusPage {
    fs::path metafile;
    fs::path reference;
    bool dual = false;
};

void PrintTo(const PlusPage& page, std::ostream* out)
{
    *out << page.metafile.filename().string();
}

std::vector<PlusPage> pagesWithPlusRecords()
{
    std::vector<PlusPage> pages;
    for (const fs::path& file : testsupport::corpusFiles("real")) {
        const auto reference = testsupport::referenceImage(file.stem().string());
        const auto metafile = emf::Metafile::open(file.string());
        if (!reference || !metafile)
            continue;
        if (const auto header = emf::plus::findPlusHeader(*metafile))
            pages.push_back({file, *reference, header->dual});
    }
    return pages;
}

const std::vector<PlusPage>& plusPages()
{
    static const std::vector<PlusPage> pages = pagesWithPlusRecords();
    return pages;
}

std::optional<testsupport::PageComparison> compared(const PlusPage& page)
{
    const auto ours = testsupport::renderPreview(page.metafile.string(), testsupport::kReferenceSize, false,
                                                 emf::Picture::Plus);
    const QImage reference = testsupport::loadPage(QString::fromStdString(page.reference.string()));
    if (!ours || reference.isNull())
        return std::nullopt;
    return testsupport::comparePages(*ours, reference);
}

const testsupport::FidelityFloor* floorOf(const std::string& name)
{
    for (const auto& floor : testsupport::kPlusFidelityFloors)
        if (name == floor.name)
            return &floor;
    return nullptr;
}

double floorFor(double score)
{
    return std::max(0.0, std::floor((score - 0.01) * 100) / 100);
}

class PlusCorpusPage : public testing::TestWithParam<PlusPage> {};

TEST_P(PlusCorpusPage, KeepsItsInkOverlapWithTheGdiReference)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const PlusPage& page = GetParam();
    const std::string name = page.metafile.stem().string();
    const auto comparison = compared(page);
    ASSERT_TRUE(comparison) << name << " does not draw or its reference is not 600 x 848";
    const bool wronglyBlank = comparison->blankA && !comparison->blankB;
    if (std::getenv("QUORVEL_PRINT_SCORES"))
        std::printf("    {\"%s\", %.2f%s}, // %.4f\n", name.c_str(), floorFor(comparison->inkIou),
                    wronglyBlank ? ", kBlankToday" : "", comparison->inkIou);
    const auto* floor = floorOf(name);
    if (!floor || !floor->blankToday) {
        EXPECT_FALSE(wronglyBlank) << name << " comes out blank; its reference is not";
    }
    if (!floor) {
        std::printf("%s has no EMF+ floor yet (ink IoU %.4f): add it to PlusFidelityFloors.h\n", name.c_str(),
                    comparison->inkIou);
        return;
    }
    EXPECT_GE(comparison->inkIou, floor->minimumInkIou)
        << name << " got worse: ink IoU " << comparison->inkIou << ", floor " << floor->minimumInkIou;
}

INSTANTIATE_TEST_SUITE_P(Plus, PlusCorpusPage, testing::ValuesIn(plusPages()),
                         [](const testing::TestParamInfo<PlusPage>& info) {
                             return testsupport::testNameFor(info.param.metafile.stem().string());
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlusCorpusPage);

TEST(PlusFidelity, TheMedianOverTheDualPagesIsAtLeast085)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    std::vector<double> scores;
    for (const PlusPage& page : plusPages()) {
        if (!page.dual)
            continue;
        const auto comparison = compared(page);
        ASSERT_TRUE(comparison) << page.metafile;
        scores.push_back(comparison->inkIou);
    }
    ASSERT_FALSE(scores.empty()) << "the corpus has no dual pages";
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    const double median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
    std::printf("EMF+ pictures of %zu dual pages: median ink IoU %.4f\n", n, median);
    EXPECT_GE(median, kMedianFloor);
}

} // namespace
