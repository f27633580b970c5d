#include "download/tests/e2e/CliRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <pty.h>
#include <stdexcept>
#include <thread>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string readWhole(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace

// Collects what the program writes to its terminal while it runs, so it never blocks on a
// full pseudo-terminal.
class TTerminalCapture {
public:
    TTerminalCapture()
    {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        reader_ = std::thread([this] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
                text_.append(buffer, static_cast<std::size_t>(n));
        });
    }
    ~TTerminalCapture()
    {
        finish();
        ::close(master_);
    }
    int slave() const { return slave_; }
    // Once the program has ended: the master then reads to the end of what it wrote.
    std::string finish()
    {
        closeSlave();
        if (reader_.joinable())
            reader_.join();
        return text_;
    }

private:
    void closeSlave()
    {
        if (slave_ >= 0)
            ::close(slave_);
        slave_ = -1;
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::string text_;
};

TCliRun runCli(const std::vector<std::string> &args, const std::string &stdinText, TStderr stderrKind)
{
    const std::string base = testing::TempDir() + "quillon-cli-" + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    std::ofstream(in) << stdinText;

    std::vector<std::string> words{QUILLON_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::optional<TTerminalCapture> terminal;
    if (stderrKind == TStderr::Terminal) {
        terminal.emplace();
        posix_spawn_file_actions_adddup2(&files, terminal->slave(), STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t child = -1;
    TCliRun run;
    if (posix_spawn(&child, QUILLON_CLI, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = readWhole(out);
    run.err = terminal ? terminal->finish() : readWhole(err);
    return run;
}
