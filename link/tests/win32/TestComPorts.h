#pragma once
// The COM ports the port's tests use on Windows. COM8 and COM9 are the two ends of a null-modem
// cable and COM7 is a port that another program holds for the whole run. Under Wine the test
// runner (tests/windows/com_ports.py) sets them up; on a Windows PC, a virtual null-modem
// driver (com0com, say) and a terminal program give the same.
#include <cstdint>
#include <string>

namespace TestComPorts {

constexpr std::uint16_t UnderTest = 8;
constexpr std::uint16_t FarEnd = 9;
constexpr std::uint16_t Held = 7;
// A port that no PC has.
constexpr char MissingDevice[] = "\\\\.\\COM200";

}  // namespace TestComPorts

// The Win32 device name of COM port `port`, written out here rather than taken from the code
// under test.
inline std::string deviceOf(std::uint16_t port)
{
    return "\\\\.\\COM" + std::to_string(port);
}
