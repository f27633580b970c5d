#pragma once
// Which device each COM port stands for. A COM port named in the settings file's [Ports]
// section is that device, always. A port found on the machine with a number of its own (on
// Windows, where the system numbers the ports) keeps that number; the others found (on Linux)
// go, in their scan order, to the COM numbers the file leaves free, skipping those the file
// already names; the numbers left after that keep the system's own name for the port
// (DefaultDeviceFor).
#include "link/SerialPortScan.h"
#include "settings/DownloadSettings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TComPortMapping {
    enum class TSource { PortsEntry, Found, Default };

    std::uint16_t port = 0;  // 1 to TDownloadSettings::kLastComPort
    std::string device;
    TSource source = TSource::Default;
    std::optional<TSerialPortInfo> info;  // what the scan knows of the device; none when not found

    // Whether there is a device to open: one the scan found (with a UART behind it, for a
    // built-in port), or one it does not know that exists all the same (a [Ports] entry's).
    bool IsPresent() const;
    // One line for a person: the device and what is behind it, "/dev/ttyUSB0: FT232R USB UART,
    // serial A50285BI" ("COM7: USB Serial Port (COM7), serial A50285BI" on Windows), or that
    // nothing is there.
    std::string Summary() const;
};

class TPortMap {
public:
    // The ports a list always shows, whatever is there: on Linux all nine; on Windows, with
    // numbers up to 255, the window's four, and after them only the ports that are there.
#ifdef _WIN32
    static constexpr std::uint16_t kAlwaysListed = 4;
#else
    static constexpr std::uint16_t kAlwaysListed = TDownloadSettings::kLastComPort;
#endif

    TPortMap(const TDownloadSettings &settings, std::vector<TSerialPortInfo> found);
    // The map as the settings file and the machine's ports are at this moment.
    static TPortMap Current();

    // COM1 to TDownloadSettings::kLastComPort; nothing for any other number.
    std::optional<TComPortMapping> For(std::uint16_t port) const;
    // The ports worth showing, in the order of their numbers: COM1 to kAlwaysListed, then every
    // other port that a [Ports] entry names or the scan found.
    std::vector<TComPortMapping> Listed() const;
    // The port a first start selects: COM1 when something is there that is not the system's
    // console, or nothing is anywhere; otherwise the first USB adapter found, or failing that the
    // first port that is there (the console's never).
    std::uint16_t FirstStartPort() const;
    // What the scan found about a device named by its node, its stable name or another link to it.
    std::optional<TSerialPortInfo> InfoFor(const std::string &device) const;

private:
    TComPortMapping mapping(std::uint16_t port, std::string device, TComPortMapping::TSource source) const;

    std::vector<TSerialPortInfo> found_;
    std::map<std::uint16_t, TComPortMapping> given_;  // the ports an entry or the scan gives a device
};
