/*
 * Draws a job's pages one after another and turns their failures into one exit status. The job is
 * loaded before the folder is made, so an unreadable job creates no folder. Inside the loop a
 * failure only sets a flag and prints a line, and the flags are weighed after the last page.
 * Progress shares stderr with those messages, so it is cleared before each of them.
 */
#include "JobRender.h"

#include "Document.h"
#include "RenderApplication.h"
#include "RenderExit.h"
#include "errors/Exception.h"
#include "metafile/Metafile.h"
#include "playback/PreviewBitmap.h"
#include "PngFile.h"

#include <QDir>
#include <QImage>

#include <cstdio>
#include <unistd.h>

namespace {

// Rewrites a single line in place with a carriage return. Page numbers only grow, so each text
// covers the one before it. The destructor ends the line if the function is left early.
class Progress {
public:
    explicit Progress(std::int32_t pages) : pages_(pages), visible_(::isatty(STDERR_FILENO) == 1) {}
    ~Progress() { clear(); }

    void show(std::int32_t index)
    {
        if (!visible_)
            return;
        std::fprintf(stderr, "\rquorvel-render: page %d of %d", index + 1, pages_);
        std::fflush(stderr);
        shown_ = true;
    }
    // Ends the progress line before a message of its own is printed.
    void clear()
    {
        // Does nothing when no line is open, so repeated calls add no blank lines.
        if (shown_)
            std::fputc('\n', stderr);
        shown_ = false;
    }

private:
    std::int32_t pages_;
    bool visible_;
    bool shown_ = false;
};

QString pageFileName(std::int32_t index)
{
    // Four digits are a minimum: index 0 gives page-0001.png and index 9999 gives page-10000.png.
    return QString::asprintf("page-%04d.png", index + 1);
}


} // namespace

int renderJob(const std::string& jobFile, const QString& outDir, QSize size, render::PngCompression png, char* program)
{
    TDocProperties job;
    try {
        if (!job.LoadFromFile(jobFile)) {
            std::fprintf(stderr, "quorvel-render: %s: no such job file\n", jobFile.c_str());
            return render::ExitNotDrawn;
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "quorvel-render: %s: %s\n", jobFile.c_str(), error.Message().c_str());
        return render::ExitNotDrawn;
    }
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "quorvel-render: cannot create %s\n", qPrintable(outDir));
        return render::ExitNotWritten;
    }
    const QDir out(outDir);
    const render::RenderApplication application(program);
    const std::int32_t pages = job.Files.Count();
    bool notDrawn = false;
    bool notWritten = false;
    std::int32_t withoutFile = 0;
    Progress progress(pages);
    QImage image; // every page of the job drawn into the same memory
    for (std::int32_t index = 0; index < pages; ++index) {
        const std::string page = job.FindFile(index);
        if (page.empty()) {
            // A page without a file keeps its number, so later images are not renumbered, and it
            // does not change the exit status.
            ++withoutFile;
            continue;
        }
        progress.show(index);
        const auto metafile = emf::Metafile::open(page);
        const char* problem = nullptr;
        if (!metafile) {
            problem = "not an enhanced metafile";
            notDrawn = true;
        } else {
            emf::drawPreview(image, size, 1, &*metafile, job.Landscape);
            if (!render::writePng(image, out.filePath(pageFileName(index)), png)) {
                problem = "cannot write its image";
                notWritten = true;
            }
        }
        if (problem) {
            progress.clear();
            std::fprintf(stderr, "quorvel-render: page %d: %s: %s\n", index + 1, page.c_str(), problem);
        }
    }
    progress.clear();
    if (withoutFile > 0)
        std::fprintf(stderr, "quorvel-render: %d of %d pages name no file\n", withoutFile, pages);
    // A write failure outranks a page that could not be read when both happened.
    return notWritten ? render::ExitNotWritten : notDrawn ? render::ExitNotDrawn : render::ExitDrawn;
}
