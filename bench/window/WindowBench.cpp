// Loading job description files, opening the window on them, and the time of one resize step
// (the window resized by a pixel and the page drawn again) for the sample pages and the corpus.
//
//   QT_QPA_PLATFORM=offscreen build/bench/window/quorvel_window_bench
//
// Process memory is reported as counters: rss_mb after the benchmark, peak_mb for the process.

#include "Document.h"
#include "Main.h"
#include "forms/Application.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

double StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0;
}

void ReportMemory(benchmark::State& state)
{
    state.counters["rss_mb"] = StatusMegabytes("VmRSS:");
    state.counters["peak_mb"] = StatusMegabytes("VmHWM:");
}

// A description file with Pages pages, of which the first Listed have a File key.
std::string DescriptionFile(std::int32_t pages, std::int32_t listed)
{
    const std::string path = Scratch().filePath(QStringLiteral("job-%1-%2.ini").arg(pages).arg(listed)).toStdString();
    if (QFile::exists(QString::fromStdString(path)))
        return path;
    std::ofstream out(path, std::ios::binary);
    out << "[Device]\r\nDeviceName=Bench printer\r\n[Document]\r\nName=Bench\r\nJobID=1\r\nOrientation=1\r\n"
        << "PaperSizeName=A4\r\nPaperWidth=2100\r\nPaperLength=2970\r\nPages=" << pages << "\r\nCopies=1\r\n[EMF]\r\n";
    for (std::int32_t i = 0; i < listed; ++i)
        out << "File" << i << "=C:\\Spool\\Bench\\page" << i << ".emf\r\n";
    return path;
}

void BM_LoadDescription(benchmark::State& state, std::int32_t pages, std::int32_t listed)
{
    const std::string path = DescriptionFile(pages, listed);
    for (auto _ : state) {
        TDocProperties doc;
        benchmark::DoNotOptimize(doc.LoadFromFile(path));
    }
    ReportMemory(state);
}

void BM_OpenWindow(benchmark::State& state, std::int32_t pages, std::int32_t listed)
{
    const std::string path = DescriptionFile(pages, listed);
    Application::SetCommandLine({"quorvel", path});
    for (auto _ : state) {
        TMainForm form;
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.CurrentPage());
        state.PauseTiming();
        ReportMemory(state);
        form.close();
        state.ResumeTiming();
    }
}

// The reference for BM_OpenWindow: an empty window of the design's size, shown and painted.
void BM_OpenEmptyWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.resize(491, 401);
        window.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}

// One resize step at the design size: the window one pixel larger or smaller, the page drawn
// again at the new size and the window painted, as a live window does at each step of a drag.
// draw_ms is the drawing of the page alone (open, clear, play).
void BM_ResizeStep(benchmark::State& state, const std::string& page)
{
    const std::string path = Scratch().filePath(QStringLiteral("resize.ini")).toStdString();
    std::ofstream(path, std::ios::binary) << "[Document]\nPages=1\n[EMF]\nFile0=" << page << "\n";
    Application::SetCommandLine({"quorvel", path});
    TMainForm form;
    form.SetResizeDrawBudget(std::numeric_limits<std::int64_t>::max()); // always draw within the step
    form.show();
    QCoreApplication::processEvents();
    if (form.CurrentPage() != 0) {
        state.SkipWithError("page does not open");
        return;
    }
    bool grown = false;
    for (auto _ : state) {
        grown = !grown;
        form.resize(grown ? QSize(492, 402) : QSize(491, 401));
        QCoreApplication::processEvents();
    }
    state.counters["draw_ms"] = form.LastDrawNanoseconds() / 1e6;
}

void RegisterResizeSteps()
{
    const QDir samples(QStringLiteral(QUORVEL_SAMPLES_DIR "/pages"));
    for (const QString& name : samples.entryList({"*.emf"}, QDir::Files, QDir::Name)) {
        benchmark::RegisterBenchmark(("BM_ResizeStep/sample/" + name).toStdString().c_str(), BM_ResizeStep,
                                     samples.filePath(name).toStdString())
            ->Unit(benchmark::kMillisecond);
    }
    const QDir corpus(QStringLiteral(QUORVEL_CORPUS_DIR "/emf"));
    if (!corpus.exists()) {
        std::fprintf(stderr, "corpus not found at %s: resize steps only for the sample pages\n", QUORVEL_CORPUS_DIR);
        return;
    }
    for (const QString& folder : {QStringLiteral("gdi"), QStringLiteral("real")}) {
        const QDir dir(corpus.filePath(folder));
        for (const QString& name : dir.entryList({"*.emf"}, QDir::Files, QDir::Name)) {
            benchmark::RegisterBenchmark(("BM_ResizeStep/" + folder + "/" + name).toStdString().c_str(), BM_ResizeStep,
                                         dir.filePath(name).toStdString())
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.05);
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_LoadDescription, pages_100000, 100000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDescription, pages_536870911_files_3, 536870911, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, pages_100000, 100000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, pages_536870911_files_3, 536870911, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RegisterResizeSteps();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
