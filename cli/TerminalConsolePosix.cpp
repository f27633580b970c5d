// TerminalConsole on POSIX systems: termios for the raw keyboard, poll() for waiting, and a
// signal flag so that a kill restores the keyboard too.
#include "cli/TerminalConsole.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char kQuit = 0x1D;       // Ctrl-]
constexpr char kInterrupt = 0x03;  // Ctrl-C, which the raw keyboard no longer turns into SIGINT
constexpr char kDelete = 0x7F, kBackspace = 0x08;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t quitSignalled = 0;

void noteQuit(int)
{
    quitSignalled = 1;
}

}  // namespace

struct TerminalConsole::State {
    bool console = false;
    bool inputOpen = true;
    termios saved{};
    std::string line;  // what the user has typed since the last line end
    struct sigaction savedActions[std::size(kSignals)]{};
};

TerminalConsole::TerminalConsole() : state_(new State)
{
    quitSignalled = 0;
    struct sigaction action {};
    action.sa_handler = noteQuit;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &state_->savedActions[i]);
    state_->console = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &state_->saved) == 0;
    if (state_->console) {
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
    if (state_->console)
        tcsetattr(STDIN_FILENO, TCSANOW, &state_->saved);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &state_->savedActions[i], nullptr);
    delete state_;
}

void TerminalConsole::show(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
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
        for (ssize_t i = 0; i < got && !input.quit; ++i) {
            const char c = buffer[i];
            if (c == kQuit || (state_->console && c == kInterrupt)) {
                input.quit = true;
            } else if (c == '\r' && !state_->console) {
                continue;  // a pipe's line ends with LF, CR LF from some editors
            } else if (c == '\r' || c == '\n') {
                input.lines.push_back(std::move(state_->line));
                state_->line.clear();
                if (state_->console)
                    show("\n");
            } else if (state_->console && (c == kDelete || c == kBackspace)) {
                if (!state_->line.empty()) {
                    state_->line.pop_back();
                    show("\b \b");
                }
            } else {
                state_->line += c;
                if (state_->console)
                    show(std::string_view(&c, 1));
            }
        }
    }
    input.quit |= quitSignalled != 0;
    return input;
}
