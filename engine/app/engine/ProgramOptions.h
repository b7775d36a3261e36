#pragma once
// The command-line options of the three programs, one line each for "--help",
// and the start-up's word about an option that none of them takes.

#include <string>

namespace zorv::core {
class CommandLine;
}

namespace zorv::app {

enum class Program { Engine, Server, Runtime };

// The program this start is: the runtime by its build, the dedicated server by its "--server".
Program CurrentProgram(const core::CommandLine& commandLine);

// What "--help" prints for `program` (named as it was started): a usage line, then its options one a line.
std::string ProgramHelpText(Program program, const std::string& programName);

// "--help" or "-h" anywhere after the program's name.
bool IsHelpRequest(const core::CommandLine& commandLine);

// Logs at Warning, once each, every option and flag on the command line that
// no program takes and no console variable is named after; the start goes on.
void WarnUnknownOptions(const core::CommandLine& commandLine);

}  // namespace zorv::app
