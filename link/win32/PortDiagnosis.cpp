// A COM port judged on Windows the way the port opens it: CreateFileA with share mode 0, then
// GetCommState. Windows tells no more about who holds a port than that it is in use.
#include "link/PortDiagnosis.h"

#include "base/win32/FileHandle.h"
#include "base/win32/WideText.h"

#include <windows.h>

TPortDiagnosis DiagnosePort(const std::string &device, const std::optional<TSerialPortInfo> &)
{
    using TState = TPortDiagnosis::TState;
    TPortDiagnosis diagnosis;
    const FileHandle port(::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!port.valid()) {
        const DWORD error = ::GetLastError();
        switch (error) {
        case ERROR_ACCESS_DENIED:  // what a COM port that another program holds answers
        case ERROR_SHARING_VIOLATION:
            diagnosis.state = TState::Busy;
            return diagnosis;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            diagnosis.state = TState::Missing;
            break;
        default:
            diagnosis.state = TState::Unusable;
        }
        diagnosis.error = systemErrorText(error);
        return diagnosis;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    diagnosis.state = ::GetCommState(port.get(), &dcb) ? TState::Free : TState::NotSerial;
    return diagnosis;
}
