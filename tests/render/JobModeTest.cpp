// quorvel-render --job JOB.ini --out-dir DIR [--size WxH]: every page of a job as
// page-0001.png, ...; pages that are not metafiles are reported and the others still drawn.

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

class JobMode : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString writePage(const char* name, int left)
    {
        emfwriter::EmfWriter writer;
        writer.rectangle(left, 100, left + 200, 300);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(writer.save(path));
        return path;
    }
    QString writeJob(const QString& text)
    {
        const QString path = dir_.filePath("job.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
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
    const QString job = writeJob("[Document]\nOrientation=2\nPages=4\n[EMF]\nFile0=" + first + "\nFile1="
                                 + broken.fileName() + "\nFile2=" + third + "\n");

    const Outcome outcome = runRenderer({"--job", job, "--out-dir", dir_.filePath("out"), "--size", "300x424"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains("page 2")) << outcome.err.toStdString();
    EXPECT_FALSE(outcome.err.contains('\r')) << "no progress line when stderr is not a terminal";
    EXPECT_EQ(written(), QStringList({"page-0001.png", "page-0003.png"}));
    // Landscape pages go into the top half, as in the preview.
    const QImage page3(dir_.filePath("out/page-0003.png"));
    EXPECT_EQ(page3.convertToFormat(QImage::Format_RGB32),
              *testsupport::renderPreview(third.toStdString(), QSize(300, 424), true));
}

TEST_F(JobMode, RefusesAMissingJobAndBadUsage)
{
    const Outcome missing = runRenderer({"--job", dir_.filePath("none.ini"), "--out-dir", dir_.filePath("out")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.count('\n'), 1) << missing.err.toStdString();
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
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(JobMode, FindsPagesWhoseWindowsNamesWereConvertedToUtf8)
{
    const QString page = writePage("M\u00fcller.emf", 100);
    // The description file in Windows-1252, naming "Müller.emf" by its byte 0xFC.
    QFile job(dir_.filePath("job.ini"));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write("[Document]\nPages=1\n[EMF]\nFile0=" + QFile::encodeName(dir_.path()) + "/M\xFCller.emf\n");
    job.close();
    const Outcome outcome = runRenderer({"--job", job.fileName(), "--out-dir", dir_.filePath("out")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(written(), QStringList({"page-0001.png"}));
}

} // namespace
