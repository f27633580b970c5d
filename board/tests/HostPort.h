#pragma once
// The host's side of a pseudo-terminal in tests: open the slave like a COM port, set its
// speed and frame, write, and read with a deadline.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

class HostPort {
public:
    HostPort(const std::string &path, speed_t speed, bool twoStopBits = false)
        : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + path);
        termios settings{};
        tcgetattr(fd_, &settings);
        cfmakeraw(&settings);
        cfsetspeed(&settings, speed);
        if (twoStopBits)
            settings.c_cflag |= CSTOPB;
        tcsetattr(fd_, TCSANOW, &settings);
        tcflush(fd_, TCIOFLUSH);
    }
    ~HostPort() { closePort(); }
    HostPort(const HostPort &) = delete;
    HostPort &operator=(const HostPort &) = delete;

    void closePort()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    void send(const std::vector<std::uint8_t> &bytes)
    {
        if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("write to the board failed");
    }
    // Reads until `count` bytes came, the deadline passed or the line failed.
    std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::vector<std::uint8_t> got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd fds{fd_, POLLIN, 0};
            if (poll(&fds, 1, static_cast<int>(left.count())) <= 0)
                break;
            std::uint8_t buffer[512];
            const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) {
                failed_ = true;
                break;
            }
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    // A read or write has failed: the line is gone.
    bool failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};

// Waits for `condition` until `timeout`; true if it came.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        poll(nullptr, 0, 5);
    }
    return true;
}
