// Quorvel: a viewer for one recorded print job, started with the path of the job's
// description file.

#include "Main.h"
#include "forms/Application.h"

#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

const char* const HelpText =
    "usage: quorvel JOB-FILE\n"
    "       quorvel --help | --version\n"
    "\n"
    "Shows a print job recorded as enhanced metafiles. JOB-FILE is the job's description file,\n"
    "which names the job's properties and its page files. Further arguments are ignored.\n"
    "See quorvel(1).\n";

// "--help" or "--version" as the first argument is answered on stdout, without a window. Any
// other first argument names the job file, as ever: one that names no file shows "Invalid
// command line parameter!".
bool AnswerInformationRequest(int argc, char** argv)
{
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(HelpText, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("quorvel " QUORVEL_VERSION);
        return true;
    }
    return false;
}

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
    if (AnswerInformationRequest(argc, argv))
        return 0;
    // The command line as given, before the toolkit takes out the options it knows.
    Application::SetCommandLine(argc, argv);
    QApplication application(argc, argv);
    std::setlocale(LC_ALL, "");
    IdentifyApplication();

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
