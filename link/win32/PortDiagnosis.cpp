// A COM port judged on Windows the way the port opens it: CreateFileA with share mode 0, then
// GetCommState. Windows tells no more about who holds a port than that it is in use.
#include "link/PortDiagnosis.h"

#include "base/win32/WideText.h"

#include <windows.h>

namespace {

using TState = TPortDiagnosis::TState;

TPortDiagnosis withState(TState state, std::string error = {})
{
    TPortDiagnosis diagnosis;
    diagnosis.state = state;
    diagnosis.error = std::move(error);
    return diagnosis;
}

}  // namespace

TPortDiagnosis DiagnosePort(const std::string &device, const std::optional<TSerialPortInfo> &)
{
    const HANDLE handle = ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return withState(TState::Missing, systemErrorText(error));
        case ERROR_ACCESS_DENIED:  // what a COM port that another program holds answers
        case ERROR_SHARING_VIOLATION:
            return withState(TState::Busy);
        default:
            return withState(TState::Unusable, systemErrorText(error));
        }
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const bool serial = ::GetCommState(handle, &dcb);
    ::CloseHandle(handle);
    return withState(serial ? TState::Free : TState::NotSerial);
}
