#pragma once
// Which device each of COM1 to COM9 stands for. A COM port named in the settings file's
// [Ports] section is that device, always. The serial ports found on the machine go, in their
// scan order, to the COM numbers the file leaves free, skipping those the file already names;
// the numbers left after that keep the system's own name for the port (DefaultDeviceFor).
#include "link/SerialPortScan.h"
#include "settings/DownloadSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TComPortMapping {
    enum class TSource { PortsEntry, Found, Default };

    std::uint16_t port = 0;  // 1 to 9
    std::string device;
    TSource source = TSource::Default;
    std::optional<TSerialPortInfo> info;  // what the scan knows of the device; none when not found

    // One line for a person: the device and what is behind it, "/dev/ttyUSB0: FT232R USB UART,
    // serial A50285BI", or that nothing is there.
    std::string Summary() const;
};

class TPortMap {
public:
    TPortMap(const TDownloadSettings &settings, std::vector<TSerialPortInfo> found);
    // The map as the settings file and the machine's ports are at this moment.
    static TPortMap Current();

    // COM1 to COM9; nothing for any other number.
    const TComPortMapping *For(std::uint16_t port) const;
    const std::array<TComPortMapping, TDownloadSettings::kLastComPort> &Mappings() const { return mappings_; }
    // What the scan found about a device named by its node, its stable name or another link to it.
    std::optional<TSerialPortInfo> InfoFor(const std::string &device) const;

private:
    std::vector<TSerialPortInfo> found_;
    std::array<TComPortMapping, TDownloadSettings::kLastComPort> mappings_;
};
