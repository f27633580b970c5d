#include "tests/support/LineEnd.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

void LineEnd::send(const std::vector<std::uint8_t> &bytes)
{
    if (!trySend(bytes))
        throw std::runtime_error("write to the line failed");
}

bool LineEnd::trySend(const std::vector<std::uint8_t> &bytes)
{
    return writeAll(fd_.get(), bytes.data(), bytes.size());
}

std::vector<std::uint8_t> LineEnd::receive(std::size_t count, std::chrono::milliseconds patience)
{
    std::vector<std::uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (got.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd request{fd_.get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&request, 1, static_cast<int>(left.count())) <= 0)
            break;
        std::uint8_t buffer[512];
        const ssize_t n = ::read(fd_.get(), buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) {
            failed_ = true;
            break;
        }
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

LineEnd openHostPort(const std::string &path, speed_t speed, bool twoStopBits)
{
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        throw std::runtime_error("cannot open " + path);
    termios settings{};
    ::tcgetattr(fd.get(), &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, speed);
    if (twoStopBits)
        settings.c_cflag |= CSTOPB;
    ::tcsetattr(fd.get(), TCSANOW, &settings);
    ::tcflush(fd.get(), TCIOFLUSH);
    return LineEnd(std::move(fd));
}
