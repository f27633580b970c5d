// TerminalConsole on POSIX systems: termios for the raw keyboard, poll() for waiting, and a
// signal flag so that a kill restores the keyboard too.
#include "cli/TerminalConsole.h"

#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t quitSignalled = 0;

void noteQuit(int)
{
    quitSignalled = 1;
}

}  // namespace

struct TerminalConsole::State {
    bool inputOpen = true;
    termios saved{};
    struct sigaction savedActions[std::size(kSignals)]{};
};

TerminalConsole::TerminalConsole() : state_(std::make_unique<State>())
{
    quitSignalled = 0;
    struct sigaction action {};
    action.sa_handler = noteQuit;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &state_->savedActions[i]);
    console_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &state_->saved) == 0;
    if (console_) {
        termios raw = state_->saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
}

TerminalConsole::~TerminalConsole()
{
    if (console_)
        tcsetattr(STDIN_FILENO, TCSANOW, &state_->saved);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &state_->savedActions[i], nullptr);
}

TerminalConsole::Input TerminalConsole::poll(std::chrono::milliseconds wait)
{
    Input input;
    pollfd request{state_->inputOpen ? STDIN_FILENO : -1, POLLIN, 0};
    if (::poll(&request, 1, static_cast<int>(wait.count())) > 0 && (request.revents & (POLLIN | POLLHUP))) {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            state_->inputOpen = false;
        else
            take(std::string_view(buffer, static_cast<std::size_t>(got)), input);
    }
    input.quit |= quitSignalled != 0;
    return input;
}
