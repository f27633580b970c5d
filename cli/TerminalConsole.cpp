// The part of TerminalConsole that every system shares: what the typed characters mean, and
// showing text. Taking the keyboard and waiting for it is each system's own
// (TerminalConsolePosix.cpp, TerminalConsoleWin32.cpp).
#include "cli/TerminalConsole.h"

#include <cstdio>

namespace {

constexpr char kQuit = 0x1D;       // Ctrl-]
constexpr char kInterrupt = 0x03;  // Ctrl-C, which the raw keyboard no longer turns into a signal
constexpr char kDelete = 0x7F, kBackspace = 0x08;

}  // namespace

void TerminalConsole::show(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void TerminalConsole::take(std::string_view typed, Input &input)
{
    // A console shows what was typed as one piece, so that a character of several UTF-8 bytes
    // reaches it whole.
    std::string echo;
    for (const char c : typed) {
        if (c == kQuit || (console_ && c == kInterrupt)) {
            input.quit = true;
            break;
        }
        if (c == '\r' && !console_)
            continue;  // a pipe's line ends with LF, CR LF from some editors
        if (c == '\r' || c == '\n') {
            input.lines.push_back(std::move(line_));
            line_.clear();
            echo += '\n';
        } else if (console_ && (c == kDelete || c == kBackspace)) {
            if (!line_.empty()) {
                // The whole character goes: a UTF-8 lead byte and the continuation bytes after it.
                while (line_.size() > 1 && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80)
                    line_.pop_back();
                line_.pop_back();
                echo += "\b \b";
            }
        } else {
            line_ += c;
            echo += c;
        }
    }
    if (console_ && !echo.empty())
        show(echo);
}
