// The far end of the line on Windows: the other end of a null-modem pair of COM ports, set up
// with BuildCommDCB rather than with the code under test.
#include "link/tests/LineFarEnd.h"
#include "base/win32/FileHandle.h"
#include "link/tests/win32/TestComPorts.h"

#include <stdexcept>
#include <windows.h>

struct LineFarEnd::Native {
    FileHandle handle;
    std::string portUnderTest;
};

LineFarEnd::LineFarEnd()
{
    FileHandle opened(::CreateFileA(deviceOf(TestComPorts::FarEnd).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!opened.valid())
        throw std::runtime_error("the far end of the null-modem cable (COM9) cannot be opened");
    native_ = std::make_unique<Native>(Native{std::move(opened), deviceOf(TestComPorts::UnderTest)});
    const HANDLE handle = native_->handle.get();
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb) ||
        !::BuildCommDCBA("baud=57600 parity=n data=8 stop=1 xon=off odsr=off octs=off dtr=off rts=off idsr=off", &dcb) ||
        !::SetCommState(handle, &dcb))
        throw std::runtime_error("the far end of the null-modem cable (COM9) cannot be set up");
    ::PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);  // nothing left from an earlier test
}

LineFarEnd::~LineFarEnd() = default;

const std::string &LineFarEnd::device() const
{
    return native_->portUnderTest;
}

void LineFarEnd::send(const std::vector<std::uint8_t> &bytes) const
{
    DWORD written = 0;
    if (!::WriteFile(native_->handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("write to the far end of the null-modem cable failed");
}

std::vector<std::uint8_t> LineFarEnd::receive(std::size_t count, std::chrono::milliseconds patience) const
{
    // Each read returns once all it asked for is there, or when the patience runs out.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(patience.count());
    ::SetCommTimeouts(native_->handle.get(), &timeouts);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        std::uint8_t buffer[512];
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(sizeof buffer, count - bytes.size()));
        if (!::ReadFile(native_->handle.get(), buffer, wanted, &got, nullptr) || got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}
