#pragma once
// Runs the quillon-board program for a test: its standard input and output on pipes, the
// pty path from its first output line, signals, and its exit with a deadline.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class BoardProcess {
public:
    explicit BoardProcess(const std::vector<std::string> &arguments)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            std::vector<char *> argv{const_cast<char *>(QUILLON_BOARD)};
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            execv(QUILLON_BOARD, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~BoardProcess()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdin_);
        close(stdout_);
    }

    // The first line the program prints (the pty path), or its error text.
    std::string firstLine(std::chrono::milliseconds timeout)
    {
        std::string line;
        pollfd fds{stdout_, POLLIN, 0};
        char c;
        while (poll(&fds, 1, static_cast<int>(timeout.count())) > 0 && read(stdout_, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return line;
    }
    void input(const std::string &text) { (void)!write(stdin_, text.data(), text.size()); }
    void signal(int number) { kill(pid_, number); }
    // The exit status, or -1 if it has not ended by the deadline.
    int exitCode(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            poll(nullptr, 0, 5);
        }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1;
    bool exited_ = false;
};
