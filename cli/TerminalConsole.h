#pragma once
// The user's side of `quillon-cli terminal`, the part that differs between systems: standard
// output shows what the board sends; standard input gives what to send, a line at a time. On a
// console the keyboard goes raw for the terminal's life, so that Ctrl-] (and Ctrl-C) quit at
// once, with the typed line echoed and editable until Enter; from a pipe or a file the lines
// come as they are, and the byte 0x1D (Ctrl-]) quits too. The end of a piped input ends the
// sending, not the terminal; SIGINT, SIGTERM and SIGHUP end it as Ctrl-] does.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

class TerminalConsole {
public:
    TerminalConsole();   // takes the keyboard, if standard input is a console
    ~TerminalConsole();  // gives it back as it was
    TerminalConsole(const TerminalConsole &) = delete;
    TerminalConsole &operator=(const TerminalConsole &) = delete;

    struct Input {
        std::vector<std::string> lines;  // whole lines, without their line ends
        bool quit = false;
    };
    // What the user did within `wait`, at most: lines ended, or quit.
    Input poll(std::chrono::milliseconds wait);
    // Shows text as it is, at once.
    void show(std::string_view text);

private:
    struct State;
    State *state_;
};
