// quorvel's own command line, run as a process: "--help" and "--version" as the first argument
// print on stdout and exit 0 without a window; every other argument is the job file's path and
// starts the window as ever.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool exited = false; // a normal exit, not a crash
    int exitCode = -1;
    QString out;
    QString err;
};

// On a platform that does not exist, the program shows that it went on to open its window by
// failing to: Qt ends it for want of the platform.
Outcome RunViewer(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVEL), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromLocal8Bit(process.readAllStandardOutput()), QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(ProgramOptions, HelpAndVersionPrintOnStdoutAndAnythingElseOpensTheWindow)
{
    struct Case {
        QStringList arguments;
        const char* printed; // on stdout, with exit 0; nullptr: the window is opened
    };
    const std::vector<Case> cases = {
        {{"--help"}, "usage: quorvel JOB-FILE\n"},
        {{"--help", "job.ini"}, "usage: quorvel JOB-FILE\n"},
        {{"--version"}, "quorvel " QUORVEL_VERSION "\n"},
        {{"--version", "--help"}, "quorvel " QUORVEL_VERSION "\n"},
        {{}, nullptr},
        {{"job.ini", "--help"}, nullptr}, // only the first argument counts
        {{"-h"}, nullptr},
        {{"--Help"}, nullptr},
        {{"--help=yes"}, nullptr},
        {{"--colour"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = RunViewer(c.arguments);
        if (c.printed) {
            EXPECT_TRUE(outcome.exited);
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_TRUE(outcome.out.startsWith(c.printed)) << outcome.out.toStdString();
            EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        } else {
            EXPECT_TRUE(!outcome.exited || outcome.exitCode != 0);
            EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
            EXPECT_TRUE(outcome.err.contains("no-such-platform")) << outcome.err.toStdString();
        }
    }
}

} // namespace
