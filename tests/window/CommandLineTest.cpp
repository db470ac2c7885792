// The command line's arguments against the toolkit's own options: the viewer takes its first
// argument as the job and ignores the rest, and the toolkit, started with the program name
// alone, applies none of them. Each case starts an application object of its own, so this
// program has no shared one.

#include "CommandLine.h"
#include "forms/Application.h"

#include <QApplication>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(CommandLine, ToolkitOptionsAreOrdinaryArgumentsThatTheToolkitNeverSees)
{
    QTemporaryDir dir;
    const std::string styleSheet = dir.filePath("red.qss").toStdString();
    std::ofstream(styleSheet) << "* { background: red; }";

    struct Case {
        std::vector<std::string> arguments;
        std::string job;
    };
    const Case cases[] = {
        {{"quorvel"}, ""},
        {{"quorvel", "job.ini"}, "job.ini"},
        {{"quorvel", "my job.ini", "second", "third"}, "my job.ini"},
        {{"quorvel", "r\xE9sum\xE9.ini"}, "r\xE9sum\xE9.ini"}, // not UTF-8: unchanged
        {{"quorvel", ""}, ""},
        {{"quorvel", "job.ini", "-reverse"}, "job.ini"},
        {{"quorvel", "job.ini", "-stylesheet", styleSheet}, "job.ini"},
        {{"quorvel", "job.ini", "-style", "windows"}, "job.ini"},
        {{"quorvel", "job.ini", "-qwindowgeometry", "100x100+0+0"}, "job.ini"},
        {{"quorvel", "job.ini", "-platform", "minimal"}, "job.ini"},
        // Only the first argument counts, whatever it looks like.
        {{"quorvel", "-reverse", "job.ini"}, "-reverse"},
        {{"quorvel", "-stylesheet=" + styleSheet}, "-stylesheet=" + styleSheet},
    };
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::vector<std::string> strings = c.arguments;
        for (std::string& argument : strings)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        TCommandLine commandLine(int(c.arguments.size()), argv.data());
        Application::SetCommandLine(commandLine.Arguments());
        const std::string what = c.arguments.size() > 1 ? c.arguments[1] + " ..." : "(none)";
        EXPECT_EQ(Application::ParamStr(1), c.job) << what;
        EXPECT_EQ(commandLine.Arguments(), c.arguments) << what;

        QApplication application(commandLine.ToolkitArgc(), commandLine.ToolkitArgv());
        EXPECT_EQ(QCoreApplication::arguments().join(u' ').toStdString(), "quorvel") << what;
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << what;
        EXPECT_TRUE(application.styleSheet().isEmpty()) << what;
        EXPECT_NE(QApplication::style()->name(), QStringLiteral("windows")) << what;
        EXPECT_EQ(QGuiApplication::platformName(), platform) << what;
    }
}

} // namespace
