#pragma once
// Starting another program: an argument vector handed to the program as it is (no shell, so
// nothing in an argument is ever read as a command), the caller's working directory and
// environment, and none of the caller's descriptors but standard input, output and error.

#include <string>
#include <vector>

// Starts program (a path, not searched for) with arguments as its argv[1..]. The new process
// runs on its own: it is not waited for, and it is collected in the background when it ends
// first. True when the process was created (the program was found and could be run).
bool startProcess(const std::string& program, const std::vector<std::string>& arguments);

// The absolute path of the running program ("" when it cannot be found).
std::string executablePath();
// The absolute path of the program process pid runs ("" when the process has ended or is not ours
// to look at).
std::string executablePathOf(int pid);

// True when standard input is a terminal (a person can type into it).
bool standardInputIsTerminal();
