#include "board/UnpacedRun.h"

#include "base/FileDescriptor.h"
#include "board/ProgramLoad.h"
#include "board/UnpacedBoard.h"

#include <csignal>
#include <iostream>
#include <poll.h>
#include <sys/signalfd.h>

namespace {

// Board time between two looks at the signals and at what the program sent: 10 ms.
constexpr std::uint64_t kLookEvery = kEClockHz / 100;

// A descriptor that becomes readable on SIGINT or SIGTERM, which no longer end the process.
FileDescriptor endSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    return FileDescriptor(signalfd(-1, &ending, SFD_CLOEXEC));
}

bool signalled(const FileDescriptor &signals)
{
    pollfd fd{signals.get(), POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

} // namespace

void runUnpaced(const BoardCommandLine &line)
{
    const auto image = readProgram(line.programPath);
    Board board(line.board);
    loadProgram(board, *image, programConfig(*image, line.config));
    board.powerUp();
    UnpacedBoard unpaced(board);
    const FileDescriptor signals = endSignals();
    std::size_t shown = 0;
    while (!signalled(signals)) {
        unpaced.runTo(unpaced.now() + kLookEvery);
        const std::string &received = unpaced.received();
        if (received.size() > shown) {
            std::cout.write(received.data() + shown, static_cast<std::streamsize>(received.size() - shown));
            std::cout.flush();
            shown = received.size();
        }
    }
}
