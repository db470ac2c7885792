#include "CommandLine.h"

TCommandLine::TCommandLine(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        FArguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    FProgram = FArguments.empty() ? std::string("quorvel") : FArguments.front();
    FToolkitArgv = {FProgram.data(), nullptr};
}
