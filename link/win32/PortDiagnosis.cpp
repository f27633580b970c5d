// A COM port judged on Windows the way the port opens it (link/win32/ComPort.h): opened for
// itself alone, then asked for its line settings. Windows tells no more about who holds a port
// than that it is in use.
#include "link/PortDiagnosis.h"

#include "base/win32/WideText.h"
#include "link/win32/ComPort.h"

#include <windows.h>

bool IsSystemConsole(const std::string &)
{
    return false;
}

TPortDiagnosis DiagnosePort(const std::string &device, const std::optional<TSerialPortInfo> &)
{
    using TState = TPortDiagnosis::TState;
    TPortDiagnosis diagnosis;
    diagnosis.holdersSought = false;
    const ComPortOpen opened = openComPort(device);
    if (!opened.port.valid()) {
        switch (opened.error) {
        case ERROR_ACCESS_DENIED:  // what a COM port that another program holds answers
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            diagnosis.state = TState::Busy;
            return diagnosis;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            diagnosis.state = TState::Missing;
            break;
        default:
            diagnosis.state = TState::Unusable;
        }
        diagnosis.error = systemErrorText(opened.error);
        return diagnosis;
    }
    DCB dcb;
    diagnosis.state = readCommState(opened.port.get(), dcb) ? TState::Free : TState::NotSerial;
    return diagnosis;
}

std::vector<TPortHolder> OtherHolders(const std::string &)
{
    return {};
}
