#pragma once
// One end of a serial line in a test: the far end of a pseudo-terminal pair, or the host's side
// of a port that a board offers. Sends bytes, and receives them against a deadline.
#include "base/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <termios.h>
#include <utility>
#include <vector>

class LineEnd {
public:
    static constexpr std::chrono::milliseconds kDefaultPatience{2000};

    LineEnd() = default;  // a line end that is closed
    explicit LineEnd(FileDescriptor fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    bool isOpen() const { return fd_.valid(); }
    void close() { fd_.reset(); }

    // Writes every byte; throws std::runtime_error when the line takes no more.
    void send(const std::vector<std::uint8_t> &bytes);
    // The same without throwing: false once the line is gone.
    bool trySend(const std::vector<std::uint8_t> &bytes);
    // Reads until `count` bytes came, `patience` has passed or the line failed; returns what came.
    std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds patience = kDefaultPatience);
    // A read found the line hung up or failed.
    bool failed() const { return failed_; }

private:
    FileDescriptor fd_;
    bool failed_ = false;
};

// Opens a serial device as a host program does: raw, at `speed`, with one stop bit or two,
// both queues emptied. Throws std::runtime_error when the device cannot be opened.
LineEnd openHostPort(const std::string &path, speed_t speed, bool twoStopBits = false);
