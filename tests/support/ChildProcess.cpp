#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Close-on-exec, so one child never inherits the ends meant for another (a board would then
// never see the end of its input); posix_spawn's dup2 clears the flag on the child's copies.
struct Pipe {
    int read = -1, write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
};

// Starts `argv` with the given descriptors as its standard input, output and error.
pid_t spawn(const std::vector<std::string> &argv, int in, int out, int err)
{
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + argv.front());
    return pid;
}

}  // namespace

RunResult runToEnd(const std::vector<std::string> &argv, const std::string &stdinText, StderrKind stderrKind,
                   std::chrono::seconds deadline)
{
    Pipe in, out;
    int errRead = -1, errWrite = -1;
    if (stderrKind == StderrKind::Terminal) {
        if (openpty(&errRead, &errWrite, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        fcntl(errRead, F_SETFD, FD_CLOEXEC);
        fcntl(errWrite, F_SETFD, FD_CLOEXEC);
    } else {
        const Pipe err;
        errRead = err.read;
        errWrite = err.write;
    }
    // Short texts only: the whole answer fits into the pipe before the program starts.
    (void)!write(in.write, stdinText.data(), stdinText.size());
    close(in.write);
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, in.read, out.write, errWrite);
    close(in.read);
    close(out.write);
    close(errWrite);

    RunResult result;
    const auto end = started + deadline;
    pollfd fds[2] = {{out.read, POLLIN, 0}, {errRead, POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    bool killed = false;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        if (poll(fds, 2, killed ? 1000 : static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {  // end of the pipe, or EIO once the terminal's last writer is gone
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.took = std::chrono::steady_clock::now() - started;
    result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string> &argv)
{
    Pipe in, out;
    pid_ = spawn(argv, in.read, out.write, out.write);
    close(in.read);
    close(out.write);
    stdin_ = in.write;
    stdout_ = out.read;
}

ChildProcess::~ChildProcess()
{
    if (!exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(stdin_);
    close(stdout_);
}

std::string ChildProcess::firstLine(std::chrono::milliseconds timeout)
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

void ChildProcess::input(const std::string &text)
{
    (void)!write(stdin_, text.data(), text.size());
}

void ChildProcess::signal(int number) const
{
    kill(pid_, number);
}

int ChildProcess::exitCode(std::chrono::milliseconds timeout)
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
