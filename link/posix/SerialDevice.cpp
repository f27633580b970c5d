// The serial device on POSIX systems: a terminal device in raw mode, read and written with
// non-blocking calls, each waiting for the device through poll until its deadline.
#include "link/SerialDevice.h"

#include "link/CommCode.h"
#include "link/linux/AnyBaudRate.h"
#include "link/linux/LowLatency.h"
#include "link/posix/LineSpeed.h"
#include "link/posix/PortDevice.h"
#include "link/posix/RawLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

struct SerialDevice::Native {
    FileDescriptor fd;
    std::optional<termios> found;  // the line's settings before open changed them
    bool lowLatencySet = false;    // by this port, so closing puts it back
    std::uint32_t speed = 0;       // the rate the line was last set to
    // The rate open found: termios alone puts back only a rate it has a constant for.
    std::optional<std::uint32_t> foundSpeed = std::nullopt;
};

namespace {

using SteadyClock = std::chrono::steady_clock;

// Waits until the descriptor is ready for `events` or the deadline passes. The result holds
// poll's revents; 0 means the deadline passed.
short waitFor(int fd, short events, SteadyClock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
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

// The errors of a terminal whose device has gone: the kernel hangs a tty up when its USB adapter
// is pulled out (and a pseudo-terminal when its far side closes), and fails it with these.
bool deviceGone(int error)
{
    return error == EIO || error == ENODEV || error == ENXIO;
}

[[noreturn]] void failWithErrno(const char *message)
{
    const int error = errno;
    throw ECom(message, std::strerror(error), deviceGone(error));
}

// Waits until everything written has left the line: at most the driver's queue at the line's
// speed, as no flow control holds it. A pseudo-terminal never waits: it keeps no count of what
// is queued.
void drainOutput(int fd)
{
    (void)::tcdrain(fd);
}

[[noreturn]] void failWithPoll(const char *message, short revents)
{
    throw ECom(message, pollFailure(revents), (revents & POLLHUP) != 0);
}

}  // namespace

SerialDevice::SerialDevice() = default;

SerialDevice::~SerialDevice()
{
    close();
}

void SerialDevice::open(const std::string &name, const DcbLineSettings &line)
{
    close();
    PortDeviceOpen device = openPortDevice(name);
    if (!device.fd.valid())
        throw ECom("Com Open Error", std::strerror(device.error));
    native_ = std::make_unique<Native>(Native{std::move(device.fd), std::nullopt, false});
    const int fd = native_->fd.get();

    (void)::tcflush(fd, TCIOFLUSH);  // nothing that arrived before the open is ever read
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        throw ECom("Com GetState Error", std::strerror(errno));
    native_->found = tio;
    native_->foundSpeed = baudRateOf(fd);
    if (!makeRawLine(tio, line))
        throw ECom("Com SetState Error");  // a frame termios cannot express: no system call failed
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        throw ECom("Com SetState Error", std::strerror(errno));
    setLineSpeed(fd, line.speed);
    native_->speed = line.speed;
    // Bytes that came in between the two flushes went through the line discipline as it was
    // before (maybe translated or echoed): they count as arrived before the open.
    (void)::tcflush(fd, TCIOFLUSH);
    // DTR and RTS low: the board's host software has always driven them so, and nothing on
    // the board expects otherwise. A pseudo-terminal has no modem lines, hence no check.
    const int modemLines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &modemLines);
    native_->lowLatencySet = requestLowLatency(serialFlagsOf(fd));
}

void SerialDevice::close()
{
    if (!native_)
        return;
    const int fd = native_->fd.get();
    // The line's settings go back only once the last byte has left the UART or the adapter
    // (the port's own line clock only estimates that), or it would go out at the speed put
    // back, garbled. After a failure or a stop the output was discarded first, so there is
    // little to wait for; a device that went away fails at once.
    drainOutput(fd);
    if (native_->lowLatencySet)
        dropLowLatency(serialFlagsOf(fd));
    // Fails only on a device that went away, which keeps no settings anyway.
    if (native_->found)
        (void)::tcsetattr(fd, TCSANOW, &*native_->found);
    if (native_->foundSpeed) {
        try {
            setLineSpeed(fd, *native_->foundSpeed);
        } catch (const ECom &) {
            // A rate of 0 (the line hung up) went back with termios; another failure, as above.
        }
    }
    closePortDevice(native_->fd);
    native_.reset();
}

void SerialDevice::discardOutput()
{
    (void)::tcflush(native_->fd.get(), TCOFLUSH);
}

void SerialDevice::setSpeed(std::uint32_t baud)
{
    const int fd = native_->fd.get();
    drainOutput(fd);  // what was written at the old speed leaves at the old speed
    try {
        setLineSpeed(fd, baud);
    } catch (const ECom &) {
        // A driver that refused may have changed the rate all the same, or run it at another.
        try {
            setLineSpeed(fd, native_->speed);
        } catch (const ECom &) {
            // The refusal of the rate asked for is what the caller hears of.
        }
        throw;
    }
    native_->speed = baud;
}

bool SerialDevice::writeByte(std::uint8_t value, std::chrono::milliseconds timeout)
{
    const auto deadline = SteadyClock::now() + timeout;
    const int fd = native_->fd.get();
    // Writes first and waits only when the device will take nothing: one system call per byte.
    for (ssize_t written; (written = ::write(fd, &value, 1)) != 1;) {
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            failWithErrno("Com Write Error");
        const short ready = waitFor(fd, POLLOUT, deadline);
        if (ready == 0)
            return false;
        if (ready & (POLLHUP | POLLERR | POLLNVAL))
            failWithPoll("Com Write Error", ready);
    }
    return true;
}

std::optional<std::uint8_t> SerialDevice::readByte(std::chrono::milliseconds timeout)
{
    const auto deadline = SteadyClock::now() + timeout;
    const int fd = native_->fd.get();
    // Waits first, then reads: in this protocol the answer is nearly always still on its way
    // when the host asks for it, so trying the read first would mostly cost a failed call.
    std::uint8_t value = 0;
    for (;;) {
        const short ready = waitFor(fd, POLLIN, deadline);
        if (ready == 0)
            return std::nullopt;
        // Without POLLIN the line hung up or failed; the read then says how, in its errno.
        const ssize_t got = ::read(fd, &value, 1);
        if (got == 1)
            return value;
        if (got == 0)
            throw ECom("Com Read Error", "the line hung up", true);
        if (errno != EAGAIN && errno != EINTR)
            failWithErrno("Com Read Error");
        if (!(ready & POLLIN))
            failWithPoll("Com Read Error", ready);
    }
}

void SerialDevice::sleepUntil(std::chrono::steady_clock::time_point when)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch());
    const timespec wakeUp{static_cast<time_t>(sinceEpoch.count() / 1'000'000'000),
                          static_cast<long>(sinceEpoch.count() % 1'000'000'000)};
    // steady_clock is CLOCK_MONOTONIC on Linux; an absolute wake-up survives interruptions.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeUp, nullptr) == EINTR) {
    }
}
