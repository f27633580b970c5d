#include "board/BoardProgram.h"

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "board/NonVolatileState.h"
#include "board/ProgramLoad.h"
#include "board/RealTimePriority.h"
#include "board/VirtualBoardRunner.h"

#include <csignal>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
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

// Reads what standard input has; returns the whole lines that came in.
std::vector<std::string> readLines(std::string &pending, bool &open)
{
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        open = false;
        return {};
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    std::vector<std::string> lines;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        lines.push_back(pending.substr(0, end));
    return lines;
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

// One line from standard input: "reset", "power" or "adc CH VALUE"; anything else is reported.
void obey(const std::string &command, const BoardCommandLine &line, VirtualBoardRunner &runner)
{
    std::istringstream words(command);
    std::string verb, channel, value, extra;
    words >> verb >> channel >> value >> extra;
    if (verb == "reset" && channel.empty()) {
        reset(line, runner);
    } else if (verb == "power" && channel.empty()) {
        runner.powerUp();
    } else if (verb == "adc" && !value.empty() && extra.empty()) {
        reportFailure([&] {
            const AnalogSetting setting = parseAnalogSetting(channel, value);
            runner.setAnalogInput(setting.channel, setting.value);
        });
    } else if (!verb.empty()) {
        std::cerr << "quillon-board: unknown command '" << command << "' (reset, power, adc CH VALUE)" << std::endl;
    }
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
        if (fds[1].revents)
            for (const std::string &command : readLines(pending, stdinOpen))
                obey(command, line, runner);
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
    // This thread serves resets and dumps under the board's lock: an ordinary thread preempted
    // while it holds the lock would keep the board's thread waiting as long (100 ms seen).
    runBeforeOrdinaryThreads();

    VirtualBoardRunner runner(line.board, line.runner);
    if (!line.statePath.empty())
        if (const auto state = loadNonVolatileState(line.statePath))
            runner.restoreNonVolatile(state->eeprom, state->config);
    if (!line.programPath.empty()) {
        const auto image = readProgram(line.programPath);
        runner.withBoard([&](Board &board) { loadProgram(board, *image, programConfig(*image, line.config)); });
        runner.powerUp();
    }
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
