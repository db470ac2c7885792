// The viewer shows broken and hostile pages without a word on stderr: what Qt and the image
// decoders have to say goes to the trace category, which is off.

#include "Corpus.h"
#include "JobFolder.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class QuietViewer : public testing::TestWithParam<fs::path> {};

TEST_P(QuietViewer, ShowsThePageWithoutStrayOutput)
{
    QUORVEL_SKIP_WITHOUT_CORPUS();
    JobFolder job;
    testsupport::StderrCapture stderrCapture;
    const auto form = OpenForm({job.Job("Pages=1\n", "File0=" + GetParam().string() + "\n")});
    form->close();
    EXPECT_EQ(stderrCapture.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, QuietViewer,
                         testing::ValuesIn(testsupport::corpusFileParameters({"malformed", "hostile"})),
                         [](const testing::TestParamInfo<fs::path>& info) {
                             return testsupport::corpusFileTestName(info.param);
                         });

} // namespace
