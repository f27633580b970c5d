#pragma once
// A pseudo-terminal pair standing in for a serial line: the port under test opens the slave
// device by its path, the test plays the far end on the master.
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

class PtyPair {
public:
    PtyPair()
    {
        char name[256];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        path_ = name;
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair()
    {
        closeSlave();
        closeMaster();
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    const std::string &path() const { return path_; }
    int master() const { return master_; }

    // The test's own slave descriptor keeps the line from hanging up while the port is closed.
    void closeSlave() { closeFd(slave_); }
    void closeMaster() { closeFd(master_); }

    void send(const std::vector<std::uint8_t> &bytes) const
    {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("write to the pty master failed");
    }

    // What the port sent: up to `count` bytes, waiting at most `patience` for each.
    std::vector<std::uint8_t> receive(std::size_t count,
                                      std::chrono::milliseconds patience = std::chrono::milliseconds(2000)) const
    {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count) {
            pollfd request{master_, POLLIN, 0};
            if (::poll(&request, 1, static_cast<int>(patience.count())) <= 0 || !(request.revents & POLLIN))
                break;
            std::uint8_t buffer[512];
            const ssize_t got = ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }

private:
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};
