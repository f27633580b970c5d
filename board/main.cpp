// quillon-board: a virtual Quillon board on a pseudo-terminal, for trying the downloader and
// for its end-to-end tests without hardware. See kBoardUsage for the options.
#include "base/Exception.h"
#include "board/BoardCommandLine.h"
#include "board/BoardProgram.h"

#include <iostream>

int main(int argc, char **argv)
{
    BoardCommandLine line;
    try {
        line = parseBoardCommandLine({argv + 1, argv + argc});
    } catch (const Exception &error) {
        std::cerr << "quillon-board: " << error.what() << "\n" << kBoardUsage;
        return 2;
    }
    try {
        runBoardProgram(line);
        return 0;
    } catch (const Exception &error) {
        std::cerr << "quillon-board: " << error.what() << std::endl;
        return 1;
    }
}
