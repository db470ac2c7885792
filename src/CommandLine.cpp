/*
 * Copies the arguments into owned strings and picks the request from the first one after the
 * program name, by exact, case-sensitive match.
 */
#include "CommandLine.h"

TCommandLine::TCommandLine(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        FArguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    FProgram = FArguments.empty() ? std::string("quorvel") : FArguments.front();
    // The pointer leads into FProgram, which must stay unchanged.
    FToolkitArgv = {FProgram.data(), nullptr};
}

TCommandLine::TRequest TCommandLine::Request() const
{
    const std::string first = FArguments.size() > 1 ? FArguments[1] : std::string();
    if (first == "--help")
        return TRequest::Help;
    if (first == "--version")
        return TRequest::Version;
    return TRequest::Window;
}
