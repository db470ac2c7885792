#pragma once

#include <array>
#include <string>
#include <vector>

// The program's command line. Its first argument is the path of the job description file and
// further arguments are ignored. The toolkit is started with the program name alone: its own
// options (-style, -reverse, -stylesheet, -qwindowgeometry, -platform, ...) would otherwise
// restyle or move the window and read files nobody asked the viewer to read. Its environment
// variables (QT_SCALE_FACTOR, QT_QPA_PLATFORM, ...) still apply.
//
// "--help" or "--version" as the first argument asks for a text on stdout instead of the
// window; any other first argument names the job file, as ever.
class TCommandLine {
public:
    enum class TRequest { Window, Help, Version };

    TCommandLine(int argc, char** argv);

    TRequest Request() const;

    // Every argument as given, byte for byte; argument 0 is the program.
    const std::vector<std::string>& Arguments() const { return FArguments; }

    // The argument count and vector to start the toolkit's application object with. The
    // application object keeps references to both, so this object must outlive it.
    int& ToolkitArgc() { return FToolkitArgc; }
    char** ToolkitArgv() { return FToolkitArgv.data(); }

private:
    std::vector<std::string> FArguments;
    std::string FProgram;
    int FToolkitArgc = 1;
    std::array<char*, 2> FToolkitArgv{};
};
