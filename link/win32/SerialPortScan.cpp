// The serial ports on Windows. The system numbers its COM ports itself (Device Manager shows
// which adapter has which number), so COMn is always the device \\.\COMn and nothing found is
// moved onto another number.
#include "link/SerialPortScan.h"

#include "base/win32/WideText.h"

#include <windows.h>

std::vector<TSerialPortInfo> ScanSerialPorts()
{
    return {};
}

std::string DefaultDeviceFor(std::uint16_t port)
{
    // The device namespace form, by which every COM number can be opened (COM10 and above only so).
    return "\\\\.\\COM" + std::to_string(port);
}

bool DeviceExists(const std::string &device)
{
    // A name in the device namespace (\\.\COM3) is a DOS device name the system knows or not;
    // anything else is a file.
    constexpr std::string_view deviceNamespace = "\\\\.\\";
    if (device.starts_with(deviceNamespace)) {
        wchar_t target[512];
        return ::QueryDosDeviceW(widened(device.substr(deviceNamespace.size())).c_str(), target, 512) != 0;
    }
    return ::GetFileAttributesW(widened(device).c_str()) != INVALID_FILE_ATTRIBUTES;
}
