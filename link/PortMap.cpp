#include "link/PortMap.h"

#include "link/PortDiagnosis.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

// The Win32 device namespace (\\.\COM7), where names are names: asking the file system whether
// two of them are the same would open the ports.
constexpr std::string_view kDeviceNamespace = "\\\\.\\";

bool sameLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// Whether the name leads to the port: its node, its stable name, or any other link to it.
bool names(const std::string &name, const TSerialPortInfo &port)
{
    if (name == port.device || (!port.stableName.empty() && name == port.stableName))
        return true;
    if (name.starts_with(kDeviceNamespace) || port.device.starts_with(kDeviceNamespace))
        return sameLetters(name, port.device);
    std::error_code ignored;
    return std::filesystem::equivalent(name, port.device, ignored);
}

// The device as a person names it: a COM port without the device namespace before it.
std::string_view shownName(std::string_view device)
{
    return device.starts_with(kDeviceNamespace) ? device.substr(kDeviceNamespace.size()) : device;
}

std::string describe(const TSerialPortInfo &info)
{
    switch (info.kind) {
    case TSerialPortInfo::TKind::Uart:
        return "built-in UART";
    case TSerialPortInfo::TKind::NoUart:
        return "no UART behind it";
    case TSerialPortInfo::TKind::Unidentified:
        return "serial port";
    case TSerialPortInfo::TKind::Adapter:
        break;
    }
    std::string text = !info.product.empty() ? info.product : !info.vendor.empty() ? info.vendor : "serial adapter";
    if (!info.serial.empty())
        text += ", serial " + info.serial;
    return text;
}

}  // namespace

bool TComPortMapping::IsPresent() const
{
    return info ? info->kind != TSerialPortInfo::TKind::NoUart : DeviceExists(device);
}

std::string TComPortMapping::Summary() const
{
    const std::string where(shownName(device));
    if (info)
        return where + ": " + describe(*info);
    return DeviceExists(device) ? where : where + ": nothing there";
}

TPortMap::TPortMap(const TDownloadSettings &settings, std::vector<TSerialPortInfo> found) : found_(std::move(found))
{
    using TSource = TComPortMapping::TSource;
    const auto &entries = settings.ComDevices;
    for (std::uint16_t port = 1; port <= entries.size(); ++port)
        if (!entries[port - 1].empty())
            given_.emplace(port, mapping(port, entries[port - 1], TSource::PortsEntry));
    // A port the system numbered keeps its number, unless an entry gives that number to another device.
    for (const TSerialPortInfo &port : found_)
        if (TDownloadSettings::IsComPort(port.comNumber) && !given_.contains(port.comNumber))
            given_.emplace(port.comNumber, mapping(port.comNumber, port.device, TSource::Found));
    const auto namedByAnEntry = [&](const TSerialPortInfo &port) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string &entry) { return !entry.empty() && names(entry, port); });
    };
    std::uint16_t next = 1;
    for (const TSerialPortInfo &port : found_) {
        if (port.comNumber != 0 || port.kind == TSerialPortInfo::TKind::NoUart || namedByAnEntry(port))
            continue;
        while (given_.contains(next))
            ++next;
        if (!TDownloadSettings::IsComPort(next))
            break;
        given_.emplace(next, mapping(next, port.device, TSource::Found));
    }
}

TComPortMapping TPortMap::mapping(std::uint16_t port, std::string device, TComPortMapping::TSource source) const
{
    TComPortMapping mapped{port, std::move(device), source, std::nullopt};
    mapped.info = InfoFor(mapped.device);
    return mapped;
}

TPortMap TPortMap::Current()
{
    return TPortMap(TDownloadSettings::Load(settingsFile()), ScanSerialPorts());
}

std::optional<TComPortMapping> TPortMap::For(std::uint16_t port) const
{
    if (!TDownloadSettings::IsComPort(port))
        return std::nullopt;
    const auto given = given_.find(port);
    if (given != given_.end())
        return given->second;
    return mapping(port, DefaultDeviceFor(port), TComPortMapping::TSource::Default);
}

std::vector<TComPortMapping> TPortMap::Listed() const
{
    std::vector<TComPortMapping> listed;
    for (std::uint16_t port = 1; port <= kAlwaysListed; ++port)
        listed.push_back(*For(port));
    for (const auto &[port, mapped] : given_)
        if (port > kAlwaysListed)
            listed.push_back(mapped);
    return listed;
}

std::uint16_t TPortMap::FirstStartPort() const
{
    constexpr std::uint16_t kFirst = 1;
    // The kernel's console is often on COM1: a download there would write into its messages.
    const auto takes = [](const TComPortMapping &mapped) {
        return mapped.IsPresent() && !IsSystemConsole(mapped.device);
    };
    if (takes(*For(kFirst)))
        return kFirst;
    std::optional<std::uint16_t> firstPresent;
    for (const TComPortMapping &mapped : Listed()) {
        if (mapped.port == kFirst || !takes(mapped))
            continue;
        if (mapped.info && !mapped.info->vendorId.empty())
            return mapped.port;  // a USB adapter
        if (!firstPresent)
            firstPresent = mapped.port;
    }
    return firstPresent.value_or(kFirst);
}

std::optional<TSerialPortInfo> TPortMap::InfoFor(const std::string &device) const
{
    const auto found = std::find_if(found_.begin(), found_.end(), [&](const auto &port) { return names(device, port); });
    return found != found_.end() ? std::optional(*found) : std::nullopt;
}
