// Every corpus page with a reference rendering is drawn at 600 x 848 and compared with it:
// its ink overlap must not fall below the page's floor in FidelityFloors.h, and a page whose
// reference shows something must not come out blank. The references are GDI's playback, so
// the pages are drawn from their GDI records: the few the preview draws from their EMF+
// records (EMF+-only pages) are judged in PlusFidelityTest.cpp.
//
// Refreshing the floors after the player improves:
//   QUORVEL_PRINT_SCORES=1 build/quorvel_corpus_tests | grep '^    {' > floors.txt
// and paste the lines into FidelityFloors.h (each floor sits a little below today's score).

#include "Corpus.h"
#include "FidelityFloors.h"
#include "PageMetric.h"
#include "PreviewRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Page {
    fs::path metafile;
    fs::path reference;
};

void PrintTo(const Page& page, std::ostream* out)
{
    *out << page.metafile.filename().string();
}

std::vector<Page> pagesWithReferences()
{
    std::vector<Page> pages;
    for (const char* family : {"gdi", "real"}) {
        for (const fs::path& file : testsupport::corpusFiles(family)) {
            if (const auto reference = testsupport::referenceImage(file.stem().string()))
                pages.push_back({file, *reference});
        }
    }
    if (pages.empty())
        pages.push_back({}); // one test that reports the corpus missing
    return pages;
}

const std::map<std::string, testsupport::FidelityFloor>& floors()
{
    static const std::map<std::string, testsupport::FidelityFloor> table = [] {
        std::map<std::string, testsupport::FidelityFloor> byName;
        for (const auto& floor : testsupport::kFidelityFloors)
            byName.emplace(floor.name, floor);
        return byName;
    }();
    return table;
}

// A floor a little below a score, on the hundredths.
double floorFor(double score)
{
    return std::max(0.0, std::floor((score - 0.01) * 100) / 100);
}

class CorpusPage : public testing::TestWithParam<Page> {};

TEST_P(CorpusPage, KeepsItsInkOverlapWithTheReference)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const Page& page = GetParam();
    const std::string name = page.metafile.stem().string();
    const auto ours = testsupport::renderPreview(page.metafile.string(), testsupport::kReferenceSize, false,
                                                 emf::Picture::Gdi);
    ASSERT_TRUE(ours) << name << " does not open";
    const QImage reference = testsupport::loadPage(QString::fromStdString(page.reference.string()));
    ASSERT_FALSE(reference.isNull()) << page.reference;
    const auto comparison = testsupport::comparePages(*ours, reference);
    ASSERT_TRUE(comparison) << "the reference is not 600 x 848";

    const bool wronglyBlank = comparison->blankA && !comparison->blankB;
    if (std::getenv("QUORVEL_PRINT_SCORES"))
        std::printf("    {\"%s\", %.2f%s}, // %.4f\n", name.c_str(), floorFor(comparison->inkIou),
                    wronglyBlank ? ", kBlankToday" : "", comparison->inkIou);

    const auto floor = floors().find(name);
    if (floor == floors().end()) {
        std::printf("%s has no floor yet (ink IoU %.4f): add it to FidelityFloors.h\n", name.c_str(),
                    comparison->inkIou);
        EXPECT_FALSE(wronglyBlank) << name << " comes out blank; its reference is not";
        return;
    }
    if (!floor->second.blankToday) {
        EXPECT_FALSE(wronglyBlank) << name << " comes out blank; its reference is not";
    }
    EXPECT_GE(comparison->inkIou, floor->second.minimumInkIou)
        << name << " got worse: ink IoU " << comparison->inkIou << ", floor " << floor->second.minimumInkIou;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusPage, testing::ValuesIn(pagesWithReferences()),
                         [](const testing::TestParamInfo<Page>& info) {
                             return info.param.metafile.empty()
                                        ? std::string("corpus_missing")
                                        : testsupport::testNameFor(info.param.metafile.stem().string());
                         });

} // namespace
