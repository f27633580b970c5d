#include "download/PhasePort.h"

#include "download/EDownload.h"
#include "settings/DownloadSettings.h"

namespace {
constexpr std::uint8_t kByteSize = 8;
constexpr std::uint8_t kNoParity = 0;
constexpr std::uint8_t kOneStopBit = 0;

struct TPortText {
    TCommandPortMap &ports;

    std::string operator()(std::uint16_t number) const
    {
        const auto mapping = ports.Map().For(number);
        return TDownloadSettings::ComName(number) + " (" + (mapping ? mapping->device : "no port selected") + ")";
    }
    std::string operator()(const std::string &device) const { return device; }
};

struct TPhaseOpen {
    TCommCode &port;
    std::uint32_t baud;
    TCommandPortMap &ports;

    void operator()(std::uint16_t number) const
    {
        port.Open(number, baud, kByteSize, kNoParity, kOneStopBit, ports.Map());
    }
    void operator()(const std::string &device) const { port.Open(device, baud, kByteSize, kNoParity, kOneStopBit); }
};
}  // namespace

std::string PortChoiceText(const TPortChoice &choice, TCommandPortMap &ports)
{
    return std::visit(TPortText{ports}, choice);
}

void OpenPhasePort(TCommCode &port, const TPortChoice &choice, std::uint32_t baud, const TDownloadOptions &options)
{
    TCommandPortMap ownPorts;
    TCommandPortMap &ports = options.Ports ? *options.Ports : ownPorts;
    port.Stop = options.Stop;
    try {
        std::visit(TPhaseOpen{port, baud, ports}, choice);
    } catch (const ECom &failure) {
        const TPortOpening opening{PortChoiceText(choice, ports) + " at " + std::to_string(baud) + " baud"};
        throw EDownload(kCannotOpenPort, TFailureCause{opening, TPortFailure{failure.Detailed()}});
    }
}
