#include "link/PortStatus.h"

#include "base/win32/WideText.h"

#include <windows.h>

std::string describePortDevice(const std::string &device)
{
    // Opened the way a download opens it, and closed again at once.
    const HANDLE handle = ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "missing";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return "exists, busy (another program holds it)";
        default:
            return "exists, " + systemErrorText(error);
        }
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const bool serial = ::GetCommState(handle, &dcb);
    ::CloseHandle(handle);
    return serial ? "exists, can be opened" : "exists, not a serial port";
}
