// Quorvel: a viewer for one recorded print job, started with the path of the job's
// description file.

#include "CommandLine.h"
#include "Main.h"
#include <forms/Application.h>

#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>

namespace {

const char* const HelpText =
    "usage: quorvel JOB-FILE\n"
    "       quorvel --help | --version\n"
    "\n"
    "Shows a print job recorded as enhanced metafiles. JOB-FILE is the job's description file,\n"
    "which names the job's properties and its page files. Further arguments are ignored.\n"
    "See quorvel(1).\n";

// The names the desktop finds the window's application by: the X window class ("quorvel",
// the desktop entry's StartupWMClass), the desktop entry itself, and the icon the window
// carries when no icon theme has it.
void IdentifyApplication()
{
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/org.quorvel.Quorvel.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

} // namespace

int main(int argc, char** argv)
{
    TCommandLine commandLine(argc, argv);
    switch (commandLine.Request()) {
    case TCommandLine::TRequest::Help:
        std::fputs(HelpText, stdout);
        return 0;
    case TCommandLine::TRequest::Version:
        std::puts("quorvel " QUORVEL_VERSION);
        return 0;
    case TCommandLine::TRequest::Window:
        break;
    }
    Application::SetCommandLine(commandLine.Arguments());
    QApplication application(commandLine.ToolkitArgc(), commandLine.ToolkitArgv());
    std::setlocale(LC_ALL, "");
    IdentifyApplication();

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
