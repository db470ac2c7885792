// Quorvel: a viewer for one recorded print job, started with the path of the job's
// description file.

#include "Main.h"
#include "forms/Application.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    // The command line as given, before the toolkit takes out the options it knows.
    Application::SetCommandLine(argc, argv);
    QApplication application(argc, argv);
    std::setlocale(LC_ALL, "");

    TMainForm MainForm;
    MainForm.show();
    return application.exec();
}
