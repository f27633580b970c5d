#include "board/BoardProgram.h"

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "board/NonVolatileState.h"
#include "board/VirtualBoardRunner.h"

#include <csignal>
#include <iostream>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void saveState(const BoardCommandLine &line, const VirtualBoardRunner &runner)
{
    if (line.statePath.empty())
        return;
    NonVolatileState state;
    state.config = runner.programmedConfig();
    state.eeprom = runner.snapshot().eeprom;
    saveNonVolatileState(line.statePath, state);
}

void writeDump(const BoardCommandLine &line, const VirtualBoardRunner &runner)
{
    if (!line.dumpPath.empty())
        replaceFile(line.dumpPath, snapshotToJson(runner.snapshot()));
}

void makeLink(const std::string &linkPath, const std::string &target)
{
    if (linkPath.empty())
        return;
    // A link left by an earlier board is replaced; anything else at that path is not ours.
    struct stat info {};
    if (lstat(linkPath.c_str(), &info) == 0 && !S_ISLNK(info.st_mode))
        throw EInOutError(linkPath + " exists and is not a symbolic link");
    unlink(linkPath.c_str());
    if (symlink(target.c_str(), linkPath.c_str()) != 0)
        throw EInOutError("cannot create link " + linkPath);
}

// Reads what standard input has; true when a whole line "reset" came in.
bool readResetLine(std::string &pending, bool &open)
{
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        open = false;
        return false;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    bool reset = false;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        reset |= pending.compare(0, end, "reset") == 0 && end == 5;
    return reset;
}

// A failed dump or state save is reported, and the board goes on.
template <typename Action>
void reportFailure(Action action)
{
    try {
        action();
    } catch (const Exception &error) {
        std::cerr << "quillon-board: " << error.what() << std::endl;
    }
}

void reset(const BoardCommandLine &line, VirtualBoardRunner &runner)
{
    runner.reset();
    reportFailure([&] { saveState(line, runner); });
}

// Serves signals and standard input until SIGINT or SIGTERM.
void serve(const BoardCommandLine &line, VirtualBoardRunner &runner, int signals)
{
    bool stdinOpen = true;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{signals, POLLIN, 0}, {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents && readResetLine(pending, stdinOpen))
            reset(line, runner);
        if (!(fds[0].revents & POLLIN))
            continue;
        signalfd_siginfo info{};
        if (read(signals, &info, sizeof info) != sizeof info)
            continue;
        if (info.ssi_signo == SIGUSR1)
            reportFailure([&] { writeDump(line, runner); });
        else if (info.ssi_signo == SIGHUP)
            reset(line, runner);
        else
            return;
    }
}

} // namespace

void runBoardProgram(const BoardCommandLine &line)
{
    // Blocked before the board's thread starts, so only the signal descriptor sees them.
    sigset_t handled;
    sigemptyset(&handled);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaddset(&handled, signal);
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    const FileDescriptor signals(signalfd(-1, &handled, SFD_CLOEXEC));

    VirtualBoardRunner runner(line.board, line.runner);
    if (!line.statePath.empty())
        if (const auto state = loadNonVolatileState(line.statePath))
            runner.restoreNonVolatile(state->eeprom, state->config);
    runner.start();
    makeLink(line.linkPath, runner.devicePath());
    std::cout << runner.devicePath() << std::endl;

    serve(line, runner, signals.get());
    runner.stop();
    writeDump(line, runner);
    saveState(line, runner);
    if (!line.linkPath.empty())
        unlink(line.linkPath.c_str());
}
