#include "link/win32/ComPort.h"

ComPortOpen openComPort(const std::string &device)
{
    FileHandle port(::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = port.valid() ? 0 : ::GetLastError();
    return {std::move(port), error};
}

bool readCommState(HANDLE port, DCB &dcb)
{
    dcb = DCB{};
    dcb.DCBlength = sizeof dcb;
    return ::GetCommState(port, &dcb);
}
