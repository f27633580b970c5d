// The serial device on Windows: a COM port through the Win32 communications functions, with
// synchronous one-byte ReadFile and WriteFile calls bounded by the port's own time-outs.
#include "link/SerialDevice.h"

#include "base/win32/WideText.h"
#include "link/CommCode.h"
#include "link/win32/ComPort.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <windows.h>

struct SerialDevice::Native {
    FileHandle port;
    DWORD timeoutMs;  // what the port's time-outs were last set to
    // The line's settings before open changed them, once read.
    std::optional<COMMTIMEOUTS> foundTimeouts;
    std::optional<DCB> found;
};

namespace {

constexpr DWORD InputQueueBytes = 1024;
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 version 1803), which the MinGW-w64
// headers of Debian 12 do not have yet.
constexpr DWORD HighResolutionTimer = 0x00000002;
constexpr DWORD PurgeEverything = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

// A read returns as soon as one byte is there, or after timeoutMs with none; a write gives up
// after timeoutMs. (An interval time-out of MAXDWORD with a non-zero total makes the total
// the only limit of a one-byte read.)
void setTimeouts(HANDLE handle, DWORD timeoutMs)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = timeoutMs;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = timeoutMs;
    timeouts.WriteTotalTimeoutConstant = 0;
    (void)::SetCommTimeouts(handle, &timeouts);
}

// The whole 32-bit word of the DCB's flag bits (fBinary to fDummy2, between BaudRate and
// wReserved) becomes exactly 1: fBinary set, every other flag clear. So no parity checking, no
// CTS or DSR output flow control, DTR and RTS held low, no DSR sensitivity, no XON/XOFF in
// either direction, no error-character replacement, NUL bytes passed on, no abort on error.
void setOnlyTheBinaryFlag(DCB &dcb)
{
    static_assert(offsetof(DCB, wReserved) - offsetof(DCB, BaudRate) == 2 * sizeof(DWORD),
                  "the flag bits fill one DWORD after BaudRate");
    constexpr DWORD onlyBinary = 1;  // fBinary is the word's lowest bit
    std::memcpy(reinterpret_cast<unsigned char *>(&dcb) + offsetof(DCB, BaudRate) + sizeof(DWORD), &onlyBinary,
                sizeof onlyBinary);
}

// The errors a COM port gives once its device is removed (a USB adapter pulled out) while a
// handle is open; the handle stays useless until it is closed and the port opened again.
bool deviceGone(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_OPERATION_ABORTED:
    case ERROR_GEN_FAILURE:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void failWithLastError(const char *message)
{
    const DWORD error = ::GetLastError();
    throw ECom(message, systemErrorText(error), deviceGone(error));
}

// Applies the DCB, then asks the driver which rate it runs: SetCommState may succeed with
// another rate than the one asked. Wine (8.0), for one, runs a pseudo-terminal at 38400 baud
// when asked for a rate without a termios constant (125000, 62500), and GetCommState then says
// 38400. Raises "Com SetState Error".
void applyCommState(HANDLE handle, DCB &dcb)
{
    if (!::SetCommState(handle, &dcb))
        throw ECom("Com SetState Error", systemErrorText(::GetLastError()));
    DCB running;
    if (!readCommState(handle, running))
        throw ECom("Com SetState Error", systemErrorText(::GetLastError()));
    if (const auto refusal = speedRefusal(dcb.BaudRate, running.BaudRate))
        throw ECom("Com SetState Error", *refusal);
}

DWORD milliseconds(std::chrono::milliseconds timeout)
{
    return static_cast<DWORD>(timeout.count());
}

// The time-outs were set when the port opened; a transfer with another time-out gets the port
// set anew, once.
void keepTimeouts(HANDLE handle, DWORD &current, std::chrono::milliseconds wanted)
{
    if (current == milliseconds(wanted))
        return;
    current = milliseconds(wanted);
    setTimeouts(handle, current);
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
    ComPortOpen opened = openComPort(name);
    if (!opened.port.valid())
        throw ECom("Com Open Error", systemErrorText(opened.error));
    // The port starts with the usual time-out; a transfer that asks for another sets it then.
    native_ = std::make_unique<Native>(
        Native{std::move(opened.port), milliseconds(TCommCode::DefaultTimeout), std::nullopt, std::nullopt});
    const HANDLE handle = native_->port.get();

    if (COMMTIMEOUTS timeouts; ::GetCommTimeouts(handle, &timeouts))
        native_->foundTimeouts = timeouts;
    // The results of these three are not looked at: a driver that ignores the queue sizes or
    // the purge still gives a working port.
    (void)::SetupComm(handle, InputQueueBytes, TCommCode::OutputQueueBytes);
    (void)::PurgeComm(handle, PurgeEverything);  // nothing that arrived before the open is ever read
    setTimeouts(handle, native_->timeoutMs);

    DCB dcb;
    if (!readCommState(handle, dcb))
        throw ECom("Com GetState Error", systemErrorText(::GetLastError()));
    native_->found = dcb;
    dcb.BaudRate = line.speed;
    dcb.ByteSize = line.byteSize;
    dcb.Parity = line.parity;
    dcb.StopBits = line.stopBits;
    setOnlyTheBinaryFlag(dcb);
    applyCommState(handle, dcb);
}

void SerialDevice::close()
{
    if (!native_)
        return;
    // These fail only on a device that went away, which keeps no settings anyway.
    const HANDLE handle = native_->port.get();
    // The DCB goes back only once the driver has sent every byte written (the port's own line
    // clock only estimates that), or the last would go out at the speed put back, garbled.
    (void)::FlushFileBuffers(handle);
    if (native_->found)
        (void)::SetCommState(handle, &*native_->found);
    if (native_->foundTimeouts)
        (void)::SetCommTimeouts(handle, &*native_->foundTimeouts);
    native_.reset();  // the port's handle closes with it
}

void SerialDevice::discardOutput()
{
    (void)::PurgeComm(native_->port.get(), PURGE_TXABORT | PURGE_TXCLEAR);
}

void SerialDevice::setSpeed(std::uint32_t baud)
{
    const HANDLE handle = native_->port.get();
    DCB dcb;
    if (!readCommState(handle, dcb))
        throw ECom("Com SetState Error", systemErrorText(::GetLastError()));
    DCB before = dcb;
    dcb.BaudRate = baud;
    (void)::FlushFileBuffers(handle);  // what was written at the old speed leaves at the old speed
    try {
        applyCommState(handle, dcb);
    } catch (const ECom &) {
        // A driver that refused may have changed the rate all the same, or run it at another.
        (void)::SetCommState(handle, &before);
        throw;
    }
}

bool SerialDevice::writeByte(std::uint8_t value, std::chrono::milliseconds timeout)
{
    keepTimeouts(native_->port.get(), native_->timeoutMs, timeout);
    DWORD written = 0;
    if (!::WriteFile(native_->port.get(), &value, 1, &written, nullptr))
        failWithLastError("Com Write Error");
    return written == 1;
}

std::optional<std::uint8_t> SerialDevice::readByte(std::chrono::milliseconds timeout)
{
    keepTimeouts(native_->port.get(), native_->timeoutMs, timeout);
    std::uint8_t value = 0;
    DWORD got = 0;
    if (!::ReadFile(native_->port.get(), &value, 1, &got, nullptr))
        failWithLastError("Com Read Error");
    if (got != 1)
        return std::nullopt;  // the time-out passed with nothing received
    return value;
}

void SerialDevice::sleepUntil(std::chrono::steady_clock::time_point when)
{
    // A high-resolution waitable timer keeps to the moment within a fraction of a millisecond;
    // Sleep would round up to the system tick of about 15.6 ms. Systems before Windows 10
    // version 1803 refuse the flag and get an ordinary timer. One timer for each thread that
    // writes to a port, for the whole run.
    thread_local const HANDLE timer = [] {
        const HANDLE precise =
            ::CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimer, TIMER_ALL_ACCESS);
        return precise ? precise : ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    const auto left = when - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return;
    LARGE_INTEGER due{};
    // Negative: relative to now, in units of 100 ns.
    due.QuadPart = -std::chrono::duration_cast<std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>>(left).count();
    if (timer && ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
        (void)::WaitForSingleObject(timer, INFINITE);
    else
        ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}
