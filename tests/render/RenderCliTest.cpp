// quorvel-render [--size WxH] [--landscape] [--repeat N] [--stats] INPUT.emf OUTPUT.png:
// exit 0 when drawn (with the viewer's preview rules), 1 when the input is not a metafile
// (nothing written, one line on stderr), 2 for bad usage, 3 when the image cannot be written;
// --help and --version print on stdout and exit 0.

#include "EmfWriter.h"
#include "PreviewRender.h"
#include "RenderProcess.h"
#include "metafile/Metafile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using rendertest::Outcome;
using rendertest::runRenderer;

int lineCount(const QString& text)
{
    return int(text.split('\n', Qt::SkipEmptyParts).size());
}

// The renderer's own lines; Qt may warn about the session once the application has started
// (no XDG_RUNTIME_DIR, for one).
int reportCount(const QString& text)
{
    return int(text.split('\n').filter(QRegularExpression("^quorvel-render: ")).size());
}

class RenderCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        emfwriter::EmfWriter writer;
        writer.createBrush(1, 0, 0x0000FF);
        writer.selectObject(1);
        writer.ellipse(100, 100, 700, 1000);
        writer.record(0x7F, {1}); // a type the player does not draw
        ASSERT_TRUE(writer.save(page()));
    }
    QString page() const { return dir_.filePath("page.emf"); }
    QString out(const char* name = "out.png") const { return dir_.filePath(name); }
    QImage expected(QSize size = testsupport::kReferenceSize, bool landscape = false) const
    {
        return *testsupport::renderPreview(page().toStdString(), size, landscape);
    }

    QTemporaryDir dir_;
};

TEST_F(RenderCli, DrawsThePageAsThePreviewDoes)
{
    struct Case {
        QStringList options;
        QSize size;
        bool landscape;
    };
    const std::vector<Case> cases = {
        {{}, QSize(600, 848), false},
        {{"--size", "300x200"}, QSize(300, 200), false},
        {{"--landscape", "--size", "848x600"}, QSize(848, 600), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QFile::remove(out());
        const Outcome outcome = runRenderer(c.options + QStringList{page(), out()});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        const QImage image(out());
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected(c.size, c.landscape));
    }
}

TEST_F(RenderCli, StatsPrintOneLineWithRecordsUnsupportedAndTheMedianTime)
{
    const Outcome outcome = runRenderer({"--stats", "--repeat", "3", page(), out()});
    EXPECT_EQ(outcome.exitCode, 0);
    const QRegularExpression format("^records=(\\d+) unsupported=(\\d+) ms=\\d+(\\.\\d+)?\\n$");
    const auto match = format.match(outcome.out);
    ASSERT_TRUE(match.hasMatch()) << outcome.out.toStdString();
    EXPECT_EQ(match.captured(1).toInt(), 6); // header, brush, select, ellipse, unknown, EOF
    EXPECT_EQ(match.captured(2).toInt(), 1);
    EXPECT_TRUE(QFile::exists(out()));
}

TEST_F(RenderCli, RefusesWhatIsNotAMetafileAndWritesNothing)
{
    QFile text(dir_.filePath("notes.emf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words, no header\n");
    text.close();
    for (const QString& input : {dir_.filePath("missing.emf"), text.fileName(), dir_.path()}) {
        SCOPED_TRACE(input.toStdString());
        const Outcome outcome = runRenderer({"--stats", input, out()});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(RenderCli, BadUsageExitsWithTwoNamingTheArgumentAndWritesNothing)
{
    struct Case {
        QStringList arguments;
        QString named; // the error line names this
    };
    const std::vector<Case> cases = {
        {{}, "INPUT.emf"},
        {{page()}, "OUTPUT.png"},
        {{page(), out(), out("extra.png")}, "extra.png"},
        {{"--size", page(), out()}, page()},
        {{"--size", "0x100", page(), out()}, "0x100"},
        {{"--size", "600", page(), out()}, "'600'"},
        {{"--size", "100000x100", page(), out()}, "100000x100"},
        {{"--repeat", "0", page(), out()}, "--repeat '0'"},
        {{"--repeat", "many", page(), out()}, "many"},
        {{"--colour", page(), out()}, "colour"},
        {{page(), out(), "--size"}, "--size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = runRenderer(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.err.contains("usage:")) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.section('\n', 0, 0).contains(c.named)) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(RenderCli, HelpAndVersionGoToStdoutAndExitWithZero)
{
    struct Case {
        QStringList arguments;
        QString expected; // what stdout holds
    };
    const std::vector<Case> cases = {
        {{"--help"}, "--out-dir <DIR>"},
        {{"-h"}, "usage: quorvel-render"},
        {{"--help", page(), out()}, "--size <WxH>"},
        {{"--version"}, "quorvel-render " QUORVEL_VERSION "\n"},
        {{"-v"}, "quorvel-render " QUORVEL_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = runRenderer(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_TRUE(outcome.out.contains(c.expected)) << outcome.out.toStdString();
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(RenderCli, AnImageThatCannotBeWrittenExitsWithThree)
{
    const QString unwritable = dir_.filePath("no such folder/out.png");
    const Outcome outcome = runRenderer({page(), unwritable});
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(reportCount(outcome.err), 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(unwritable)) << outcome.err.toStdString();
}

} // namespace
