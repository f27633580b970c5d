#pragma once
// The far end of a serial line, played by the port's tests: the port under test opens
// device(), and the test sends and receives on the other side, at once and unpaced. On POSIX
// systems it is the master of a pseudo-terminal pair made for the test (link/tests/posix/); on
// Windows the other end of a null-modem pair of COM ports (link/tests/win32/).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LineFarEnd {
public:
    LineFarEnd();
    ~LineFarEnd();
    LineFarEnd(const LineFarEnd &) = delete;
    LineFarEnd &operator=(const LineFarEnd &) = delete;

    // The device the port under test opens.
    const std::string &device() const;
    void send(const std::vector<std::uint8_t> &bytes) const;
    // What the port sent: up to `count` bytes, waiting at most `patience` for more each time.
    std::vector<std::uint8_t> receive(std::size_t count,
                                      std::chrono::milliseconds patience = std::chrono::milliseconds(2000)) const;

private:
    struct Native;
    std::unique_ptr<Native> native_;
};
