// How long the viewer takes to show a page: open the file and play it onto a white page, for
// every corpus file at the reference size (600 x 848) and at 150 dpi A4 (1240 x 1754); the
// heaviest pages also at 300 dpi A4 (2480 x 3508), as the group "heavy" at all three sizes
// (--benchmark_filter=heavy), and the pages of long wide strokes as the group "strokes"; two
// text pages from 150 to 600 dpi A4 as the group "scaling".
// The dual pages (a GDI and an EMF+ picture of one page) are timed both ways again, as the
// groups dual-gdi and dual-plus.
// The page is allocated once per size, as the preview keeps its bitmap. Each benchmark
// reports the median of its repetitions; a summary per size and group follows.

#include "metafile/Metafile.h"
#include "metafile/plus/PlusWalk.h"
#include "playback/PreviewBitmap.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 7;

struct PageSize {
    const char* name;
    int width;
    int height;
};
constexpr PageSize kSizes[] = {{"600x848", 600, 848}, {"1240x1754", 1240, 1754}};
constexpr PageSize kHeavySizes[] = {{"600x848", 600, 848}, {"1240x1754", 1240, 1754}, {"2480x3508", 2480, 3508}};

// The pages that are slowest against GDI: many small antialiased figures, curves and clips.
constexpr const char* kHeavyPages[] = {
    "real/EmfReader__LibreOffice_20000532000076E3000072DCFAEC1969",
    "real/EmfReader__nt4_l_image015",
    "real/EmfReader__nt4_l_image005",
    "real/EmfReader__LibreOffice_tdf104771-no-text",
    "real/EmfReader__l_image005",
    "real/libemf2svg__test-150",
    "real/poi__jack-sign",
    "gdi/shapes_polygons",
    "gdi/paths_clip",
    "gdi/clip_regions",
    "gdi/clip_rects",
};

// Pages of long wide strokes, round-capped and curved, group "strokes" at the same sizes.
constexpr const char* kStrokePages[] = {
    "real/EmfReader__aspose_SmoothingTest",
    "real/libemf2svg__test-152",
    "real/libemf2svg__test-154",
    "real/EmfReader__LibreOffice_sign_with_bold_border",
};

// Text pages from 150 to 600 dpi A4, group "scaling": their time should grow with the pixels.
constexpr PageSize kScalingSizes[] = {{"1240x1754", 1240, 1754}, {"2480x3508", 2480, 3508}, {"4960x7016", 4960, 7016}};
constexpr const char* kScalingPages[] = {"gdi/text_fonts", "gdi/sink_newsletter"};

void openAndPlay(benchmark::State& state, const std::string& path, PageSize size, emf::Picture picture)
{
    // One page for the whole run, as the preview keeps its bitmap: drawPreview allocates it
    // anew only when the size changes, and the benchmarks go through the sizes one by one.
    static QImage image;
    for (auto _ : state) {
        const auto metafile = emf::Metafile::open(path);
        if (!metafile) {
            state.SkipWithError("not a metafile");
            break;
        }
        const emf::PlaybackStats stats =
            emf::drawPreview(image, QSize(size.width, size.height), 1, &*metafile, false, picture);
        benchmark::DoNotOptimize(stats);
    }
}

// Collects the medians while printing as usual, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            const auto first = name.find('/'), second = name.find('/', first + 1), third = name.find('/', second + 1);
            if (third == std::string::npos)
                continue;
            groups_[name.substr(first + 1, third - first - 1)].push_back(run.GetAdjustedRealTime());
        }
    }

    void printSummary() const
    {
        std::printf("\n%-20s %6s %12s %12s %12s\n", "size/family", "files", "total ms", "median ms", "max ms");
        for (auto [group, times] : groups_) {
            std::sort(times.begin(), times.end());
            double total = 0;
            for (double t : times)
                total += t;
            std::printf("%-20s %6zu %12.1f %12.2f %12.1f\n", group.c_str(), times.size(), total,
                        times[times.size() / 2], times.back());
        }
    }

private:
    std::map<std::string, std::vector<double>> groups_;
};

void registerPage(const std::string& group, const fs::path& file, PageSize size,
                  emf::Picture picture = emf::Picture::Preview)
{
    // "open_play/600x848/gdi/shapes_basic": the size and the group make the summary's line.
    const std::string name = std::string("open_play/") + size.name + "/" + group + "/" + file.stem().string();
    benchmark::RegisterBenchmark(name.c_str(), openAndPlay, file.string(), size, picture)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

bool isDual(const fs::path& file)
{
    const auto metafile = emf::Metafile::open(file.string());
    if (!metafile)
        return false;
    const auto header = emf::plus::findPlusHeader(*metafile);
    return header && header->dual;
}

int registerCorpus()
{
    const fs::path corpus(QUORVEL_CORPUS_DIR);
    int count = 0;
    for (const PageSize& size : kSizes) {
        for (const char* family : {"gdi", "real"}) {
            std::vector<fs::path> files;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(corpus / "emf" / family, error))
                if (entry.path().extension() == ".emf")
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                registerPage(family, file, size);
                ++count;
            }
            if (std::string(family) != "real")
                continue;
            for (const fs::path& file : files) {
                if (!isDual(file))
                    continue;
                registerPage("dual-gdi", file, size, emf::Picture::Gdi);
                registerPage("dual-plus", file, size, emf::Picture::Plus);
                count += 2;
            }
        }
    }
    const auto registerGroup = [&](const std::string& group, const auto& sizes, const auto& pages) {
        for (const PageSize& size : sizes) {
            for (const char* page : pages) {
                const fs::path file = corpus / "emf" / (std::string(page) + ".emf");
                if (fs::exists(file)) {
                    registerPage(group, file, size);
                    ++count;
                }
            }
        }
    };
    registerGroup("heavy", kHeavySizes, kHeavyPages);
    registerGroup("strokes", kHeavySizes, kStrokePages);
    registerGroup("scaling", kScalingSizes, kScalingPages);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (registerCorpus() == 0) {
        std::fprintf(stderr, "EMF corpus not found at %s: nothing to measure\n", QUORVEL_CORPUS_DIR);
        return 0;
    }
    SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                      : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
