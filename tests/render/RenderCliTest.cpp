// quorvel-render [--size WxH] [--landscape] [--repeat N] [--stats] [--png-compression] INPUT.emf OUTPUT.png:
// exit 0 when drawn (with the viewer's preview rules), 1 when the input is not a metafile
// (nothing written, one line on stderr), 2 for bad usage, 3 when the image cannot be written;
// --help and --version print on stdout and exit 0. quorvel-render --list-plus INPUT.emf lists
// the page's EMF+ records.

#include "EmfWriter.h"
#include "PlusWriter.h"
#include "PreviewRender.h"
#include "RenderProcess.h"
#include "metafile/Metafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using rendertest::Outcome;
using rendertest::runRenderer;

// Counts lines that hold text. Splitting "a\n" leaves an empty piece after the line break, which
// is skipped, so the result is 1.
int lineCount(const QString& text)
{
    return int(text.split('\n', Qt::SkipEmptyParts).size());
}

// The renderer's own lines; Qt may warn about the session once the application has started
// (no XDG_RUNTIME_DIR, for one).
int reportCount(const QString& text)
{
    // The text is split first, so "^" is tested at the start of each line without a multi-line
    // option.
    return int(text.split('\n').filter(QRegularExpression("^quorvel-render: ")).size());
}

// Saves the same small page for each test in a fresh temporary folder. Tests run the renderer as a
// process on it and compare its PNG with what renderPreview draws from the same file. SetUp
// creates no out.png, so one that exists comes from a run of the renderer.
class RenderCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The stats test depends on this exact page: the four calls below plus the header and the
        // end record make 6 records, 1 of them unsupported. A record added here changes those
        // figures.
        emfwriter::EmfWriter writer;
        writer.createBrush(1, 0, 0x0000FF);
        writer.selectObject(1);
        writer.ellipse(100, 100, 700, 1000);
        writer.record(0x7F, {1}); // a type the player does not draw
        ASSERT_TRUE(writer.save(page()));
    }
    QString page() const { return dir_.filePath("page.emf"); }
    QString out(const char* name = "out.png") const { return dir_.filePath(name); }
    // Draws page.emf inside the test process, as the reference for the renderer's PNG. The default
    // size is the one the renderer uses without --size.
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
    // The first row passes no options and so pins the default size, 600 x 848, and portrait.
    const std::vector<Case> cases = {
        {{}, QSize(600, 848), false},
        {{"--size", "300x200"}, QSize(300, 200), false},
        {{"--landscape", "--size", "848x600"}, QSize(848, 600), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // The rows share out.png. Without this, a run that wrote nothing could pass on the image
        // of the row before.
        QFile::remove(out());
        const Outcome outcome = runRenderer(c.options + QStringList{page(), out()});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        const QImage image(out());
        // Stops at a wrong size or an unreadable image, which has size 0 x 0, before the pixels
        // are compared.
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected(c.size, c.landscape));
    }
}

TEST_F(RenderCli, PngCompressionWritesTheSamePictureInASmallerFile)
{
    // Both runs get the same size and page, so the two files may differ only in how the pixels are
    // packed.
    const QStringList size{"--size", "1240x1754"};
    ASSERT_EQ(runRenderer(size + QStringList{page(), out("fast.png")}).exitCode, 0);
    ASSERT_EQ(runRenderer(size + QStringList{"--png-compression", page(), out("small.png")}).exitCode, 0);
    const QImage fast(out("fast.png")), small(out("small.png"));
    ASSERT_FALSE(fast.isNull());
    EXPECT_EQ(fast.convertToFormat(QImage::Format_RGB32), expected(QSize(1240, 1754)));
    EXPECT_EQ(small.convertToFormat(QImage::Format_RGB32), expected(QSize(1240, 1754)));
    EXPECT_LT(QFileInfo(out("small.png")).size(), QFileInfo(out("fast.png")).size());
}

TEST_F(RenderCli, StatsPrintOneLineWithRecordsUnsupportedAndTheMedianTime)
{
    const Outcome outcome = runRenderer({"--stats", "--repeat", "3", page(), out()});
    EXPECT_EQ(outcome.exitCode, 0);
    // Three repeats must still give a single line. The time varies from run to run, so only its
    // form is checked, with or without decimals.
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
    // Three kinds of bad input: a path with no file, a file without a metafile header and a
    // folder.
    for (const QString& input : {dir_.filePath("missing.emf"), text.fileName(), dir_.path()}) {
        SCOPED_TRACE(input.toStdString());
        // --stats is passed to show that a refused input prints no figures either.
        const Outcome outcome = runRenderer({"--stats", input, out()});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(lineCount(outcome.err), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(RenderCli, ListPlusPrintsEachEmfPlusRecordThenTheCounts)
{
    emfwriter::EmfWriter emf;
    emfwriter::PlusWriter plus(emf);
    plus.header(false);
    // The brush takes 12 bytes, so pieces of at most 8 split it into 8 and 4. Each piece is a
    // record of its own and gets its own line, naming the full size of 12.
    plus.continuedObject(1, 3, emfwriter::PlusWriter::solidBrush(0xFF0000FF), 8);
    plus.fillRects(emfwriter::PlusBrush::object(3), {{0, 0, 10, 10}});
    // Announces 1000 rectangles but carries 8 bytes in all. It is listed as unreadable and still
    // counted among the records.
    plus.record(0x400A, 0x8000, emfwriter::Payload().u32(0).u32(1000)); // more rectangles than bytes
    plus.endOfFile();
    const QString only = dir_.filePath("plus.emf");
    ASSERT_TRUE(emf.save(only));

    const Outcome outcome = runRenderer({"--list-plus", only});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    const QStringList lines = outcome.out.split('\n', Qt::SkipEmptyParts);
    // One line for the kind of page, six for the records (header, two brush pieces, two fills, end
    // of file) and one for the counts. ASSERT, since the indexing below needs them all.
    ASSERT_EQ(lines.size(), 8) << outcome.out.toStdString();
    EXPECT_EQ(lines[0], "EMF+ only");
    EXPECT_TRUE(lines[1].contains(QRegularExpression("^ +\\d+ EmfPlusHeader flags=0x0000 size=16$"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("Brush id=3 piece of 12"));
    EXPECT_TRUE(lines[3].endsWith("Brush id=3 piece of 12"));
    // 24 bytes are 4 for the brush, 4 for the count and 16 for one rectangle of four floats.
    EXPECT_TRUE(lines[4].contains("EmfPlusFillRects flags=0x0000 size=24"));
    EXPECT_TRUE(lines[5].endsWith("(unreadable)"));
    EXPECT_EQ(lines[7], "records=6 unreadable=1 dropped-chains=0");

    // A page without EMF+ says so; what is not a metafile is refused.
    EXPECT_EQ(runRenderer({"--list-plus", page()}).out, "no EMF+ header\nrecords=0 unreadable=0 dropped-chains=0\n");
    EXPECT_EQ(runRenderer({"--list-plus", dir_.filePath("missing.emf")}).exitCode, 1);
}

TEST_F(RenderCli, BadUsageExitsWithTwoNamingTheArgumentAndWritesNothing)
{
    struct Case {
        QStringList arguments;
        QString named; // the error line names this
    };
    // An option takes the next argument as its value whatever it looks like, so "--size" before
    // the page makes the page's path the bad size that is named. At the end of the line "--size"
    // has no value left and is named itself.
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
        {{"--list-plus", page(), out()}, out()},
        {{"--list-plus", page(), "--size", "300x200"}, "--size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = runRenderer(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.err.contains("usage:")) << outcome.err.toStdString();
        // Only the first line is searched, so a name that merely turns up elsewhere in the usage
        // output does not count.
        EXPECT_TRUE(outcome.err.section('\n', 0, 0).contains(c.named)) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        // Checked after each run, so every row also starts without an out.png.
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(RenderCli, HelpAndVersionGoToStdoutAndExitWithZero)
{
    struct Case {
        QStringList arguments;
        QString expected; // what stdout holds
    };
    // Help wins over drawing: the row that also names a page and an image prints the text and
    // writes no file.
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
        // Stricter than counting the renderer's own reports: not even a warning from Qt may appear
        // here.
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(RenderCli, AnImageThatCannotBeWrittenExitsWithThree)
{
    // The parent folder does not exist, and for a single image the renderer is not expected to
    // create it, unlike the folder given to --out-dir.
    const QString unwritable = dir_.filePath("no such folder/out.png");
    const Outcome outcome = runRenderer({page(), unwritable});
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(reportCount(outcome.err), 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(unwritable)) << outcome.err.toStdString();
}

} // namespace
