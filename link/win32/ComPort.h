#pragma once
// Opening a COM port, shared by the port itself and by the diagnosis of `quillon-cli ports`, so
// both judge a port the same way.
#include "base/win32/FileHandle.h"

#include <string>
#include <windows.h>

struct ComPortOpen {
    FileHandle port;  // the open port; none after a failure
    DWORD error;      // GetLastError of the failure, or 0
};

// Share mode 0: the port is held exclusively, so a second opener, in this program or another,
// is refused.
ComPortOpen openComPort(const std::string &device);

// The port's line settings as they stand; false, with GetLastError saying why, when the device
// is no serial port.
bool readCommState(HANDLE port, DCB &dcb);
