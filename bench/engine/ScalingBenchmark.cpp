// How the player's costliest algorithms grow with what a page holds: each benchmark plays a
// page of n and of 4n items (points of a widened self-crossing path, small polygons under a
// wide dotted pen, flood fills, palette changes) at 600 x 848 or at 2000 x 2000, and Google
// Benchmark fits the times to O(n). A linear algorithm takes about four times as long for 4n,
// and its fit's RMS stays small; a quadratic one takes sixteen times as long.
//   build/quorvel_scaling_bench [--benchmark_filter=FloodFills]

#include "EmfWriter.h"
#include "PlayPage.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using emfwriter::EmfWriter;
using emfwriter::Point;

constexpr int kGeometric = 0x10000, kUserStyle = 7;

// A self-crossing path of n points, widened by a 12-unit pen and filled.
void WidenedPath(benchmark::State& state, QSize size)
{
    EmfWriter w;
    w.beginPath();
    w.moveTo(400, 500);
    w.polylineTo16(emfwriter::scatteredPoints(int(state.range(0))));
    w.endPath();
    w.createPen(1, 0, 12, 0);
    w.selectObject(1);
    w.widenPath();
    w.fillPath();
    playPage(state, w.finish(), size);
}

// n small triangles in a PolyPolygon under a 16-unit geometric pen of round dots, eight units
// apart (sparse enough that 4n polygons' dots stay within the dashes a pen may make).
void DottedPenOverPolygons(benchmark::State& state, QSize size)
{
    EmfWriter w;
    w.extCreatePen(1, kGeometric | kUserStyle, 16, 0xFF0000, {0, 8});
    w.selectObject(1);
    std::vector<std::vector<Point>> triangles;
    for (const Point& p : emfwriter::scatteredPoints(int(state.range(0))))
        triangles.push_back({p, {p.x + 40, p.y + 7}, {p.x + 20, p.y + 36}});
    w.polyPoly(91, triangles, true);
    playPage(state, w.finish(), size);
}

// n flood fills in turn over a rectangle's and an ellipse's insides and outside, in two
// colours.
void FloodFills(benchmark::State& state, QSize size)
{
    EmfWriter w;
    w.createPen(1, 0, 3, 0);
    w.selectObject(1);
    w.selectObject(0x80000005); // NULL_BRUSH
    w.rectangle(100, 100, 600, 800);
    w.ellipse(200, 200, 400, 500);
    w.createBrush(2, 0, 0xFF0000);
    w.createBrush(3, 0, 0x00FF00);
    const Point seeds[] = {{50, 50}, {300, 300}, {250, 150}};
    for (int i = 0; i < state.range(0); ++i) {
        w.selectObject(std::uint32_t(2 + i % 2));
        w.extFloodFill(seeds[i % 3].x, seeds[i % 3].y, 0, 0);
    }
    playPage(state, w.finish(), size);
}

// n changes to a palette: eight entries set, or its size changed between 300 and 65,535.
void PaletteChanges(benchmark::State& state, QSize size)
{
    EmfWriter w;
    w.createPalette(1, std::vector<std::uint32_t>(256, 0x808080));
    w.selectPalette(1);
    for (int i = 0; i < state.range(0); ++i) {
        if (i % 2)
            w.resizePalette(1, i % 4 == 1 ? 65535 : 300);
        else
            w.setPaletteEntries(1, i % 200, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000});
    }
    playPage(state, w.finish(), size);
}

void registerSizes(const std::string& name, void (*bench)(benchmark::State&, QSize), long n)
{
    for (const QSize size : {QSize(600, 848), QSize(2000, 2000)}) {
        const std::string sized = name + "/" + std::to_string(size.width()) + "x" + std::to_string(size.height());
        benchmark::RegisterBenchmark(sized.c_str(), [bench, size](benchmark::State& state) { bench(state, size); })
            ->Arg(n)
            ->Arg(4 * n)
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerSizes("WidenedPath", WidenedPath, 8000);
    registerSizes("DottedPenOverPolygons", DottedPenOverPolygons, 384);
    registerSizes("FloodFills", FloodFills, 2000);
    registerSizes("PaletteChanges", PaletteChanges, 30000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
