#include "link/PortMap.h"

#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <algorithm>
#include <filesystem>

namespace {

// Whether the name leads to the port: its node, its stable name, or any other link to it.
bool names(const std::string &name, const TSerialPortInfo &port)
{
    if (name == port.device || (!port.stableName.empty() && name == port.stableName))
        return true;
    std::error_code ignored;
    return std::filesystem::equivalent(name, port.device, ignored);
}

std::string describe(const TSerialPortInfo &info)
{
    switch (info.kind) {
    case TSerialPortInfo::TKind::Uart:
        return "built-in UART";
    case TSerialPortInfo::TKind::NoUart:
        return "no UART behind it";
    case TSerialPortInfo::TKind::Adapter:
        break;
    }
    std::string text = !info.product.empty() ? info.product : !info.vendor.empty() ? info.vendor : "serial adapter";
    if (!info.serial.empty())
        text += ", serial " + info.serial;
    return text;
}

}  // namespace

std::string TComPortMapping::Summary() const
{
    if (info)
        return device + ": " + describe(*info);
    return DeviceExists(device) ? device : device + ": nothing there";
}

TPortMap::TPortMap(const TDownloadSettings &settings, std::vector<TSerialPortInfo> found) : found_(std::move(found))
{
    const auto &entries = settings.ComDevices;
    const auto namedByAnEntry = [&](const TSerialPortInfo &port) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string &entry) { return !entry.empty() && names(entry, port); });
    };
    auto next = found_.begin();
    for (std::uint16_t port = 1; port <= TDownloadSettings::kLastComPort; ++port) {
        TComPortMapping &mapping = mappings_[port - 1];
        mapping.port = port;
        if (const std::string &entry = entries[port - 1]; !entry.empty()) {
            mapping.device = entry;
            mapping.source = TComPortMapping::TSource::PortsEntry;
        } else {
            while (next != found_.end() && (next->kind == TSerialPortInfo::TKind::NoUart || namedByAnEntry(*next)))
                ++next;
            if (next != found_.end()) {
                mapping.device = (next++)->device;
                mapping.source = TComPortMapping::TSource::Found;
            } else {
                mapping.device = DefaultDeviceFor(port);
                mapping.source = TComPortMapping::TSource::Default;
            }
        }
        mapping.info = InfoFor(mapping.device);
    }
}

TPortMap TPortMap::Current()
{
    return TPortMap(TDownloadSettings::Load(settingsFile()), ScanSerialPorts());
}

const TComPortMapping *TPortMap::For(std::uint16_t port) const
{
    return TDownloadSettings::IsComPort(port) ? &mappings_[port - 1] : nullptr;
}

std::optional<TSerialPortInfo> TPortMap::InfoFor(const std::string &device) const
{
    const auto found = std::find_if(found_.begin(), found_.end(), [&](const auto &port) { return names(device, port); });
    return found != found_.end() ? std::optional(*found) : std::nullopt;
}
