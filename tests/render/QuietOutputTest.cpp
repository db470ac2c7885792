// Over broken and hostile pages the renderer says nothing but its own one-line refusal: what
// Qt and the image decoders have to say goes to the trace category, which is off.

#include "Corpus.h"
#include "RenderProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class QuietRenderer : public testing::TestWithParam<fs::path> {};

TEST_P(QuietRenderer, DrawsOrRefusesWithoutStrayOutput)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    const QTemporaryDir dir;
    const QString input = QString::fromStdString(GetParam().string());
    const rendertest::Outcome outcome = rendertest::runRenderer({input, dir.filePath("page.png")});
    if (outcome.exitCode == 1) {
        EXPECT_EQ(outcome.err.toStdString(), "quorvel-render: " + GetParam().string() + ": not an enhanced metafile\n");
    } else {
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.err.toStdString(), "");
    }
    EXPECT_EQ(outcome.out.toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, QuietRenderer,
                         testing::ValuesIn(testsupport::corpusFileParameters({"malformed", "hostile"})),
                         [](const testing::TestParamInfo<fs::path>& info) {
                             return testsupport::corpusFileTestName(info.param);
                         });

} // namespace
