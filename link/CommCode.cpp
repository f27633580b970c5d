#include "link/CommCode.h"

#include "link/LineSettings.h"
#include "link/LowLatency.h"
#include "link/PortDevice.h"
#include "link/PortMap.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void()> &eventHook()
{
    static std::function<void()> hook;
    return hook;
}

void handlePendingEvents()
{
    if (eventHook())
        eventHook()();
}

// Waits until the descriptor is ready for `events` or the deadline passes. The result holds
// poll's revents; 0 means the deadline passed.
short waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd request{fd, events, 0};
        const int ready = ::poll(&request, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready > 0)
            return request.revents;
        if (ready == 0 || errno != EINTR)
            return ready == 0 ? 0 : POLLERR;
    }
}

// What poll's error flags say, where no call left an errno behind.
const char *pollFailure(short revents)
{
    if (revents & POLLNVAL)
        return "not an open device";
    return revents & POLLHUP ? "the line hung up" : "the device reported an error";
}

}  // namespace

TCommCode::~TCommCode()
{
    Close();
}

std::string TCommCode::DevicePathFor(std::uint16_t port)
{
    const TPortMap map = TPortMap::Current();
    const TComPortMapping *mapping = map.For(port);
    return mapping ? mapping->device : std::string();
}

void TCommCode::Open(std::uint16_t port, std::uint16_t speed, std::uint8_t byteSize, std::uint8_t parity,
                     std::uint8_t stopBits)
{
    Close();
    if (!TDownloadSettings::IsComPort(port))
        throw ECom("Com Open Error");
    Open(DevicePathFor(port), speed, byteSize, parity, stopBits);
}

void TCommCode::Open(const std::string &devicePath, std::uint16_t speed, std::uint8_t byteSize, std::uint8_t parity,
                     std::uint8_t stopBits)
{
    Close();
    PortDeviceOpen device = openPortDevice(devicePath);
    if (!device.fd.valid())
        throw ECom("Com Open Error", std::strerror(device.error));
    fd_ = std::move(device.fd);
    const int fd = fd_.get();

    const DcbLineSettings settings{speed, byteSize, parity, stopBits};
    (void)::tcflush(fd, TCIOFLUSH);  // nothing that arrived before the open is ever read
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        throw ECom("Com GetState Error", std::strerror(errno));
    if (!makeRawLine(tio, settings))
        throw ECom("Com SetState Error");  // a speed or frame termios cannot express: no system call failed
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        throw ECom("Com SetState Error", std::strerror(errno));
    // Bytes that came in between the two flushes went through the line discipline as it was
    // before (maybe translated or echoed): they count as arrived before the open.
    (void)::tcflush(fd, TCIOFLUSH);
    // DTR and RTS low: the board's host software has always driven them so, and nothing on
    // the board expects otherwise. A pseudo-terminal has no modem lines, hence no check.
    const int modemLines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &modemLines);
    lowLatencySet_ = requestLowLatency(serialFlagsOf(fd));
    line_ = LineClock(std::chrono::nanoseconds(std::chrono::seconds(1)) * frameBits(settings) / speed,
                      OutputQueueBytes, ResumeQueueBytes);
}

void TCommCode::Close()
{
    if (!fd_.valid())
        return;
    waitForLine(line_.idleAt(LineClock::Clock::now()));
    if (lowLatencySet_)
        dropLowLatency(serialFlagsOf(fd_.get()));
    lowLatencySet_ = false;
    fd_.reset();
}

std::chrono::steady_clock::time_point TCommCode::deadline() const
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(Timeout);
}

void TCommCode::WriteByte(std::uint8_t value)
{
    handlePendingEvents();
    const int fd = fd_.get();
    if (fd < 0)
        throw ECom("Com Write Error");
    const auto until = deadline();
    // Writes first and waits only when the device will take nothing: one system call per byte.
    for (ssize_t written; (written = ::write(fd, &value, 1)) != 1;) {
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            throw ECom("Com Write Error", std::strerror(errno));
        const short ready = waitFor(fd, POLLOUT, until);
        if (ready == 0)
            return;  // timed out: the byte is dropped, as a write time-out does
        if (ready & (POLLHUP | POLLERR | POLLNVAL))
            throw ECom("Com Write Error", pollFailure(ready));
    }
    const auto goOn = line_.characterQueued(LineClock::Clock::now());
    if (goOn > LineClock::Clock::now())
        waitForLine(goOn);
}

void TCommCode::waitForLine(LineClock::Clock::time_point until) const
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch());
    const timespec wakeUp{static_cast<time_t>(sinceEpoch.count() / 1'000'000'000),
                          static_cast<long>(sinceEpoch.count() % 1'000'000'000)};
    // steady_clock is CLOCK_MONOTONIC on Linux; an absolute wake-up survives interruptions.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeUp, nullptr) == EINTR) {
    }
}

std::optional<std::uint8_t> TCommCode::ReadByte()
{
    handlePendingEvents();
    const int fd = fd_.get();
    if (fd < 0)
        throw ECom("Com Read Error");
    const auto until = deadline();
    // Waits first, then reads: in this protocol the answer is nearly always still on its way
    // when the host asks for it, so trying the read first would mostly cost a failed call.
    std::uint8_t value = 0;
    for (;;) {
        const short ready = waitFor(fd, POLLIN, until);
        if (ready == 0)
            return std::nullopt;
        // Without POLLIN the line hung up or failed; the read then says how, in its errno.
        const ssize_t got = ::read(fd, &value, 1);
        if (got == 1)
            break;
        if (got == 0)
            throw ECom("Com Read Error", "the line hung up");
        if (errno != EAGAIN && errno != EINTR)
            throw ECom("Com Read Error", std::strerror(errno));
        if (!(ready & POLLIN))
            throw ECom("Com Read Error", pollFailure(ready));
    }
    return value;
}

void TCommCode::SetEventHook(std::function<void()> hook)
{
    eventHook() = std::move(hook);
}
