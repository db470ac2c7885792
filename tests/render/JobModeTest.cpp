// quorvel-render --job JOB.ini --out-dir DIR [--size WxH]: every page of a job as
// page-0001.png, ...; pages that are not metafiles or cannot be written are reported and the
// others still drawn. A progress line appears only on a terminal.

#include "EmfWriter.h"
#include "PreviewRender.h"
#include "RenderProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using rendertest::Outcome;
using rendertest::runRenderer;
using rendertest::runRendererOnTerminal;

// Gives each test a temporary folder of its own for the pages, job.ini and the renderer's output
// folder "out". GoogleTest makes a new fixture object for each test and QTemporaryDir deletes the
// folder along with it, so no test sees another's images.
class JobMode : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Saves a page with one 200 x 200 rectangle and returns its full path, ready for a File entry.
    // The left edge makes pages tell apart: 100 spans 100 to 300, 400 spans 400 to 600.
    QString writePage(const char* name, int left)
    {
        emfwriter::EmfWriter writer;
        writer.rectangle(left, 100, left + 200, 300);
        const QString path = dir_.filePath(name);
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a path.
        EXPECT_TRUE(writer.save(path));
        return path;
    }
    // Replaces any earlier job.ini with the text as UTF-8. The file closes when the QFile goes out
    // of scope, so the text is on disk before the renderer starts.
    QString writeJob(const QString& text)
    {
        const QString path = dir_.filePath("job.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
    // QDir::Files leaves out folders, even one named like an image, and a missing output folder
    // gives an empty list.
    QStringList written() const { return QDir(dir_.filePath("out")).entryList({"*.png"}, QDir::Files, QDir::Name); }

    QTemporaryDir dir_;
};

TEST_F(JobMode, DrawsEveryPageAndReportsThoseThatAreNotMetafiles)
{
    const QString first = writePage("first.emf", 100), third = writePage("third.emf", 400);
    QFile broken(dir_.filePath("second.emf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a metafile");
    broken.close();
    // File entries count from 0 and pages from 1, so the broken File1 is page 2. Its number is
    // skipped, not reused: the third page stays page-0003.png. The job declares four pages but
    // lists three files, and no image is expected for the fourth.
    const QString job = writeJob("[Document]\nOrientation=2\nPages=4\n[EMF]\nFile0=" + first + "\nFile1="
                                 + broken.fileName() + "\nFile2=" + third + "\n");

    const Outcome outcome = runRenderer({"--job", job, "--out-dir", dir_.filePath("out"), "--size", "300x424"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains("page 2")) << outcome.err.toStdString();
    EXPECT_FALSE(outcome.err.contains('\r')) << "no progress line when stderr is not a terminal";
    EXPECT_EQ(written(), QStringList({"page-0001.png", "page-0003.png"}));
    // Landscape pages go into the top half, as in the preview.
    const QImage page3(dir_.filePath("out/page-0003.png"));
    // Orientation=2 in the job matches the landscape flag passed here. A loaded PNG may have
    // another pixel format, and QImage compares unequal when formats differ, hence the conversion.
    EXPECT_EQ(page3.convertToFormat(QImage::Format_RGB32),
              *testsupport::renderPreview(third.toStdString(), QSize(300, 424), true));
}

TEST_F(JobMode, OutputsThatCannotBeWrittenExitWithThreeAndTheOtherPagesAreDrawn)
{
    const QString job = writeJob("[Document]\nPages=3\n[EMF]\nFile0=" + writePage("a.emf", 100) + "\nFile1="
                                 + writePage("b.emf", 200) + "\nFile2=" + writePage("c.emf", 300) + "\n");
    // A folder where page 2's image would go.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out/page-0002.png"));
    const Outcome blocked = runRenderer({"--job", job, "--out-dir", dir_.filePath("out")});
    EXPECT_EQ(blocked.exitCode, 3);
    // Counts the program's own prefix, so one failed page must give exactly one report.
    EXPECT_EQ(blocked.err.count("quorvel-render: "), 1) << blocked.err.toStdString();
    EXPECT_TRUE(blocked.err.contains("page 2")) << blocked.err.toStdString();
    EXPECT_EQ(written(), QStringList({"page-0001.png", "page-0003.png"}));

    // A file where the output folder would go.
    const QString notAFolder = writePage("not-a-folder", 100);
    // No folder can be made below a regular file, so here the output folder itself fails, not a
    // single image.
    const Outcome noFolder = runRenderer({"--job", job, "--out-dir", notAFolder + "/pages"});
    EXPECT_EQ(noFolder.exitCode, 3);
    EXPECT_TRUE(noFolder.err.contains(notAFolder)) << noFolder.err.toStdString();
}

TEST_F(JobMode, ShowsProgressOnATerminalAndEndsItsLineBeforeAReport)
{
    QFile broken(dir_.filePath("broken.emf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a metafile");
    broken.close();
    // The broken page is in the middle, so progress is shown both before and after its report.
    const QString job = writeJob("[Document]\nPages=3\n[EMF]\nFile0=" + writePage("a.emf", 100) + "\nFile1="
                                 + broken.fileName() + "\nFile2=" + writePage("c.emf", 300) + "\n");
    const Outcome outcome = runRendererOnTerminal({"--job", job, "--out-dir", dir_.filePath("out")});
    EXPECT_EQ(outcome.exitCode, 1);
    const QString err = QString(outcome.err).remove('\r'); // the terminal turns "\n" into "\r\n"
    // The progress text for page 2 has to be closed by a line break before the report starts;
    // otherwise both would run together on one line.
    EXPECT_TRUE(err.contains("quorvel-render: page 2 of 3\nquorvel-render: page 2: ")) << err.toStdString();
    // The last progress line is closed too, although page 3 has nothing to report.
    EXPECT_TRUE(err.endsWith("page 3 of 3\n")) << err.toStdString();
    EXPECT_EQ(written(), QStringList({"page-0001.png", "page-0003.png"}));
}

TEST_F(JobMode, RefusesAMissingJobAndBadUsage)
{
    const Outcome missing = runRenderer({"--job", dir_.filePath("none.ini"), "--out-dir", dir_.filePath("out")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.count('\n'), 1) << missing.err.toStdString();
    // This job file exists, so the exit code 2 expected below comes from the arguments and not
    // from a missing job, which gives 1.
    const QString job = writeJob("[Document]\nPages=0\n");
    for (const QStringList& arguments : std::vector<QStringList>{
             {"--job", job},
             {"--out-dir", dir_.filePath("out")},
             {"--job", job, "--out-dir", dir_.filePath("out"), "--stats"},
             {"--job", job, "--out-dir", dir_.filePath("out"), "page.emf", "page.png"},
         }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(runRenderer(arguments).exitCode, 2);
    }
    // Covers all the runs above, the missing job as well as the bad usage.
    EXPECT_TRUE(written().isEmpty());
}

// The page is on disk under the name Qt encodes, while the job spells it with the single byte FC,
// which is not valid UTF-8. It is found only if that name is converted on the way.
TEST_F(JobMode, FindsPagesWhoseWindowsNamesWereConvertedToUtf8)
{
    const QString page = writePage("M\u00fcller.emf", 100);
    // The description file in Windows-1252, naming "Müller.emf" by its byte 0xFC.
    QFile job(dir_.filePath("job.ini"));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    // Put together as bytes and not through writeJob, which stores its text as UTF-8 and would
    // turn the single byte into two.
    job.write("[Document]\nPages=1\n[EMF]\nFile0=" + QFile::encodeName(dir_.path()) + "/M\xFCller.emf\n");
    job.close();
    const Outcome outcome = runRenderer({"--job", job.fileName(), "--out-dir", dir_.filePath("out")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(written(), QStringList({"page-0001.png"}));
}

} // namespace
