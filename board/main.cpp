// quillon-board: a virtual Quillon board on a pseudo-terminal, for trying the downloader and
// for its end-to-end tests without hardware. See boardUsage() for the options.
#include "base/Exception.h"
#include "base/ProgramVersion.h"
#include "board/BoardCommandLine.h"
#include "board/BoardProgram.h"
#include "board/UnpacedRun.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find_if(arguments.begin(), arguments.end(), [](const std::string &a) { return a == "--help" || a == "-h"; }) !=
        arguments.end()) {
        std::cout << boardUsage();
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << "quillon-board " << kProgramVersion << "\n";
        return 0;
    }
    BoardCommandLine line;
    try {
        line = parseBoardCommandLine(arguments);
    } catch (const Exception &error) {
        std::cerr << "quillon-board: " << error.what() << "\n" << boardUsage();
        return 2;
    }
    try {
        if (!line.programPath.empty() && line.linkPath.empty())
            return runUnpaced(line);
        runBoardProgram(line);
        return 0;
    } catch (const Exception &error) {
        std::cerr << "quillon-board: " << error.what() << std::endl;
        return 1;
    }
}
