#pragma once

#include <string>
#include <vector>

namespace platform {

// Splits a command line into arguments as the other platform's programs do: blanks separate,
// double quotes group (and are removed), a backslash is an ordinary character.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts PROGRAM (a path, not searched in PATH) with ARGUMENTS (argv[1] on) in the current
// folder and environment, passing on no descriptors but standard input, output and error, and
// waits for it to end without a time limit. False when it could not be started. EXITSTATUS,
// when given, receives the wait status.
bool SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments, int* exitStatus = nullptr);

} // namespace platform
