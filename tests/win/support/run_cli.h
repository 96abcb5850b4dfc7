// Runs the build's zonaro-cli.exe from a test: its output through a pipe, or on a console.
#pragma once
#include <string>

// Runs zonaro-cli.exe with arguments (the rest of a command line, quoted where needed), its
// standard output into a pipe whose bytes come back in *out (standard error is this process's). The exit code, or -1
// when it could not be started.
int RunCliToPipe(const std::string& arguments, std::string* out);

// The same with standard output and error on this process's console (which it must have).
int RunCliOnConsole(const std::string& arguments);
