#pragma once
// The serial ports this machine has at this moment, as its device database lists them: USB and
// other plug-in adapters, built-in UARTs, and built-in port nodes with no UART behind them, with
// what the database says about each. Each system answers in a file of its own (link/linux/ asks
// udev; on Windows, link/win32/, the system numbers the COM ports itself and nothing is
// renumbered).
#include <cstdint>
#include <string>
#include <vector>

struct TSerialPortInfo {
    enum class TKind {
        Adapter,  // a USB (or other plug-in) serial adapter
        Uart,     // a built-in port whose driver reports a UART behind it
        NoUart,   // a built-in port's node with no hardware behind it: it cannot carry a byte
    };

    std::string device;      // the device node, "/dev/ttyUSB0"
    std::string stableName;  // the node's link in /dev/serial/by-id, empty when it has none
    TKind kind = TKind::Adapter;
    std::string vendor;   // the maker, as the adapter names itself ("FTDI")
    std::string product;  // the adapter's own name for itself ("FT232R USB UART")
    std::string serial;   // its serial number ("A50285BI")
    std::string driver;   // the kernel driver that serves it ("ftdi_sio", "serial8250")
};

// Every serial port found, in the order in which COM numbers go to them: adapters by their
// stable name (so one adapter keeps its place whichever socket it is in; those without one
// after, by device name), then UARTs, then the nodes without a UART, each by device name with
// numbers compared as numbers (ttyS2 before ttyS10). Empty when the database cannot be read.
std::vector<TSerialPortInfo> ScanSerialPorts();

// The device that COM1 to COM9 stand for when neither the settings file nor the scan gives one.
std::string DefaultDeviceFor(std::uint16_t port);

// Whether there is a device of that name now, as the system names devices.
bool DeviceExists(const std::string &device);
