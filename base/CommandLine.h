#pragma once
// What a console program needs from its system to speak UTF-8 both ways: its arguments, and
// a console that shows what it prints. Windows hands main() its arguments in the ANSI code page
// and shows the console in the OEM code page; elsewhere both are UTF-8 already.
#include <string>
#include <vector>

// argv[0] to argv[argc - 1] in UTF-8.
std::vector<std::string> commandLineArguments(int argc, char **argv);
// Makes a console that standard output or error goes to show UTF-8 text.
void showUtf8OnConsole();
