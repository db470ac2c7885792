#pragma once

#include "PngFile.h"

#include <QString>
#include <QStringList>

#include <string>

namespace render {

// What quorvel-render is asked to do.
struct Options {
    enum class Mode { Page, Job, ListPlus };
    Mode mode = Mode::Page;
    int width = 600;
    int height = 848;
    bool landscape = false;
    int repeat = 1;
    bool stats = false;
    bool plus = false; // the page's EMF+ records, when it has them, instead of the preview's picture
    PngCompression png = PngCompression::Fast;
    std::string input; // the page's path, as its bytes were given
    QString output;
    std::string job; // Job: every page of a job into outDir
    std::string listPlus; // ListPlus: the EMF+ records of a page, as text
    QString outDir;
};

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Refuse;
    Options options;   // for Run
    QString help;      // for ShowHelp
    QString error;     // for Refuse: what is wrong, naming the argument
};

// Reads the arguments after the program's name, each byte of an argument as one Latin-1
// character (see toArguments), and checks them against each other.
CommandLine parseCommandLine(const QStringList& arguments);

// The arguments after the program's name, one byte per character: the parser sees the option
// names as they are, and a path's bytes come back unchanged even where they are not valid in
// the locale's encoding.
QStringList toArguments(int argc, char** argv);

// The one-line usage shown after an error.
extern const char* const Usage;

} // namespace render
