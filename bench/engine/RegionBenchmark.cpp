// How the cost of regions grows: each algorithm at n and 4n (and 16n) rectangles or teeth, with
// Google Benchmark's fit of the times to n. A linear algorithm shows a time four times as long
// for four times the input, and a small RMS for the O(N) fit.
//   build/quorvel_region_bench [--benchmark_filter=ScanConversion]
//
// - the band builder: shuffled rectangles into one region;
// - the scan conversion of a clip path: a comb of slanted teeth, every row with its own runs;
// - playback of FrameRgn with that many shuffled rectangles (600 x 848);
// - playback of a comb-shaped SelectClipPath (2000 x 2000);
// - playback of a fill under a clip of n rectangles, too many for the painter, kept by the mask
//   (2000 x 2000).

#include "EmfWriter.h"
#include "PlayPage.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"
#include "playback/geometry/RegionBands.h"
#include "playback/geometry/ScanConversion.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::vector<QRect> scatteredRects(int count)
{
    std::vector<QRect> rects;
    rects.reserve(std::size_t(count));
    const int perRow = 500;
    for (int i = 0; i < count; ++i)
        rects.emplace_back((i % perRow) * 3, (i / perRow) * 4, 2, 3);
    std::shuffle(rects.begin(), rects.end(), std::mt19937(5));
    return rects;
}

// A comb of teeth of the given width, as tall as height and leaning a third of it right.
QPolygonF comb(int teeth, double width, double height)
{
    QPolygonF points;
    points << QPointF(0, height);
    for (int i = 0; i < teeth; ++i) {
        const double x = i * width;
        points << QPointF(x, height) << QPointF(x + width / 4 + height / 3, 0)
               << QPointF(x + width / 2 + height / 3, 0) << QPointF(x + width / 2, height);
    }
    points << QPointF(teeth * width, height);
    return points;
}

void bandBuilder(benchmark::State& state)
{
    const std::vector<QRect> rects = scatteredRects(int(state.range(0)));
    const QRect box(0, 0, 2000, 100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(emf::regionFromRects(rects, box).rectCount());
    state.SetComplexityN(state.range(0));
}

// Teeth 8 pixels apart over 1,000 rows: the rows stay, their runs grow with the teeth.
void scanConversion(benchmark::State& state)
{
    const std::vector<QPolygon> polygons{comb(int(state.range(0)), 8, 1000).toPolygon()};
    const QRect box(0, 0, int(state.range(0)) * 8 + 400, 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(emf::regionFromPolygons(polygons, Qt::OddEvenFill, box).rectCount());
    state.SetComplexityN(state.range(0));
}

void frameRegion(benchmark::State& state)
{
    emfwriter::EmfWriter w;
    w.createBrush(1, 0, 0x0000FF);
    w.frameRgn(1, 1, 1, scatteredRects(int(state.range(0))));
    playPage(state, w.finish(), QSize(600, 848));
}

void clipPathComb(benchmark::State& state)
{
    emfwriter::EmfWriter w;
    w.setMapMode(8); // tenths of a device pixel
    w.setWindowExt(7940, 11230);
    w.setViewportExt(794, 1123);
    // The teeth across the page, each of them fewer output pixels wide as they grow in number.
    const int teeth = int(state.range(0));
    std::vector<emfwriter::Point> points;
    for (const QPointF& p : comb(teeth, 7900.0 / teeth, 11000))
        points.push_back({int(p.x()), int(p.y())});
    w.beginPath();
    w.polygon(points);
    w.endPath();
    w.record(67, {5}); // EMR_SELECTCLIPPATH, RGN_COPY
    w.createBrush(1, 0, 0x0000FF);
    w.selectObject(1);
    w.rectangle(0, 0, 7940, 11230);
    playPage(state, w.finish(), QSize(2000, 2000));
}

// Stripes each way on a device of 4,000 pixels: their AND is stripes x stripes squares, far
// more than the painter holds.
void maskedClip(benchmark::State& state)
{
    const int stripes = int(std::lround(std::sqrt(double(state.range(0)))));
    std::vector<QRect> vertical, horizontal;
    for (int i = 0; i < stripes; ++i) {
        vertical.emplace_back(i * 4000 / stripes, 0, 2, 4000);
        horizontal.emplace_back(0, i * 4000 / stripes, 4000, 2);
    }
    emfwriter::EmfWriter w(40000, 40000, 4000, 4000, 400, 400);
    w.extSelectClipRgn(5, vertical);
    w.extSelectClipRgn(1, horizontal);
    w.createBrush(1, 0, 0x0000FF);
    w.selectObject(1);
    w.rectangle(0, 0, 4000, 4000);
    playPage(state, w.finish(), QSize(2000, 2000));
}

} // namespace

BENCHMARK(bandBuilder)->Arg(15000)->Arg(60000)->Arg(240000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(scanConversion)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(frameRegion)->Arg(15000)->Arg(60000)->Arg(240000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(clipPathComb)->Arg(31)->Arg(125)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(maskedClip)->Arg(62500)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
