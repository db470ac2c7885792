// Quorvel: a viewer for one recorded print job, started with the path of the job's
// description file.

#include "CommandLine.h"
#include "Main.h"
#include "forms/Application.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    TCommandLine commandLine(argc, argv);
    Application::SetCommandLine(commandLine.Arguments());
    QApplication application(commandLine.ToolkitArgc(), commandLine.ToolkitArgv());
    std::setlocale(LC_ALL, "");

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
